// Feeds arbitrary bytes to the 16-bit TGA reader as a file.
#include "foundation/ImageDecoders.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
    unsigned width = 0, height = 0;
    const std::vector<std::uint8_t> pixels = readTga16(file, width, height);
    if (!pixels.empty() && pixels.size() != std::size_t(width) * height * 4) {
        __builtin_trap();
    }
    return 0;
}
