/*
 * Edits one gauge's section of the layout document in two ways, as a row of widgets and as a
 * preview drawn in a window. buildEditor fills the row from the section, enable, disable and
 * typeChanged adapt it to the user's choices, and save writes it back. On the other side
 * loadPreview copies the section and the gauge's pictures into preview, the setters change that
 * copy, and storePreview returns it to the section. The gauge id ties everything together: it
 * names the section and is part of each widget's name. Groups of document writes are made under
 * the document's lock.
 */
#include "ui/editors/GuiGauge.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/LayoutPaths.h"
#include "foundation/Log.h"
#include "foundation/Ring.h"
#include "foundation/StringUtils.h"
#include "foundation/TextRenderer.h"
#include "foundation/TextureRegistry.h"
#include "foundation/XmlHelpers.h"
#include "platform/MessageBox.h"
#include "ui/KivoUI.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

// A display name that is not listed serves as its own id, as "HSI" and "RWR" do. Ids are the
// section names in saved layouts, so changing one cuts existing layouts off from their gauge. The
// table is built at first use because the constructor already needs it.
const std::map<std::string, std::string>& gaugeIds() {
    static const std::map<std::string, std::string> ids = {
        {"Left MFD", "LEFT_MFD"},
        {"Right MFD", "RIGHT_MFD"},
        {"Third MFD", "THIRD_MFD"},
        {"ATD (fictional)", "ATD"},
        {"Standby ADI", "STANDBYADI"},
        {"Wet compass", "COMPASS"},
        {"Machmeter", "MACH"},
        {"Altimeter", "ALT"},
        {"Cabin pressure", "CABINPRESS"},
        {"Center pedestal blk 60 (fictional)", "CP60"},
        {"Kneeboard", "KNEEBOARD"},
        {"Epu fuel", "EPUFUEL"},
        {"Oil pressure", "OILPRESS"},
        {"Nozzle position", "NOZZLE"},
        {"Fuel quantity", "FUEL"},
        {"Fuel flow", "FUELFLOW"},
        {"Hydraulic pressure", "HYDPRESSA"},
        {"Speedbrake", "SPEEDBRAKE"},
        {"Landing gear", "LANDING_GEAR"},
        {"Clock", "CLOCK"},
        {"Trim pitch", "TRIMPITCH"},
        {"Trim roll", "TRIMROLL"},
        {"Trim yaw", "TRIMYAW"},
        {"Master caution", "MASTERCAUTION"},
        {"Marker beacon", "MARKERBEACON"},
        {"Left indexer", "LEFTINDEXER"},
        {"Right indexer", "RIGHTINDEXER"},
        {"Left eyebrow", "LEFTEYEBROW"},
        {"Right eyebrow", "RIGHTEYEBROW"},
        {"Caution panel", "CAUTION"},
        {"FLCS power test", "FLCSPWRTEST"},
        {"FLCS bit", "FLCSBIT"},
        {"ELEC panel", "ELEC"},
        {"EPU", "EPULIGHT"},
        {"EPAF-TWP", "EPAFTWP"},
        {"Leading edge flaps", "LEF"},
        {"Tailing edge flaps", "TEF"},
        {"VTOL exhaust angle", "VTOL"},
        {"Engine block", "ENGINE_BLOCK"},
        {"MPCD", "MPCD"},
        {"Server status", "ServerStatus"},
        {"Client status", "ClientStatus"},
    };
    return ids;
}

const sf::Color inLayoutColour(0, 0, 200, 255);
const sf::Color outOfLayoutColour(200, 0, 0, 255);
constexpr int rowStep = 30;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

void setCaptionColour(QCheckBox* box, sf::Color colour) {
    if (box) {
        box->setStyleSheet(QString("color: rgb(%1, %2, %3);").arg(colour.r).arg(colour.g).arg(colour.b));
    }
}

// The names of the layout's display windows in document order.
std::vector<std::string> layoutWindowNames() {
    // Held for the whole walk, since the elements belong to the document and would dangle if it
    // were cleared meanwhile. The names are copied out, so the caller needs no lock.
    const auto held = layoutDocument.lock();
    std::vector<std::string> names;
    const tinyxml2::XMLElement* windows = firstChildElement(&layoutDocument, "WINDOWS");
    for (const tinyxml2::XMLElement* window = firstChildElement(windows, "WINDOW"); window;
         window = window->NextSiblingElement("WINDOW")) {
        names.push_back(getChildText(window, "name"));
    }
    return names;
}

void fillWindows(QComboBox* combo) {
    combo->clear();
    for (const std::string& window : layoutWindowNames()) {
        combo->addItem(qs(window));
    }
}

// A layout value that the box's pattern refuses ("NULL" in a number box) leaves the box empty.
void setNumberBox(QLineEdit* box, const std::string& text, const char* pattern) {
    auto* validator = new QRegularExpressionValidator(QRegularExpression(pattern), box);
    // validate takes both arguments by non-const reference and may change them, hence the named
    // variables.
    QString value = qs(text);
    int at = 0;
    // A width of "12.5" does not match the unsigned pattern, so the box stays empty, and save asks
    // for a value before it updates the section.
    box->setText(validator->validate(value, at) == QValidator::Acceptable ? value : QString());
    box->setValidator(validator);
}

// All three patterns also match an empty text, so a box can be cleared while typing. For an
// existing section it is save that insists on a value.
constexpr const char* floatPattern = "[-+]?[0-9]*\\.?[0-9]*";
constexpr const char* unsignedPattern = "[0-9]*";
constexpr const char* signedPattern = "[-+]?[0-9]*";

// A missing combo box and one with nothing selected both give an empty text, which save treats as
// no window chosen when it updates a section.
std::string comboText(QComboBox* combo) {
    return combo && combo->currentIndex() >= 0 ? combo->currentText().toStdString() : std::string();
}

bool isChecked(const std::string& name) {
    auto* box = uiContext->get<QCheckBox>(name);
    return box && box->isChecked();
}

} // namespace

GuiGauge::GuiGauge(std::string displayName, std::string category)
    : name(std::move(displayName)), section(std::move(category)) {
    // Runs after the members are set and uses name, since displayName has been moved from. A
    // failed load is logged and construction goes on.
    if (!definition.load(getGaugeId())) {
        writeLog(LogGeneral, "Unable to load " + name + " xml file.");
    }
}

GuiGauge::~GuiGauge() = default;

void GuiGauge::setFloatBox(QLineEdit* box, const std::string& text) {
    setNumberBox(box, text, floatPattern);
}

void GuiGauge::setSignedBox(QLineEdit* box, const std::string& text) {
    setNumberBox(box, text, signedPattern);
}

std::string GuiGauge::gaugeIdOf(const std::string& displayName) {
    const auto found = gaugeIds().find(displayName);
    return found == gaugeIds().end() ? displayName : found->second;
}

std::string GuiGauge::getGaugeId() const {
    return gaugeIdOf(name);
}

const tinyxml2::XMLElement* GuiGauge::layoutType(const std::string& typeName) const {
    return definition.findType(typeName);
}

std::optional<sf::Vector2i> GuiGauge::defaultSizeOf(const tinyxml2::XMLElement* type) const {
    // The split part's size counts only while the section has split set to "true"; in the other
    // cases the type's own size is read.
    const tinyxml2::XMLElement* split = definition.splitPart(type);
    if (split && layoutDocument.getValue(getGaugeId(), "split") == "true") {
        return definition.readDefaultSize(split);
    }
    return definition.readDefaultSize(type);
}

// Lays the row out from y downwards and returns where the next gauge may start. From y = 0 with
// several types, the type is at 30, visibility at 60 and the position boxes at 90, which returns
// 140. A bezel box at 120 makes that 170.
int GuiGauge::buildEditor(QWidget* panel, int y) {
    KivoUI& ui = *uiContext;
    const std::string id = getGaugeId();
    const bool inLayout = layoutHasSection(id);
    const auto value = [&](const char* key) { return layoutDocument.getValue(id, key); };

    QCheckBox* gauge = ui.createCheckBox(panel, name, "chk" + id, inLayout, 0, y);
    setCaptionColour(gauge, inLayout ? inLayoutColour : outOfLayoutColour);

    int line = y + rowStep;
    const std::vector<std::string> types = definition.typeNames();
    // With a single type there is nothing to choose and no combo box is made. save looks the box
    // up, finds null and leaves the type alone.
    if (types.size() >= 2) {
        ui.createLabel(panel, "Type:", 40, line, "lbl" + id + "Type");
        QComboBox* combo = ui.createComboBox(panel, "combo" + id + "Types", 150, 90, line);
        for (const std::string& type : types) {
            combo->addItem(qs(type));
        }
        std::string chosen = value("type");
        // The stored type "analog" is shown as the entry "default". As save writes the shown
        // entry, the section holds "default" after the next save.
        if (id == "HSI" && chosen == "analog") {
            chosen = "default";
        }
        // A section without a type shows the first entry; a type the definition does not list
        // selects nothing, because findText returns -1.
        combo->setCurrentIndex(chosen == missingText ? 0 : combo->findText(qs(chosen)));
        // Connected after the index is set. Otherwise building the row would run onTypeSelected
        // and replace the stored width and height with the type's defaults. The connection ends
        // when signalContext is destroyed.
        QObject::connect(combo, &QComboBox::currentIndexChanged, &signalContext, [this, combo](int index) {
            if (index >= 0) {
                onTypeSelected(combo->itemText(index).toStdString());
            }
        });
        line += rowStep;
    }

    ui.createCheckBox(panel, "Visible", "chk" + id + "Visible", value("visible") == "true", 40, line);
    ui.createLabel(panel, "on window:", 140, line, "lbl" + id + "OnWindow");
    QComboBox* windows = ui.createComboBox(panel, "combo" + id, 150, 240, line);
    fillWindows(windows);
    // A window name that the layout no longer has selects nothing, and save then asks the user to
    // choose one.
    windows->setCurrentIndex(windows->findText(qs(value("window"))));

    line += rowStep;
    ui.createLabel(panel, "X:", 40, line, "lbl" + id + "X");
    setNumberBox(ui.createEditBox(panel, "", "posx", "txt" + id + "PosX", 60, 70, line), value("posx"),
                 floatPattern);
    ui.createLabel(panel, "Y:", 150, line, "lbl" + id + "Y");
    setNumberBox(ui.createEditBox(panel, "", "posy", "txt" + id + "PosY", 60, 175, line), value("posy"),
                 floatPattern);
    ui.createLabel(panel, "Width:", 270, line, "lbl" + id + "W");
    setNumberBox(ui.createEditBox(panel, "", "width", "txt" + id + "Width", 60, 330, line), value("width"),
                 unsignedPattern);
    ui.createLabel(panel, "Height:", 420, line, "lbl" + id + "H");
    setNumberBox(ui.createEditBox(panel, "", "height", "txt" + id + "Height", 60, 480, line), value("height"),
                 unsignedPattern);

    // Connected last for the same reason as the type list: enable resets the position, size and
    // window, which must not happen to values just read from the section.
    QObject::connect(gauge, &QCheckBox::toggled, &signalContext,
                     [this](bool checked) { onGaugeCheckToggled(checked); });

    // The box exists only for gauges whose entry names a bezel. For the others writeBezel removes
    // the key.
    if (ui.getGuiGaugeText(name, "bezel") != missingText) {
        line += rowStep;
        ui.createCheckBox(panel, "Show bezel", "chk" + id + "ShowBezel", value("bezel") == "true", 40, line);
    }

    // disable finds the widgets by name, so it has to wait until the whole row has been made.
    if (!inLayout) {
        disable();
    }
    return line + 50;
}

void GuiGauge::onGaugeCheckToggled(bool checked) {
    if (checked) {
        enable();
    } else {
        disable();
    }
}

void GuiGauge::onTypeSelected(const std::string& typeName) {
    typeChanged(typeName);
}

// Puts the row into the state of a newly added gauge: visible, on the first window, at 0, 0 and in
// its default size. Unchecking a gauge and checking it again therefore drops what was typed. The
// document is not touched until save.
void GuiGauge::enable() {
    KivoUI& ui = *uiContext;
    const std::string id = getGaugeId();
    setCaptionColour(ui.get<QCheckBox>("chk" + id), inLayoutColour);
    for (const char* part : {"lbl%Type", "combo%Types", "chk%Visible", "combo%", "txt%PosX", "txt%PosY",
                             "txt%Width", "txt%Height", "lbl%OnWindow", "lbl%X", "lbl%Y", "lbl%W", "lbl%H"}) {
        std::string widget = part;
        // Each listed pattern holds exactly one percent sign, which the id replaces: "txt%PosX"
        // becomes "txtFUELPosX" for the id FUEL.
        widget.replace(widget.find('%'), 1, id);
        ui.enableWidget(widget);
    }
    if (auto* windows = ui.get<QComboBox>("combo" + id)) {
        // Filled again from the layout, whose windows may have changed since the row was built.
        // Without any window the selection is -1.
        fillWindows(windows);
        windows->setCurrentIndex(windows->count() > 0 ? 0 : -1);
    }
    if (auto* visible = ui.get<QCheckBox>("chk" + id + "Visible")) {
        visible->setChecked(true);
    }
    ui.setEditText("txt" + id + "PosX", "0");
    ui.setEditText("txt" + id + "PosY", "0");
    // A definition without the type, or with a malformed size, leaves the size boxes as they are.
    if (const std::optional<sf::Vector2i> size = definition.readDefaultSize(layoutType())) {
        ui.setEditNumber("txt" + id + "Width", size->x);
        ui.setEditNumber("txt" + id + "Height", size->y);
    }
    // Kept out of the list above because it depends on the type. It is enabled first and disabled
    // again if the bezel belongs to a type other than the selected one, for instance a bezel for
    // "electronic" while "default" is chosen.
    ui.enableWidget("chk" + id + "ShowBezel");
    const std::string bezelType = ui.getGuiGaugeAttribute(name, "bezel", "type");
    if (bezelType != missingText && !bezelType.empty() &&
        comboText(ui.get<QComboBox>("combo" + id + "Types")) != bezelType) {
        ui.disableWidget("chk" + id + "ShowBezel");
    }
}

// Greys the row out but leaves its values, and does not touch the document; save removes the
// section. The gauge's own check box is not in the list, so the user can switch the gauge on
// again.
void GuiGauge::disable() {
    KivoUI& ui = *uiContext;
    const std::string id = getGaugeId();
    setCaptionColour(ui.get<QCheckBox>("chk" + id), outOfLayoutColour);
    for (const char* part :
         {"lbl%Type", "combo%Types", "chk%Visible", "combo%", "txt%PosX", "txt%PosY", "txt%Width",
          "txt%Height", "lbl%OnWindow", "lbl%X", "lbl%Y", "lbl%W", "lbl%H", "chk%ShowBezel"}) {
        std::string widget = part;
        widget.replace(widget.find('%'), 1, id);
        ui.disableWidget(widget);
    }
}

void GuiGauge::typeChanged(std::string typeName) {
    KivoUI& ui = *uiContext;
    const std::string id = getGaugeId();
    // Choosing a type replaces the typed width and height with that type's default. Without a
    // readable default size the boxes keep their text.
    if (const std::optional<sf::Vector2i> size = defaultSizeOf(layoutType(typeName))) {
        ui.setEditNumber("txt" + id + "Width", size->x);
        ui.setEditNumber("txt" + id + "Height", size->y);
    }
    if (id != "HSI") {
        return;
    }
    // On the HSI, "default" clears and locks the bezel box and "electronic" unlocks it. Another
    // type leaves the box as it is.
    if (typeName == "default") {
        if (auto* bezelBox = ui.get<QCheckBox>("chk" + id + "ShowBezel")) {
            bezelBox->setChecked(false);
        }
        ui.disableWidget("chk" + id + "ShowBezel");
    } else if (typeName == "electronic") {
        ui.enableWidget("chk" + id + "ShowBezel");
    }
}

namespace {

// The bezel key follows the entry's bezel: none without one, and with one that belongs to a type only while
// the section has that type.
void writeBezel(const std::string& displayName, const std::string& id) {
    const auto held = layoutDocument.lock();
    if (uiContext->getGuiGaugeText(displayName, "bezel") == missingText) {
        removeLayoutValue(id, "bezel");
        return;
    }
    const std::string bezelType = uiContext->getGuiGaugeAttribute(displayName, "bezel", "type");
    // The comparison uses the type stored in the section, not the one in the combo box, so save
    // has to write the type before it calls this function.
    if (bezelType.empty() || layoutDocument.getValue(id, "type") == bezelType) {
        setLayoutValue(id, "bezel", isChecked("chk" + id + "ShowBezel") ? "true" : "false");
    } else {
        removeLayoutValue(id, "bezel");
    }
}

} // namespace

// Writes the row into the section and returns true when the section was added or updated. False
// covers the rest: no row, a gauge switched off and removed, a value the user must still supply,
// or a section that has vanished.
bool GuiGauge::save() {
    KivoUI& ui = *uiContext;
    const std::string id = getGaugeId();
    auto* gauge = ui.get<QCheckBox>("chk" + id);
    if (!gauge) {
        // no row was built: nothing the user could have changed
        return false;
    }
    auto* types = ui.get<QComboBox>("combo" + id + "Types");
    // The widgets are read before the lock is taken, so it is held only while the document is
    // used.
    const std::string window = comboText(ui.get<QComboBox>("combo" + id));
    const std::string posx = ui.getEditText("txt" + id + "PosX");
    const std::string posy = ui.getEditText("txt" + id + "PosY");
    const std::string width = ui.getEditText("txt" + id + "Width");
    const std::string height = ui.getEditText("txt" + id + "Height");

    if (!gauge->isChecked()) {
        const auto held = layoutDocument.lock();
        removeLayoutSection(id);
        // HYDPRESSB is not among the listed ids. It is removed with its partner here, or it would
        // stay in the layout after the gauge was switched off.
        if (id == "HYDPRESSA") {
            removeLayoutSection("HYDPRESSB");
        }
        return false;
    }

    // A new section takes the boxes without the check for empty values. atoi cuts "12.5" to 12 and
    // reads an empty box as 0.
    if (!layoutHasSection(id)) {
        {
            const auto held = layoutDocument.lock();
            addLayoutGauge(id, std::atoi(posx.c_str()), std::atoi(posy.c_str()), std::atoi(width.c_str()),
                           std::atoi(height.c_str()), window);
            if (types) {
                setLayoutValue(id, "type", comboText(types));
            }
        }
        // Called after the block above, so the type it compares with is already in the section.
        writeBezel(name, id);
        return true;
    }

    // Every required value is checked before any is written, so a refused row leaves the section whole.
    const std::pair<const std::string*, const char*> required[] = {
        {&window, "Please select a WINDOW."},    {&posx, "Please insert an X position."},
        {&posy, "Please insert an Y position."}, {&width, "Please insert WIDTH."},
        {&height, "Please insert HEIGHT."},
    };
    // Stops at the first empty value, so the user gets one message per attempt. The message is
    // shown without the lock, which would otherwise be held until the user answers.
    for (const auto& [text, message] : required) {
        if (text->empty()) {
            showMessage(message, platform::MessageIconError);
            return false;
        }
    }
    {
        const auto held = layoutDocument.lock();
        // Tested again under the lock, since the section may have been removed after the first
        // test, which held no lock across the steps between.
        if (!layoutHasSection(id)) {
            return false;
        }
        if (types) {
            setLayoutValue(id, "type", comboText(types));
        }
        setExistingLayoutValue(id, "visible", isChecked("chk" + id + "Visible") ? "true" : "false");
        setExistingLayoutValue(id, "window", window);
        // The position is stored as typed, so "12.5" keeps its fraction here, whereas storePreview
        // writes whole numbers.
        setExistingLayoutValue(id, "posx", posx);
        setExistingLayoutValue(id, "posy", posy);
        setExistingLayoutValue(id, "width", width);
        setExistingLayoutValue(id, "height", height);
        // the digital form of a gauge is chosen by its type
        removeLayoutValue(id, "digital");
    }
    writeBezel(name, id);
    return true;
}

// Writes the preview back into its section. It returns false and changes nothing when no preview
// is loaded, when the preview belongs to another window or when the section is gone.
bool GuiGauge::storePreview(std::string windowName) {
    const std::string id = getGaugeId();
    const auto held = layoutDocument.lock();
    if (!preview || preview->window != windowName || !layoutHasSection(id)) {
        return false;
    }
    // The empty child name puts the attribute on the section element itself, where loadPreview
    // reads it.
    setLayoutAttribute(id, "", "zindex", std::to_string(preview->zIndex));
    setExistingLayoutValue(id, "visible", preview->visible ? "true" : "false");
    // The cast drops the fraction towards zero: 12.9 becomes 12 and -0.5 becomes 0. Loading the
    // preview again can therefore shift a gauge by less than one unit.
    setExistingLayoutValue(id, "width", std::to_string(static_cast<int>(preview->size.x)));
    setExistingLayoutValue(id, "height", std::to_string(static_cast<int>(preview->size.y)));
    setExistingLayoutValue(id, "posx", std::to_string(static_cast<int>(preview->position.x)));
    setExistingLayoutValue(id, "posy", std::to_string(static_cast<int>(preview->position.y)));
    return true;
}

namespace {

// "r,g,b" as the preview's background: each part's low eight bits, alpha 255; a list of fewer than three
// parts gives black.
sf::Color backColourOf(const std::string& text) {
    const std::vector<std::string> parts = split(text, ',');
    if (parts.size() < 3) {
        return sf::Color::Black;
    }
    const auto component = [&](std::size_t index) {
        // A part of 300 gives 44, since 300 - 256 = 44, and -1 gives 255. A part that is no number
        // counts as 0.
        return static_cast<sf::Uint8>(std::atoi(parts[index].c_str()) & 0xff);
    };
    return {component(0), component(1), component(2), 255};
}

// The display client draws behind the see-through windows of a gauge's face (counter drums, the attitude
// sphere), so a fully transparent area that the face encloses is part of the gauge: it becomes opaque black.
// Only what is reachable from the picture's edge through fully transparent pixels stays transparent.
void fillEnclosedTransparency(sf::Texture& picture) {
    const sf::Vector2u size = picture.getSize();
    // Besides saving work on an empty picture, this keeps size.x - 1 and size.y - 1 below from
    // wrapping round, as they are unsigned.
    if (size.x == 0 || size.y == 0) {
        return;
    }
    sf::Image image = picture.copyToImage();
    std::vector<bool> outside(std::size_t(size.x) * size.y, false);
    // An explicit stack instead of recursion, since a large transparent area could otherwise
    // exhaust the call stack.
    std::vector<sf::Vector2u> pending;
    const auto reach = [&](unsigned x, unsigned y) {
        // Widened before multiplying, so that the index cannot overflow unsigned int.
        const std::size_t at = std::size_t(y) * size.x + x;
        if (!outside[at] && image.getPixel(x, y).a == 0) {
            // Marked when pushed, not when popped, so a pixel enters the stack at most once and
            // the loop must end.
            outside[at] = true;
            pending.push_back({x, y});
        }
    };
    // The search starts from the four edges. In a 3 by 3 picture with an opaque border and a
    // transparent middle nothing is reached and the middle turns black. If the pixel above the
    // middle is transparent too, the search enters there and both stay transparent.
    for (unsigned x = 0; x < size.x; ++x) {
        reach(x, 0);
        reach(x, size.y - 1);
    }
    for (unsigned y = 0; y < size.y; ++y) {
        reach(0, y);
        reach(size.x - 1, y);
    }
    while (!pending.empty()) {
        const sf::Vector2u p = pending.back();
        pending.pop_back();
        // The coordinates are unsigned, so 0 - 1 would wrap round. Only the four direct neighbours
        // are tried, so a gap that is open across a corner alone does not let the search through.
        if (p.x > 0) {
            reach(p.x - 1, p.y);
        }
        if (p.x + 1 < size.x) {
            reach(p.x + 1, p.y);
        }
        if (p.y > 0) {
            reach(p.x, p.y - 1);
        }
        if (p.y + 1 < size.y) {
            reach(p.x, p.y + 1);
        }
    }
    bool changed = false;
    for (unsigned y = 0; y < size.y; ++y) {
        for (unsigned x = 0; x < size.x; ++x) {
            if (image.getPixel(x, y).a == 0 && !outside[std::size_t(y) * size.x + x]) {
                image.setPixel(x, y, sf::Color::Black);
                changed = true;
            }
        }
    }
    // The texture is uploaded again only if a pixel was filled.
    if (changed) {
        picture.update(image);
    }
}

} // namespace

// Fills a new GaugePreview and puts it in place at the very end. When the gauge has no section, or
// is on another window, false is returned and an earlier preview stays as it was.
bool GuiGauge::loadPreview(std::string windowName) {
    const std::string id = getGaugeId();
    KivoUI& ui = *uiContext;
    auto next = std::make_unique<GaugePreview>();
    {
        const auto held = layoutDocument.lock();
        if (!layoutHasSection(id) || layoutDocument.getValue(id, "window") != windowName) {
            return false;
        }
        next->window = windowName;
        next->visible = layoutDocument.getValue(id, "visible") == "true";
        next->position = {getLayoutFloat(id, "posx"), getLayoutFloat(id, "posy")};
        next->size = {getLayoutFloat(id, "width"), getLayoutFloat(id, "height")};
        next->digital = layoutDocument.getValue(id, "type") == "digital";
        const std::string z = getLayoutAttribute(id, "", "zindex");
        // A section without a zindex gets 999, the same value getZIndex gives without a preview.
        next->zIndex = z.empty() ? 999 : std::atoi(z.c_str());
    }
    // The picture is read from disk after the block has ended, so the document is not locked
    // during the loading.
    next->image = getEditorPicture();
    fillEnclosedTransparency(next->image);
    const std::string bezelPicture = ui.getGuiGaugeText(name, "bezel");
    // The bezel picture is loaded only if the section shows it. drawPreview tests the section
    // again and also needs a width above 0, so a bezel that failed to load is left out.
    if (bezelPicture != missingText && !bezelPicture.empty() &&
        layoutDocument.getValue(id, "bezel") == "true") {
        bezel.loadFromFile(TextureRegistry::picturePath("gauges/" + bezelPicture));
    }
    next->shape = ui.getGuiGaugeAttribute(name, "digital", "shape") == "arc" ? 1 : 0;
    const std::string text = ui.getGuiGaugeAttribute(name, "digital", "text");
    next->digitalText = text == missingText ? std::string() : text;
    const std::string back = ui.getGuiGaugeText(name, "back");
    if (back != missingText) {
        // The mode is 0 without a back, 1 for a back under the picture and 2 for "full", where
        // drawPreview fills the area and leaves the picture out.
        next->backMode = back == "full" ? 2 : 1;
        next->backColor = backColourOf(ui.getGuiGaugeAttribute(name, "back", "color"));
    }
    preview = std::move(next);
    return true;
}

void GuiGauge::releasePreview() {
    preview.reset();
}

sf::Texture GuiGauge::getEditorPicture() {
    const std::string id = getGaugeId();
    sf::Texture picture;
    // These two have no picture. The empty texture passes through fillEnclosedTransparency
    // unchanged.
    if (id == "ClientStatus" || id == "ServerStatus") {
        return picture;
    }
    const tinyxml2::XMLElement* type = layoutType();
    // Follows the same rule as defaultSizeOf, so the picture and the default size come from the
    // same part.
    if (const tinyxml2::XMLElement* split = definition.splitPart(type);
        split && layoutDocument.getValue(id, "split") == "true") {
        type = split;
    }
    std::optional<GaugeEditorPicture> editorPicture = definition.readEditorPicture(type);
    if (id == "RWR") {
        const std::string image = layoutDocument.getValue("RWR", "image");
        if (image != missingText && !image.empty()) {
            // read as the display client reads it: a file elsewhere whole, one of ours cut as the
            // definition's
            if (isAbsoluteLayoutPath(image)) {
                picture.loadFromFile(resolveLayoutPath(image));
                return picture;
            }
            // Lets a picture named in the layout be used even if the definition has none.
            if (!editorPicture) {
                editorPicture.emplace();
            }
            // Only the path is replaced. A cutting rectangle from the definition stays and is
            // applied to the layout's picture.
            editorPicture->path = image;
        }
    }
    if (!editorPicture || editorPicture->path == missingText) {
        return picture;
    }
    const std::string path = TextureRegistry::picturePath(editorPicture->path);
    // With coords just that rectangle of the file is loaded, otherwise the whole file. If loading
    // fails, the texture stays empty.
    if (editorPicture->coords) {
        picture.loadFromFile(path, *editorPicture->coords);
    } else {
        picture.loadFromFile(path);
    }
    return picture;
}

// All measures come from the width. At 200 the radius is 100, the middle box is 100 by 40 with its
// corner at (50, 80) from the position, and the lower box is 100 by 30 at (50, 140).
void GuiGauge::drawArcPlaceholder(sf::RenderTarget& target, float width, sf::Vector2f position) {
    const float radius = width / 2;
    sf::Ring ring(radius, 0.8f);
    ring.setSectorSize(0.7f);
    ring.setSectorOffset(0.65f);
    ring.setColor(sf::Color::Green);
    ring.setPosition(position);
    target.draw(ring);

    sf::RectangleShape middle({radius, 0.4f * radius});
    middle.setPosition(position + sf::Vector2f(radius, radius) - middle.getSize() / 2.f);
    middle.setOutlineThickness(2);
    middle.setOutlineColor({100, 100, 100, 255});
    middle.setFillColor({1, 1, 1, 210});
    target.draw(middle);

    sf::RectangleShape lower({radius, 0.3f * radius});
    lower.setPosition(position + sf::Vector2f(radius / 2, 1.4f * radius));
    lower.setOutlineThickness(2);
    lower.setOutlineColor({100, 100, 100, 255});
    lower.setFillColor({10, 10, 10, 255});
    target.draw(lower);
}

// Paints from back to front: the digital face, or the background, backdrop and picture, then the
// bezel and last the label. The order matters, since each layer may cover the one before it.
void GuiGauge::drawPreview(sf::RenderTarget& target, std::string windowName, bool withLabel) {
    if (!preview || preview->window != windowName || !preview->visible) {
        return;
    }
    const std::string id = getGaugeId();
    sf::RectangleShape r(preview->size);
    r.setPosition(preview->position);
    const sf::Vector2f w(preview->size);
    TextRenderer& text = TextRenderer::instance();

    if (preview->digital) {
        if (preview->shape == 0) {
            r.setFillColor({0, 60, 0, 255});
            r.setOutlineColor(sf::Color::White);
            // A negative thickness draws the outline inwards, so the box does not grow beyond the
            // gauge's size.
            r.setOutlineThickness(-1);
            target.draw(r);
        } else {
            drawArcPlaceholder(target, preview->size.x, preview->position);
        }
        if (!preview->digitalText.empty()) {
            text.setStyle(3, 0.9f * preview->size.y, sf::Color::Green);
            text.drawInBox(target, preview->digitalText, preview->position, preview->size);
        }
    } else {
        // A background from the gauge's entry comes first. The black ground for "Fuel flow"
        // applies only when the entry has none.
        if (preview->backMode != 0) {
            r.setFillColor(preview->backColor);
            target.draw(r);
        } else if (name == "Fuel flow") {
            if (layoutDocument.getValue(id, "type") == "A-type") {
                drawFilledCircle(target, getPosition() + getSize() / 2.f, 0.55f * getSize().x,
                                 sf::Color::Black, 0, sf::Color::Transparent);
            } else {
                r.setFillColor(sf::Color::Black);
                target.draw(r);
            }
        }
        const bool electronicBezel = id == "HSI" && layoutDocument.getValue(id, "bezel") == "true" &&
                                     layoutDocument.getValue(id, "type") == "electronic";
        if (electronicBezel) {
            // the display client's backdrop behind the electronic HSI's bezel, 24 and 10 of 1024 design units
            // up and left
            sf::RectangleShape backdrop(getSize() * 1.2f);
            // For a gauge of 512 by 512 the backdrop is 614.4 square and starts 12 to the left and
            // 5 above.
            backdrop.setPosition(getPosition() -
                                 sf::Vector2f(getSize().x * 24 / 1024, getSize().y * 10 / 1024));
            backdrop.setFillColor(sf::Color::Black);
            target.draw(backdrop);
        }
        if (preview->backMode != 2) {
            // The fill colour multiplies the texture, and r may still hold the background's
            // colour. White shows the picture in its own colours.
            r.setFillColor(sf::Color::White);
            // The second argument selects the whole picture, which is then stretched to the
            // gauge's size.
            r.setTexture(&preview->image, true);
            target.draw(r);
        }
    }

    if (layoutDocument.getValue(id, "bezel") == "true" && bezel.getSize().x > 0) {
        // Starts at the picture's own pixel size; each branch below sets a scale and an offset in
        // proportion to the gauge.
        sf::RectangleShape frame(sf::Vector2f(bezel.getSize()));
        frame.setTexture(&bezel);
        // Turned off when no branch knows where the frame belongs, so that it is not drawn
        // unscaled at the origin.
        bool drawn = true;
        if (id == "HSI" && layoutDocument.getValue(id, "type") == "electronic") {
            // 250 * 2.85 is 712.5, so a gauge 712.5 wide shows the frame at its own size and one
            // half as wide shows it at half size.
            frame.setScale(w.x / 250 / 2.85f, w.y / 250 / 2.85f);
            frame.setPosition(getPosition() - sf::Vector2f(w.x * 195 / 1024, w.y * 180 / 1024));
        } else if (name == "ATD (fictional)") {
            // where the display client puts it: 2510 and 425 of 2048 design units up and left
            frame.setScale(w.x / 250 * 0.6f, w.y / 250 * 0.6f);
            frame.setPosition(getPosition() - sf::Vector2f(w.x * 2510 / 2048, w.y * 425 / 2048));
        } else if (id == "MPCD") {
            // its glass is 436 design units square, laid at (73, 83) in the frame
            frame.setScale(w.x / 436, w.y / 436);
            frame.setPosition(getPosition() - sf::Vector2f(w.x * 73 / 436, w.y * 83 / 436));
        } else if (const std::optional<GaugeBezel> framed = definition.readBezel(layoutType())) {
            // a framed display: the frame's display area, at pos in design units, lies on the gauge
            const std::optional<sf::Vector2i> design = definition.readDefaultSize(layoutType());
            // With a design size of 400 and a gauge of 200 the scale is 0.5, and a display area at
            // 60 moves the frame by 30. Without a default size the frame keeps its own size.
            const sf::Vector2f scale =
                design ? sf::Vector2f(w.x / design->x, w.y / design->y) : sf::Vector2f(1, 1);
            frame.setScale(scale);
            frame.setPosition(getPosition() - sf::Vector2f(framed->pos.x * scale.x, framed->pos.y * scale.y));
        } else {
            drawn = false;
        }
        if (drawn) {
            target.draw(frame);
        }
    }

    if (withLabel) {
        text.setStyle(1, 16, sf::Color::Red);
        text.drawOutlinedInBox(target, name, preview->position, preview->size, sf::Color::White, 2);
    }
}

// Does not test visible, unlike drawPreview, so the outline of a hidden gauge can still be drawn.
void GuiGauge::drawSelection(sf::RenderTarget& target, std::string windowName) {
    if (!preview || preview->window != windowName) {
        return;
    }
    sf::RectangleShape r(preview->size);
    r.setPosition(preview->position);
    r.setFillColor(sf::Color::Transparent);
    r.setOutlineColor(sf::Color::Green);
    r.setOutlineThickness(1);
    target.draw(r);
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(1, 16, sf::Color::Green);
    // the numbers truncated, as the section stores them
    const auto pair = [](sf::Vector2f v) {
        return std::to_string(static_cast<int>(v.x)) + ", " + std::to_string(static_cast<int>(v.y));
    };
    // The position is written 20 above and the size 20 below the place where the same box would
    // put them, which keeps the two texts 40 apart.
    text.drawInBox(target, "(" + pair(preview->position) + ")", preview->position - sf::Vector2f(0, 20),
                   preview->size);
    text.drawInBox(target, "[" + pair(preview->size) + "]", preview->position + sf::Vector2f(0, 20),
                   preview->size);
}

bool GuiGauge::hitTest(sf::Vector2i pointer, std::string windowName) {
    if (!preview || preview->window != windowName) {
        return false;
    }
    const sf::Vector2f p(pointer);
    // Both edges count as inside: at position 10 with a width of 100, x values of 10 and 110 both
    // hit. Hidden gauges are hit as well.
    return p.x >= preview->position.x && p.x <= preview->position.x + preview->size.x &&
           p.y >= preview->position.y && p.y <= preview->position.y + preview->size.y;
}

// Needs a loaded preview, as do getSize, isVisible, getAngle and the setters below. Before
// loadPreview has succeeded, or after releasePreview, there is nothing to dereference.
sf::Vector2f GuiGauge::getPosition() {
    return preview->position;
}

sf::Vector2f GuiGauge::getSize() {
    return preview->size;
}

void GuiGauge::setPosition(float x, float y) {
    // Changes the preview alone; the section keeps its old position until storePreview runs.
    preview->position = {x, y};
}

void GuiGauge::setSize(float width, float height) {
    preview->size = {width, height};
}

bool GuiGauge::isVisible() {
    return preview->visible;
}

void GuiGauge::setVisible(bool visible) {
    preview->visible = visible;
}

bool GuiGauge::canRotate() {
    return false;
}

void GuiGauge::setAngle(float angle) {
    preview->angle = angle;
}

float GuiGauge::getAngle() {
    return preview->angle;
}

int GuiGauge::getZIndex() {
    // Usable without a preview, so gauges can be ordered before theirs are loaded.
    return preview ? preview->zIndex : 999;
}

void GuiGauge::setZIndex(int z) {
    preview->zIndex = z;
}

// Sorts the highest zindex first: 999 comes before 5. The comparison is strict, so equal gauges
// count as equivalent, which std::sort requires of its predicate.
bool zIndexGreater(GuiGauge* a, GuiGauge* b) {
    return a->getZIndex() > b->getZIndex();
}
