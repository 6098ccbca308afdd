// Feeds arbitrary text to the key-file reader: it must never crash, and whatever it keeps must be a
// callback it can look up and print again.

#include "simlink/KeyFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const KeyFileMap map = parseKeyFile(text);
    for (const auto& [callback, entry] : map) {
        if (callback.empty() || !entry.valid) {
            std::abort();
        }
        keyNameForScanCode(entry.scanCode);
    }
    publishKeyFileMap(map);
    if (!map.empty()) {
        bmsCallbackForKeyCombo("SHIFT-CTRL-ALT-A");
    }
    return 0;
}
