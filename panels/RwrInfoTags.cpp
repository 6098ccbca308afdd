/*
 * Cuts the simulator's tag text at each '<' and answers queries by finding the first piece that
 * starts with the tag and '>'. A query sees the text of the latest read.
 */
#include "panels/RwrInfoTags.h"

#include "foundation/StringUtils.h"
#include "simlink/FlightDataRecord.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

void RwrInfoTags::read(const char* info, std::size_t capacity) {
    // the simulator's buffer need not hold a terminator, so the text ends at the buffer's end at the latest
    const void* end = std::memchr(info, 0, capacity);
    const std::size_t length =
        end ? static_cast<std::size_t>(static_cast<const char*>(end) - info) : capacity;
    // The text "<a>12<b>xy" yields the pieces "a>12" and "b>xy", so the value of "a" is "12".
    pieces = split(std::string(info, length), '<');
}

void RwrInfoTags::read(const FlightDataRecord& record) {
    read(record.rwrInfo, sizeof record.rwrInfo);
}

bool RwrInfoTags::hasTag(const std::string& tag) const {
    const std::string prefix = tag + ">";
    return std::any_of(pieces.begin(), pieces.end(),
                       [&prefix](const std::string& piece) { return startsWith(piece, prefix); });
}

std::string RwrInfoTags::tagValue(const std::string& tag) const {
    const std::string prefix = tag + ">";
    for (const std::string& piece : pieces) {
        if (startsWith(piece, prefix)) {
            return piece.substr(prefix.size());
        }
    }
    // An absent tag looks like an empty value here; hasTag tells them apart.
    return "";
}

int RwrInfoTags::tagNumber(const std::string& tag) const {
    const std::string value = tagValue(tag);
    const long number = std::strtol(value.c_str(), nullptr, 10);
    // long can be wider than int, so large numbers are clamped; text without digits gives 0.
    return static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX));
}

std::string RwrInfoTags::tagList(const std::string& tag) const {
    std::string list = tagValue(tag);
    // Shorter lists are padded with zero bytes and longer ones cut, so the length is fixed.
    list.resize(listLength, '\0');
    return list;
}

bool hasRwrInfoTag(const std::string& tag) {
    RwrInfoTags tags;
    tags.read(flightData);
    return tags.hasTag(tag);
}
