#pragma once

#include "pedestal/PedestalPage.h"
#include "runtime/TexturedQuad.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <SFML/System/Vector2.hpp>

#include <array>

class CenterPedestal60;

// Page 0 of the centre pedestal display: one of the cockpit's MFD pictures repeated in the upper square,
// below it a compact HSI on the left and a small attitude ball with speed, altitude, DME and course
// readouts on the right.
class RepeaterPage : public PedestalPage {
public:
    // Texture keys of the small attitude ball by day and by night.
    static constexpr const char* smallAdiKey = "CP60_ADISMALL";
    static constexpr const char* smallAdiNightKey = "CP60_ADISMALLNIGHT";

    // Loads the MFD shader, then places every part for the display's size; with no shader nothing is
    // placed and the page stays empty.
    void build(CenterPedestal60& display) override { buildRepeater(display); }
    // One frame from the flight data.
    void draw(CenterPedestal60& display, KIVOWindow& target) override { drawRepeater(display, target); }

    // The page-0 build and draw.
    void buildRepeater(CenterPedestal60& display);
    void drawRepeater(CenterPedestal60& display, KIVOWindow& target);

    // True when the shader loaded and the page's parts exist.
    bool isBuilt() const { return built; }
    // Window point of the HSI centre and of the small ADI's centre.
    sf::Vector2f getHsiCentre() const { return hsiCentre; }
    sf::Vector2f getAdiCentre() const { return adiCentre; }

private:
    void drawHsi(CenterPedestal60& display, KIVOWindow& target);
    void drawSmallAdi(CenterPedestal60& display, KIVOWindow& target);
    void drawReadouts(CenterPedestal60& display, KIVOWindow& target);

    bool built = false;
    sf::Shader mfdShader;
    TexturedQuad repeater;
    sf::Vector2f hsiCentre;
    sf::Vector2f adiCentre;
    sf::Vector2f framePosition;
    sf::RectangleShape compassCard;
    sf::RectangleShape headingMarker;
    sf::RectangleShape bearingPointer;
    sf::RectangleShape courseArrow;
    sf::RectangleShape deviationBar;
    sf::RectangleShape toFlag;
    sf::RectangleShape fromFlag;
    sf::RectangleShape warningFlag;
    sf::RectangleShape waterline;
    sf::RectangleShape instrumentFrame;
    sf::RectangleShape smallBall;
    sf::RectangleShape decimalsBox;
    std::array<sf::RectangleShape, 12> roseLabels;
    std::array<sf::Vector2f, 12> roseOffsets{};
    float characterSize = 0;
    // airspeed, altitude, DME miles, DME hundredths, course; then the four unit words
    std::array<sf::Vector2f, 5> readoutPoints{};
    std::array<sf::Vector2f, 4> unitPoints{};
    sf::Vector2f firstWordPoint;
    sf::Vector2f secondWordPoint;
};
