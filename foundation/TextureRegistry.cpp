#include "foundation/TextureRegistry.h"

#include "foundation/FileUtils.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/StringUtils.h"

#include <map>
#include <mutex>

namespace {

struct Registry {
    std::mutex mutex;
    // std::map keeps every other entry's address when one is inserted or erased
    std::map<std::string, sf::Texture> textures;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// Gives a decoded picture its switches; done before the texture is shared, without the lock.
void prepare(sf::Texture& fresh, bool smooth, bool repeated, bool mipmap) {
    fresh.setSmooth(smooth);
    fresh.setRepeated(repeated);
    if (mipmap) {
        fresh.generateMipmap();
    }
}

// Stores fresh under key unless another thread stored the key first: the first insertion wins, and the
// loser's texture is released after the lock.
void insertFirst(Registry& r, const std::string& key, sf::Texture& fresh) {
    std::lock_guard lock(r.mutex);
    const auto [entry, inserted] = r.textures.try_emplace(key);
    if (inserted) {
        entry->second.swap(fresh);
    }
}

bool loadPicture(sf::Texture& texture, const std::string& path) {
    // Only pictures that ship under gauges/ can be overridden; a "gauges" elsewhere in the path is a name.
    if (startsWith(path, "gauges/") || startsWith(path, "gauges\\")) {
        const std::string custom = programPath("/gauges/CustomTextures/" + path.substr(7));
        if (fileExists(custom)) {
            return texture.loadFromFile(custom);
        }
    }
    return texture.loadFromFile(programPath(path));
}

} // namespace

sf::Texture& TextureRegistry::get(const std::string& key) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.textures[key];
}

sf::Texture& getTexture(const std::string& key) {
    return TextureRegistry::get(key);
}

// Pictures are decoded and uploaded outside the lock, so that the frame thread's look-ups never wait for a
// map reload.
bool TextureRegistry::load(const std::string& key, const std::string& path, bool noSmooth, bool noRepeat,
                           bool noMipmap) {
    if (contains(key)) {
        return true;
    }
    sf::Texture fresh;
    if (!loadPicture(fresh, path)) {
        writeLog(LogClient, "Unable to load " + path, true);
        return false;
    }
    prepare(fresh, !noSmooth, !noRepeat, !noMipmap);
    insertFirst(registry(), key, fresh);
    return true;
}

bool TextureRegistry::loadAbsolute(const std::string& key, const std::string& path, bool noSmooth,
                                   bool noMipmap) {
    if (contains(key)) {
        return true;
    }
    sf::Texture fresh;
    if (!fresh.loadFromFile(path)) {
        writeLog(LogClient, "Unable to global load " + path, true);
        return false;
    }
    prepare(fresh, !noSmooth, false, !noMipmap);
    insertFirst(registry(), key, fresh);
    return true;
}

void TextureRegistry::remove(const std::string& key) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.textures.erase(key);
}

void TextureRegistry::clear() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.textures.clear();
}

bool TextureRegistry::contains(const std::string& key) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.textures.count(key) != 0;
}
