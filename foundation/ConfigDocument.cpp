/*
 * Wraps a tinyxml2 tree with a recursive lock, a load counter and a flag that blocks saving after
 * a failed load or a clear. Loading goes through clear, and saving prints the tree to memory
 * before the file is written.
 */
#include "foundation/ConfigDocument.h"

#include "foundation/XmlHelpers.h"
#include "platform/Files.h"

ConfigDocument configDocument;
ConfigDocument layoutDocument;
std::string layoutFileName;

ConfigDocument::ConfigDocument() : tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE) {}

ConfigDocument::ConfigDocument(const std::string& path) : ConfigDocument() {
    load(path);
}

void ConfigDocument::clear() {
    const auto held = lock();
    Clear();
    isLoaded = false;
    // Only a successful load lifts this again; a newly constructed document starts with saving
    // allowed.
    saveRefused = true;
    ++loadGeneration;
}

bool ConfigDocument::load(const std::string& path) {
    const auto held = lock();
    // Takes the lock a second time, which the recursive mutex permits. The generation therefore
    // rises by two per load.
    clear();
    isLoaded = LoadFile(path.c_str()) == tinyxml2::XML_SUCCESS;
    if (!isLoaded) {
        // Drops whatever was parsed before the error, so readers find an empty tree rather than
        // half a file.
        Clear();
    }
    saveRefused = !isLoaded;
    ++loadGeneration;
    return isLoaded;
}

std::uint64_t ConfigDocument::generation() const {
    const auto held = lock();
    return loadGeneration;
}

bool ConfigDocument::save(const std::string& path) {
    const auto held = lock();
    if (saveRefused) {
        return false;
    }
    tinyxml2::XMLPrinter printer;
    Print(&printer);
    // CStrSize counts the terminating zero.
    return platform::writeFileAtomically(path, std::string_view(printer.CStr(), printer.CStrSize() - 1));
}

tinyxml2::XMLElement* ConfigDocument::newElement(const std::string& name) {
    const auto held = lock();
    return NewElement(name.c_str());
}

std::string ConfigDocument::getValue(const std::string& section, const std::string& key) const {
    const auto held = lock();
    const tinyxml2::XMLElement* top = FirstChildElement(section.c_str());
    if (top == nullptr) {
        return missingText;
    }
    return getChildText(top, key);
}
