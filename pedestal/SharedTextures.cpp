/*
 * Counts the holders of each texture key under one mutex; the release that brings a count to zero
 * removes the key from the registry, and unknown keys are ignored.
 */
#include "pedestal/SharedTextures.h"

#include "foundation/TextureRegistry.h"

#include <map>
#include <mutex>

namespace {

std::mutex holdsGuard;
std::map<std::string, int> holds;

} // namespace

void holdTextureKey(const std::string& key) {
    const std::lock_guard lock(holdsGuard);
    ++holds[key];
}

void releaseTextureKey(const std::string& key) {
    const std::lock_guard lock(holdsGuard);
    const auto held = holds.find(key);
    if (held == holds.end()) {
        return;
    }
    if (--held->second == 0) {
        holds.erase(held);
        TextureRegistry::remove(key);
    }
}
