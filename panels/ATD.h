#pragma once

#include "panels/AtdSymbology.h"
#include "panels/RWR.h"
#include "panels/RwrInfoTags.h"
#include "runtime/Gauge.h"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Time.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The round threat display (layout section "ATD"): its background and a compass rose turning with the
// heading, then either the RWR contacts it places itself or, when the simulator's first threat-display type
// is not 6, the simulator's own RWR picture through an embedded RWR. Designed on 2048 x 2048 units; scope
// points (u, v) run from -1 to 1 across the gauge, v upwards.
class ATD : public Gauge {
public:
    // The steady time the display's blinking and heading sampling run on.
    using TimeSource = std::function<sf::Time()>;
    // Form of the priority display (layout priomode).
    enum class PriorityStyle { carapace, atd };
    // Set of side labels and buttons (layout labels).
    enum class LabelStyle { atd, carapace };

    // Threat-display type of the simulator whose contacts the display draws itself.
    static constexpr int ownSymbologyType = 6;
    // Contacts drawn at most, whatever the simulator's count says.
    static constexpr int maxContacts = 40;
    // Colours of the symbology, before the brightness is applied as alpha.
    static const sf::Color green;
    static const sf::Color red;
    static const sf::Color yellow;
    static const sf::Color labelWhite;

    // Reads priomode, labels and bezel of section name; registers the bezel picture when asked for.
    explicit ATD(std::string name);
    ~ATD() override;

    // Background and rose to the size, the design scale (size / 2048) and the bezel's scale.
    void setSize(float width, float height) override;
    // Background, rose and bezel to the place; contacts unmirrored until a frame says otherwise.
    void setPosition(float x, float y) override;
    // Registers the display picture, reads the placement and waits for the simulator's type.
    bool load() override;
    // One frame: timers, type latch, then a dark or a powered display.
    void draw(KIVOWindow* target) override;

    // Replaces the clock (tests); the next frame measures its elapsed time from now on the new one.
    void setTimeSource(TimeSource source);

    // This frame's RWR info text tests.
    bool hasTag(const std::string& tag) const { return tokens.hasTag(tag); }
    std::string tagValue(const std::string& tag) const { return tokens.tagValue(tag); }
    // This frame's contact list tag (cslst, trklst) as exactly 40 characters.
    std::string tagList(const std::string& tag) const { return tokens.tagList(tag); }

    // Whether a frame drawn now is dark: no valid data, the bus or the display unpowered.
    bool isDarkFrame() const;
    // The contact's scope point (u, v): bearing and own heading in radians, lethality as the radius held to
    // 0.25 .. 0.8, u mirrored by flip; none for a bearing or heading that is not a finite number.
    static std::optional<sf::Vector2f> contactPlace(float bearing, float lethality, float heading, int flip);
    // The scope point of contact index as this frame places it; none for an empty slot or a bad bearing.
    std::optional<sf::Vector2f> contactPoint(int index) const;
    // A scope point in window pixels.
    sf::Vector2f scopePoint(sf::Vector2f uv) const;
    // A design point (0 .. 2048) in window pixels.
    sf::Vector2f designPoint(float x, float y) const;
    // colour with the current brightness as its alpha.
    sf::Color bright(sf::Color colour) const;
    // The number of contacts this frame draws: rwrObjectCount held to 0 .. maxContacts.
    static int contactCount();
    // How contact index is drawn with this frame's tags and threat type.
    AtdSymbology::ContactLook contactLook(int index) const;
    // Whether one of the warning lamps that light the PFL box is lit.
    static bool anyWarningLamp();
    // The text beside a launch line: the launch's absolute bearing in whole degrees, 0 .. 359.
    static std::string launchLabel(float bearing);

    // The simulator's threat-display type: 0 before load, -1 until the first type tag, then latched.
    int getThreatType() const { return threatType; }
    // +1, or -1 while the contacts are mirrored.
    int getFlip() const { return flip; }
    // The own heading (radians) the contacts are placed with.
    float getSampledHeading() const { return sampledHeading; }
    bool getSlowBlink() const { return slowBlink; }
    bool getFastBlink() const { return fastBlink; }
    int getFastBlinkPeriod() const { return fastBlinkPeriod; }
    int getBlinkCycle() const { return blinkCycle; }
    PriorityStyle getPriorityStyle() const { return priorityStyle; }
    LabelStyle getLabelStyle() const { return labelStyle; }
    bool hasBezel() const { return bezel; }
    // Alpha of every colour and tint of the background, 0 .. 255.
    int getBrightness() const { return brightness; }
    // Sets the brightness, held to 0 .. 255.
    void setBrightness(int value);
    // The embedded simulator picture; null while the display draws its own contacts.
    const RWR* getEmbeddedPicture() const { return embeddedPicture.get(); }
    // The compass rose's shape.
    const sf::RectangleShape& getRose() const { return roseShape; }

private:
    // Latches the threat type from this frame's type tag and builds the embedded picture for another type.
    void detectType();
    // Heading sampling and the two blink phases.
    void advanceTimers(int elapsed);
    void drawPowered(KIVOWindow& target);
    // One contact at its scope point: its markers, the square and its symbol.
    void drawContact(sf::RenderTarget& target, int index);
    // A marker figure about the contact point uv.
    void drawMarker(sf::RenderTarget& target, AtdSymbology::Marker marker, sf::Vector2f uv, sf::Color colour);
    // The symbol of id about uv; listCharacter is the contact's cslst entry.
    void drawSymbol(sf::RenderTarget& target, int id, sf::Vector2f uv, char listCharacter, sf::Color colour);
    // A symbol's text centred on the contact point uv.
    void drawSymbolText(sf::RenderTarget& target, const std::string& text, sf::Vector2f uv, sf::Color colour);
    // A red line from radius 0.13 to 0.825 along angle (radians from twelve o'clock, mirrored by flip) and
    // label centred beside it.
    void drawBearingLine(sf::RenderTarget& target, float angle, const std::string& label);
    // The priority boxes (carapace) or the priority line (atd) while the priority display is on.
    void drawPriority(sf::RenderTarget& target);
    // Launch lines of the missile contacts over the simulator's picture.
    void drawLaunchLines(sf::RenderTarget& target);
    // Countermeasure counts, the PFL box, CMDS mode, status texts and the vertical button labels.
    void drawSideLabels(sf::RenderTarget& target);
    // One vertical label with its top at window point at, black on a label-white bar when highlighted.
    void drawSideLabel(sf::RenderTarget& target, const char* text, sf::Vector2f at, bool highlighted);
    // The built-in-test page while the simulator runs the test.
    void drawBitPage(sf::RenderTarget& target);
    // The bezel picture and its buttons: only the power button in a dark frame.
    void drawBezelAndButtons(KIVOWindow& target, bool powered);

    sf::RectangleShape roseShape;
    int flip = 0;
    float sampledHeading = 0;
    TimeSource now;
    sf::Time lastFrame;
    int headingTimer = 0;
    int slowBlinkTimer = 0;
    int fastBlinkTimer = 0;
    int fastBlinkPeriod = 0;
    bool slowBlink = false;
    bool fastBlink = false;
    bool blinkEdge = false;
    bool bezel = false;
    int blinkCycle = 0;
    PriorityStyle priorityStyle = PriorityStyle::carapace;
    LabelStyle labelStyle = LabelStyle::atd;
    int threatType = 0;
    int brightness = 255;
    sf::Sprite bezelSprite;
    RwrInfoTags tokens;
    std::unique_ptr<RWR> embeddedPicture;
};
