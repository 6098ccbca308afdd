#include "instruments/LayoutSettings.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/XmlHelpers.h"

namespace {

template <typename Write> void saveSetting(std::uint64_t loadedGeneration, Write write) {
    const auto held = layoutDocument.lock();
    if (!layoutDocument.loaded() || layoutDocument.generation() != loadedGeneration ||
        layoutFileName.empty()) {
        return;
    }
    write();
    const std::string path = programPath("/layouts/" + layoutFileName);
    if (!layoutDocument.save(path)) {
        writeLog(LogClient, "Unable to save the layout " + path);
    }
}

} // namespace

void saveExistingLayoutSetting(std::uint64_t loadedGeneration, const std::string& section,
                               const std::string& key, const std::string& text) {
    saveSetting(loadedGeneration, [&] { setExistingLayoutValue(section, key, text); });
}

void saveLayoutSetting(std::uint64_t loadedGeneration, const std::string& section, const std::string& key,
                       const std::string& text) {
    saveSetting(loadedGeneration, [&] { setLayoutValue(section, key, text); });
}
