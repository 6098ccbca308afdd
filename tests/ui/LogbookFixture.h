#pragma once

#include "ui/Logbook.h"

#include <cstring>
#include <string>
#include <string_view>

// The stored form of a plain logbook record, scrambled the way the simulator writes it: each byte XOR the
// key phrase's byte XOR the previous stored byte.
inline std::string scrambleLogbook(std::string_view record, const LogbookKey& key) {
    std::string stored(record);
    unsigned char previous = key.startByte;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        previous = static_cast<unsigned char>(static_cast<unsigned char>(record[i]) ^
                                              static_cast<unsigned char>(key.phrase[i % key.phrase.size()]) ^
                                              previous);
        stored[i] = static_cast<char>(previous);
    }
    return stored;
}

// A plain logbook record, written field by field like the simulator's.
class LogbookRecord {
public:
    LogbookRecord() : bytes(logbookSize, '\0') {}
    LogbookRecord& text(std::size_t offset, const std::string& value) {
        bytes.replace(offset, value.size(), value);
        return *this;
    }
    template <typename T> LogbookRecord& number(std::size_t offset, T value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return *this;
    }
    std::string stored(const LogbookKey& key) const { return scrambleLogbook(bytes, key); }
    std::string bytes;
};
