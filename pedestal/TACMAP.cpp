#include "pedestal/TACMAP.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/StringUtils.h"
#include "foundation/TextureRegistry.h"
#include "foundation/XmlHelpers.h"
#include "pedestal/SharedTextures.h"
#include "runtime/DisplayGauges.h"
#include "runtime/KIVO_client.h"
#include "simlink/FalconInstall.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace {

// Map-picture pixels per window pixel for each zoom index on a 2048-pixel-wide picture.
constexpr std::array<float, TACMAP::zoomCount> baseZoom = {2.3809524f,  1.1904762f,  0.5952381f,
                                                           0.29761904f, 0.14880952f, 0.07440476f};
constexpr std::array<int, TACMAP::zoomCount> zoomRange = {160, 80, 40, 20, 10, 5};
constexpr std::array<float, TACMAP::zoomCount> bullseyeRings = {111.6f, 223.2f, 334.8f,
                                                                446.4f, 558.0f, 669.6f};
// Map pixels per nautical mile on a 2048-pixel-wide picture.
constexpr float mapPixelsPerMile = 3.72f;

constexpr const char* ringsKey = "TACMAP_RINGS";
constexpr const char* dashedLineKey = "LINE_DASHED";

struct MapPicture {
    const char* key;
    const char* path;
    bool repeated;
};

// The symbols' pictures, registered after the shader.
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

const char* boolText(bool value) {
    return value ? "true" : "false";
}

// Each theater picture has its own key, so that a map showing one file is never handed another's: the
// colour and the white picture, and those of a theater the map did not load, are all different textures.
std::string pictureKey(const std::string& theater, bool colour) {
    std::string key = "TACMAP_MAP_" + theater + (colour ? "" : "_WHITE");
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    return key;
}

sf::RectangleShape centredSprite(float side, const char* key, std::optional<sf::IntRect> rect) {
    sf::RectangleShape sprite({side, side});
    const sf::Texture& texture = getTexture(key);
    sprite.setTexture(&texture);
    if (rect) {
        sprite.setTextureRect(*rect);
    }
    sprite.setOrigin(side / 2, side / 2);
    return sprite;
}

} // namespace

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
    for (const std::string& key : heldKeys) {
        releaseTextureKey(key);
    }
}

void TACMAP::setViewport(float width, float height) {
    size = {width, height};
    axisScale = {width / 512, height / 512};
    scale = std::min(axisScale.x, axisScale.y);
    ringRadii = bullseyeRings;
    fontSizes.push_back(20 * scale);
    fontSizes.push_back(16 * scale);
}

std::optional<std::string> TACMAP::picturePath(const std::string& theater, bool colour) {
    // the theater may come from the network: it names a file and never reaches outside the maps folder
    if (!isPlainFileName(theater) || theater.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return "gauges/cp60/maps/" + theater + (colour ? ".png" : "White.png");
}

void TACMAP::hold(const std::string& key) {
    if (std::find(heldKeys.begin(), heldKeys.end(), key) == heldKeys.end()) {
        heldKeys.push_back(key);
        holdTextureKey(key);
    }
}

void TACMAP::release(const std::string& key) {
    const auto held = std::find(heldKeys.begin(), heldKeys.end(), key);
    if (held != heldKeys.end()) {
        heldKeys.erase(held);
        releaseTextureKey(key);
    }
}

void TACMAP::registerPicture(const std::string& key, const std::string& path, bool repeated) {
    hold(key);
    loadGaugePicture(key, path, repeated);
}

void TACMAP::setZoomFactors() {
    // a picture that did not load keeps the factors of a 2048-pixel picture rather than none
    const float widthFactor = mapSize.x > 0 ? mapSize.x / 2048 : 1.0f;
    for (std::size_t i = 0; i < zoomFactors.size(); ++i) {
        zoomFactors[i] = baseZoom[i] * widthFactor;
    }
}

bool TACMAP::load() {
    update();
    const std::string theater = currentTheaterName();
    const std::optional<std::string> path = picturePath(theater, mapColour);
    if (!path) {
        if (!theater.empty() && !theaterRefused) {
            theaterRefused = true;
            writeLog(LogClient,
                     "Theater name " + theater + " is no plain file name; no map picture is shown.");
        }
        mapReady = false;
        return false;
    }
    if (!reloading) {
        if (mapKey.empty()) {
            mapKey = pictureKey(theater, mapColour);
            mapPath = *path;
        }
        registerPicture(mapKey, mapPath, false);
        const sf::Vector2u pictureSize = getTexture(mapKey).getSize();
        mapSize = {static_cast<float>(pictureSize.x), static_cast<float>(pictureSize.y)};
        setZoomFactors();
    }
    registerPicture(ringsKey, "gauges/cp60/cp60rangerings.png", false);

    if (!shaderBuilt) {
        // built once; a missing one is tried again on later loads but reported only the first time
        const std::string shaderPath = programPath("/shaders/tadmap.frag");
        if (shaderFailureLogged) {
            shaderBuilt = sf::Shader::isAvailable() && shader.loadFromFile(shaderPath, sf::Shader::Fragment);
            if (shaderBuilt) {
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
        setShaderInvert(!mapColour && mapInvert);
    }
    states.shader = &shader;

    for (const MapPicture& picture : symbolPictures) {
        registerPicture(picture.key, picture.path, picture.repeated);
    }
    mapReady = !reloading;
    return true;
}

void TACMAP::loadOptions(const tinyxml2::XMLElement* element) {
    if (element && getChildInt(element, "mapZoom") != missingInt) {
        mapZoom = std::clamp(getChildInt(element, "mapZoom"), 0, zoomCount - 1);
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
    sprites.push_back(centredSprite(479 * scale, ringsKey, sf::IntRect(0, 0, 479, 479)));
    sprites.back().setPosition(centre);
    sprites.push_back(centredSprite(60 * scale, "TACMAP_F16", sf::IntRect(0, 0, 64, 64)));
    sprites.back().setPosition(centre);
    sprites.push_back(centredSprite(32 * scale, "TACMAP_PPT", std::nullopt));

    const std::vector<DtcPpt>& ppts = KIVO_client::instance().dtc.ppts;
    for (std::size_t i = 0; i < ppts.size(); ++i) {
        const sf::Vector2f at = toMap(ppts[i].x, ppts[i].y);
        pptMarks.push_back({at.x, at.y, feetToMap(ppts[i].radius), static_cast<std::int32_t>(i)});
    }
}

void TACMAP::saveOptions(tinyxml2::XMLElement* element) const {
    if (!element) {
        return;
    }
    setChildValue(layoutDocument, element, "mapZoom", std::to_string(zoomIndex()));
    const bool flags[] = {mapNorthUp,   mapShowPPT, !mapColour && mapInvert, mapColour, mapShow, mapShowBE,
                          mapShowLines, mapShowStpt};
    for (std::size_t i = 0; i < savedFlags.size(); ++i) {
        setChildValue(layoutDocument, element, savedFlags[i], boolText(flags[i]));
    }
}

void TACMAP::update() {
    if (!reloading || !reloadDone.load()) {
        return;
    }
    if (reloadThread.joinable()) {
        reloadThread.join();
    }
    reloading = false;
    std::optional<sf::Image> picture;
    {
        const std::lock_guard lock(decodedGuard);
        picture = std::move(decoded);
        decoded.reset();
    }
    const ClientSettings settings = KIVO_client::instance().getSettings();
    hold(mapKey);
    if (!picture || !TextureRegistry::loadFromImage(mapKey, *picture, settings.noSmooth != 0, true,
                                                    settings.noMipmap != 0)) {
        writeLog(LogClient, "Unable to load " + mapPath, true);
    }
    if (mapSize.x <= 0) {
        const sf::Vector2u pictureSize = getTexture(mapKey).getSize();
        mapSize = {static_cast<float>(pictureSize.x), static_cast<float>(pictureSize.y)};
        setZoomFactors();
    }
    mapReady = true;
}

void TACMAP::finishReload() {
    if (reloading && reloadThread.joinable()) {
        reloadThread.join();
        reloadDone = true;
    }
    update();
}

void TACMAP::startReload() {
    finishReload();
    const std::string theater = currentTheaterName();
    const std::optional<std::string> path = picturePath(theater, mapColour);
    if (!mapKey.empty()) {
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
    reloadDone = false;
    reloadThread = std::thread([this, file = TextureRegistry::picturePath(mapPath)] {
        sf::Image picture;
        const bool decodedOk = picture.loadFromFile(file);
        {
            const std::lock_guard lock(decodedGuard);
            if (decodedOk) {
                decoded = std::move(picture);
            }
        }
        reloadDone = true;
    });
}

void TACMAP::zoomIn() {
    mapZoom = std::min(zoomIndex() + 1, zoomCount - 1);
}

void TACMAP::zoomOut() {
    mapZoom = std::max(zoomIndex() - 1, 0);
}

int TACMAP::zoomIndex() const {
    return std::clamp(mapZoom, 0, zoomCount - 1);
}

int TACMAP::rangeForZoom() const {
    return mapZoom >= 0 && mapZoom < zoomCount ? zoomRange[static_cast<std::size_t>(mapZoom)] : 0;
}

void TACMAP::setShaderInvert(bool value) {
    shaderInvert = value;
    if (shaderBuilt) {
        shader.setUniform("invert", value);
    }
}

void TACMAP::setInvert(bool value) {
    mapInvert = value;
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
        if (!mapColour) {
            mapInvert = !mapInvert;
            setShaderInvert(mapInvert);
            foreground = mapInvert ? sf::Color::White : sf::Color::Black;
        }
        break;
    case 4:
        mapColour = !mapColour;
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

sf::Vector2f TACMAP::toMap(float east, float north) const {
    if (mapSize.x <= 0 || mapSize.y <= 0) {
        return position;
    }
    return {east / (theaterFeet / mapSize.x) + position.x,
            mapSize.y - north / (theaterFeet / mapSize.y) + position.y};
}

float TACMAP::feetToMap(float feet) const {
    return mapSize.x > 0 ? feet / (theaterFeet / mapSize.x) : 0;
}

sf::Vector2f TACMAP::bullseyeToMap(float gridX, float gridY) const {
    return {mapSize.x * gridX / 1024 + position.x, mapSize.y - mapSize.y * gridY / 1024 + position.y};
}

float TACMAP::navMilesToWindow(float miles) const {
    return miles * mapPixelsPerMile / zoomFactors[static_cast<std::size_t>(zoomIndex())];
}

int lineCircleIntersections(sf::Vector2f point, sf::Vector2f a, sf::Vector2f b, sf::Vector2f centre,
                            float radius, sf::Vector2f& out1, sf::Vector2f& out2) {
    const sf::Vector2f fromCentre = point - centre;
    if (fromCentre.x * fromCentre.x + fromCentre.y * fromCentre.y > radius * radius) {
        return 0;
    }
    const sf::Vector2f d = b - a;
    const float length = d.x * d.x + d.y * d.y;
    // a map of no size gives a line of no length, which has no direction to cross along
    if (length <= 0) {
        return 0;
    }
    const sf::Vector2f m = centre - a;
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
    const auto action = static_cast<std::int8_t>(static_cast<std::uint8_t>(id & 0xFF));
    if (action == -1) {
        return "---";
    }
    return action >= 0 && action < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(action)]
                                                                  : "";
}

sf::Color actionColour(int id) {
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
