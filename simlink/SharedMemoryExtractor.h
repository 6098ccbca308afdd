#pragma once

#include "platform/SimulatorWindow.h"
#include "simlink/CockpitRtt.h"
#include "simlink/SimFlightData.h"
#include "simlink/SimulatorAreas.h"

#include <SFML/Graphics/Texture.hpp>

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// The simulator's "FalconDisplay" window, 0 when none was found; rewritten each time the extractor looks.
extern std::atomic<platform::WindowHandle> simulatorWindow;

// Serialises the creation of the shared texture and of the pixel buffer.
extern std::mutex textureMutex;

// The one link to the running simulator: maps its shared-memory areas read-only, tells whether the 3D
// cockpit is shown, and owns the shared cockpit texture with its nine display rectangles.
class SharedMemoryExtractor {
public:
    // The process-wide extractor, built on first use.
    static SharedMemoryExtractor& instance();

    SharedMemoryExtractor(const SharedMemoryExtractor&) = delete;
    SharedMemoryExtractor& operator=(const SharedMemoryExtractor&) = delete;

    // Forgets the previous run and stores whether this one maps a texture area, and which.
    void resetForRun(bool wantTextures, bool useHook);
    // Looks for the simulator's window and maps the areas not mapped yet: 0 no window, 1 every needed
    // area mapped, 2 some still missing.
    int open();
    // Unmaps every area, empties the shared texture and resets the flight-data record.
    void close();

    // True while the simulator shows the 3D cockpit and the pilot is not ejecting.
    bool isIn3dCockpit() const;
    // Copies the mapped cockpit picture into the shared texture. False when there is no texture yet or
    // the mapping is missing or too small for it; a mapping the simulator replaced is mapped again first.
    bool updateLocalTexture();
    // Uploads the remote client's pixel buffer into the shared texture.
    void uploadPixelBuffer();
    // Remote client: exchanges picture, decoded elsewhere, with the pixel buffer when both hold the same
    // number of bytes, so that a whole picture becomes the buffer without a copy; false, changing nothing,
    // for another size.
    bool exchangePixelBuffer(std::vector<unsigned char>& picture);

    // Remote client: makes the pixel buffer and the texture size x size unless both have that size.
    void createTexture(int size, bool smooth);
    // Local client: makes the texture textureSize x textureSize unless it has that size.
    void createLocalTexture(bool smooth);
    // Reads the current aircraft's texture size and rectangles from the simulator's cockpit files.
    void loadTextureRects();
    // Remote client: the rectangles as left, top, width, height for each display in RttDisplay order.
    void setTextureRects(const std::array<int, 4 * rttDisplayCount>& values);
    // The rectangles in the same form.
    std::array<int, 4 * rttDisplayCount> textureRectValues() const;
    // Frees the remote client's pixel buffer at the end of its run.
    void freePixelBuffer();

    // The mapped areas, null while not mapped.
    const SimFlightData* area1View() const;
    const SimFlightData2* area2View() const;
    const SimIntellivibeData* intellivibeView() const;
    // The whole texture mapping and its length in bytes.
    const unsigned char* textureView() const { return areas.textureMapping().data(); }
    std::size_t textureViewBytes() const { return areas.textureMapping().size(); }

    bool wantTextures() const { return wantTextureArea; }
    bool useHook() const { return useHookArea; }
    // Bytes before the first pixel in the texture mapping.
    int pixelOffset() const { return areas.pixelOffset(); }
    // 3 before the first open of a run, then the last result of open.
    int openState() const { return lastOpenState.load(); }
    // Side of the square texture as the cockpit files give it.
    int textureSize() const { return rttSize; }
    const RttRects& rects() const { return rttRects; }
    // The shared cockpit texture the texture gauges draw from; built on first use, because a texture
    // needs a graphics context that a role without pictures never opens.
    sf::Texture& sharedTexture();
    // The remote client's RGBA pixels, pixelBufferBytes() long.
    unsigned char* pixelBuffer() { return pixels.data(); }
    int pixelBufferBytes() const { return static_cast<int>(pixels.size()); }

private:
    SharedMemoryExtractor();

    bool wantTextureArea = false;
    bool useHookArea = false;
    SimulatorAreas areas;
    std::once_flag textureBuilt;
    std::unique_ptr<sf::Texture> texture;
    std::vector<unsigned char> pixels;
    std::atomic<int> lastOpenState{3};
    RttRects rttRects{};
    int rttSize = 0;
};
