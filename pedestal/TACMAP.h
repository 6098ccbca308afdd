#pragma once

#include "foundation/DrawQueue.h"
#include "runtime/KIVOWindow.h"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Transformable.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/Vector2.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// A circle kept between frames: the vertices it draws with, made once, its place and its fill.
struct KeptCircle {
    DrawQueue::KeptShape vertices;
    sf::Transformable place;
    sf::Color fill;
};

// One pre-planned threat of the data cartridge as the map places it.
struct PptMark {
    float x = 0;      // map x
    float y = 0;      // map y
    float radius = 0; // map-picture pixels
    std::int32_t index = 0;
};

// The tactical situation map: a picture of the current theater moved and turned with the aircraft, with
// the bullseye, the cartridge's lines, threats and steerpoints over it. A theater picture covers 3358700
// feet a side whatever its pixel size; map coordinates are picture pixels offset by the map rectangle's
// position. The owning gauge makes it, sets its presets, reads its saved options and draws it every frame
// on the client's frame thread.
class TACMAP {
public:
    // Ground feet a theater picture covers in each direction.
    static constexpr float theaterFeet = 3358700;
    // The zoom indexes.
    static constexpr int zoomCount = 6;

    // A map of size at position (window pixels), with the constructor's presets.
    TACMAP(sf::Vector2f size, sf::Vector2f position);
    // Waits for a picture reload still running, then releases this map's hold on its textures.
    ~TACMAP();
    TACMAP(const TACMAP&) = delete;
    TACMAP& operator=(const TACMAP&) = delete;

    // Registers the pictures, sets the zoom factors from the picture's width and builds the shader once;
    // false without a theater or a shader.
    bool load();
    // Reads the saved options from element (null: presets kept), loads and builds the sprites and threats.
    void loadOptions(const tinyxml2::XMLElement* element);
    // Writes the options into element's children, creating missing ones; nothing for a null element.
    void saveOptions(tinyxml2::XMLElement* element) const;
    // Installs a picture that a reload has decoded, on the calling (frame) thread; the owner calls it every
    // frame before drawing.
    void update();

    // One frame of the map into its rectangle of window: black and a retried load without power, else the
    // picture around the ownship and the symbols over it, clipped to the rectangle.
    void draw(KIVOWindow& window);
    // Window pixel of a map point in the view of the last drawn frame.
    sf::Vector2f screenPoint(sf::Vector2f mapPoint) const;
    // The map view for the current position, heading and zoom in a window of windowSize.
    sf::View mapView(sf::Vector2u windowSize) const;

    // One step to the smaller range, at most index 5.
    void zoomIn();
    // One step to the larger range, at least index 0.
    void zoomOut();
    // Nautical miles shown at the current zoom: 160 .. 5, 0 for an index out of the table.
    int rangeForZoom() const;
    // Night rendition of the white picture.
    void setInvert(bool value);
    // Switches option 0..8 (threats, bullseye, north up, invert, colour picture, picture, lines,
    // steerpoints, navigation overlay); others do nothing.
    void toggleOption(int option);

    // Map coordinates of a simulator position in feet.
    sf::Vector2f toMap(float east, float north) const;
    // Map pixels of a ground distance in feet.
    float feetToMap(float feet) const;
    // Map coordinates of the bullseye in the campaign grid of 1024 units a side.
    sf::Vector2f bullseyeToMap(float gridX, float gridY) const;
    // Window pixels of a navigation distance in nautical miles at the current zoom.
    float navMilesToWindow(float miles) const;

    // Picture path of a theater: the colour or white picture, or none when the name is no plain file name.
    static std::optional<std::string> picturePath(const std::string& theater, bool colour);

    // The zoom index, 0..5.
    int mapZoom = 1;
    bool mapNorthUp = true;
    bool mapShowPPT = true;
    bool mapShowBE = true;
    bool mapInvert = false;
    bool mapColour = true;
    bool mapShow = true;
    bool mapShowLines = true;
    bool mapShowStpt = false;
    // Navigation overlay in place of the range rings and ownship; never saved.
    bool navOverlay = false;
    // 0 steerpoint, 1 TACAN, 2 steerpoint with course line.
    std::int32_t navSource = 0;
    sf::Color foreground = sf::Color::White;

    // The picture is installed and the shader built.
    bool isReady() const { return mapReady; }
    // Picture pixels per window pixel for each zoom index.
    const std::array<float, zoomCount>& getZoomFactors() const { return zoomFactors; }
    // The current zoom index brought into the table.
    int zoomIndex() const;
    // Pixel size of the theater picture, (0, 0) when it did not load.
    sf::Vector2f getMapSize() const { return mapSize; }
    // The size factor of every symbol: min(width, height) / 512.
    float getScale() const { return scale; }
    // The shader's "invert" value last set.
    bool isShaderInverted() const { return shaderInvert; }
    // The texture key and the file of the theater picture this map shows; empty before the first load.
    const std::string& getMapKey() const { return mapKey; }
    const std::string& getMapPath() const { return mapPath; }
    // A picture reload is decoding.
    bool isReloading() const { return reloading; }
    // Waits for a reload in flight and installs its picture; for owners that need the picture at once.
    void finishReload();
    const std::vector<PptMark>& getPptMarks() const { return pptMarks; }
    // A threat mark's label: its number from 56 and its threat's name while the cartridge still lists it.
    static std::string pptLabel(const PptMark& mark);
    const std::vector<sf::RectangleShape>& getSprites() const { return sprites; }
    const std::vector<float>& getFontSizes() const { return fontSizes; }
    const std::array<float, zoomCount>& getRingRadii() const { return ringRadii; }
    sf::Vector2f getPosition() const { return position; }
    sf::Vector2f getSize() const { return size; }
    sf::Vector2f getAxisScale() const { return axisScale; }
    sf::RenderStates& getStates() { return states; }
    // The symbols' queue, as the last frame issued it.
    const DrawQueue& getSymbols() const { return symbols; }

private:
    void setViewport(float width, float height);
    sf::Color lineColour() const;
    void drawBullseye(DrawQueue& queue);
    void drawLines(DrawQueue& queue);
    void drawPpts(DrawQueue& queue);
    void drawSteerpoints(DrawQueue& queue);
    // The current steerpoint's slot when it is one of the cartridge's listed slots.
    std::optional<std::size_t> currentSlot() const;
    // Its screen point in this frame's view.
    std::optional<sf::Vector2f> currentSteerpointPoint() const;
    // Makes one mark per threat of the cartridge at its place on the picture.
    void placePptMarks();
    // The picture's size is known, so cartridge positions have places on it.
    bool hasPicturePlaces() const;
    // Whether the cartridge's threats differ from those the marks were made from.
    bool pptsChanged() const;
    void drawAttitude(KIVOWindow& window);
    // Makes the kept circles of the bullseye rings and the threats again when the zoom or the threats
    // changed since they were made.
    void keepZoomedCircles();
    // The rose, heading bug, texts and pointers about the centre c; steerpoint is the current one's screen
    // point when it is listed and the picture gives it a place.
    void drawNavOverlay(KIVOWindow& window, std::optional<sf::Vector2f> steerpoint);
    void drawTacan(KIVOWindow& window, sf::Vector2f c);
    void drawSteerpointInfo(KIVOWindow& window, sf::Vector2f c, std::optional<sf::Vector2f> steerpoint);
    void drawSteerpointPointer(KIVOWindow& window, sf::Vector2f c, float rotation);
    void drawCourseLine(KIVOWindow& window, sf::Vector2f station, sf::Vector2f c);
    // The TACAN station's window point for the beacon's bearing and distance.
    sf::Vector2f stationPoint(sf::Vector2f c) const;
    // The turn of the overlay: 0 north-up, else the heading.
    float overlayRotation() const;
    void setShaderInvert(bool value);
    void setZoomFactors();
    // Switches to the picture of the current theater and colour: at once when another map holds it,
    // else decoded on a thread of its own.
    void startReload();
    // Registers a picture and holds its key for this map's life.
    void registerPicture(const std::string& key, const std::string& path, bool repeated);
    void hold(const std::string& key);
    void release(const std::string& key);

    sf::RenderStates states;
    sf::View view;
    sf::Vector2u viewWindow;
    sf::Shader shader;
    bool shaderBuilt = false;
    bool shaderFailureLogged = false;
    bool shaderInvert = false;
    float scale = 0;
    std::array<float, zoomCount> zoomFactors{};
    bool mapReady = false;
    sf::Vector2f size;
    sf::Vector2f mapSize;
    sf::Vector2f position;
    sf::Vector2f axisScale;
    std::array<float, zoomCount> ringRadii{};
    std::vector<PptMark> pptMarks;
    // the marks were made with the picture's size known; made before it, they are made again once it is
    bool pptMarksPlaced = false;
    // place and radius of each threat the marks were made from: a cartridge that arrives later (from the
    // simulator's files at the first frame, or from the server) makes them again
    std::vector<std::array<float, 3>> pptMarksSource;
    std::vector<float> fontSizes;
    std::vector<sf::RectangleShape> sprites;
    std::vector<std::string> heldKeys;
    std::string mapKey;
    std::string mapPath;
    bool theaterRefused = false;
    // A reload decodes on its own thread and hands the picture over here; the frame thread installs it.
    std::thread reloadThread;
    std::mutex decodedGuard;
    std::optional<sf::Image> decoded;
    std::atomic<bool> reloadDone{false};
    bool reloading = false;

    // Kept between frames, so that a frame only places them: the circles are made again when their radius
    // changes (zoom, threats), the texts when their font, size, colour or wording does.
    std::array<KeptCircle, zoomCount> ringCircles;
    std::vector<KeptCircle> pptAreas;
    std::vector<KeptCircle> pptOutlines;
    // the zoom factor the ring and threat circles were made for, 0 before; the threats' from the marks
    float keptZoom = 0;
    std::vector<PptMark> keptMarks;
    KeptCircle lineEnd;
    KeptCircle steerpointMarker;
    KeptCircle steerpointDot;
    // twelve directions of six rings each, direction-major
    std::vector<sf::Text> ringLabels;
    std::vector<sf::Text> pptLabels;
    std::vector<std::string> pptLabelWords;
    std::vector<sf::Text> steerpointNumbers;
    // the symbols of a frame, issued in few runs of one texture
    DrawQueue symbols;
};

// Where the line through a and b crosses the circle about centre of radius, for a point within the circle:
// 0 when point lies outside it, the line misses it or a and b coincide; 1 for a tangent (out1); else 2.
int lineCircleIntersections(sf::Vector2f point, sf::Vector2f a, sf::Vector2f b, sf::Vector2f centre,
                            float radius, sf::Vector2f& out1, sf::Vector2f& out2);
// The steerpoint action's text; the low 8 bits of id as a signed byte.
std::string actionName(int id);
// The steerpoint action's colour.
sf::Color actionColour(int id);
