#pragma once

// One display window of a layout file: the texts of a WINDOW entry and what each means. The display client
// and the layout editor read and write entries only through here, so the two sides cannot take a field
// differently.

#include <SFML/Graphics/Color.hpp>

#include <tinyxml2.h>

#include <optional>
#include <string>
#include <vector>

// The texts of the children of one WINDOW element; a missing child reads "NULL".
struct WindowEntry {
    std::string name;
    std::string width;
    std::string height;
    std::string posx;
    std::string posy;
    std::string fullscreen;
    std::string border;
    std::string visible;
    std::string background;
    std::string image;
    std::string antialias;
    std::string showkey;
    std::string hidekey;
    std::string toggle;

    // Width and height as atoi reads them.
    int widthValue() const;
    int heightValue() const;
    // posx and posy as atoi reads them, the minimised place -32000 as 0.
    int x() const;
    int y() const;
    // Both positions -1: the window keeps the place the system gives it.
    bool keepsSystemPlacement() const;
    // Fullscreen counts only in a layout of fewer than two windows.
    bool isFullscreen(int windowCount) const;
    bool hasBorder() const;
    // Shown at start: "true" or an empty text; a missing element hides the window.
    bool isVisible() const;
    bool hasAntialias() const;
    // Any "." in background makes it the name of the window's mask picture.
    bool isMasked() const;
    // An unmasked six-character background as RRGGBB; the default colour otherwise.
    sf::Color backgroundColour() const;
    // The background picture path, nothing when image is empty or missing.
    std::optional<std::string> imagePath() const;
};

// The colour of a window whose background gives none.
inline const sf::Color defaultWindowBackground(47, 52, 56);
// The background the editor writes when none is typed.
inline const std::string defaultWindowBackgroundText = "2F3438";

// Reads every child of a WINDOW element.
WindowEntry readWindowEntry(const tinyxml2::XMLElement* window);
// The WINDOW elements of the layout's WINDOWS section in file order; none without a WINDOWS section.
std::vector<tinyxml2::XMLElement*> windowElements(tinyxml2::XMLNode* layout);
std::vector<const tinyxml2::XMLElement*> windowElements(const tinyxml2::XMLNode* layout);
// The first WINDOW whose name equals name with letter case ignored; null when none.
tinyxml2::XMLElement* findWindowElement(tinyxml2::XMLNode* layout, const std::string& name);

// Appends a new WINDOW to windows with name, width, height, posx, posy, fullscreen, border, visible,
// background, image and antialias in this order, then each key that is not empty.
tinyxml2::XMLElement* appendWindowEntry(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* windows,
                                        const WindowEntry& entry);
// Writes an edit over an existing WINDOW: antialias and image are added at its end when missing, a key when
// its text is not empty; every other child is set only where it exists.
void storeWindowEntry(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* window,
                      const WindowEntry& entry);

// Writes the size and place the window was given on screen, as decimal integers, into the width, height,
// posx and posy children that exist; missing ones are not made.
void storeWindowGeometry(tinyxml2::XMLElement* window, int width, int height, int posx, int posy);
// Marks the window as masked: its background (made when missing) names the picture "<name>.png".
void storeWindowMasked(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* window,
                       const std::string& name);

// Exactly six hexadecimal digits of either case.
bool isWindowColourText(const std::string& text);
// A name that can stand in a mask file's name: not empty, no '/' or '\', no "..", no control character.
bool isSafeWindowName(const std::string& name);

// The layout file name before its last '.', the whole name when it has none.
std::string layoutBase(const std::string& layoutFileName);
// "<layout base>_<window name>.png": the mask picture the editor writes for a masked window, in images/.
std::string maskPictureName(const std::string& layoutFileName, const std::string& windowName);
// "<layout base>_<background before its last '.'>.rgn": the region cache of a masked window, in images/.
std::string regionCacheName(const std::string& layoutFileName, const std::string& background);
