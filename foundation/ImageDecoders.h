#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <vector>

// Decoders for the two picture formats read without the graphics library: DXT1 DirectDraw Surface files
// (kneeboard pages) and uncompressed 16-bit TGA files (theater pictures). Both give 8-bit RGBA pixels, rows
// from the top, ready for sf::Texture::update.

// The 128 bytes at the start of a DDS file, magic included, as 32 little-endian words.
struct DdsHeader {
    std::uint32_t magic = 0;
    std::uint32_t dwSize = 0;
    std::uint32_t dwFlags = 0;
    std::uint32_t dwHeight = 0;
    std::uint32_t dwWidth = 0;
    std::uint32_t dwPitchOrLinearSize = 0;
    std::uint32_t dwDepth = 0;
    std::uint32_t dwMipMapCount = 0;
    std::array<std::uint32_t, 11> dwReserved1{};
    std::array<std::uint32_t, 8> pixelFormat{};
    std::uint32_t dwCaps = 0;
    std::uint32_t dwCaps2 = 0;
    std::uint32_t dwCaps3 = 0;
    std::uint32_t dwCaps4 = 0;
    std::uint32_t dwReserved2 = 0;
};

// The top-level picture of a DXT1 DDS file.
struct DdsPicture {
    unsigned width = 0;
    unsigned height = 0;
    // width x height x 4 bytes, RGBA, top row first
    std::vector<std::uint8_t> pixels;
};

// Reads the 128-byte header from the stream's current position; a dwDepth of 0 is stored as 1.
// False, with the stream failed, when fewer than 128 bytes remain. No field is checked.
bool readDdsHeader(std::istream& file, DdsHeader& header);

// Decodes depth slices of width x height DXT1 pixels from blocks into out, pixel (x, y) of slice s at byte
// s x sliceStride + y x rowStride + 4x. Decoding stops where the blocks run out, leaving the rest of out as
// it was. False, writing nothing, when out is too small for the picture those strides describe.
bool decodeDxt1(std::span<const std::uint8_t> blocks, std::span<std::uint8_t> out, unsigned depth,
                unsigned width, unsigned height, std::size_t sliceStride, std::size_t rowStride);

// Reads a DXT1 DDS file from a stream: the header, then dwPitchOrLinearSize bytes of blocks, decoded into the
// first slice. False when the picture is empty or the file is shorter than its header says, or its blocks do
// not cover the picture; these are checked before anything is allocated.
bool readDxt1Dds(std::istream& file, DdsPicture& picture);

// readDxt1Dds on the file at path; false also when it does not open.
bool loadDxt1Dds(const std::string& path, DdsPicture& picture);

// Reads a 16-bit TGA picture from a stream; on success sets width and height and returns width x height x 4
// bytes of RGBA, top row first. Empty when the header is short, the picture is empty or the file holds fewer
// pixels than the header says (checked before the pixel buffer is allocated).
std::vector<std::uint8_t> readTga16(std::istream& file, unsigned& width, unsigned& height);

// readTga16 on the file at path; empty also when it does not open.
std::vector<std::uint8_t> loadTga16(const std::string& path, unsigned& width, unsigned& height);
