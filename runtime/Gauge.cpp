/*
 * Places an instrument in a display window and keeps its clickable regions in step with it. load
 * reads the layout section and the definition file, then passes size and position through the
 * virtual setters, where subclasses scale and move the regions. draw and handleButtons work with
 * the window and regions that load left behind. The lookups are shared by all gauges, and without
 * a registered window lookup load finds no window to draw into.
 */
#include "runtime/Gauge.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Log.h"
#include "foundation/XmlHelpers.h"
#include "runtime/GaugeDefinition.h"
#include "runtime/TexturedQuad.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

std::function<KIVOWindow*(const std::string&)> windowLookup;
std::function<Gauge*(const std::string&)> gaugeLookup;

// Window pixels and layout values beyond this are no placement but a broken file.
constexpr float maxPlacement = 1e7f;

// A layout number as a placement: not finite or out of range reads 0.
float placementValue(float value) {
    // Out of range values become 0 and are not clamped: 2e7 gives 0, not 1e7. The bound also keeps
    // a later conversion to int defined.
    return std::isfinite(value) && std::fabs(value) <= maxPlacement ? value : 0;
}

// Truncation toward zero that stays defined for any float.
int truncated(float value) {
    return static_cast<int>(placementValue(value));
}

// The zindex attribute as atoi reads it, held to the int range.
int zIndexValue(const std::string& text) {
    errno = 0;
    // strtoll saturates on overflow, so an overlong number still lands on the right side of the
    // int limits: "3000000000" gives INT_MAX, "abc" gives 0.
    const long long number = std::strtoll(text.c_str(), nullptr, 10);
    if (number > INT_MAX) {
        return INT_MAX;
    }
    return number < INT_MIN ? INT_MIN : static_cast<int>(number);
}

KIVOWindow* findWindow(const std::string& windowName) {
    if (!windowLookup) {
        return nullptr;
    }
    // A name the lookup does not know falls back to the window "KIVO", which may be null too.
    KIVOWindow* found = windowLookup(windowName);
    return found ? found : windowLookup("KIVO");
}

} // namespace

void setGaugeWindowLookup(std::function<KIVOWindow*(const std::string& name)> lookup) {
    windowLookup = std::move(lookup);
}

void setGaugeLookup(std::function<Gauge*(const std::string& name)> lookup) {
    gaugeLookup = std::move(lookup);
}

Gauge* findGauge(const std::string& name) {
    return gaugeLookup ? gaugeLookup(name) : nullptr;
}

Gauge::Gauge(std::string gaugeName) : name(std::move(gaugeName)), quad(sf::TriangleStrip, 4) {
    shape.setOutlineThickness(0);
}

void Gauge::setVisible(bool show) {
    visible = show;
}

void Gauge::setTexture(const sf::Texture* texture) {
    shape.setTexture(texture, false);
}

void Gauge::setTextureRect(sf::IntRect rect) {
    shape.setTextureRect(rect);
    setQuadTexCoords(quad, rect);
}

void Gauge::setSize(float width, float height) {
    shape.setSize({width, height});
}

void Gauge::setPosition(float x, float y) {
    shape.setPosition(x, y);
}

void Gauge::setName(const std::string& newName) {
    name = newName;
}

void Gauge::setFillColor(sf::Color colour) {
    shape.setFillColor(colour);
}

void Gauge::setZIndex(int newZIndex) {
    zIndex = newZIndex;
}

bool Gauge::load() {
    const std::string shown = layoutDocument.getValue(name, "visible");
    visible = shown.empty() || shown == "true";

    const std::string windowName = layoutDocument.getValue(name, "window");
    // Returning here leaves the window, the regions and the shape as an earlier load set them.
    if (windowName == missingText || windowName.empty()) {
        visible = false;
        return false;
    }

    const std::string zText = getLayoutAttribute(name, "", "zindex");
    zIndex = zText.empty() ? defaultZIndex : zIndexValue(zText);

    window = findWindow(windowName);

    const float posx = placementValue(getLayoutFloat(name, "posx"));
    const float posy = placementValue(getLayoutFloat(name, "posy"));
    const float width = placementValue(getLayoutFloat(name, "width"));
    const float height = placementValue(getLayoutFloat(name, "height"));

    // Cleared before the definition is read, so a failed reload keeps no old regions.
    buttons.clear();
    GaugeDefinition definition;
    if (!definition.load(name)) {
        writeLog(LogGeneral, "Unable to load " + name + " xml file.");
        return false;
    }
    const sf::IntRect full(truncated(posx), truncated(posy), truncated(width), truncated(height));
    buttons = definition.readButtons(definition.findType(), full);

    setQuadPositions(quad, {posx, posy}, {width, height});
    // Both calls are virtual and need the regions read above. Size comes first because subclasses
    // scale there and move in setPosition: x 10 at scale 2 and offset 100 gives 120, while the
    // reverse order would scale the offset too and give 220.
    setSize(width, height);
    setPosition(posx, posy);
    setFillColor(sf::Color::White);
    return true;
}

void Gauge::draw(KIVOWindow* target) {
    if (target && target == window && visible) {
        target->draw(shape);
    }
}

void Gauge::offsetButtons() {
    // The offset is added to the current coordinates, so a second call on the same regions moves
    // them twice. The pivot takes the same truncated offset, which keeps x - pivot.x the distance
    // from the gauge's corner.
    const int dx = truncated(shape.getPosition().x);
    const int dy = truncated(shape.getPosition().y);
    for (GaugeButton& button : buttons) {
        button.x += dx;
        button.y += dy;
        button.pivot = {dx, dy};
    }
}

void Gauge::scaleButtons() {
    for (GaugeButton& button : buttons) {
        // Each value is truncated by itself: 15 at a scale of 0.5 gives 7. The scales start at 0,
        // so they must be set before this runs or the regions collapse.
        button.x = truncated(static_cast<float>(button.x) * scaleX);
        button.y = truncated(static_cast<float>(button.y) * scaleY);
        button.w = truncated(static_cast<float>(button.w) * scaleX);
        button.h = truncated(static_cast<float>(button.h) * scaleY);
    }
}

void Gauge::handleButtons() {
    for (GaugeButton& button : buttons) {
        button.sendOnClick(window, angle);
    }
}

void Gauge::ensureButtons(std::size_t count) {
    if (buttons.size() >= count) {
        return;
    }
    writeLog(LogGeneral, name + " xml file holds " + std::to_string(buttons.size()) + " of the " +
                             std::to_string(count) + " clickable regions; the others do not react.");
    GaugeButton unused;
    unused.enabled = false;
    buttons.resize(count, unused);
}

float Gauge::needleValueToAngle(float value) const {
    // A negative count is turned into 0 before the comparison, since as an unsigned size it would
    // be huge and select the whole table. A count above 10 stops at the table's 10 entries.
    const std::size_t count = needleCount < 0 ? 0 : std::min<std::size_t>(needleCount, needleTable.size());
    return needleAngle(needleTable.data(), count, value);
}
