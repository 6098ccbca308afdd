/*
 * Links the process to the simulator's memory and keeps the cockpit picture in one texture.
 * resetForRun stores what a run needs, open maps whatever is still missing and may be called
 * again, and close ends the link. The local path is loadTextureRects, createLocalTexture,
 * updateLocalTexture, in that order because the texture's side is the rttSize that the first step
 * looks up. The remote path is createTexture, exchangePixelBuffer, uploadPixelBuffer, with pixels
 * holding the picture between decoding and upload. Both paths fill the same texture.
 */
#include "simlink/SharedMemoryExtractor.h"

#include "foundation/Log.h"
#include "simlink/FlightDataRecord.h"

#include <string>

std::atomic<platform::WindowHandle> simulatorWindow{0};
std::mutex textureMutex;

namespace {

// Sizes from the cockpit files or the network are checked before anything is allocated from them.
bool textureSizeAccepted(int size) {
    return size > 0 && size <= maxRttTextureSize &&
           static_cast<unsigned int>(size) <= sf::Texture::getMaximumSize();
}

} // namespace

SharedMemoryExtractor& SharedMemoryExtractor::instance() {
    static SharedMemoryExtractor extractor;
    return extractor;
}

SharedMemoryExtractor::SharedMemoryExtractor() = default;

sf::Texture& SharedMemoryExtractor::sharedTexture() {
    // The flag lets one thread build the texture while others wait, and it never fires twice, so
    // texture must not be reset to null afterwards.
    std::call_once(textureBuilt, [this] { texture = std::make_unique<sf::Texture>(); });
    return *texture;
}

void SharedMemoryExtractor::resetForRun(bool wantTextures, bool useHook) {
    flightData.dataValid = false;
    rttSize = 0;
    pixels.clear();
    pixels.shrink_to_fit();
    lastOpenState = 3;
    areas.close();
    wantTextureArea = wantTextures;
    useHookArea = useHook;
}

int SharedMemoryExtractor::open() {
    simulatorWindow = platform::findSimulatorWindow();
    if (simulatorWindow == 0) {
        return 0;
    }
    lastOpenState = areas.openMissing(wantTextureArea, useHookArea) ? 1 : 2;
    return lastOpenState;
}

void SharedMemoryExtractor::close() {
    flightData.dataValid = false;
    areas.close();
    rttSize = 0;
    // Assigning an empty texture frees the picture but keeps the object, so references handed out
    // by sharedTexture stay valid; its 0 x 0 size makes updateLocalTexture and uploadPixelBuffer
    // do nothing until the texture is made again.
    if (texture) {
        *texture = sf::Texture();
    }
    resetFlightData(flightData);
}

bool SharedMemoryExtractor::isIn3dCockpit() const {
    const SimIntellivibeData* view = intellivibeView();
    return view != nullptr && view->in3dCockpit != 0 && view->ejecting == 0;
}

bool SharedMemoryExtractor::updateLocalTexture() {
    if (!wantTextureArea || !texture) {
        return false;
    }
    const sf::Vector2u size = texture->getSize();
    if (size.x == 0 || size.y == 0) {
        return false;
    }
    // The simulator may have replaced or resized its area since it was mapped; reading the old mapping
    // would show a stale picture or fault past a shrunk end.
    const platform::SharedMemory& mapping = areas.textureMapping();
    // mapping refers to the member inside areas, so after reopenTexture it shows the new mapping,
    // not the old one.
    if (!mapping.isOpen() || !mapping.isCurrent()) {
        if (!areas.reopenTexture(useHookArea)) {
            return false;
        }
    }
    // Read after the reopening, which sets the offset again. For a 64 x 64 texture in the
    // simulator's own area the mapping must hold 128 + 64 * 64 * 4 = 16512 bytes; a shorter one
    // would be read past its end.
    const std::size_t offset = static_cast<std::size_t>(areas.pixelOffset());
    const std::size_t needed = offset + std::size_t{size.x} * size.y * 4;
    if (mapping.size() < needed) {
        return false;
    }
    texture->update(mapping.data() + offset);
    return true;
}

void SharedMemoryExtractor::uploadPixelBuffer() {
    if (!texture) {
        return;
    }
    const sf::Vector2u size = texture->getSize();
    // update reads width x height x 4 bytes without knowing the buffer's length, so a buffer
    // shorter than the texture is skipped.
    if (size.x != 0 && pixels.size() >= std::size_t{size.x} * size.y * 4) {
        texture->update(pixels.data());
    }
}

bool SharedMemoryExtractor::exchangePixelBuffer(std::vector<unsigned char>& picture) {
    // The buffer is empty before createTexture has made it and after it was freed; an empty
    // picture must not pass as a match then.
    if (pixels.empty() || picture.size() != pixels.size()) {
        return false;
    }
    // The caller gets the previous picture's memory back and can decode the next one into it.
    pixels.swap(picture);
    return true;
}

void SharedMemoryExtractor::createTexture(int size, bool smooth) {
    std::lock_guard<std::mutex> lock(textureMutex);
    if (!textureSizeAccepted(size)) {
        writeLog(LogGeneral, "Cockpit texture size out of range: " + std::to_string(size));
        return;
    }
    // Both factors are widened first, so the product is not computed in int.
    const std::size_t bytes = std::size_t(size) * std::size_t(size) * 4;
    const auto side = static_cast<unsigned int>(size);
    sf::Texture& shared = sharedTexture();
    // The data server announces a new size before its first picture of that size and repeats the
    // announcement for every new client: the same size keeps the buffer and its picture, another makes
    // both anew.
    if (pixels.size() == bytes && shared.getSize() == sf::Vector2u(side, side)) {
        return;
    }
    pixels.assign(bytes, 0);
    shared.create(side, side);
    shared.setSmooth(smooth);
}

void SharedMemoryExtractor::createLocalTexture(bool smooth) {
    std::lock_guard<std::mutex> lock(textureMutex);
    if (!textureSizeAccepted(rttSize)) {
        writeLog(LogGeneral, "Cockpit texture size out of range: " + std::to_string(rttSize));
        return;
    }
    const auto side = static_cast<unsigned int>(rttSize);
    sf::Texture& shared = sharedTexture();
    // A remote run, or another aircraft's cockpit, may have left a texture of another size.
    if (shared.getSize() != sf::Vector2u(side, side)) {
        shared.create(side, side);
    }
    shared.setSmooth(smooth);
}

void SharedMemoryExtractor::loadTextureRects() {
    const SimFlightData2* view = area2View();
    // Without area 2 the lookup is made for aircraft number 0.
    const std::int16_t aircraft = view != nullptr ? view->vehicleAcd : std::int16_t{0};
    if (!getCockpitRttRects(aircraft, rttRects, rttSize)) {
        writeLog(LogGeneral,
                 "Unable to get cockpit texture coordinates for ACD = " + std::to_string(aircraft));
    }
}

void SharedMemoryExtractor::setTextureRects(const std::array<int, 4 * rttDisplayCount>& values) {
    for (int i = 0; i < rttDisplayCount; ++i) {
        // Display i owns four consecutive values: display 2 takes values[8] to values[11].
        // textureRectValues must keep the same order, as one undoes the other.
        rttRects[i] = sf::IntRect(values[4 * i], values[4 * i + 1], values[4 * i + 2], values[4 * i + 3]);
    }
}

std::array<int, 4 * rttDisplayCount> SharedMemoryExtractor::textureRectValues() const {
    std::array<int, 4 * rttDisplayCount> values{};
    for (int i = 0; i < rttDisplayCount; ++i) {
        values[4 * i] = rttRects[i].left;
        values[4 * i + 1] = rttRects[i].top;
        values[4 * i + 2] = rttRects[i].width;
        values[4 * i + 3] = rttRects[i].height;
    }
    return values;
}

void SharedMemoryExtractor::freePixelBuffer() {
    std::lock_guard<std::mutex> lock(textureMutex);
    pixels.clear();
    pixels.shrink_to_fit();
}

const SimFlightData* SharedMemoryExtractor::area1View() const {
    return areas.flightData1View();
}
const SimFlightData2* SharedMemoryExtractor::area2View() const {
    return areas.flightData2View();
}
const SimIntellivibeData* SharedMemoryExtractor::intellivibeView() const {
    return areas.intellivibeView();
}
