#include "instruments/LayoutSettings.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/XmlHelpers.h"

namespace {

template <typename Write> void saveSetting(Write write) {
    const auto held = layoutDocument.lock();
    if (!layoutDocument.loaded() || layoutFileName.empty()) {
        return;
    }
    write();
    const std::string path = programPath("/layouts/" + layoutFileName);
    if (!layoutDocument.save(path)) {
        writeLog(LogClient, "Unable to save the layout " + path);
    }
}

} // namespace

void saveExistingLayoutSetting(const std::string& section, const std::string& key, const std::string& text) {
    saveSetting([&] { setExistingLayoutValue(section, key, text); });
}

void saveLayoutSetting(const std::string& section, const std::string& key, const std::string& text) {
    saveSetting([&] { setLayoutValue(section, key, text); });
}
