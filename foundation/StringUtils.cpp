/*
 * Helpers for trimming, splitting, comparing and decoding byte strings, sharing no state but one
 * constant table. trim changes the string it is given; the others leave their arguments alone and
 * return a new value. Ignoring case is left to the platform functions, so both comparisons fold
 * ASCII letters alone.
 */
#include "foundation/StringUtils.h"

#include "platform/AsciiCase.h"

#include <array>
#include <cstdint>
#include <sstream>

namespace {

// Code points of the bytes 0x80 to 0x9F.
constexpr std::array<std::uint16_t, 32> windows1252HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

std::string& trim(std::string& text, const std::string& characters) {
    const std::size_t first = text.find_first_not_of(characters);
    // Covers an empty text as well as one made up wholly of the characters to remove.
    if (first == std::string::npos) {
        text.clear();
        return text;
    }
    text.erase(text.find_last_not_of(characters) + 1);
    text.erase(0, first);
    return text;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size check has to come first: the subtraction below is unsigned and would wrap for a
    // suffix longer than text.
    return suffix.size() <= text.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    // compare stops at the end of a shorter text, so "ab" against the prefix "abc" is unequal and
    // nothing is thrown.
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> split(const std::string& text, char delimiter) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    std::string part;
    // With ',' as delimiter, "a,,b," gives "a", "" and "b".
    while (std::getline(stream, part, delimiter)) {
        parts.push_back(part);
    }
    return parts;
}

std::string replaceFirst(const std::string& text, const std::string& what, const std::string& with) {
    std::string copy = text;
    const std::size_t at = copy.find(what);
    // An empty what is found at 0, so with is then put in front of the text.
    if (at != std::string::npos) {
        copy.replace(at, what.size(), with);
    }
    return copy;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool charEqualsIgnoreCase(char a, char b) {
    return platform::lowerAscii(a) == platform::lowerAscii(b);
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    return platform::equalsIgnoringAsciiCase(a, b);
}

// A null byte is refused too, because a C file function would end the name there.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

char32_t windows1252CodePoint(unsigned char byte) {
    // The range check keeps the index within 0 to 31: 0x80 reads entry 0, 0x9F entry 31.
    return (byte >= 0x80 && byte < 0xA0) ? windows1252HighControls[byte - 0x80] : byte;
}
