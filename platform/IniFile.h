#pragma once

// Reading Windows profile files (the simulator's pilot files).

#include <string>

namespace platform {

// The value of key in section of the profile file at path, surrounding blanks and one pair of enclosing
// quotes removed; section and key match ignoring case, the first occurrence wins. defaultValue when the
// file, the section or the key is missing.
std::string readProfileString(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& defaultValue);

} // namespace platform
