/*
 * Publishes the mission name in this process's memory and writes the XML file that tells a reader
 * where to look. Both functions take the address from missionNameAddress, which keeps the file and
 * the mapping in agreement.
 */
#include "Mission.h"

#include "platform/Files.h"
#include "platform/ProcessMemory.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace simdouble {
namespace {

constexpr std::size_t pageSize = 4096;

// Kept until the double ends: readers may look at any time.
std::unique_ptr<platform::FixedMemoryBlock> missionBlock;

} // namespace

bool exposeMissionName(const std::string& name, std::string& error) {
    // A name of pageSize - 1 = 4095 bytes is the longest that leaves room for the terminating
    // zero.
    if (name.size() >= pageSize) {
        error = "mission name too long";
        return false;
    }
    // Mapped on the first call only; a later call reuses the page and replaces the name.
    if (!missionBlock) {
        missionBlock = std::make_unique<platform::FixedMemoryBlock>(missionNameAddress, pageSize);
    }
    if (missionBlock->data() == nullptr) {
        char address[32];
        std::snprintf(address, sizeof address, "0x%08X", missionNameAddress);
        error = std::string("cannot map the mission name at ") + address;
        return false;
    }
    // Clearing the page first supplies the terminator and removes the tail of a longer earlier
    // name.
    std::memset(missionBlock->data(), 0, missionBlock->size());
    std::memcpy(missionBlock->data(), name.data(), name.size());
    platform::allowMemoryReaders();
    return true;
}

bool writeAddressesFile(const std::string& path, std::string& error) {
    char address[32];
    std::snprintf(address, sizeof address, "0x%08X", missionNameAddress);
    std::error_code ignored;
    // A failure here is ignored, the write below decides the result.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const std::string content = std::string("<?xml version=\"1.0\"?>\n<mission>\n    <address>") + address +
                                "</address>\n</mission>\n";
    if (!platform::writeFileAtomically(path, content)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace simdouble
