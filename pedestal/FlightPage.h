#pragma once

#include "pedestal/PedestalPage.h"
#include "runtime/TexturedQuad.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/System/Vector2.hpp>

#include <array>
#include <utility>

class CenterPedestal60;

// The point about radius out from an HSI centre at bearing degrees, as the rose labels are placed: the
// corner of a small circle's bounds turned about its far origin.
sf::Vector2f roseOffset(float bearing, float radius, float originX, float corner);
// The deviation bar's shift for full the shift at full deflection: the deviation folded into +-90 degrees
// of the course (a reverse course mirrors it) and held at the scale's end.
float deviationOffset(float full);

// Page 1 of the centre pedestal display, its flight page and the only page on emergency power: in the upper
// half an attitude display with pitch ladder, flight path marker, roll scale, ILS bars, speed, altitude, AOA
// and vertical-speed tapes, rolling readout boxes and air-data texts; in the lower half a large HSI with its
// course, distance and navigation texts and the display's marker-beacon lamp.
class FlightPage : public PedestalPage {
public:
    // Texture keys of the two pictures the page draws itself, once for each life of the texture registry.
    static constexpr const char* rollIndicatorKey = "CP60_ADIROLLINDICATOR";
    static constexpr const char* vviScaleKey = "CP60_VVI";

    // Places every part for the display's size; draws the roll scale and the VVI scale when the registry
    // has none yet.
    void build(CenterPedestal60& display) override;
    // One frame from the flight data.
    void draw(CenterPedestal60& display, KIVOWindow& target) override;

    // Window point of the attitude centre.
    sf::Vector2f getAdiCentre() const { return adiCentre; }
    // Window point of the HSI centre.
    sf::Vector2f getHsiCentre() const { return hsiCentre; }
    // Where the flight path marker was drawn last frame, and whether it was pinned to its field's edge.
    sf::Vector2f getMarkerPoint() const { return markerPoint; }
    bool isMarkerLimited() const { return markerLimited; }

private:
    // P and R are the pitch and roll the attitude is turned by, in degrees, as passed.
    void drawAttitude(CenterPedestal60& display, KIVOWindow& target, float pitchAngle, float rollAngle,
                      bool valid);
    void drawFlightPathMarker(CenterPedestal60& display, KIVOWindow& target);
    void drawGearBracket(CenterPedestal60& display, KIVOWindow& target, sf::Vector2f foot,
                         sf::Vector2f normal, float rollAngle);
    void drawRollScale(KIVOWindow& target, float rollAngle);
    void drawIls(CenterPedestal60& display, KIVOWindow& target);
    void drawAttitudeFlags(CenterPedestal60& display, KIVOWindow& target);
    void drawAirData(CenterPedestal60& display, KIVOWindow& target, bool valid);
    void drawSpeedTape(CenterPedestal60& display, KIVOWindow& target);
    void drawAltitudeTape(CenterPedestal60& display, KIVOWindow& target);
    void drawSpeedDrum(CenterPedestal60& display, KIVOWindow& target);
    void drawAltitudeDrum(CenterPedestal60& display, KIVOWindow& target);
    void drawAoaTape(CenterPedestal60& display, KIVOWindow& target);
    void drawVviBar(CenterPedestal60& display, KIVOWindow& target);
    void drawFlightHsi(CenterPedestal60& display, KIVOWindow& target, bool valid);
    void drawNavigationTexts(CenterPedestal60& display, KIVOWindow& target);
    void renderRollIndicator(const CenterPedestal60& display);
    void renderVviScale(const CenterPedestal60& display);

    sf::Vector2f adiCentre;
    sf::Vector2f hsiCentre;
    sf::RectangleShape compassCard;
    sf::RectangleShape headingMarker;
    sf::RectangleShape bearingPointer;
    sf::RectangleShape courseArrow;
    sf::RectangleShape deviationBar;
    sf::RectangleShape toFlag;
    sf::RectangleShape fromFlag;
    sf::RectangleShape speedBox;
    sf::RectangleShape altitudeBox;
    std::array<sf::RectangleShape, 12> roseLabels;
    sf::RectangleShape rollPointer;
    sf::RectangleShape rollScale;
    sf::RectangleShape waterline;
    sf::RectangleShape flightPathMarker;
    sf::RectangleShape attitudeBackground;
    sf::RectangleShape horizonLine;
    sf::RectangleShape pitchLadder;
    sf::RectangleShape rightReadoutBox;
    sf::RectangleShape leftReadoutBox;
    sf::RectangleShape speedTape;
    sf::RectangleShape altitudeTape;
    sf::RectangleShape vviTape;
    sf::RectangleShape vviScale;
    sf::RectangleShape aoaTape;
    sf::RectangleShape aoaBox;
    sf::RectangleShape aoaReference;
    TexturedQuad compassOverlay;
    TexturedQuad warningFlag;

    float size26 = 0;
    float size16 = 0;
    float size20 = 0;
    float size18 = 0;
    float size14 = 0;
    sf::Vector2f headingPoint;
    sf::Vector2f coursePoint;
    std::array<sf::Vector2f, 12> roseOffsets{};
    sf::Vector2f speedTensPoint;
    sf::Vector2f speedUnitsAbovePoint;
    sf::Vector2f speedUnitsPoint;
    sf::Vector2f speedUnitsBelowPoint;
    sf::Vector2f altitudeThousandsPoint;
    sf::Vector2f altitudeHundredsPoint;
    std::array<sf::Vector2f, 4> altitudeTensPoints{};
    sf::Vector2f firstWordPoint;
    sf::Vector2f secondWordPoint;
    sf::Vector2f loadFactorPoint;
    sf::Vector2f peakLoadFactorPoint;
    std::array<sf::Vector2f, 3> leftTextPoints{};
    std::array<sf::Vector2f, 3> rightTextPoints{};
    std::pair<float, float> fpmRangeX;
    std::pair<float, float> fpmRangeY;

    sf::Vector2f markerPoint;
    bool markerLimited = false;
};
