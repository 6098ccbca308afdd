#pragma once

#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/System/Vector2.hpp>

#include <optional>
#include <string>

// Registers the creators of the texture displays and the UFC with the gauge factory; calling it again
// changes nothing.
void registerDisplayGauges();

// Loads a fragment shader from path and binds its "texture" uniform to the texture being drawn; on failure
// writes failureText followed by shownPath to the client log and returns false.
bool loadDisplayShader(sf::Shader& shader, const std::string& path, const std::string& failureText,
                       const std::string& shownPath);

// Registers a gauge picture under key with the client's smoothing and mipmapping settings, never repeated,
// and gives sprite the whole of it.
void loadDisplayPicture(sf::Sprite& sprite, const std::string& key, const std::string& path);

// Registers a gauge picture under key with the client's smoothing and mipmapping settings and returns the
// key's texture (empty when it did not load); repeated only for pictures that wrap, such as a ball's strip.
const sf::Texture& loadGaugePicture(const std::string& key, const std::string& path, bool repeated = false);

// The bezel picture path of the gauge's layout type; empty when the definition has no type for it or the
// type has no bezel; none, logged to the general log, when the definition does not load.
std::optional<std::string> readBezelPicture(const std::string& gaugeName);

// Points a texture display's render states at the shared cockpit texture through shader (none: null) and
// shows no part of it until the client hands out the display's rectangle.
void useCockpitTexture(sf::RenderStates& states, sf::VertexArray& quad, const sf::Shader* shader);

// Places the bezel so that the display area of the gauge's layout type lies at position, its offset inside
// the picture (none given: (0, 0)) scaled by scale. False, logged to the general log, when the definition
// does not load; the bezel then stays where it was.
bool placeBezel(sf::Sprite& bezel, const std::string& gaugeName, sf::Vector2f position, sf::Vector2f scale);
