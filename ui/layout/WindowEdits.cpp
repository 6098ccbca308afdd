/*
 * Checks and carries out edits of a layout's windows, and saves or chooses layout files. Creating
 * or editing a window turns the form into a WindowEntry, checks it, changes the shared
 * layoutDocument and writes the file; the outcome comes back as a FormResult. The document is
 * changed under its lock, which is let go while masks are built. Mask files about to be replaced
 * are first set aside by SetAsideMasks, and the outcome of the save decides whether they are
 * deleted or put back.
 */
#include "ui/layout/WindowEdits.h"

#include "foundation/ConfigDocument.h"
#include "foundation/ConfigFiles.h"
#include "foundation/Globals.h"
#include "foundation/StringUtils.h"
#include "foundation/XmlHelpers.h"
#include "platform/MessageBox.h"
#include "runtime/WindowEntry.h"
#include "ui/ConfigurationFile.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

using tinyxml2::XMLElement;

namespace {

const std::string nameBox = "txtNewWindowName";
const std::string mainWindowName = "KIVO";

const char* const windowNameRule = "A window name cannot hold \"/\", \"\\\", \"..\" or control characters.";

std::string layoutPath(const std::string& fileName) {
    return programPath("/layouts/" + fileName);
}

// Mask files set aside while a layout is saved: they come back over whatever was built in their place when
// the save fails, so a failed save never leaves the file naming masks that are gone; a save that worked
// discards them.
class SetAsideMasks {
public:
    SetAsideMasks() = default;
    SetAsideMasks(const SetAsideMasks&) = delete;
    SetAsideMasks& operator=(const SetAsideMasks&) = delete;
    // Whatever is still in moved goes back to its original name, on an early return too. The error
    // codes keep a failed rename from throwing out of the destructor.
    ~SetAsideMasks() {
        for (const auto& [file, aside] : moved) {
            std::error_code ignored;
            std::filesystem::rename(aside, file, ignored);
        }
    }

    // Renames the window's mask picture and region cache by adding ".kept". A file that does not
    // exist fails to rename and is not recorded, so a second call for the same window, with
    // nothing built in between, does nothing.
    void add(const std::string& layoutFileName, const std::string& windowName) {
        for (const std::string& name : {maskPictureName(layoutFileName, windowName),
                                        regionCacheName(layoutFileName, windowName + ".png")}) {
            if (!isPlainFileName(name)) {
                continue;
            }
            const std::filesystem::path file = programPath("/images/" + name);
            const std::filesystem::path aside = programPath("/images/" + name + ".kept");
            std::error_code failed;
            std::filesystem::rename(file, aside, failed);
            if (!failed) {
                moved.emplace_back(file, aside);
            }
        }
    }
    // Ends with result: the files set aside are removed when it is a success, else put back.
    FormResult settle(FormResult result) {
        // A failure leaves moved as it is, and the destructor then puts the files back.
        if (result.ok()) {
            for (const auto& [file, aside] : moved) {
                std::error_code ignored;
                std::filesystem::remove(aside, ignored);
            }
            moved.clear();
        }
        return result;
    }

private:
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moved;
};

// Saves the layout document to the current layout's file; on a failure the document is read back from the
// file, so that memory and file agree, and the failure is what the caller reports.
FormResult saveLayoutOrRestore() {
    // Callers hold the layout's lock. A failed save reloads the document, so elements looked up
    // before it must not be used afterwards.
    const std::string path = layoutPath(layoutFileName);
    if (layoutDocument.save(path)) {
        return {};
    }
    layoutDocument.load(path);
    return FormResult::error("Could not save the layout file " + path + ".");
}

// The first check of a size or position box that fails: empty, or 0 where nonZero.
FormResult checkField(const std::string& text, const std::string& key, const std::string& box, bool nonZero) {
    if (text.empty()) {
        return FormResult::error(key + " can't be empty", box);
    }
    // atoi reads text without a leading number as 0, so "abc" is refused as a size; a position may
    // be 0 and passes.
    if (nonZero && std::atoi(text.c_str()) == 0) {
        return FormResult::error(key + " can't be 0", box);
    }
    return {};
}

// A position box's text in desktop pixels: shifted by the monitor's place when the box shows monitor
// pixels, as typed otherwise.
std::string desktopPosition(const std::string& text, int origin) {
    // With the monitor at 1920, "100" becomes "2020" and an empty box "1920". At origin 0 the text
    // is kept, so an empty box stays empty and can still get a default.
    return origin == 0 ? text : std::to_string(std::atoi(text.c_str()) + origin);
}

WindowEntry entryOf(const WindowForm& form) {
    auto boolText = [](bool value) { return std::string(value ? "true" : "false"); };
    WindowEntry entry;
    entry.name = form.name;
    entry.width = form.width;
    entry.height = form.height;
    entry.posx = desktopPosition(form.x, form.originX);
    entry.posy = desktopPosition(form.y, form.originY);
    entry.fullscreen = boolText(form.fullscreen);
    entry.border = boolText(form.border);
    entry.visible = boolText(form.visible);
    // Copied for a masked window too; saveWindowEdit then puts the stored background in its place.
    entry.background = form.colour;
    entry.image = form.image;
    entry.antialias = boolText(form.antialias);
    entry.showkey = form.showKey;
    entry.hidekey = form.hideKey;
    entry.toggle = form.toggleKey;
    return entry;
}

FormResult checkName(const std::string& name, const std::string& emptyMessage) {
    if (name.empty()) {
        return FormResult::error(emptyMessage, nameBox);
    }
    if (!isSafeWindowName(name)) {
        return FormResult::error(windowNameRule, nameBox);
    }
    return {};
}

// The sizes and, for an unmasked window, the colour.
FormResult checkSizeAndColour(const WindowEntry& entry, bool masked) {
    // The first failing box ends the check, width before height, so the message and the focus
    // belong to the same box.
    for (const auto& [text, key, box] : {std::tuple{&entry.width, "width", "txtWindowWidth"},
                                         std::tuple{&entry.height, "height", "txtWindowHeight"}}) {
        if (FormResult result = checkField(*text, key, box, true); !result.ok()) {
            return result;
        }
    }
    if (!masked && !isWindowColourText(entry.background)) {
        return FormResult::error("Please insert a valid color.", "txtWindowColor");
    }
    return {};
}

std::string orDefault(const std::string& text, const std::string& fallback) {
    return text.empty() ? fallback : text;
}

// The names of the windows of the layout file at path; none when it cannot be read.
std::set<std::string> windowNamesOfFile(const std::string& path) {
    // Read into a document of its own, because saveLayoutAs needs these names while the shared
    // document holds the other layout.
    ConfigDocument document(path);
    std::set<std::string> names;
    for (const XMLElement* window : windowElements(&std::as_const(document))) {
        names.insert(getChildText(window, "name"));
    }
    return names;
}

// Builds the masks of every masked window of the document under the current layout's name. Called without
// the layout's lock, since the mask maker may show a box.
void buildMasks(const MaskBuilder& buildMask, SetAsideMasks& aside) {
    // Works in two passes, so that the old files are all set aside before the first mask is built
    // and no new mask is moved away. The elements collected here are used after the lock is
    // released, so they must stay in the document until the second pass is over.
    std::vector<std::pair<XMLElement*, std::string>> masked;
    {
        const auto lock = layoutDocument.lock();
        for (XMLElement* window : windowElements(&layoutDocument)) {
            const WindowEntry entry = readWindowEntry(window);
            if (endsWith(entry.background, ".png") && isSafeWindowName(entry.name)) {
                aside.add(layoutFileName, entry.name);
                masked.emplace_back(window, entry.name);
            }
        }
    }
    for (const auto& [window, name] : masked) {
        buildMask(window, name);
    }
}

} // namespace

FormResult FormResult::error(std::string message, std::string focus) {
    return {std::move(message), platform::MessageIconError, std::move(focus)};
}

// Removes for good the same two files that SetAsideMasks::add only moves; one that is missing or
// cannot be removed is passed over.
void deleteMaskFiles(const std::string& layoutFileName, const std::string& windowName) {
    for (const std::string& name : {maskPictureName(layoutFileName, windowName),
                                    regionCacheName(layoutFileName, windowName + ".png")}) {
        if (isPlainFileName(name)) {
            std::error_code ignored;
            std::filesystem::remove(programPath("/images/" + name), ignored);
        }
    }
}

FormResult createWindowEntry(const WindowForm& form) {
    WindowEntry entry = entryOf(form);
    // The defaults come before the checks, so an empty width means 800 instead of an error, while
    // a typed 0 is still refused.
    entry.width = orDefault(entry.width, "800");
    entry.height = orDefault(entry.height, "600");
    entry.posx = orDefault(entry.posx, "0");
    entry.posy = orDefault(entry.posy, "0");
    entry.background = orDefault(entry.background, defaultWindowBackgroundText);
    if (FormResult result = checkName(form.name, "Please enter the name for the window"); !result.ok()) {
        return result;
    }
    // Held from the duplicate check to the end, so that no other holder of the lock can add the
    // same name in between.
    const auto lock = layoutDocument.lock();
    if (findWindowElement(&layoutDocument, form.name)) {
        return FormResult::error("Duplicate window name, please choose a new one", nameBox);
    }
    if (FormResult result = checkSizeAndColour(entry, false); !result.ok()) {
        return result;
    }
    XMLElement* windows = firstChildElement(&layoutDocument, "WINDOWS");
    if (!windows) {
        windows = layoutDocument.newElement("WINDOWS");
        appendChild(layoutDocument, nullptr, windows);
    }
    appendWindowEntry(layoutDocument, windows, entry);
    if (FormResult result = saveLayoutOrRestore(); !result.ok()) {
        return result;
    }
    layoutDocument.load(layoutPath(layoutFileName));
    return {};
}

FormResult saveWindowEdit(const std::string& oldName, const WindowForm& form,
                          const std::vector<std::string>& gaugeSections, const MaskBuilder& buildMask) {
    const std::string& newName = form.name;
    if (FormResult result = checkName(newName, "Window name cannot be empty"); !result.ok()) {
        return result;
    }
    auto lock = layoutDocument.lock();
    // A change of case alone skips the duplicate check, so "hud" can become "HUD".
    if (!equalsIgnoreCase(newName, oldName) && findWindowElement(&layoutDocument, newName)) {
        return FormResult::error("Duplicate window name, please choose a new one", nameBox);
    }
    WindowEntry entry = entryOf(form);
    // The form's own texts are checked, not the entry's, because the shift by the monitor's place
    // would already have turned an empty box into a number.
    for (const auto& [text, key, box] :
         {std::tuple{&form.x, "posx", "txtWindowX"}, std::tuple{&form.y, "posy", "txtWindowY"}}) {
        if (FormResult result = checkField(*text, key, box, false); !result.ok()) {
            return result;
        }
    }
    if (FormResult result = checkSizeAndColour(entry, form.masked); !result.ok()) {
        return result;
    }

    XMLElement* window = findWindowElement(&layoutDocument, oldName);
    if (!window) {
        return saveLayoutOrRestore();
    }
    // The form's colour must not overwrite a masked window's background, so the stored text is
    // kept until a new mask has been built.
    if (form.masked) {
        entry.background = getChildText(window, "background");
    }
    storeWindowEntry(layoutDocument, window, entry);
    // the mask is drawn from the gauges that name the window, so they must name it by its new name first
    for (const std::string& section : gaugeSections) {
        XMLElement* gaugeWindow = firstChildElement(firstChildElement(&layoutDocument, section), "window");
        if (gaugeWindow && elementText(gaugeWindow) == oldName) {
            setElementText(gaugeWindow, newName);
        }
    }
    // Declared after the lock and therefore destroyed before it, so files go back while the layout
    // is still locked.
    SetAsideMasks aside;
    if (!form.masked) {
        if (isSafeWindowName(oldName)) {
            aside.add(layoutFileName, oldName);
        }
        return aside.settle(saveLayoutOrRestore());
    }
    // A rename leaves files under the old name, and others may already bear the new one. With an
    // unchanged name the second call finds nothing left to move.
    aside.add(layoutFileName, oldName);
    aside.add(layoutFileName, newName);
    // the mask maker may show a box, which must not wait while the layout is locked
    lock.unlock();
    // The element is used again after the gap, so it must still be in the document when the lock
    // is taken back.
    const bool built = buildMask(window, newName);
    lock.lock();
    if (built) {
        setChildText(window, "background", newName + ".png");
    }
    return aside.settle(saveLayoutOrRestore());
}

FormResult deleteWindowEntry(const std::string& name, const std::vector<std::string>& gaugeSections) {
    if (name == mainWindowName) {
        return {"Can't delete main KIVO window", platform::MessageIconInformation, {}};
    }
    const auto lock = layoutDocument.lock();
    if (XMLElement* window = findWindowElement(&layoutDocument, name)) {
        window->Parent()->DeleteChild(window);
    }
    // Gauges lying on the window go with it, so none of the given sections is left naming a window
    // that the layout no longer has. The mask files are not touched here.
    for (const std::string& section : gaugeSections) {
        const XMLElement* gauge = firstChildElement(&std::as_const(layoutDocument), section);
        if (gauge && getChildText(gauge, "window") == name) {
            removeLayoutSection(section);
        }
    }
    if (FormResult result = saveLayoutOrRestore(); !result.ok()) {
        return result;
    }
    layoutDocument.load(layoutPath(layoutFileName));
    return {};
}

std::string layoutFileNameFor(const std::string& typed) {
    // "combat" and "combat.xml" both give "combat.xml"; a name that isSafeWindowName refuses gives
    // an empty text.
    const std::string name = endsWith(typed, ".xml") ? typed : typed + ".xml";
    return isSafeWindowName(name) ? name : std::string();
}

FormResult saveLayoutAs(const std::string& fileName, bool replacing, const MaskBuilder& buildMask) {
    if (!isSafeWindowName(fileName)) {
        return FormResult::error("A layout name cannot hold \"/\", \"\\\", \"..\" or control characters.",
                                 "txtFileName");
    }
    std::string previous;
    SetAsideMasks aside;
    {
        const auto lock = layoutDocument.lock();
        previous = layoutFileName;
        // The copy is made from the file, so changes in memory that were not written yet are
        // dropped.
        if (!layoutDocument.load(layoutPath(previous))) {
            return FormResult::error("Could not read the layout file " + layoutPath(previous) + ".");
        }
        if (replacing) {
            // Only the windows of the two layouts tell their mask files from another layout's whose name
            // starts with the same base.
            std::set<std::string> windows = windowNamesOfFile(layoutPath(fileName));
            for (const XMLElement* window : windowElements(&std::as_const(layoutDocument))) {
                windows.insert(getChildText(window, "name"));
            }
            for (const std::string& window : windows) {
                if (isSafeWindowName(window)) {
                    aside.add(fileName, window);
                }
            }
        }
        // Switched before the masks are built, because buildMasks takes the layout part of the
        // mask files' names from it. A failed save below sets it back.
        layoutFileName = fileName;
    }
    buildMasks(buildMask, aside);
    {
        const auto lock = layoutDocument.lock();
        if (!layoutDocument.save(layoutPath(fileName))) {
            layoutFileName = previous;
            return FormResult::error("Could not save the layout file " + layoutPath(fileName) + ".");
        }
    }
    // The new file is written, so the old masks are discarded now; a failure to store the choice
    // in the configuration must not bring them back.
    aside.settle({});
    return finishLayoutChoice(fileName);
}

FormResult finishLayoutChoice(const std::string& fileName) {
    if (fileName.empty() || !isPlainFileName(fileName)) {
        return FormResult::error("Please choose a layout file.");
    }
    // The configuration comes first, so that when it cannot be written this function leaves the
    // layout in memory alone. The PanelClient constructor takes layoutFileName from there.
    if (!config::setClientLayout(fileName)) {
        return FormResult::error("Could not save the configuration file " + config::filePath() + ".");
    }
    checkLayoutFile();
    const auto lock = layoutDocument.lock();
    layoutFileName = fileName;
    layoutDocument.load(layoutPath(fileName));
    return {};
}
