#pragma once

#include <string>

// Texture keys that several owners load and one of them would otherwise remove (the tactical maps of the
// pedestal display and the MPCD, the display's dashed line): each owner holds the keys it uses, and a key
// leaves the texture registry only when its last holder lets go.

// Counts one more holder of key.
void holdTextureKey(const std::string& key);
// Counts one holder less; the last one removes the key from the texture registry.
void releaseTextureKey(const std::string& key);
