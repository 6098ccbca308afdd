#pragma once

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <string>

// The process-wide store of gauge pictures by texture key ("ADI_BALL"). A key is loaded from disk once and
// its first registration wins; a picture below gauges/ is replaced by a file of the same relative name under
// gauges/CustomTextures/. Every look-up and insertion holds one registry-wide lock, because the tactical map
// reloads its picture on a thread of its own while the frame thread draws; pictures are decoded outside it,
// and a remove of the key or a clear while a picture decodes drops that picture. A reference from get stays
// valid until its own key is removed or the registry is cleared.
class TextureRegistry {
public:
    // The texture of key; an absent key is inserted with an empty texture, which is returned. While the key
    // is being loaded, an empty texture shared by such look-ups is returned and nothing inserted, so that
    // the load still stores its picture; that texture is never to be changed.
    static sf::Texture& get(const std::string& key);
    // Loads path (relative to the program folder, '/' or '\') under key unless key is present. Logs
    // "Unable to load <path>" to the client log with a message box and returns false on failure. True as
    // well when key was removed or the registry cleared while the picture decoded: the picture is then
    // dropped, as if it had been stored just before.
    static bool load(const std::string& key, const std::string& path, bool noSmooth, bool noRepeat,
                     bool noMipmap);
    // Loads a picture from path exactly as given, without the override and never repeated; the failure text
    // is "Unable to global load <path>".
    static bool loadAbsolute(const std::string& key, const std::string& path, bool noSmooth, bool noMipmap);
    // Stores a picture decoded elsewhere (a thread without a graphics context) under key unless key is
    // present; call it on a thread that may make textures. False when the picture cannot become a texture.
    static bool loadFromImage(const std::string& key, const sf::Image& image, bool noSmooth, bool noRepeat,
                              bool noMipmap);
    // The file that load reads for path: the override under gauges/CustomTextures/ when there is one.
    static std::string picturePath(const std::string& path);
    // Releases the texture of key and forgets the key; an absent key changes nothing.
    static void remove(const std::string& key);
    // Releases every texture.
    static void clear();
    // True when key is registered.
    static bool contains(const std::string& key);
};

// The same as TextureRegistry::get.
sf::Texture& getTexture(const std::string& key);
