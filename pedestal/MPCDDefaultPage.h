#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstdint>

// The F/A-18 MPCD's own two pages drawn from flight data: an HSI page (0) and an ADI page (1). It shows
// the autopilot switch positions this display last sent, not the simulator's. Lengths are in design units
// of a 436 x 436 display.
class MPCDDefaultPage {
public:
    // Registers the ADI picture and its ball.
    MPCDDefaultPage();
    MPCDDefaultPage(const MPCDDefaultPage&) = delete;
    MPCDDefaultPage& operator=(const MPCDDefaultPage&) = delete;

    // Removes the two pictures from the texture registry.
    static void releaseTextures();

    // The page of pageFlag, or a black display without power; other flags draw the background alone.
    void draw(sf::RenderTarget& target, std::uint32_t pageFlag);
    void drawHsi(sf::RenderTarget& target, sf::Vector2f centre, sf::Color colour);
    void drawAdi(sf::RenderTarget& target, sf::Vector2f centre, sf::Color colour);

    // Window size and the gauge's scale factors.
    void setSize(sf::Vector2f value, sf::Vector2f scaleFactors);
    // Window position of the top-left corner.
    void setPosition(sf::Vector2f value) { position = value; }

    // Steps a switch 0 -> 1 -> 2 -> 0.
    void stepLeftApSwitch() { leftApSwitch = (leftApSwitch + 1) % 3; }
    void stepRightApSwitch() { rightApSwitch = (rightApSwitch + 1) % 3; }
    // Positions 0..2: left ATT/STRG/HDG, right OFF/ATT/ALT.
    std::int32_t getLeftApSwitch() const { return leftApSwitch; }
    std::int32_t getRightApSwitch() const { return rightApSwitch; }

    // The deviation bar's offset from the course line in window pixels: 82 design units at full scale,
    // reversed when the course deviation lies behind the aircraft.
    float deviationOffset() const;

private:
    float scaleX = 1;
    float scaleY = 1;
    sf::Vector2f position;
    sf::Vector2f size;
    std::int32_t leftApSwitch = 0;
    std::int32_t rightApSwitch = 0;
};
