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

// Stores a freshly loaded texture under key; the caller holds the lock.
void store(Registry& r, const std::string& key, sf::Texture& fresh, bool noMipmap) {
    sf::Texture& stored = r.textures[key];
    stored.swap(fresh);
    if (!noMipmap) {
        stored.generateMipmap();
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

bool TextureRegistry::load(const std::string& key, const std::string& path, bool noSmooth, bool noRepeat,
                           bool noMipmap) {
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (r.textures.count(key) != 0) {
            return true;
        }
        sf::Texture fresh;
        if (loadPicture(fresh, path)) {
            fresh.setSmooth(!noSmooth);
            fresh.setRepeated(!noRepeat);
            store(r, key, fresh, noMipmap);
            return true;
        }
    }
    // the box waits for the user, so it is shown without the lock that the frame thread needs
    writeLog(LogClient, "Unable to load " + path, true);
    return false;
}

bool TextureRegistry::loadAbsolute(const std::string& key, const std::string& path, bool noSmooth,
                                   bool noMipmap) {
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (r.textures.count(key) != 0) {
            return true;
        }
        sf::Texture fresh;
        if (fresh.loadFromFile(path)) {
            fresh.setSmooth(!noSmooth);
            fresh.setRepeated(false);
            store(r, key, fresh, noMipmap);
            return true;
        }
    }
    writeLog(LogClient, "Unable to global load " + path, true);
    return false;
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
