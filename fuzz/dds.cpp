// Feeds arbitrary bytes to the DDS reader as a file, and to the DXT1 block decoder with a picture size and
// strides taken from the first bytes, so that edge blocks, short block data and small buffers are all
// reached.
#include "foundation/ImageDecoders.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
    DdsPicture picture;
    if (readDxt1Dds(file, picture) &&
        picture.pixels.size() != std::size_t(picture.width) * picture.height * 4) {
        __builtin_trap();
    }
    if (size >= 4) {
        const unsigned width = data[0] % 33, height = data[1] % 33, depth = data[2] % 3;
        const std::size_t rowStride = std::size_t(width) * 4 + data[3] % 8;
        const std::size_t sliceStride = rowStride * height;
        std::vector<std::uint8_t> out(sliceStride * depth + data[3] % 5);
        decodeDxt1({data + 4, size - 4}, out, depth, width, height, sliceStride, rowStride);
    }
    return 0;
}
