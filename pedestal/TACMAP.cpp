/*
 * Draws a moving map centred on the ownship, with bullseye rings, lines, threats, the steerpoint
 * route, an optional navigation overlay and a small attitude symbol. A place goes from feet to
 * map-picture pixels in toMap() and from there to window pixels in screenPoint(), which relies on
 * the view that draw() stored at the start of the frame. loadOptions() has to run before draw(),
 * because it loads the pictures and creates the sprites that are later taken by index. Switching
 * between the colour and the white picture decodes the new file on a second thread, and update()
 * turns the result into a texture. Circles and texts are kept between frames and rebuilt only when
 * the zoom, the threats or the text style change.
 */
#include "pedestal/TACMAP.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/Ring.h"
#include "foundation/StringUtils.h"
#include "foundation/TextRenderer.h"
#include "foundation/TextureRegistry.h"
#include "foundation/XmlHelpers.h"
#include "pedestal/FlightReadouts.h"
#include "pedestal/SharedTextures.h"
#include "runtime/DisplayGauges.h"
#include "runtime/KIVO_client.h"
#include "simlink/FalconInstall.h"
#include "simlink/FlightDataRecord.h"

#include <SFML/Graphics/CircleShape.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

namespace {

// Map-picture pixels per window pixel for each zoom index on a 2048-pixel-wide picture.
constexpr std::array<float, TACMAP::zoomCount> baseZoom = {2.3809524f,  1.1904762f,  0.5952381f,
                                                           0.29761904f, 0.14880952f, 0.07440476f};
// One entry per zoom index, halving at each step as the factors above do: index 2 is range 40,
// index 5 is range 5.
constexpr std::array<int, TACMAP::zoomCount> zoomRange = {160, 80, 40, 20, 10, 5};
// Ring radii in map pixels on a 2048-pixel-wide picture, 30 miles apart: 30 * 3.72 = 111.6 for the
// first ring, 180 * 3.72 = 669.6 for the last.
constexpr std::array<float, TACMAP::zoomCount> bullseyeRings = {111.6f, 223.2f, 334.8f,
                                                                446.4f, 558.0f, 669.6f};
// Map pixels per nautical mile on a 2048-pixel-wide picture.
constexpr float mapPixelsPerMile = 3.72f;

constexpr std::uint32_t noPowerBit = 0x200000;  // lightBits3
constexpr std::uint32_t emergencyBusBit = 0x2;  // powerBits
constexpr std::uint32_t pictureOnlyBit = 0x200; // hsiBits
// The same number as "Land" in actionName(); drawSteerpoints() ends the route by counting it.
constexpr std::uint8_t landAction = 7;
// Line points come in runs of five, and no segment joins one run to the next.
constexpr std::size_t pointsPerLine = 5;
// In map pixels, like the ring radii: 200 miles * 3.72, so the spokes reach past the outermost
// ring at 180 miles.
constexpr float spokeLength = 744;

constexpr const char* ringsKey = "TACMAP_RINGS";
constexpr const char* dashedLineKey = "LINE_DASHED";

struct MapPicture {
    const char* key;
    const char* path;
    bool repeated;
};

// The symbols' pictures besides the range rings.
constexpr std::array<MapPicture, 7> symbolPictures = {{
    {"TACMAP_F16", "gauges/cp60/cp60f16.png", false},
    {"TACMAP_PPT", "gauges/cp60/cp60ppt.png", false},
    {dashedLineKey, "images/line_dashed.png", true},
    {"TACMAP_PLANE", "gauges/cp60/ownship.png", false},
    {"TACMAP_SPTP", "gauges/cp60/waypoint_pointer.png", false},
    {"TACMAP_TACAN_PTR", "gauges/cp60/TACAN_pointer.png", false},
    {"TACMAP_TACAN", "gauges/cp60/TACAN.png", false},
}};

// The keys the saved form holds, in their written order (mapZoom first).
constexpr std::array<const char*, 8> savedFlags = {"mapNorthUp", "mapShowPPT", "mapInvert",    "mapColour",
                                                   "mapShow",    "mapShowBE",  "mapShowLines", "mapShowStpt"};

// Multiplying gives radians; dividing an angle by it gives degrees again, as the steerpoint
// pointer and the course triangle do.
constexpr float degreesToRadians = 3.1415927f / 180;

// Text of a fixed-size field the network filled, which need not hold its terminator.
template <std::size_t N> std::string boundedText(const char (&field)[N]) {
    // The search for the terminator stops after N characters, so a completely filled field gives
    // all N of them and nothing behind the field is read.
    return std::string(field, strnlen(field, N));
}

// loadOptions() takes exactly "true" as set and any other text as not set, so these words have to
// match what it compares with.
const char* boolText(bool value) {
    return value ? "true" : "false";
}

// Each theater picture has its own key, so that a map showing one file is never handed another's: the
// colour and the white picture, and those of a theater the map did not load, are all different textures.
std::string pictureKey(const std::string& theater, bool colour) {
    // "Korea" gives TACMAP_MAP_KOREA for the colour picture and TACMAP_MAP_KOREA_WHITE for the
    // white one. Names that differ only in case share a key.
    std::string key = "TACMAP_MAP_" + theater + (colour ? "" : "_WHITE");
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    return key;
}

// The shape keeps a pointer to the texture and no copy, so the key has to be loaded before this
// call and stay held while the sprite is in use. Without a rect the shape shows the whole texture.
sf::RectangleShape centredSprite(float side, const char* key, std::optional<sf::IntRect> rect) {
    sf::RectangleShape sprite({side, side});
    const sf::Texture& texture = getTexture(key);
    sprite.setTexture(&texture);
    if (rect) {
        sprite.setTextureRect(*rect);
    }
    // With the origin in the middle, a position means the centre and a rotation turns the sprite
    // in place.
    sprite.setOrigin(side / 2, side / 2);
    return sprite;
}

// A 30-point circle of radius centred on its origin, as the drawing helpers make theirs.
KeptCircle keptCircle(float radius, sf::Color fill, float outlineThickness) {
    // The outline is computed here once; later frames change only the transform and the colours.
    // The transform repeats the circle's origin, so the position given to addKeptCircle() is the
    // centre.
    sf::CircleShape circle(radius, 30);
    circle.setOrigin(radius, radius);
    circle.setFillColor(fill);
    circle.setOutlineThickness(outlineThickness);
    KeptCircle kept;
    DrawQueue::keep(circle, kept.vertices);
    kept.place.setOrigin(radius, radius);
    kept.fill = fill;
    return kept;
}

// The kept circle at, its outline in outline.
void addKeptCircle(DrawQueue& queue, KeptCircle& circle, sf::Vector2f at, sf::Color outline) {
    // One kept circle can serve many places in a frame: drawSteerpoints() moves and recolours the
    // same marker for each steerpoint.
    circle.place.setPosition(at);
    queue.add(circle.vertices, circle.place.getTransform(), circle.fill, outline);
}

// Whether kept texts were laid out in the text object's current style.
bool textsCurrent(const std::vector<sf::Text>& texts, std::size_t count) {
    // Looking at the first text is enough, since a list is always laid out in one pass with one
    // style. The caller has to set that style on the text object before asking. An empty list that
    // should be empty counts as current.
    return texts.size() == count && (count == 0 || TextRenderer::instance().keptTextCurrent(texts.front()));
}

} // namespace

// Starts with the factors of a 2048-pixel picture; the real width is known only once load() has
// the texture.
TACMAP::TACMAP(sf::Vector2f mapSizeInWindow, sf::Vector2f at) {
    zoomFactors = baseZoom;
    setViewport(mapSizeInWindow.x, mapSizeInWindow.y);
    position = at;
}

TACMAP::~TACMAP() {
    // the reload thread writes into this map; it must end before the map does
    if (reloadThread.joinable()) {
        reloadThread.join();
    }
    // hold() lists a key once however often it is asked, so one release for each entry gives back
    // exactly what this map took.
    for (const std::string& key : heldKeys) {
        releaseTextureKey(key);
    }
}

// All measures are designed for a map of 512 by 512. Round symbols and texts use the smaller of
// the two scales so that they stay in proportion: 768 by 512 gives axis scales 1.5 and 1, and a
// common scale of 1.
void TACMAP::setViewport(float width, float height) {
    size = {width, height};
    axisScale = {width / 512, height / 512};
    scale = std::min(axisScale.x, axisScale.y);
    ringRadii = bullseyeRings;
    // These three circles depend on the viewport alone. Those that also depend on the zoom are
    // built in keepZoomedCircles().
    lineEnd = keptCircle(5 * axisScale.x, sf::Color::Transparent, 1);
    steerpointMarker = keptCircle(10 * scale, sf::Color::White, 2);
    steerpointDot = keptCircle(4 * scale, sf::Color::Black, 0);
    // The first size serves the ring and threat labels, the second the steerpoint numbers.
    fontSizes.push_back(20 * scale);
    fontSizes.push_back(16 * scale);
}

// "Korea" gives gauges/cp60/maps/Korea.png in colour and KoreaWhite.png otherwise. A zero
// character inside the name is refused too, because a C file function would end the path there. No
// path means that no map picture is to be shown.
std::optional<std::string> TACMAP::picturePath(const std::string& theater, bool colour) {
    // the theater may come from the network: it names a file and never reaches outside the maps folder
    if (!isPlainFileName(theater) || theater.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return "gauges/cp60/maps/" + theater + (colour ? ".png" : "White.png");
}

void TACMAP::hold(const std::string& key) {
    // load() registers the same keys on every call, and it is called each frame while the display
    // has no power. Without this check the shared count would climb and the single release in the
    // destructor could not bring it back to zero.
    if (std::find(heldKeys.begin(), heldKeys.end(), key) == heldKeys.end()) {
        heldKeys.push_back(key);
        holdTextureKey(key);
    }
}

void TACMAP::release(const std::string& key) {
    const auto held = std::find(heldKeys.begin(), heldKeys.end(), key);
    // A key this map does not hold is ignored, so one owner cannot use up the count of another.
    if (held != heldKeys.end()) {
        heldKeys.erase(held);
        releaseTextureKey(key);
    }
}

void TACMAP::registerPicture(const std::string& key, const std::string& path, bool repeated) {
    // Held before it is loaded, so that the last release by another owner cannot take the key away
    // in between.
    hold(key);
    loadGaugePicture(key, path, repeated);
}

void TACMAP::setZoomFactors() {
    // a picture that did not load keeps the factors of a 2048-pixel picture rather than none
    const float widthFactor = mapSize.x > 0 ? mapSize.x / 2048 : 1.0f;
    // Keeps the visible stretch of the theater the same for any picture width: a 4096-pixel
    // picture doubles each factor, so twice as many map pixels fill the same window. It starts
    // from baseZoom each time, so repeated calls do not add up.
    for (std::size_t i = 0; i < zoomFactors.size(); ++i) {
        zoomFactors[i] = baseZoom[i] * widthFactor;
    }
}

// Can be called again and again: loadOptions() calls it once, and draw() on each frame without
// power. It returns false when the theater gives no picture path or the shader cannot be built;
// the symbol pictures are registered in either case.
bool TACMAP::load() {
    // A finished reload is taken over first, so that the reloading flag tested below is up to
    // date.
    update();
    // before any check that can end the load: the owner's sprites look these keys up at once, and a key
    // looked up before it is loaded holds an empty texture for the rest of the run
    registerPicture(ringsKey, "gauges/cp60/cp60rangerings.png", false);
    for (const MapPicture& picture : symbolPictures) {
        registerPicture(picture.key, picture.path, picture.repeated);
    }
    const std::string theater = currentTheaterName();
    const std::optional<std::string> path = picturePath(theater, mapColour);
    if (!path) {
        // An empty theater name is passed over quietly; a refused one is logged once, not on every
        // frame.
        if (!theater.empty() && !theaterRefused) {
            theaterRefused = true;
            writeLog(LogClient,
                     "Theater name " + theater + " is no plain file name; no map picture is shown.");
        }
        mapReady = false;
        return false;
    }
    // While the second thread is decoding, mapKey already names the coming picture, and loading it
    // here as well would do the work twice and block the drawing.
    if (!reloading) {
        // Once chosen, the picture stays: a later change of theater does not alter mapKey here,
        // only startReload() picks a new one.
        if (mapKey.empty()) {
            mapKey = pictureKey(theater, mapColour);
            mapPath = *path;
        }
        registerPicture(mapKey, mapPath, false);
        const sf::Vector2u pictureSize = getTexture(mapKey).getSize();
        // A picture that failed to load has no size; hasPicturePlaces() is then false and draw()
        // leaves out the symbols that need a place on the map.
        mapSize = {static_cast<float>(pictureSize.x), static_cast<float>(pictureSize.y)};
        setZoomFactors();
    }

    if (!shaderBuilt) {
        // built once; a missing one is tried again on later loads but reported only the first time
        const std::string shaderPath = programPath("/shaders/tadmap.frag");
        if (shaderFailureLogged) {
            shaderBuilt = sf::Shader::isAvailable() && shader.loadFromFile(shaderPath, sf::Shader::Fragment);
            if (shaderBuilt) {
                // Binds the sampler to whatever texture the shape being drawn carries.
                shader.setUniform("texture", sf::Shader::CurrentTexture);
            }
        } else {
            shaderBuilt =
                loadDisplayShader(shader, shaderPath, "Unable to create fragment shader: ", shaderPath);
            shaderFailureLogged = !shaderBuilt;
        }
        if (!shaderBuilt) {
            return false;
        }
        // An invert choice made before the shader existed was only remembered, so it is sent now.
        // The colour picture is never inverted.
        setShaderInvert(!mapColour && mapInvert);
    }
    states.shader = &shader;
    // A running reload keeps the map unready until update() has made the texture.
    mapReady = !reloading;
    return true;
}

void TACMAP::loadOptions(const tinyxml2::XMLElement* element) {
    // A missing mapZoom means that nothing was saved, and then all options keep their defaults
    // rather than being read as false.
    if (element && getChildInt(element, "mapZoom") != missingInt) {
        mapZoom = std::clamp(getChildInt(element, "mapZoom"), 0, zoomCount - 1);
        // The pointers have to follow the order of savedFlags, since the loop pairs them by
        // position; the array in saveOptions() follows it too.
        bool* const flags[] = {&mapNorthUp, &mapShowPPT, &mapInvert,    &mapColour,
                               &mapShow,    &mapShowBE,  &mapShowLines, &mapShowStpt};
        for (std::size_t i = 0; i < savedFlags.size(); ++i) {
            *flags[i] = getChildText(element, savedFlags[i]) == "true";
        }
        navOverlay = false;
        foreground = mapShow && !mapColour ? sf::Color::Black : sf::Color::White;
    }
    load();

    const sf::Vector2f centre = position + size / 2.0f;
    // The order is fixed: index 0 is the range rings, 1 the ownship, 2 the threat symbol. draw()
    // and drawPpts() use these indexes. load() has to come first, because each sprite takes its
    // texture at once.
    sprites.push_back(centredSprite(479 * scale, ringsKey, sf::IntRect(0, 0, 479, 479)));
    sprites.back().setPosition(centre);
    sprites.push_back(centredSprite(60 * scale, "TACMAP_F16", sf::IntRect(0, 0, 64, 64)));
    sprites.back().setPosition(centre);
    sprites.push_back(centredSprite(32 * scale, "TACMAP_PPT", std::nullopt));
    placePptMarks();
}

// Turns the cartridge's threats from feet into map pixels, which stay valid at any zoom and
// heading. The feet are kept beside them so that pptsChanged() can tell when the cartridge has
// moved on.
void TACMAP::placePptMarks() {
    pptMarks.clear();
    pptMarksSource.clear();
    const std::vector<DtcPpt>& ppts = KIVO_client::instance().dtc.ppts;
    for (std::size_t i = 0; i < ppts.size(); ++i) {
        const sf::Vector2f at = toMap(ppts[i].x, ppts[i].y);
        pptMarks.push_back({at.x, at.y, feetToMap(ppts[i].radius), static_cast<std::int32_t>(i)});
        pptMarksSource.push_back({ppts[i].x, ppts[i].y, ppts[i].radius});
    }
    // Marks made before the picture's size is known all land on the map's corner. They count as
    // not placed, and draw() makes them again once there is a size.
    pptMarksPlaced = hasPicturePlaces();
}

bool TACMAP::pptsChanged() const {
    const std::vector<DtcPpt>& ppts = KIVO_client::instance().dtc.ppts;
    if (ppts.size() != pptMarksSource.size()) {
        return true;
    }
    for (std::size_t i = 0; i < ppts.size(); ++i) {
        // Exact comparison is right here, since the stored values are plain copies. Names are left
        // out; drawPpts() compares the labels itself.
        if (pptMarksSource[i] != std::array<float, 3>{ppts[i].x, ppts[i].y, ppts[i].radius}) {
            return true;
        }
    }
    return false;
}

bool TACMAP::hasPicturePlaces() const {
    return mapSize.x > 0 && mapSize.y > 0;
}

std::string TACMAP::pptLabel(const PptMark& mark) {
    const std::vector<DtcPpt>& ppts = KIVO_client::instance().dtc.ppts;
    // the marks outlive a new cartridge; a mark whose threat has gone keeps its number but no name
    const bool listed = mark.index >= 0 && static_cast<std::size_t>(mark.index) < ppts.size();
    // The first threat is numbered 56: index 0 with the name "SA2" reads "56/SA2", and just "56/"
    // once the cartridge no longer has it.
    return std::to_string(mark.index + 56) + "/" +
           (listed ? boundedText(ppts[static_cast<std::size_t>(mark.index)].name) : std::string());
}

void TACMAP::saveOptions(tinyxml2::XMLElement* element) const {
    if (!element) {
        return;
    }
    // The limited index is written, so a zoom outside the range does not get into the saved form.
    setChildValue(layoutDocument, element, "mapZoom", std::to_string(zoomIndex()));
    // Inversion is saved only with the white picture. If it is set while the colour picture shows,
    // it lasts for the run but is stored as false.
    const bool flags[] = {mapNorthUp,   mapShowPPT, !mapColour && mapInvert, mapColour, mapShow, mapShowBE,
                          mapShowLines, mapShowStpt};
    for (std::size_t i = 0; i < savedFlags.size(); ++i) {
        setChildValue(layoutDocument, element, savedFlags[i], boolText(flags[i]));
    }
}

// Second half of a reload: does nothing until the thread has reported its end, then makes the
// texture here, as the thread itself only decodes pixels.
void TACMAP::update() {
    if (!reloading || !reloadDone.load()) {
        return;
    }
    if (reloadThread.joinable()) {
        // Hardly waits, because the thread sets reloadDone as its last step.
        reloadThread.join();
    }
    reloading = false;
    std::optional<sf::Image> picture;
    {
        const std::lock_guard lock(decodedGuard);
        picture = std::move(decoded);
        // An optional that was moved from still counts as filled. Without the reset, a later
        // decode that failed would appear to have brought a picture.
        decoded.reset();
    }
    const ClientSettings settings = KIVO_client::instance().getSettings();
    // startReload() gave up the old key and only named the new one, so the new one is held from
    // here on.
    hold(mapKey);
    if (!picture || !TextureRegistry::loadFromImage(mapKey, *picture, settings.noSmooth != 0, true,
                                                    settings.noMipmap != 0)) {
        writeLog(LogClient, "Unable to load " + mapPath, true);
    }
    // A size already known is kept, so the places and the zoom factors do not shift when only the
    // colouring changes.
    if (mapSize.x <= 0) {
        const sf::Vector2u pictureSize = getTexture(mapKey).getSize();
        mapSize = {static_cast<float>(pictureSize.x), static_cast<float>(pictureSize.y)};
        setZoomFactors();
    }
    // Set after a failure as well; draw() also asks the registry for the key and falls back to a
    // black map.
    mapReady = true;
}

// Waits for the decoding to end, however long it takes, then takes the result over. Setting
// reloadDone after the join lets update() pass its first test.
void TACMAP::finishReload() {
    if (reloading && reloadThread.joinable()) {
        reloadThread.join();
        reloadDone = true;
    }
    update();
}

void TACMAP::startReload() {
    // There is one thread member, and assigning to a std::thread that is still joinable ends the
    // program. The previous reload therefore has to be finished first.
    finishReload();
    const std::string theater = currentTheaterName();
    const std::optional<std::string> path = picturePath(theater, mapColour);
    if (!mapKey.empty()) {
        // Has to happen while mapKey still names the old picture. Its texture goes only if no
        // other owner holds the key.
        release(mapKey);
    }
    if (!path) {
        mapKey.clear();
        mapPath.clear();
        mapReady = false;
        return;
    }
    mapKey = pictureKey(theater, mapColour);
    mapPath = *path;
    if (TextureRegistry::contains(mapKey)) {
        // another map shows this picture already
        hold(mapKey);
        return;
    }
    mapReady = false;
    reloading = true;
    // Cleared before the thread starts. Cleared afterwards, it could wipe out the report of a
    // quick thread, and the picture would never be taken over.
    reloadDone = false;
    // The file path is worked out on the calling thread and copied into the lambda, so the thread
    // does not read mapPath. It writes only decoded, under the lock, and reloadDone.
    reloadThread = std::thread([this, file = TextureRegistry::picturePath(mapPath)] {
        sf::Image picture;
        const bool decodedOk = picture.loadFromFile(file);
        {
            const std::lock_guard lock(decodedGuard);
            // On failure decoded stays empty, and update() logs the file.
            if (decodedOk) {
                decoded = std::move(picture);
            }
        }
        reloadDone = true;
    });
}

void TACMAP::zoomIn() {
    // A higher index shows less of the map; the last one, 5, is the closest view.
    mapZoom = std::min(zoomIndex() + 1, zoomCount - 1);
}

void TACMAP::zoomOut() {
    mapZoom = std::max(zoomIndex() - 1, 0);
}

int TACMAP::zoomIndex() const {
    // Limits the index at each use, so that a mapZoom out of range cannot read past the zoom
    // tables.
    return std::clamp(mapZoom, 0, zoomCount - 1);
}

int TACMAP::rangeForZoom() const {
    // Unlike zoomIndex(), an index out of range is not limited but gives 0.
    return mapZoom >= 0 && mapZoom < zoomCount ? zoomRange[static_cast<std::size_t>(mapZoom)] : 0;
}

void TACMAP::setShaderInvert(bool value) {
    // Remembered even without a shader; load() sends the setting once the shader is built.
    shaderInvert = value;
    if (shaderBuilt) {
        shader.setUniform("invert", value);
    }
}

void TACMAP::setInvert(bool value) {
    mapInvert = value;
    // The wish is kept under the colour picture but not shown; option 4 applies it when the white
    // picture returns.
    setShaderInvert(mapColour ? false : value);
}

void TACMAP::toggleOption(int option) {
    switch (option) {
    case 0:
        mapShowPPT = !mapShowPPT;
        break;
    case 1:
        mapShowBE = !mapShowBE;
        break;
    case 2:
        mapNorthUp = !mapNorthUp;
        break;
    case 3:
        // Under the colour picture this option does nothing, not even for later.
        if (!mapColour) {
            mapInvert = !mapInvert;
            setShaderInvert(mapInvert);
            foreground = mapInvert ? sf::Color::White : sf::Color::Black;
        }
        break;
    case 4:
        mapColour = !mapColour;
        // Has to follow the switch of mapColour, which startReload() reads to choose the file.
        startReload();
        foreground = mapColour ? sf::Color::White : sf::Color::Black;
        setShaderInvert(mapColour ? false : mapInvert);
        break;
    case 5:
        mapShow = !mapShow;
        foreground = sf::Color::White;
        break;
    case 6:
        mapShowLines = !mapShowLines;
        break;
    case 7:
        mapShowStpt = !mapShowStpt;
        break;
    case 8:
        navOverlay = !navOverlay;
        break;
    default:
        break;
    }
}

// Feet east and north are measured from the lower left corner of the theater, while picture rows
// count downwards, hence the subtraction. On a 2048-pixel picture, a point half the theater east
// and a quarter north lies at 1024 across and 2048 - 512 = 1536 down, plus the map's position.
sf::Vector2f TACMAP::toMap(float east, float north) const {
    if (mapSize.x <= 0 || mapSize.y <= 0) {
        return position;
    }
    return {east / (theaterFeet / mapSize.x) + position.x,
            mapSize.y - north / (theaterFeet / mapSize.y) + position.y};
}

float TACMAP::feetToMap(float feet) const {
    // Uses the width alone, since a radius needs a single scale.
    return mapSize.x > 0 ? feet / (theaterFeet / mapSize.x) : 0;
}

sf::Vector2f TACMAP::bullseyeToMap(float gridX, float gridY) const {
    // The bullseye comes on a grid of 1024 steps counted from the lower left: (512, 256) on a
    // 2048-pixel picture is 1024 across and 1536 down, before the position is added.
    return {mapSize.x * gridX / 1024 + position.x, mapSize.y - mapSize.y * gridY / 1024 + position.y};
}

float TACMAP::navMilesToWindow(float miles) const {
    // Ten miles on a 2048-pixel picture at zoom index 3 are 37.2 map pixels, and divided by 0.2976
    // about 125 window pixels.
    return miles * mapPixelsPerMile / zoomFactors[static_cast<std::size_t>(zoomIndex())];
}

sf::View TACMAP::mapView(sf::Vector2u windowSize) const {
    // The view covers the map's window size times the zoom factor. At 512 window pixels and index
    // 2 on a 2048-pixel picture that is about 305 map pixels or 82 miles, so roughly 40 to each
    // side, which matches zoomRange.
    sf::View result(toMap(flightData.posEast, flightData.posNorth),
                    size * zoomFactors[static_cast<std::size_t>(zoomIndex())]);
    // A window of no size would divide by zero; the view then keeps its default viewport.
    if (windowSize.x > 0 && windowSize.y > 0) {
        const auto w = static_cast<float>(windowSize.x);
        const auto h = static_cast<float>(windowSize.y);
        result.setViewport({position.x / w, position.y / h, size.x / w, size.y / h});
    }
    // Turning the view by the heading brings the flight direction to the top; with north up it
    // stays unturned.
    result.setRotation(mapNorthUp ? 0 : flightData.currentHeading);
    return result;
}

sf::Vector2f TACMAP::screenPoint(sf::Vector2f mapPoint) const {
    // as the window maps coordinates to pixels through the view
    const sf::Vector2f ndc = view.getTransform().transformPoint(mapPoint);
    const sf::FloatRect port = view.getViewport();
    const auto w = static_cast<float>(viewWindow.x);
    const auto h = static_cast<float>(viewWindow.y);
    return {std::floor((ndc.x + 1) / 2 * port.width * w + port.left * w + 0.5f),
            std::floor((1 - ndc.y) / 2 * port.height * h + port.top * h + 0.5f)};
}

void TACMAP::draw(KIVOWindow& window) {
    // The display is dark without valid data, with the no-power bit set or with the emergency bus
    // off; any one of them is enough.
    if (!flightData.dataValid || (flightData.lightBits3 & noPowerBit) ||
        !(flightData.powerBits & emergencyBusBit)) {
        drawFilledRect(window, position, size, sf::Color::Black);
        // Uses the dark time to take over a finished reload and to try again whatever did not
        // load.
        load();
        return;
    }
    // Both members have to be set before any symbol is drawn, since screenPoint() reads them.
    viewWindow = window.getSize();
    view = mapView(viewWindow);
    window.setView(view);

    // The whole picture is placed in map pixels, and the view cuts out and turns the part around
    // the ownship.
    sf::RectangleShape picture(mapSize);
    picture.setPosition(position);
    const bool textured = mapShow && mapReady && !mapKey.empty() && TextureRegistry::contains(mapKey);
    if (textured) {
        picture.setTexture(&getTexture(mapKey));
        picture.setTextureRect({0, 0, static_cast<int>(mapSize.x), static_cast<int>(mapSize.y)});
    } else {
        picture.setFillColor(sf::Color::Black);
    }
    // The shader samples the shape's texture, so the plain black rectangle is drawn without it.
    window.draw(picture, textured ? states : sf::RenderStates::Default);

    // From here on coordinates are window pixels, as screenPoint() returns them, and drawing is
    // limited to the map's area. Texts and line widths therefore do not grow or turn with the map.
    setClipView(window, {position.x, position.y, size.x, size.y});
    if (!(flightData.hsiBits & pictureOnlyBit)) {
        // without a picture's size every place projects onto the ownship, where the symbols would pile up
        const bool placed = hasPicturePlaces();
        if (placed && (!pptMarksPlaced || pptsChanged())) {
            placePptMarks();
        }
        // Has to follow the placing of the marks: it builds one area and one outline for each
        // mark, and drawPpts() takes them by the same index.
        keepZoomedCircles();
        symbols.begin(window);
        if (placed && mapShowBE) {
            drawBullseye(symbols);
        }
        if (placed && mapShowLines) {
            drawLines(symbols);
        }
        if (placed && mapShowPPT) {
            drawPpts(symbols);
        }
        if (placed && mapShowStpt) {
            drawSteerpoints(symbols);
        }
        if (!navOverlay) {
            const sf::Vector2f centre = position + size / 2.0f;
            sprites[0].setPosition(centre);
            // Either the rings or the ownship turn. At heading 90 with north up the ownship is
            // turned by 90 and the rings stand still; otherwise the rings turn by -90 and the
            // ownship points up.
            sprites[0].setRotation(mapNorthUp ? 0 : -flightData.currentHeading);
            sprites[1].setPosition(centre);
            sprites[1].setRotation(mapNorthUp ? flightData.currentHeading : 0);
            drawPictureShape(symbols, sprites[0]);
            drawPictureShape(symbols, sprites[1]);
        }
        // The overlay draws straight to the window, so the collected symbols have to be out before
        // it to lie beneath it.
        symbols.flush();
        if (navOverlay) {
            drawNavOverlay(window, placed ? currentSteerpointPoint() : std::nullopt);
        }
    }
    // Drawn even when the flight data hides the other symbols.
    drawAttitude(window);
    // Gives the window back without the clipping, for whatever is drawn next.
    window.setView(window.getDefaultView());
}

sf::Color TACMAP::lineColour() const {
    return mapInvert ? sf::Color(190, 190, 190) : sf::Color(32, 32, 32);
}

void TACMAP::keepZoomedCircles() {
    const float zoom = zoomFactors[static_cast<std::size_t>(zoomIndex())];
    // The sizes are compared first, because std::equal reads as many kept marks as there are
    // current ones.
    const bool marksChanged =
        keptMarks.size() != pptMarks.size() ||
        !std::equal(pptMarks.begin(), pptMarks.end(), keptMarks.begin(),
                    [](const PptMark& a, const PptMark& b) {
                        return a.x == b.x && a.y == b.y && a.radius == b.radius && a.index == b.index;
                    });
    if (zoom == keptZoom && !marksChanged) {
        return;
    }
    keptZoom = zoom;
    keptMarks = pptMarks;
    for (std::size_t k = 0; k < ringCircles.size(); ++k) {
        // The radius is divided by the zoom here instead of scaling a finished circle, so the
        // outline stays one pixel wide. The first ring at index 2 on a 2048-pixel picture gets
        // 111.6 / 0.595, about 187 window pixels.
        ringCircles[k] = keptCircle(ringRadii[k] / zoom, sf::Color::Transparent, 1);
    }
    pptAreas.clear();
    pptOutlines.clear();
    for (const PptMark& mark : pptMarks) {
        const float radius = mark.radius / zoom;
        pptAreas.push_back(keptCircle(radius, sf::Color(255, 0, 0, 30), 0));
        // the outline lies inside the radius
        pptOutlines.push_back(keptCircle(radius - 1, sf::Color::Transparent, 1));
    }
}

void TACMAP::drawBullseye(DrawQueue& queue) {
    const sf::Color colour = lineColour();
    const sf::Vector2i grid = KIVO_client::instance().getBullseye();
    const sf::Vector2f bullseye = bullseyeToMap(static_cast<float>(grid.x), static_cast<float>(grid.y));
    // Each line runs through the centre to both sides, so six of them give twelve directions.
    for (int degrees = 0; degrees < 180; degrees += 30) {
        const float a = static_cast<float>(degrees) * degreesToRadians;
        const sf::Vector2f spoke(spokeLength * std::sin(a), spokeLength * std::cos(a));
        drawThickLine(queue, screenPoint(bullseye + spoke), screenPoint(bullseye - spoke), 1, colour);
    }
    const sf::Vector2f centre = screenPoint(bullseye);
    for (KeptCircle& ring : ringCircles) {
        // A circle of 30 points is not perfectly round, so it is turned along with the map.
        ring.place.setRotation(mapNorthUp ? 0 : -flightData.currentHeading);
        addKeptCircle(queue, ring, centre, colour);
    }
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(1, fontSizes[0], sf::Color(0, 254, 90));
    constexpr std::size_t directions = 12;
    // The texts are laid out once, direction by direction with six rings each, and found again
    // below at d * 6 + k.
    if (!textsCurrent(ringLabels, directions * ringRadii.size())) {
        ringLabels.clear();
        for (std::size_t d = 0; d < directions; ++d) {
            for (std::size_t k = 0; k < ringRadii.size(); ++k) {
                ringLabels.push_back(text.keptText(
                    std::to_string(30 * d) + "/" + std::to_string(30 * (k + 1)), false, sf::Color::Black, 1));
            }
        }
    }
    // most of the 72 labels lie outside the map at any range; one that would be clipped away entirely is
    // not drawn at all (a label is narrower than 8 and lower than 2 character sizes, outline included)
    const sf::FloatRect reach(position.x - 8 * fontSizes[0], position.y - 2 * fontSizes[0],
                              size.x + 8 * fontSizes[0] + 2, size.y + 2 * fontSizes[0] + 2);
    for (std::size_t d = 0; d < directions; ++d) {
        // Angle 0 of sine and cosine points right, so 90 is taken off to put north at the top. For
        // d = 3 and k = 1 the angle is 0, and "90/60" lies due east on the second ring.
        const float a = (30 * static_cast<float>(d) - 90) * degreesToRadians;
        for (std::size_t k = 0; k < ringRadii.size(); ++k) {
            const sf::Vector2f at =
                screenPoint(bullseye + ringRadii[k] * sf::Vector2f(std::cos(a), std::sin(a)));
            if (reach.contains(at)) {
                sf::Text& label = ringLabels[d * ringRadii.size() + k];
                label.setPosition(at);
                queue.add(label);
            }
        }
    }
}

void TACMAP::drawLines(DrawQueue& queue) {
    const sf::Color colour = lineColour();
    const auto& points = KIVO_client::instance().dtc.linePoints;
    // A point at 0, 0 counts as not set.
    const auto isSet = [](const DtcLinePoint& p) { return p.x != 0 || p.y != 0; };
    std::array<bool, std::tuple_size_v<std::decay_t<decltype(points)>>> ends{};
    for (std::size_t first = 0; first + pointsPerLine <= points.size(); first += pointsPerLine) {
        for (std::size_t j = first + 1; j < first + pointsPerLine; ++j) {
            if (isSet(points[j - 1]) && isSet(points[j])) {
                drawThickLine(queue, screenPoint(toMap(points[j - 1].x, points[j - 1].y)),
                              screenPoint(toMap(points[j].x, points[j].y)), 1, colour);
                // Ends are only noted here, so a point shared by two segments gets one circle.
                // With points 0, 1 and 3 of a run set, one segment and two circles appear; point 3
                // has no set neighbour and shows nothing.
                ends[j - 1] = true;
                ends[j] = true;
            }
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (ends[i]) {
            addKeptCircle(queue, lineEnd, screenPoint(toMap(points[i].x, points[i].y)), colour);
        }
    }
}

void TACMAP::drawPpts(DrawQueue& queue) {
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(1, fontSizes[0],
                  mapColour ? sf::Color::Cyan : (mapInvert ? sf::Color(128, 128, 128) : sf::Color::Black));
    // the names come from the cartridge, which may change under the marks
    std::vector<std::string> words;
    words.reserve(pptMarks.size());
    for (const PptMark& mark : pptMarks) {
        words.push_back(pptLabel(mark));
    }
    // Laying out text is done again only when a word or the style has changed; the comparison of
    // words also notices a threat that was added, removed or renamed.
    if (words != pptLabelWords || !textsCurrent(pptLabels, words.size())) {
        pptLabels.clear();
        for (const std::string& word : words) {
            pptLabels.push_back(text.keptText(word, false, sf::Color::Black, 1));
        }
        pptLabelWords = std::move(words);
    }
    for (std::size_t i = 0; i < pptMarks.size(); ++i) {
        const PptMark& mark = pptMarks[i];
        const sf::Vector2f at = screenPoint({mark.x, mark.y});
        sprites[2].setPosition(at);
        drawPictureShape(queue, sprites[2]);
        // Three layers for each threat: a faint red area without outline, the red outline above
        // it, then the label below and to the left of the symbol.
        addKeptCircle(queue, pptAreas[i], at, sf::Color::Transparent);
        addKeptCircle(queue, pptOutlines[i], at, sf::Color::Red);
        pptLabels[i].setPosition(at.x - 34 * axisScale.x, at.y + 10 * axisScale.y);
        queue.add(pptLabels[i]);
    }
}

void TACMAP::drawSteerpoints(DrawQueue& queue) {
    const auto& steerpoints = KIVO_client::instance().dtc.steerpoints;
    // An index of -1 marks an unused slot.
    const auto listed = [&](std::size_t i) { return steerpoints[i].index != -1; };
    std::array<sf::Vector2f, std::tuple_size_v<std::decay_t<decltype(steerpoints)>>> at{};
    for (std::size_t i = 0; i < steerpoints.size(); ++i) {
        // Places are worked out for unused slots too, so that the array can be read by slot
        // number; they are never drawn.
        at[i] = screenPoint(toMap(steerpoints[i].x, steerpoints[i].y));
    }

    const sf::Texture& dashed = getTexture(dashedLineKey);
    const sf::Color routeColour = mapColour ? sf::Color::White : sf::Color(128, 128, 128);
    int landings = 0;
    std::optional<std::size_t> previous;
    for (std::size_t i = 0; i < steerpoints.size(); ++i) {
        if (!listed(i)) {
            continue;
        }
        if (static_cast<std::uint8_t>(steerpoints[i].action) == landAction) {
            ++landings;
        }
        // The landing is counted before its leg is drawn. The leg to the first landing is
        // therefore shown, while the leg to the second and all later ones are not.
        if (previous && landings < 2) {
            drawTexturedLine(queue, at[*previous], at[i], 2, routeColour, dashed, 0.5f);
        }
        // Only used slots get here, so a leg bridges the empty slots between two steerpoints.
        previous = i;
    }

    const std::optional<std::size_t> current = currentSlot();
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(1, fontSizes[1], sf::Color::Black);
    if (!textsCurrent(steerpointNumbers, steerpoints.size())) {
        steerpointNumbers.clear();
        for (std::size_t i = 0; i < steerpoints.size(); ++i) {
            steerpointNumbers.push_back(text.keptText(std::to_string(i + 1), true));
        }
    }
    for (std::size_t i = 0; i < steerpoints.size(); ++i) {
        // The current steerpoint is left for last so that it lies on top of its neighbours. With
        // no current one, the comparison with the empty optional is false for each slot.
        if (!listed(i) || i == current) {
            continue;
        }
        steerpointMarker.fill = actionColour(steerpoints[i].action);
        addKeptCircle(queue, steerpointMarker, at[i], sf::Color::Black);
        steerpointNumbers[i].setPosition(at[i]);
        queue.add(steerpointNumbers[i]);
    }
    if (!current) {
        return;
    }
    const std::size_t c = *current;
    steerpointMarker.fill = actionColour(steerpoints[c].action);
    addKeptCircle(queue, steerpointMarker, at[c], sf::Color::Red);
    // The current steerpoint carries a black dot in place of its number.
    addKeptCircle(queue, steerpointDot, at[c], sf::Color::Transparent);
}

std::optional<std::size_t> TACMAP::currentSlot() const {
    const auto& steerpoints = KIVO_client::instance().dtc.steerpoints;
    // Counts from 0, while the number drawn on the map is one higher.
    const int current = flightData.currentSteerpoint;
    // the simulator numbers points beyond the cartridge's slots too; those have no place on the map
    if (current < 0 || static_cast<std::size_t>(current) >= steerpoints.size() ||
        steerpoints[static_cast<std::size_t>(current)].index == -1) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(current);
}

std::optional<sf::Vector2f> TACMAP::currentSteerpointPoint() const {
    const std::optional<std::size_t> slot = currentSlot();
    if (!slot) {
        return std::nullopt;
    }
    const DtcSteerpoint& point = KIVO_client::instance().dtc.steerpoints[*slot];
    return screenPoint(toMap(point.x, point.y));
}

float TACMAP::overlayRotation() const {
    // The heading at the top of the map, which is taken off a compass direction to get its angle
    // on the screen.
    return mapNorthUp ? 0 : flightData.currentHeading;
}

void TACMAP::drawNavOverlay(KIVOWindow& window, std::optional<sf::Vector2f> steerpoint) {
    const float s = scale;
    const sf::Vector2f c = position + size / 2.0f;
    const float rot2 = -overlayRotation();

    sf::RectangleShape plane({51 * s, 51 * s});
    plane.setOrigin(25.5f * s, 25.5f * s);
    plane.setPosition(c);
    plane.setRotation(mapNorthUp ? flightData.currentHeading : 0);
    plane.setTexture(&getTexture("TACMAP_PLANE"));
    plane.setTextureRect({0, 0, 252, 252});
    plane.setFillColor(foreground);
    drawPictureShape(window, plane);

    TextRenderer& text = TextRenderer::instance();
    text.setStyle(1, std::trunc(20 * s), foreground);
    sf::CircleShape dot(4, 30);
    dot.setFillColor(foreground);
    // The origin lies 200 units below the dot, so setting a rotation carries it around the map
    // centre on a circle of that radius. The heading bug and the pointers work the same way.
    dot.setOrigin(0, 200 * s);
    dot.setPosition(c);
    for (int a = 0; a < 360; a += 10) {
        dot.setRotation(static_cast<float>(a) + rot2);
        // Every third step carries a text instead of a dot, placed at the box the turned dot would
        // fill: 0 reads "N", 30 reads "3", 120 reads "12".
        if (a % 30 != 0) {
            window.draw(dot);
            continue;
        }
        const char* cardinal = a == 0 ? "N" : a == 90 ? "E" : a == 180 ? "S" : a == 270 ? "W" : nullptr;
        const sf::FloatRect box = dot.getGlobalBounds();
        text.drawInBox(window, cardinal ? cardinal : std::to_string(a / 10), {box.left, box.top},
                       {box.width, box.height});
    }

    sf::RectangleShape bug({28 * s, 12 * s});
    bug.setFillColor(sf::Color::Transparent);
    bug.setOutlineColor(foreground);
    bug.setOutlineThickness(2);
    bug.setOrigin(14 * s, 220 * s);
    bug.setPosition(c);
    bug.setRotation(flightData.desiredHeading + rot2);
    window.draw(bug);
    sf::RectangleShape bar({2, 12 * s});
    bar.setFillColor(foreground);
    bar.setOrigin(1, 220 * s);
    bar.setPosition(c);
    bar.setRotation(flightData.desiredHeading + rot2);
    window.draw(bar);

    const int altitude = truncatedValue(flightData.baroAltitude);
    text.printAt(window, {c.x - 220 * s, c.y + 200 * s}, "HSEL\n%03d\xB0",
                 truncatedValue(flightData.desiredHeading));
    text.printAt(window, {c.x + 170 * s, c.y + 200 * s}, "CSEL\n%03d\xB0",
                 truncatedValue(flightData.desiredCourse));
    text.printAt(window, {c.x - 80 * s, c.y}, "%03d", truncatedValue(flightData.kias));
    // Thousands and hundreds of feet, with the rest cut off: 12345 reads "12,3".
    text.printAt(window, {c.x + 30 * s, c.y}, "%02d,%1d", altitude / 1000, altitude % 1000 / 100);

    // Has to be settled before the two calls below, which both branch on it. A navMode under 2
    // selects source 1; leaving that falls back to 0, and another source already chosen stays.
    if (flightData.navMode < 2) {
        navSource = 1;
    } else if (navSource == 1) {
        navSource = 0;
    }
    drawTacan(window, c);
    drawSteerpointInfo(window, c, steerpoint);

    drawFilledRect(window, {c.x, c.y - 230 * s}, {2, 35 * s}, foreground);
}

sf::Vector2f TACMAP::stationPoint(sf::Vector2f c) const {
    const float d = navMilesToWindow(flightData.distanceToBeacon);
    // Bearing relative to the top of the map, less 90 because angle 0 points right. With bearing
    // and heading both 90 and the heading up, theta is -90 and the station lies straight above the
    // centre.
    const float theta = (flightData.bearingToBeacon - overlayRotation() - 90) * degreesToRadians;
    return c + d * sf::Vector2f(std::cos(theta), std::sin(theta));
}

void TACMAP::drawTacan(KIVOWindow& window, sf::Vector2f c) {
    const float s = scale;
    TextRenderer& text = TextRenderer::instance();
    if (navSource != 1) {
        text.drawAt(window, "XXX\xB0/XXX", {c.x - 220 * s, c.y - 240 * s});
        return;
    }
    text.printAt(window, {c.x - 220 * s, c.y - 240 * s}, "%03d\xB0/%03d",
                 truncatedValue(flightData.bearingToBeacon), truncatedValue(flightData.distanceToBeacon));
    const float turn = flightData.bearingToBeacon - overlayRotation();
    sf::RectangleShape pointer({2, 25 * s});
    pointer.setFillColor(foreground);
    // A negative origin puts the bar below the centre, 205 to 230 units out, so it forms the tail
    // opposite the head.
    pointer.setOrigin(1, -205 * s);
    pointer.setPosition(c);
    pointer.setRotation(turn);
    window.draw(pointer);
    pointer.setSize({25 * s, 25 * s});
    // The head lies 210 to 235 units above the centre, outside the steerpoint pointer, whose head
    // ends at 190.
    pointer.setOrigin(12.5f * s, 235 * s);
    pointer.setTexture(&getTexture("TACMAP_TACAN_PTR"), true);
    drawPictureShape(window, pointer);

    const sf::Vector2f station = stationPoint(c);
    drawCourseLine(window, station, c);
    pointer.setSize({32 * s, 29 * s});
    pointer.setOrigin(16 * s, 14.5f * s);
    pointer.setRotation(0);
    pointer.setPosition(station);
    pointer.setTexture(&getTexture("TACMAP_TACAN"));
    // The shape still has the texture area of the pointer picture, since setTexture() does not
    // reset it here, so the area has to be given anew.
    pointer.setTextureRect({0, 0, 193, 175});
    drawPictureShape(window, pointer);
}

void TACMAP::drawSteerpointPointer(KIVOWindow& window, sf::Vector2f c, float rotation) {
    const float s = scale;
    sf::RectangleShape tail({4 * s, 25 * s});
    tail.setFillColor(sf::Color::Transparent);
    tail.setOutlineColor(foreground);
    tail.setOutlineThickness(1);
    // Tail and head both lie between 165 and 190 units from the centre, on opposite sides, and
    // turn together about it.
    tail.setOrigin(2 * s, -165 * s);
    tail.setPosition(c);
    tail.setRotation(rotation);
    window.draw(tail);
    sf::RectangleShape head({25 * s, 25 * s});
    head.setFillColor(foreground);
    head.setOrigin(12.5f * s, 190 * s);
    head.setPosition(c);
    head.setRotation(rotation);
    head.setTexture(&getTexture("TACMAP_SPTP"), true);
    drawPictureShape(window, head);
}

void TACMAP::drawSteerpointInfo(KIVOWindow& window, sf::Vector2f c, std::optional<sf::Vector2f> steerpoint) {
    const float s = scale;
    const float right = c.x + 216 * s;
    TextRenderer& text = TextRenderer::instance();
    text.printRightAligned(window, {right, c.y - 240 * s}, "%03d\xB0/%03d",
                           truncatedValue(flightData.bearingToBeacon),
                           truncatedValue(flightData.distanceToBeacon));
    // only a listed slot of the cartridge gets texts or a pointer
    const std::optional<std::size_t> listed = currentSlot();
    if (!listed) {
        return;
    }
    if (navSource == 1) {
        // the pointer shows the steerpoint's place on the map, which a map without a picture does not know
        if (!steerpoint) {
            return;
        }
        // The arguments are swapped against the usual order to get an angle clockwise from the
        // top. A steerpoint straight to the left gives -90, which becomes 270.
        float direction = std::atan2(steerpoint->x - c.x, c.y - steerpoint->y) / degreesToRadians;
        if (direction < 0) {
            direction += 360;
        }
        drawSteerpointPointer(window, c, direction);
        return;
    }
    const DtcSteerpoint& slot = KIVO_client::instance().dtc.steerpoints[*listed];
    // The flight data counts downwards, so the sign is turned to get a height.
    const float own = -flightData.posDown;
    text.printRightAligned(window, {right, c.y - 220 * s}, "%s", boundedText(slot.time).c_str());
    text.printRightAligned(window, {right, c.y - 200 * s}, "%s", actionName(slot.action).c_str());
    // The angle up or down to the steerpoint, with the miles taken as 6000 feet each: 6000 feet
    // below at 10 miles is atan2(-6000, 60000), shown as -5.7.
    text.printRightAligned(
        window, {right, c.y - 180 * s}, "%4.1f\xB0",
        static_cast<double>(std::atan2(slot.altitude - own, flightData.distanceToBeacon * 6000) /
                            degreesToRadians));
    // One unit for each full 318 feet above the steerpoint: 15900 feet give 50. Below it the value
    // is negative.
    text.printRightAligned(window, {right, c.y - 160 * s}, "%d",
                           truncatedValue(std::floor((own - slot.altitude) / 318)));
    drawSteerpointPointer(window, c, flightData.bearingToBeacon - overlayRotation());
    if (navSource == 2) {
        drawCourseLine(window, stationPoint(c), c);
    }
}

void TACMAP::drawCourseLine(KIVOWindow& window, sf::Vector2f station, sf::Vector2f c) {
    const float b = (flightData.desiredCourse - overlayRotation() - 90) * degreesToRadians;
    // A line through the station along the course, 440 units to each side, which is then cut to
    // the circle of 180 units around the centre.
    const sf::Vector2f along = 440 * scale * sf::Vector2f(std::cos(b), std::sin(b));
    sf::Vector2f first;
    sf::Vector2f second;
    // A station outside the circle, or a line that only touches it, draws nothing.
    if (lineCircleIntersections(station, station - along, station + along, c, 180 * scale, first, second) !=
        2) {
        return;
    }
    drawThickLine(window, first, second, 2, foreground);
    // The second crossing lies further along the course, so the triangle sits at the end the
    // course leads to; adding 90 turns the angle back into one counted from the top.
    drawTriangle(window, second, b / degreesToRadians + 90, 5, false, foreground, 0);
}

void TACMAP::drawAttitude(KIVOWindow& window) {
    // The symbol fills a black square an eighth of the map's width, in the lower left corner.
    const float a = size.x / 8;
    const sf::Vector2f corner(position.x, position.y + size.y - a);
    drawFilledRect(window, corner, {a, a}, sf::Color::Black);
    const sf::Vector2f q = corner + sf::Vector2f(a, a) / 2.0f;
    const float pitch = flightData.pitch;
    const float roll = flightData.roll;

    sf::Ring arc(0.45f * a, 0.95f);
    arc.setColor(sf::Color::White);
    arc.setOrigin(0.45f * a, 0.45f * a);
    arc.setPosition(q);
    // Sector values are fractions of a full turn. Level flight gives offset 0.25 and size 0.5,
    // half a circle. A pitch of 30 gives 0.333 and 0.333, 90 shrinks the arc to nothing, and -90
    // closes it.
    arc.setSectorOffset(0.25f + pitch / 360);
    arc.setSectorSize(0.5f - pitch / 180);
    arc.setRotation(-roll);
    window.draw(arc);

    sf::RectangleShape bar({0.075f * a, 2});
    bar.setFillColor(sf::Color::White);
    bar.setPosition(q);
    // The first bar lies to the right of the centre, from 0.425 to 0.5 of the square, and the
    // second mirrors it on the left. They turn by the pitch in opposite senses, so each stays at
    // its end of the arc.
    bar.setOrigin(-0.425f * a, 1);
    bar.setRotation(-roll + pitch);
    window.draw(bar);
    bar.setOrigin(0.5f * a, 1);
    bar.setRotation(-roll - pitch);
    window.draw(bar);

    // Wings and fin are not turned: they stand for the aircraft, and the arc moves around them.
    sf::RectangleShape wings({0.8f * a, 2});
    wings.setFillColor(sf::Color::White);
    wings.setOrigin(0.4f * a, 1);
    wings.setPosition(q);
    window.draw(wings);
    sf::RectangleShape fin({2, 0.2f * a});
    fin.setFillColor(sf::Color::White);
    fin.setOrigin(1, 0.2f * a);
    fin.setPosition(q);
    window.draw(fin);

    drawFilledCircle(window, q, 0.05f * a, sf::Color::Black, 2, sf::Color::White);
}

// Cuts the endless line through a and b with the circle, but only if point lies within the circle.
// Returns the number of crossings: with 0 neither output is written, with 1 only out1. With 2,
// out1 comes first in the direction from a to b.
int lineCircleIntersections(sf::Vector2f point, sf::Vector2f a, sf::Vector2f b, sf::Vector2f centre,
                            float radius, sf::Vector2f& out1, sf::Vector2f& out2) {
    const sf::Vector2f fromCentre = point - centre;
    if (fromCentre.x * fromCentre.x + fromCentre.y * fromCentre.y > radius * radius) {
        return 0;
    }
    const sf::Vector2f d = b - a;
    // The squared length, which is what the divisions below need.
    const float length = d.x * d.x + d.y * d.y;
    // a map of no size gives a line of no length, which has no direction to cross along
    if (length <= 0) {
        return 0;
    }
    const sf::Vector2f m = centre - a;
    // t0 is where the line passes closest to the centre, in lengths of a to b, and the crossings
    // lie w before and after it. With a at -10, b at 10, the centre at 0 and radius 5: t0 = 0.5, q
    // = 75 / 400 = 0.1875, w = 0.25, which gives -5 and 5.
    const float t0 = (m.x * d.x + m.y * d.y) / length;
    const float q = (m.x * m.x + m.y * m.y - radius * radius) / length;
    const float discriminant = t0 * t0 - q;
    if (discriminant < 0) {
        return 0;
    }
    const float w = std::sqrt(discriminant);
    out1 = a + (t0 - w) * d;
    if (discriminant == 0) {
        return 1;
    }
    out2 = a + (t0 + w) * d;
    return 2;
}

std::string actionName(int id) {
    static const std::array<const char*, 27> names = {
        "NAV",    "TakeOff", "Push",  "Split", "Refuel",  "Rearm",  "PickUp",  "Land",    "Timing",
        "CASCAP", "Escort",  "Sweep", "CAP",   "Intrcpt", "GNDStk", "NavStrk", "SD",      "Strike",
        "Bomb",   "SEAD",    "ELINT", "RECON", "Rescue",  "ASW",    "Tanker",  "Airdrop", "JAM"};
    // Only the low byte counts, read as signed: 255 becomes -1 and gives "---", 7 gives "Land",
    // and 27 or more or any other negative value gives an empty text.
    const auto action = static_cast<std::int8_t>(static_cast<std::uint8_t>(id & 0xFF));
    if (action == -1) {
        return "---";
    }
    return action >= 0 && action < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(action)]
                                                                  : "";
}

sf::Color actionColour(int id) {
    // Cut to a signed byte just as in actionName(), so name and colour always refer to the same
    // action: 1 is "TakeOff", 7 "Land", and 14 to 18 run from "GNDStk" to "Bomb".
    switch (static_cast<std::int8_t>(static_cast<std::uint8_t>(id & 0xFF))) {
    case 1:
        return sf::Color::Green;
    case 7:
        return sf::Color::Yellow;
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case -1:
        return sf::Color::Red;
    default:
        return sf::Color::White;
    }
}
