#pragma once

#include <tinyxml2.h>

#include <cstdint>
#include <functional>
#include <string>

// How a gauge keeps a setting of its own (a reference mark, a knob) in the layout when the display client
// ends. Both hold the layout document's lock for the whole change and save, and do nothing at all when the
// layout is not a loaded document (its file did not load, or the configuration UI cleared it), so that a
// layout is never written from a half-empty tree. They also do nothing when the layout was loaded again or
// cleared since the gauge read it (`loadedGeneration`, the document's generation at the gauge's load): the
// UI may have put another layout, or another copy of it, in its place while the client ran.

// Sets the text of an existing key of the section, creating nothing, then saves the layout file.
void saveExistingLayoutSetting(std::uint64_t loadedGeneration, const std::string& section,
                               const std::string& key, const std::string& text);
// Sets the key of the section, adding it at the section's end when missing, then saves the layout file.
void saveLayoutSetting(std::uint64_t loadedGeneration, const std::string& section, const std::string& key,
                       const std::string& text);
// Runs write on the section's element, then saves the layout file; nothing when the section is missing.
void saveLayoutSection(std::uint64_t loadedGeneration, const std::string& section,
                       const std::function<void(tinyxml2::XMLElement& element)>& write);
