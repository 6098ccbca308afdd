#pragma once

#include "runtime/GaugeButton.h"
#include "runtime/KIVOWindow.h"
#include "runtime/NeedleTable.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The z-order of a gauge whose layout section gives none; it lies under every gauge that has one.
inline constexpr int defaultZIndex = 9999;

// How gauges find the display window of a name (null when the layout has none); the display client
// registers it before loading gauges.
void setGaugeWindowLookup(std::function<KIVOWindow*(const std::string& name)> lookup);

class Gauge;

// How gauges find a partner gauge of a name (null when there is none); whoever holds the built gauges
// registers it before loading them.
void setGaugeLookup(std::function<Gauge*(const std::string& name)> lookup);
// The first gauge of a name through the registered lookup; null without one.
Gauge* findGauge(const std::string& name);

// The base of every cockpit instrument: its layout section's name, placement, textures, needle scale and
// clickable regions. Subclasses override only the destructor, setSize, setPosition, load and draw.
class Gauge {
public:
    explicit Gauge(std::string name);
    // Subclasses may save their settings into the layout first.
    virtual ~Gauge() = default;
    Gauge(const Gauge&) = delete;
    Gauge& operator=(const Gauge&) = delete;

    // Shows or hides the gauge.
    virtual void setVisible(bool visible);
    // The main shape's texture, keeping its texture rectangle.
    virtual void setTexture(const sf::Texture* texture);
    // The main shape's and the quad's texture rectangle.
    virtual void setTextureRect(sf::IntRect rect);
    // The main shape's size; subclasses set their scale here and then scale their regions.
    virtual void setSize(float width, float height);
    // The main shape's position; subclasses then move their regions.
    virtual void setPosition(float x, float y);
    // Renames the gauge.
    virtual void setName(const std::string& name);
    // The main shape's fill colour.
    virtual void setFillColor(sf::Color colour);
    // The drawing order: a larger z-index is drawn first.
    virtual void setZIndex(int zIndex);
    // Reads the placement and the regions from the layout and the definition file; false when the gauge
    // has no window or no definition.
    virtual bool load();
    // Draws the main shape when target is the gauge's window and the gauge is visible.
    virtual void draw(KIVOWindow* target);
    // Moves every region by the shape's position, which its gauge then turns it about.
    virtual void offsetButtons();
    // Multiplies every region by scaleX and scaleY.
    virtual void scaleButtons();
    // Sends the callbacks of the regions that are clicked.
    virtual void handleButtons();

    // The shape's position in window pixels.
    sf::Vector2f getPosition() const { return shape.getPosition(); }
    // The shape's size in window pixels.
    sf::Vector2f getSize() const { return shape.getSize(); }
    // The layout section's name.
    std::string getName() const { return name; }
    // The drawing order.
    int getZIndex() const { return zIndex; }
    // Whether the gauge is shown.
    bool isVisible() const { return visible; }
    // The window the gauge draws into; null until it loads with one.
    KIVOWindow* getWindow() const { return window; }
    // The clickable regions.
    const std::vector<GaugeButton>& getButtons() const { return buttons; }
    // Pads the regions with disabled ones up to count, so that a gauge that addresses its regions by number
    // stays in range with a short definition; logs the shortfall.
    void ensureButtons(std::size_t count);
    // The needle angle of value by the first needleCount entries of the needle table.
    float needleValueToAngle(float value) const;

protected:
    std::string name;
    sf::RectangleShape shape;
    sf::VertexArray quad;
    sf::RenderStates states;
    bool visible = true;
    std::array<NeedleSegment, 10> needleTable{};
    int needleCount = 0;
    float scaleX = 0;
    float scaleY = 0;
    KIVOWindow* window = nullptr;
    float angle = 0;
    int type = 0;
    int zIndex = 0;
    std::vector<GaugeButton> buttons;
};
