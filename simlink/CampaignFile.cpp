/*
 * Pulls the bullseye, two neighbouring values and the name out of a campaign file.
 * readCampaignFile follows the directory offset at the start of the file, walks the entries to the
 * first one ending in "cmp" and hands its data to decodeCampaignEntry, which unpacks just enough
 * of the LZSS stream to reach the name field. File access goes through BoundedReader, so a damaged
 * offset or length ends the reading and leaves the caller's info as it was.
 */
#include "simlink/CampaignFile.h"

#include "simlink/SimulatorText.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace {

constexpr std::size_t ringSize = 4096;

// The decoded record is read only up to the end of its name field. Decoding goes on for one match past it
// (a match is whole or not written at all), so that a match that crosses the field's end still fills it.
constexpr std::size_t nameOffset = 1950;
constexpr std::size_t nameWidth = 40;
constexpr std::size_t longestMatch = 17;
// 1950 + 40 + 17 - 1 = 2006 bytes. A match that starts on the name's last byte, 1989, writes up to
// byte 2005 and so still fits whole.
constexpr std::size_t decodedNeeded = nameOffset + nameWidth + longestMatch - 1;

// Little-endian, and signed through the cast: bytes FF FF give -1.
int16_t readS16(const uint8_t* bytes) {
    return static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t readU32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// A file read with every offset and length checked against its size.
class BoundedReader {
public:
    // The size is taken once, by seeking to the end. If that fails it stays 0, and reads of one
    // byte or more are refused.
    explicit BoundedReader(const std::string& path) : file(path, std::ios::binary) {
        if (file && file.seekg(0, std::ios::end)) {
            fileSize = static_cast<uint64_t>(file.tellg());
            file.seekg(0);
        }
    }
    bool isOpen() const { return static_cast<bool>(file); }
    bool seek(uint64_t offset) {
        if (offset > fileSize) {
            return false;
        }
        file.seekg(static_cast<std::streamoff>(offset));
        position = offset;
        return static_cast<bool>(file);
    }
    bool read(uint8_t* into, uint64_t count) {
        // seek and read keep position at or below fileSize, so the unsigned subtraction cannot
        // wrap. Comparing count with the rest, not position + count with the size, also avoids
        // overflow.
        if (count > fileSize - position ||
            !file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count))) {
            return false;
        }
        position += count;
        return true;
    }
    bool readU32(uint32_t& value) {
        uint8_t bytes[4];
        if (!read(bytes, 4)) {
            return false;
        }
        value = ::readU32(bytes);
        return true;
    }
    uint64_t left() const { return fileSize - position; }

private:
    std::ifstream file;
    uint64_t fileSize = 0;
    uint64_t position = 0;
};

} // namespace

std::size_t lzssDecompress(const uint8_t* input, std::size_t inputLength, uint8_t* output, std::size_t size) {
    // The ring starts zeroed with writing at index 1, not 0. Match positions in the stream are
    // absolute ring indexes, so another start would make matches copy the wrong bytes.
    std::array<uint8_t, ringSize> ring{};
    std::size_t writePosition = 1;
    std::size_t in = 0;
    std::size_t out = 0;
    unsigned flags = 0;
    int flagsLeft = 0;
    while (out < size && in < inputLength) {
        if (flagsLeft == 0) {
            flags = input[in++];
            flagsLeft = 8;
            // Back to the loop's test, because the flag byte may have been the last byte of input.
            // Its bits are used from the lowest up, one per item: 1 for a literal, 0 for a
            // two-byte match.
            continue;
        }
        const bool literal = (flags & 1u) != 0;
        flags >>= 1;
        --flagsLeft;
        if (literal) {
            const uint8_t byte = input[in++];
            output[out++] = byte;
            ring[writePosition] = byte;
            writePosition = (writePosition + 1) % ringSize;
            continue;
        }
        if (inputLength - in < 2) {
            break;
        }
        const uint8_t b0 = input[in];
        const uint8_t b1 = input[in + 1];
        in += 2;
        // The high four bits of b0 give the length less 2, the low four the top of the ring
        // position. For 3A 05 the length is 3 + 2 = 5 and the position 0xA05 = 2565.
        const std::size_t length = static_cast<std::size_t>(b0 >> 4) + 2;
        std::size_t from = (static_cast<std::size_t>(b0 & 0x0F) << 8) | b1;
        if (length > size - out) {
            break;
        }
        // Copied byte by byte because a match may read what it has just written: one that starts a
        // single position behind the write position repeats the last byte length times.
        for (std::size_t k = 0; k < length; ++k) {
            const uint8_t byte = ring[from];
            from = (from + 1) % ringSize;
            output[out++] = byte;
            ring[writePosition] = byte;
            writePosition = (writePosition + 1) % ringSize;
        }
    }
    return out;
}

CampaignInfo decodeCampaignEntry(const std::vector<uint8_t>& entryData) {
    CampaignInfo info;
    if (entryData.size() < 4) {
        return info;
    }
    const auto uncompressed = static_cast<int32_t>(readU32(entryData.data()));
    // Bytes past the fields read nothing, so a claimed size beyond them allocates nothing more.
    const std::size_t size = uncompressed <= 0 ? 0 : std::min<std::size_t>(uncompressed, decodedNeeded);
    // Zero-filled, so a short or broken stream leaves the fields it does not reach at 0 and the
    // name empty.
    std::array<uint8_t, decodedNeeded> decoded{};
    lzssDecompress(entryData.data() + 4, entryData.size() - 4, decoded.data(), size);
    info.extra1 = readS16(&decoded[1934]);
    info.extra2 = readS16(&decoded[1936]);
    info.bullseyeX = readS16(&decoded[1946]);
    info.bullseyeY = readS16(&decoded[1948]);
    const std::string name(reinterpret_cast<const char*>(&decoded[nameOffset]), nameWidth);
    info.name = windows1252ToUtf8(name.substr(0, name.find('\0')));
    return info;
}

bool readCampaignFile(const std::string& path, CampaignInfo& info) {
    BoundedReader file(path);
    if (!file.isOpen()) {
        return false;
    }
    uint32_t directory = 0;
    uint32_t count = 0;
    if (!file.readU32(directory) || !file.seek(directory) || !file.readU32(count)) {
        return true;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t length = 0;
        // The length is one byte, so 255 characters hold the longest name; the string is cut to
        // its real length after the read.
        std::string name(255, '\0');
        uint32_t offset = 0;
        uint32_t entrySize = 0;
        if (!file.read(&length, 1) || !file.read(reinterpret_cast<uint8_t*>(name.data()), length) ||
            !file.readU32(offset) || !file.readU32(entrySize)) {
            return true;
        }
        name.resize(length);
        // The comparison is case-sensitive and looks at the last three characters, so "save.cmp"
        // matches and "SAVE.CMP" does not.
        if (name.size() < 3 || name.compare(name.size() - 3, 3, "cmp") != 0) {
            continue;
        }
        uint32_t dataLength = 0;
        if (!file.seek(offset) || !file.readU32(dataLength)) {
            return true;
        }
        const auto signedLength = static_cast<int32_t>(dataLength);
        // Checked before the vector is made, so a damaged length cannot ask for more memory than
        // the file has bytes left.
        if (signedLength < 0 || static_cast<uint64_t>(signedLength) > file.left()) {
            return true;
        }
        std::vector<uint8_t> entry(static_cast<std::size_t>(signedLength));
        if (!file.read(entry.data(), entry.size())) {
            return true;
        }
        info = decodeCampaignEntry(entry);
        return true;
    }
    return true;
}
