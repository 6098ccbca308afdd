#pragma once

#include <tinyxml2.h>

#include <cstdint>
#include <mutex>
#include <string>

// An XML document that remembers whether it loaded. A document whose load failed, or that was cleared,
// refuses to be saved, so a file that could not be read is never overwritten with nothing.
class ConfigDocument : public tinyxml2::XMLDocument {
public:
    // Empty document, not loaded.
    ConfigDocument();
    // Empty document, then load(path).
    explicit ConfigDocument(const std::string& path);

    // Deletes every node and the parse state; the document is no longer loaded.
    void clear();
    // Replaces the content with the file's; true when it parsed.
    bool load(const std::string& path);
    // Writes the whole document, indented, to path through a temporary file; true when written.
    bool save(const std::string& path);
    // Whether the last load succeeded.
    bool loaded() const { return isLoaded; }
    // Raised by every load and clear, so that whoever read the tree can tell whether it is still the same
    // one.
    std::uint64_t generation() const;
    // Holds the document's lock: gauges save into the layout from the frame thread while the UI may reload
    // or clear it, so every compound use of the tree is made while holding this. Re-entrant.
    std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(guard); }

    // A new element owned by this document, not inserted anywhere yet.
    tinyxml2::XMLElement* newElement(const std::string& name);
    // Text of element key inside top-level element section: "" without text, "NULL" when either is missing.
    std::string getValue(const std::string& section, const std::string& key) const;

private:
    mutable std::recursive_mutex guard;
    bool isLoaded = false;
    std::uint64_t loadGeneration = 0;
    bool saveRefused = false;
};

// The configuration file <programFolder>/conf/KIVO64.xml.
extern ConfigDocument configDocument;
// The current layout file <programFolder>/layouts/<layout>.
extern ConfigDocument layoutDocument;
// The current layout's file name inside layouts/; read and written under layoutDocument's lock.
extern std::string layoutFileName;
