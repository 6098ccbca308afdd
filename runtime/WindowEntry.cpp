/*
 * Converts between the WINDOW elements of a layout and WindowEntry, which keeps every field as
 * text and interprets it only when a getter is asked. readWindowEntry fills an entry,
 * appendWindowEntry builds a new element from one, and storeWindowEntry writes one over an
 * existing element. The store functions rely on setChildText leaving absent children absent, so
 * whatever must exist is created beforehand. The name helpers at the end derive the mask picture
 * and region cache names from the same layout base, which keeps the two files paired.
 */
#include "runtime/WindowEntry.h"

#include "foundation/StringUtils.h"
#include "foundation/XmlHelpers.h"

#include <array>
#include <climits>
#include <cstdlib>

using tinyxml2::XMLElement;

namespace {

// The leading integer of text as atoi reads it, kept inside int's range.
int integerOf(const std::string& text) {
    // Text without a leading number, such as "NULL", gives 0, so a missing size or position reads
    // as 0.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long has 64 bits, "3000000000" would not fit an int and is held at INT_MAX; where it
    // has 32, strtol has already limited it.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// The place Windows gives a minimised window, which a saved position may still hold.
constexpr int minimisedPosition = -32000;

int placed(const std::string& text) {
    const int value = integerOf(text);
    return value == minimisedPosition ? 0 : value;
}

// Anything but the exact "true" becomes "false", so neither "NULL" nor an odd spelling is written
// to the layout.
const char* boolTextOf(const std::string& text) {
    return text == "true" ? "true" : "false";
}

// The new child goes to the end of parent, so the order of calls is the order in the file. The
// parent must belong to the same document, as tinyxml2 does not link nodes across documents.
void appendChild(tinyxml2::XMLDocument& document, XMLElement* parent, const char* name,
                 const std::string& text) {
    XMLElement* child = document.NewElement(name);
    setElementText(child, text);
    parent->InsertEndChild(child);
}

// The three key elements with their texts, in the order they are written.
std::array<std::pair<const char*, const std::string*>, 3> keyTexts(const WindowEntry& entry) {
    // The array points into entry, which must outlive it.
    return {{{"showkey", &entry.showkey}, {"hidekey", &entry.hidekey}, {"toggle", &entry.toggle}}};
}

// Both an empty text and the marker for a missing child count as no key.
bool isKeySet(const std::string& text) {
    return !text.empty() && text != missingText;
}

// Only the last dot counts: "a.b.xml" gives "a.b", and ".xml" gives an empty text.
std::string beforeLastDot(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

int WindowEntry::widthValue() const {
    return integerOf(width);
}
int WindowEntry::heightValue() const {
    return integerOf(height);
}
int WindowEntry::x() const {
    return placed(posx);
}
int WindowEntry::y() const {
    return placed(posy);
}
bool WindowEntry::keepsSystemPlacement() const {
    // A single -1 is an ordinary coordinate; only the pair hands the placement to the system.
    return x() == -1 && y() == -1;
}
bool WindowEntry::isFullscreen(int windowCount) const {
    return fullscreen == "true" && windowCount < 2;
}
bool WindowEntry::hasBorder() const {
    return border == "true";
}
bool WindowEntry::isVisible() const {
    return visible == "true" || visible.empty();
}
bool WindowEntry::hasAntialias() const {
    return antialias == "true";
}
bool WindowEntry::isMasked() const {
    return background.find('.') != std::string::npos;
}

sf::Color WindowEntry::backgroundColour() const {
    // The mask test is needed beside the length test: "ab.png" also has six characters and would
    // otherwise be read as a colour.
    if (isMasked() || background.size() != 6) {
        return defaultWindowBackground;
    }
    const unsigned long rgb = std::strtoul(background.c_str(), nullptr, 16);
    // "2F3438" splits into 0x2F, 0x34 and 0x38, which is (47, 52, 56). Only the length was
    // checked, so six characters that do not start with a hexadecimal digit come out black;
    // isWindowColourText is the strict test.
    return sf::Color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
}

std::optional<std::string> WindowEntry::imagePath() const {
    if (image.empty() || image == missingText) {
        return std::nullopt;
    }
    return image;
}

WindowEntry readWindowEntry(const XMLElement* window) {
    WindowEntry entry;
    entry.name = getChildText(window, "name");
    entry.width = getChildText(window, "width");
    entry.height = getChildText(window, "height");
    entry.posx = getChildText(window, "posx");
    entry.posy = getChildText(window, "posy");
    entry.fullscreen = getChildText(window, "fullscreen");
    entry.border = getChildText(window, "border");
    entry.visible = getChildText(window, "visible");
    entry.background = getChildText(window, "background");
    entry.image = getChildText(window, "image");
    entry.antialias = getChildText(window, "antialias");
    entry.showkey = getChildText(window, "showkey");
    entry.hidekey = getChildText(window, "hidekey");
    entry.toggle = getChildText(window, "toggle");
    return entry;
}

// The pointers belong to the document and hold only while their elements stay in it. They are
// collected before the caller acts, so linking in further windows does not disturb a loop over the
// result.
std::vector<XMLElement*> windowElements(tinyxml2::XMLNode* layout) {
    std::vector<XMLElement*> windows;
    for (XMLElement* window = firstChildElement(firstChildElement(layout, "WINDOWS"), "WINDOW"); window;
         window = window->NextSiblingElement("WINDOW")) {
        windows.push_back(window);
    }
    return windows;
}

std::vector<const XMLElement*> windowElements(const tinyxml2::XMLNode* layout) {
    std::vector<const XMLElement*> windows;
    for (const XMLElement* window = firstChildElement(firstChildElement(layout, "WINDOWS"), "WINDOW"); window;
         window = window->NextSiblingElement("WINDOW")) {
        windows.push_back(window);
    }
    return windows;
}

XMLElement* findWindowElement(tinyxml2::XMLNode* layout, const std::string& name) {
    for (XMLElement* window : windowElements(layout)) {
        // When several windows share a name, the first in file order is taken.
        if (equalsIgnoreCase(getChildText(window, "name"), name)) {
            return window;
        }
    }
    return nullptr;
}

XMLElement* appendWindowEntry(tinyxml2::XMLDocument& document, XMLElement* windows,
                              const WindowEntry& entry) {
    XMLElement* window = document.NewElement("WINDOW");
    appendChild(document, window, "name", entry.name);
    appendChild(document, window, "width", entry.width);
    appendChild(document, window, "height", entry.height);
    appendChild(document, window, "posx", entry.posx);
    appendChild(document, window, "posy", entry.posy);
    appendChild(document, window, "fullscreen", boolTextOf(entry.fullscreen));
    appendChild(document, window, "border", boolTextOf(entry.border));
    appendChild(document, window, "visible", boolTextOf(entry.visible));
    appendChild(document, window, "background", entry.background);
    appendChild(document, window, "image", entry.image);
    appendChild(document, window, "antialias", boolTextOf(entry.antialias));
    // Keys that are not set get no element at all, unlike the fields above, which are written even
    // when empty.
    for (const auto& [key, text] : keyTexts(entry)) {
        if (isKeySet(*text)) {
            appendChild(document, window, key, *text);
        }
    }
    // The element joins the layout only once it is complete; the returned pointer remains owned by
    // the document.
    windows->InsertEndChild(window);
    return window;
}

void storeWindowEntry(tinyxml2::XMLDocument& document, XMLElement* window, const WindowEntry& entry) {
    // Made empty here and filled by the setChildText calls below, which would pass over a missing
    // child. When both are missing, antialias ends up before image.
    for (const char* added : {"antialias", "image"}) {
        if (!firstChildElement(window, added)) {
            appendChild(document, window, added, "");
        }
    }
    for (const auto& [key, text] : keyTexts(entry)) {
        if (!text->empty() && !firstChildElement(window, key)) {
            appendChild(document, window, key, "");
        }
        // Runs for an empty text too, so clearing a key empties an element that is already there
        // without creating a new one.
        setChildText(window, key, *text);
    }
    setChildText(window, "name", entry.name);
    setChildText(window, "width", entry.width);
    setChildText(window, "height", entry.height);
    setChildText(window, "posx", entry.posx);
    setChildText(window, "posy", entry.posy);
    setChildText(window, "fullscreen", boolTextOf(entry.fullscreen));
    setChildText(window, "border", boolTextOf(entry.border));
    setChildText(window, "visible", boolTextOf(entry.visible));
    setChildText(window, "antialias", boolTextOf(entry.antialias));
    setChildText(window, "background", entry.background);
    setChildText(window, "image", entry.image);
}

void storeWindowGeometry(XMLElement* window, int width, int height, int posx, int posy) {
    setChildText(window, "width", std::to_string(width));
    setChildText(window, "height", std::to_string(height));
    setChildText(window, "posx", std::to_string(posx));
    setChildText(window, "posy", std::to_string(posy));
}

void storeWindowMasked(tinyxml2::XMLDocument& document, XMLElement* window, const std::string& name) {
    // Unlike setChildText, this call makes the child when it is missing, which is why the document
    // is passed. The ".png" also supplies the dot that isMasked looks for.
    setChildValue(document, window, "background", name + ".png");
}

bool isWindowColourText(const std::string& text) {
    // The length is fixed, so "#2F3438" fails here and "#2F343" fails at its first character.
    if (text.size() != 6) {
        return false;
    }
    for (char c : text) {
        if (hexDigitValue(c) < 0) {
            return false;
        }
    }
    return true;
}

bool isSafeWindowName(const std::string& name) {
    // Two dots in a row are refused anywhere in the name, so "a..b" fails although "a.b" passes.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
        name.find("..") != std::string::npos) {
        return false;
    }
    // Read as unsigned: with a signed char, the bytes of UTF-8 letters would be negative and fall
    // below 0x20.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

std::string layoutBase(const std::string& layoutFileName) {
    return beforeLastDot(layoutFileName);
}

std::string maskPictureName(const std::string& layoutFileName, const std::string& windowName) {
    // Layout "f16.xml" and window "MFD" give "f16_MFD.png".
    return layoutBase(layoutFileName) + "_" + windowName + ".png";
}

std::string regionCacheName(const std::string& layoutFileName, const std::string& background) {
    // With storeWindowMasked's background "MFD.png", layout "f16.xml" gives "f16_MFD.rgn", beside
    // the picture "f16_MFD.png".
    return layoutBase(layoutFileName) + "_" + beforeLastDot(background) + ".rgn";
}
