// Campaign files come from the simulator's folder or from the user's pick: any bytes must decode safely,
// both as a whole file and as one entry's data.

#include "simlink/CampaignFile.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One scratch file per run, removed when the fuzzer exits.
    static const struct Scratch {
        std::string path = (std::filesystem::temp_directory_path() /
                            ("kivo-fuzz-campaign-" + std::to_string(std::random_device{}()) + ".cam"))
                               .string();
        ~Scratch() {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } scratch;
    const std::string& path = scratch.path;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CampaignInfo info;
    readCampaignFile(path, info);
    decodeCampaignEntry(std::vector<uint8_t>(data, data + size));
    uint8_t output[64];
    lzssDecompress(data, size, output, sizeof output);
    return 0;
}
