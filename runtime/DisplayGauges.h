#pragma once

#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Vector2.hpp>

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

// The bezel picture path of the gauge's layout type; empty when the definition has no type for it or the
// type has no bezel. Sets loaded to whether the definition file loaded at all.
std::string readBezelPicture(const std::string& gaugeName, bool& loaded);

// The display area's offset inside the bezel of the gauge's layout type, (0, 0) when none is given. False,
// logged to the general log, when the definition does not load.
bool readBezelOffset(const std::string& gaugeName, sf::Vector2i& offset);
