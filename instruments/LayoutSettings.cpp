/*
 * Writes gauge settings back to the layout file through one helper, which checks that the document
 * is still the one the gauge read, lets the caller change it and saves it. The three public
 * functions differ only in the change they pass in.
 */
#include "instruments/LayoutSettings.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/XmlHelpers.h"

namespace {

// write returns false when it found nothing to change, and then nothing is saved.
template <typename Write> void saveSetting(std::uint64_t loadedGeneration, Write write) {
    // Held until the function returns, so the generation that was checked is also the one changed
    // and saved.
    const auto held = layoutDocument.lock();
    if (!layoutDocument.loaded() || layoutDocument.generation() != loadedGeneration ||
        layoutFileName.empty()) {
        return;
    }
    if (!write()) {
        return;
    }
    const std::string path = programPath("/layouts/" + layoutFileName);
    // A failed save is only logged; the change stays in the document in memory.
    if (!layoutDocument.save(path)) {
        writeLog(LogClient, "Unable to save the layout " + path);
    }
}

} // namespace

void saveExistingLayoutSetting(std::uint64_t loadedGeneration, const std::string& section,
                               const std::string& key, const std::string& text) {
    saveSetting(loadedGeneration, [&] {
        setExistingLayoutValue(section, key, text);
        return true;
    });
}

void saveLayoutSetting(std::uint64_t loadedGeneration, const std::string& section, const std::string& key,
                       const std::string& text) {
    saveSetting(loadedGeneration, [&] {
        setLayoutValue(section, key, text);
        return true;
    });
}

void saveLayoutSection(std::uint64_t loadedGeneration, const std::string& section,
                       const std::function<void(tinyxml2::XMLElement& element)>& write) {
    saveSetting(loadedGeneration, [&] {
        tinyxml2::XMLElement* element = firstChildElement(&layoutDocument, section);
        // A missing section reports no change, so the file is not rewritten.
        if (!element) {
            return false;
        }
        write(*element);
        return true;
    });
}
