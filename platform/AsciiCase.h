#pragma once

// Case folding of the 26 ASCII letters only: file, key and value names compare the same under every
// locale (a Turkish one keeps 'I' from folding to 'i'), as the simulator's Windows names do.

#include <string_view>

namespace platform {

// c with A-Z turned into a-z; every other byte as it is.
constexpr char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Same length and the same bytes after lowerAscii.
constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace platform
