#pragma once

// Campaign files for the tests, coded as the simulator writes them (LZSS with literals only).

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

using Bytes = std::vector<uint8_t>;

inline void append32(Bytes& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// Literal-only LZSS coding of data.
inline Bytes literals(const Bytes& data) {
    Bytes stream;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i % 8 == 0) {
            stream.push_back(0xFF);
        }
        stream.push_back(data[i]);
    }
    return stream;
}

// A decoded campaign record of size bytes with the bullseye and name at their places.
inline Bytes campaignRecord(std::size_t size, int16_t x, int16_t y, const std::string& name) {
    Bytes record(size, 0);
    auto put16 = [&](std::size_t at, int16_t v) {
        if (at + 1 < record.size()) {
            record[at] = static_cast<uint8_t>(v);
            record[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
        }
    };
    put16(1934, 7);
    put16(1936, -2);
    put16(1946, x);
    put16(1948, y);
    for (std::size_t i = 0; i < name.size() && 1950 + i < record.size(); ++i) {
        record[1950 + i] = static_cast<uint8_t>(name[i]);
    }
    return record;
}

// The L bytes of an entry: uncompressed size, then the stream.
inline Bytes entryData(const Bytes& record) {
    Bytes entry;
    append32(entry, static_cast<uint32_t>(record.size()));
    const Bytes stream = literals(record);
    entry.insert(entry.end(), stream.begin(), stream.end());
    return entry;
}

struct Entry {
    std::string name;
    Bytes data;
};

// A campaign file: entries' data (each after its length field), then the directory.
inline Bytes campaignFile(const std::vector<Entry>& entries) {
    Bytes file(4, 0);
    std::vector<uint32_t> offsets;
    for (const Entry& e : entries) {
        offsets.push_back(static_cast<uint32_t>(file.size()));
        append32(file, static_cast<uint32_t>(e.data.size()));
        file.insert(file.end(), e.data.begin(), e.data.end());
    }
    const auto directory = static_cast<uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) {
        file[i] = static_cast<uint8_t>(directory >> (8 * i));
    }
    append32(file, static_cast<uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        file.push_back(static_cast<uint8_t>(entries[i].name.size()));
        file.insert(file.end(), entries[i].name.begin(), entries[i].name.end());
        append32(file, offsets[i]);
        append32(file, static_cast<uint32_t>(entries[i].data.size()));
    }
    return file;
}

inline std::string text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace fixture
