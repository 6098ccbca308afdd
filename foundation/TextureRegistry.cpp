#include "foundation/TextureRegistry.h"

#include "foundation/FileUtils.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/StringUtils.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace {

// The loads of one key under way.
struct Pending {
    // Raised by every remove of the key and every clear: a load that started before must not insert.
    std::uint64_t generation = 0;
    int loads = 0;
};

struct Registry {
    std::mutex mutex;
    // std::map keeps every other entry's address when one is inserted or erased
    std::map<std::string, sf::Texture> textures;
    // Only keys with a load under way; an entry goes with its last load.
    std::map<std::string, Pending> pending;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// What get hands out for a key being loaded, so that the load is not beaten by an empty entry.
sf::Texture& emptyTexture() {
    static sf::Texture empty;
    return empty;
}

// Gives a decoded picture its switches; done before the texture is shared, without the lock.
void prepare(sf::Texture& fresh, bool smooth, bool repeated, bool mipmap) {
    fresh.setSmooth(smooth);
    fresh.setRepeated(repeated);
    if (mipmap) {
        fresh.generateMipmap();
    }
}

// One load of a key between the check that the key is absent and the insertion. The first insertion wins;
// a remove of the key or a clear meanwhile wins over the load, whose picture is then dropped as if it had
// been inserted just before. The loser's texture is released by the caller, after the lock.
class PendingLoad {
public:
    PendingLoad() = default;
    PendingLoad(const PendingLoad&) = delete;
    PendingLoad& operator=(const PendingLoad&) = delete;
    // A load left without finish (an exception) is no longer under way.
    ~PendingLoad() {
        if (key_) {
            finish(nullptr);
        }
    }
    // False when the key is present already, and then nothing is under way.
    bool begin(const std::string& key) {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        if (r.textures.count(key) != 0) {
            return false;
        }
        key_ = key;
        Pending& pending = r.pending[key];
        ++pending.loads;
        generation_ = pending.generation;
        return true;
    }
    // Stores fresh under the key unless the key was stored, removed or cleared since begin.
    void finish(sf::Texture* fresh) {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        const auto pending = r.pending.find(*key_);
        const bool current = pending->second.generation == generation_;
        if (--pending->second.loads == 0) {
            r.pending.erase(pending);
        }
        if (fresh != nullptr && current) {
            const auto [entry, inserted] = r.textures.try_emplace(*key_);
            if (inserted) {
                entry->second.swap(*fresh);
            }
        }
        key_.reset();
    }

private:
    std::optional<std::string> key_;
    std::uint64_t generation_ = 0;
};

bool loadPicture(sf::Texture& texture, const std::string& path) {
    return texture.loadFromFile(TextureRegistry::picturePath(path));
}

} // namespace

sf::Texture& TextureRegistry::get(const std::string& key) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (const auto entry = r.textures.find(key); entry != r.textures.end()) {
        return entry->second;
    }
    if (r.pending.count(key) != 0) {
        return emptyTexture();
    }
    return r.textures[key];
}

sf::Texture& getTexture(const std::string& key) {
    return TextureRegistry::get(key);
}

// Pictures are decoded and uploaded outside the lock, so that the frame thread's look-ups never wait for a
// map reload.
bool TextureRegistry::load(const std::string& key, const std::string& path, bool noSmooth, bool noRepeat,
                           bool noMipmap) {
    PendingLoad pending;
    if (!pending.begin(key)) {
        return true;
    }
    sf::Texture fresh;
    if (!loadPicture(fresh, path)) {
        pending.finish(nullptr);
        writeLog(LogClient, "Unable to load " + path, true);
        return false;
    }
    prepare(fresh, !noSmooth, !noRepeat, !noMipmap);
    pending.finish(&fresh);
    return true;
}

bool TextureRegistry::loadAbsolute(const std::string& key, const std::string& path, bool noSmooth,
                                   bool noMipmap) {
    PendingLoad pending;
    if (!pending.begin(key)) {
        return true;
    }
    sf::Texture fresh;
    if (!fresh.loadFromFile(path)) {
        pending.finish(nullptr);
        writeLog(LogClient, "Unable to global load " + path, true);
        return false;
    }
    prepare(fresh, !noSmooth, false, !noMipmap);
    pending.finish(&fresh);
    return true;
}

bool TextureRegistry::loadFromImage(const std::string& key, const sf::Image& image, bool noSmooth,
                                    bool noRepeat, bool noMipmap) {
    PendingLoad pending;
    if (!pending.begin(key)) {
        return true;
    }
    sf::Texture fresh;
    if (!fresh.loadFromImage(image)) {
        pending.finish(nullptr);
        return false;
    }
    prepare(fresh, !noSmooth, !noRepeat, !noMipmap);
    pending.finish(&fresh);
    return true;
}

std::string TextureRegistry::picturePath(const std::string& path) {
    // Only pictures that ship under gauges/ can be overridden; a "gauges" elsewhere in the path is a name.
    if (startsWith(path, "gauges/") || startsWith(path, "gauges\\")) {
        const std::string custom = programPath("/gauges/CustomTextures/" + path.substr(7));
        if (fileExists(custom)) {
            return custom;
        }
    }
    return programPath(path);
}

void TextureRegistry::remove(const std::string& key) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.textures.erase(key);
    if (const auto pending = r.pending.find(key); pending != r.pending.end()) {
        ++pending->second.generation;
    }
}

void TextureRegistry::clear() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.textures.clear();
    for (auto& [key, pending] : r.pending) {
        ++pending.generation;
    }
}

bool TextureRegistry::contains(const std::string& key) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.textures.count(key) != 0;
}
