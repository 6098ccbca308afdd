#pragma once

// What the Windows sub-tab and the layout chooser do to the layout document and its files, apart from the
// widgets: creating, editing and deleting display windows, saving a layout under a name and loading one.
// Each operation checks everything before it changes anything, takes the layout's lock while it works on
// the document, and returns what to tell the user instead of showing it, so that no box is shown while the
// lock is held.

#include <tinyxml2.h>

#include <functional>
#include <string>
#include <vector>

// The window form as the user left it: the boxes' texts and the check boxes' marks.
struct WindowForm {
    std::string name;
    std::string width;
    std::string height;
    std::string x;
    std::string y;
    std::string colour;
    std::string image;
    std::string showKey;
    std::string hideKey;
    std::string toggleKey;
    bool fullscreen = false;
    bool border = true;
    bool visible = true;
    bool masked = false;
    bool antialias = false;
    // The desktop place of the monitor the position boxes are relative to; 0, 0 for desktop positions.
    int originX = 0;
    int originY = 0;
};

// The outcome of an operation: success, or the message to show with its box style and the widget to give
// the focus to.
struct FormResult {
    std::string message;
    int style = 0;
    std::string focus;

    bool ok() const { return message.empty(); }
    static FormResult error(std::string message, std::string focus = {});
};

// Builds the mask picture images/<layout base>_<name>.png of a window entry from the previews of the
// gauges on it; false when none was written.
using MaskBuilder = std::function<bool(tinyxml2::XMLElement* window, const std::string& name)>;

// Adds the form as a new window at the end of WINDOWS (made when the layout has none), empty size and
// position boxes giving 800 x 600 at 0, 0 and an empty colour "2F3438"; the Masked mark is not read.
// Saves the layout and reads it back.
FormResult createWindowEntry(const WindowForm& form);

// Stores the form over the window oldName. A new name is moved into the window child of every section of
// gaugeSections that named oldName exactly before a mask is built. Masked: the old and new name's mask files
// are deleted, then the mask is built and background becomes "<name>.png"; unmasked: oldName's mask files
// are deleted and the colour is stored. Saves the layout; a failed save puts the document back as the file
// holds it.
FormResult saveWindowEdit(const std::string& oldName, const WindowForm& form,
                          const std::vector<std::string>& gaugeSections, const MaskBuilder& buildMask);

// Deletes the window and every section of gaugeSections drawn on it, saves the layout and reads it back.
// The main window "KIVO" is refused.
FormResult deleteWindowEntry(const std::string& name, const std::vector<std::string>& gaugeSections);

// The layout file name for a typed one: ".xml" added unless it ends so; refused (empty) when it could
// leave layouts/ or holds a control character.
std::string layoutFileNameFor(const std::string& typed);

// Saves the current layout's content under fileName, which becomes the current layout; replacing tells
// that fileName is an existing layout, whose windows' mask files (and those of the saved layout under the
// new name) are deleted first. Masks of masked windows are built under the new name. On a failed save the
// current layout stays what it was. Ends with finishLayoutChoice.
FormResult saveLayoutAs(const std::string& fileName, bool replacing, const MaskBuilder& buildMask);

// Makes fileName the current layout: the configuration's layout, the layout document read from its file
// after the version check. An empty name is refused.
FormResult finishLayoutChoice(const std::string& fileName);

// Deletes images/<layout base>_<window>.png and .rgn; a missing file is no error.
void deleteMaskFiles(const std::string& layoutFileName, const std::string& windowName);
