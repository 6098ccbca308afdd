/*
 * Edits one gauge section of the layout document: the base class supplies the common rows, and
 * each override here calls the base first, then adds the CP60's own. Values travel from the layout
 * into widgets found by name, and go back to the layout only in save(); the mission picker changes
 * nothing but boxes. The preview takes a separate path, since it reads the bezel setting from the
 * layout and not from the checkbox. A bezel ticked but not yet saved therefore does not show.
 */
#include "ui/editors/GuiGaugeCP60.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Log.h"
#include "foundation/StringUtils.h"
#include "foundation/TextRenderer.h"
#include "foundation/TextureRegistry.h"
#include "foundation/XmlHelpers.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "simlink/CampaignFile.h"
#include "simlink/FalconInstall.h"
#include "ui/KivoUI.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace {

// enable() and disable() both walk this list, so a widget added in buildEditor must be added here
// too or it keeps its state when the gauge is switched. The names have to match those given in
// buildEditor letter for letter, including the labels' "Bulleye" beside the boxes' "Bullseye".
const char* const rowWidgets[] = {
    "lblCP60BulleyeX",     "txtCP60BullseyeX",    "lblCP60BulleyeY",         "txtCP60BullseyeY",
    "lblCP60Mission",      "txtCP60Mission",      "btnCP60ChooseMission",    "chkShowBezel",
    "lblCP60SetCallbacks", "chkCP60SaveLastPage", "chkCP60AutodetectMission"};

// Turns the marker for an absent value into an empty box. Without this the marker would stand in
// the mission box as text, and save() would write it back as if it were a path.
std::string shown(const std::string& value) {
    return value == missingText ? std::string() : value;
}

// A checkbox that is not found counts as not ticked, so save() then writes "false" for it.
bool ticked(const char* name) {
    auto* box = uiContext->get<QCheckBox>(name);
    return box && box->isChecked();
}

// Only the picker fills the mission box: it takes no typing, at full opacity.
void lockMissionBox() {
    // Disabling stops the user's input only; chooseMission can still set the text from code.
    if (auto* mission = uiContext->get<QLineEdit>("txtCP60Mission")) {
        mission->setEnabled(false);
    }
}

} // namespace

GuiGaugeCP60::GuiGaugeCP60(std::string displayName, std::string category)
    : GuiGauge(std::move(displayName), std::move(category)) {}

// Returns the y at which whatever follows this editor can start, 210 pixels below its first own
// row.
int GuiGaugeCP60::buildEditor(QWidget* panel, int y) {
    KivoUI& ui = *uiContext;
    const std::string id = getGaugeId();
    // The base rows come first because their end decides where these start; the row is pulled up
    // by 20 pixels from the y the base returns.
    const int row = GuiGauge::buildEditor(panel, y) - 20;
    const auto value = [&](const char* key) { return layoutDocument.getValue(id, key); };
    ui.createCheckBox(panel, "Show bezel", "chkShowBezel", value("bezel") == "true", 40, row);
    ui.createCheckBox(panel, "Save last page viewed", "chkCP60SaveLastPage", value("savelastpage") == "true",
                      40, row + 30);
    ui.createCheckBox(panel, "Try to automatically detect mission", "chkCP60AutodetectMission",
                      value("autodetectmission") == "true", 40, row + 60);
    ui.createLabel(panel, "Misison file:", 40, row + 100, "lblCP60Mission");
    ui.createEditBox(panel, shown(value("mission")), "not set", "txtCP60Mission", 350, 135, row + 100);
    QPushButton* choose = ui.createButton(panel, "...", "btnCP60ChooseMission", 505, row + 92);
    choose->resize(40, 30);
    // signalContext is the connection's context object, so Qt drops the connection when that
    // object is destroyed and the captured this is not called through it afterwards.
    QObject::connect(choose, &QPushButton::pressed, &signalContext, [this] { chooseMission(); });
    ui.createLabel(panel, "Bullseye X:", 40, row + 130, "lblCP60BulleyeX");
    // the bullseye is a signed map coordinate
    setSignedBox(ui.createEditBox(panel, "", "not set", "txtCP60BullseyeX", 80, 135, row + 130),
                 getLayoutAttribute(id, "bullseye", "posx"));
    ui.createLabel(panel, "Bullseye Y:", 230, row + 130, "lblCP60BulleyeY");
    setSignedBox(ui.createEditBox(panel, "", "not set", "txtCP60BullseyeY", 80, 305, row + 130),
                 getLayoutAttribute(id, "bullseye", "posy"));
    ui.createLabel(panel, ">>> Set callbacks in CALLBACKS tab <<<", 40, row + 160, "lblCP60SetCallbacks");
    // A gauge with a section in the layout starts editable, apart from the mission box; one
    // without starts with all its rows disabled until enable() is called.
    if (layoutHasSection(id)) {
        lockMissionBox();
    } else {
        disable();
    }
    return row + 210;
}

// Switches the gauge on. The order matters: base rows, then the rows of this editor, then the
// mission box locked again.
void GuiGaugeCP60::enable() {
    GuiGauge::enable();
    for (const char* widget : rowWidgets) {
        uiContext->enableWidget(widget);
    }
    // The loop has just enabled the mission box with the others, so the lock must come after it.
    lockMissionBox();
    // Remembering the last page has to be chosen anew each time the gauge is enabled; the other
    // two checkboxes keep their ticks here.
    if (auto* lastPage = uiContext->get<QCheckBox>("chkCP60SaveLastPage")) {
        lastPage->setChecked(false);
    }
}

void GuiGaugeCP60::disable() {
    GuiGauge::disable();
    for (const char* widget : rowWidgets) {
        uiContext->disableWidget(widget);
    }
}

// The base saves first and may refuse; in that case none of the CP60's own values are written.
bool GuiGaugeCP60::save() {
    if (!GuiGauge::save()) {
        return false;
    }
    KivoUI& ui = *uiContext;
    const std::string id = getGaugeId();
    // Held until the function returns, so that the writes below form one group for whoever else
    // takes this lock.
    const auto held = layoutDocument.lock();
    setLayoutValue(id, "bullseye", "");
    // The boxes are stored as text, just as they stand; an empty mission or bullseye box does not
    // stop the save.
    setLayoutValue(id, "mission", ui.getEditText("txtCP60Mission"));
    setLayoutValue(id, "bezel", ticked("chkShowBezel") ? "true" : "false");
    setLayoutAttribute(id, "bullseye", "posx", ui.getEditText("txtCP60BullseyeX"));
    setLayoutAttribute(id, "bullseye", "posy", ui.getEditText("txtCP60BullseyeY"));
    if (ticked("chkCP60SaveLastPage")) {
        setLayoutValue(id, "savelastpage", "true");
    } else {
        // Switching the option off also drops the remembered page, so that no old page is left
        // behind to be taken up when the option is switched on again.
        setLayoutValue(id, "savelastpage", "false");
        removeLayoutValue(id, "lastpage");
    }
    setLayoutValue(id, "autodetectmission", ticked("chkCP60AutodetectMission") ? "true" : "false");
    return true;
}

std::string GuiGaugeCP60::missionFolder() {
    const std::string theater = getCurrentTheater();
    if (theater.empty()) {
        return "";
    }
    // This theater keeps its campaigns in the simulator's main data folder, while the others have
    // an add-on folder named after them. A theater called "Alpha" gives Data\Add-On
    // Alpha\Campaign, with no Save folder at the end.
    if (theater == "Korea KTO") {
        return falconPath("Data\\Campaign\\Save");
    }
    // the registry's text becomes one folder name, never a path of its own
    if (!isPlainFileName(theater)) {
        writeLog(LogGeneral, "The simulator's theater name is not a plain folder name.");
        return "";
    }
    return falconPath("Data\\Add-On " + theater + "\\Campaign");
}

void GuiGaugeCP60::chooseMission() {
    const std::optional<std::string> chosen = platform::chooseExistingFile(
        "Locate mission file", "All mission files (*.cam *.tac *.trn)", missionFolder());
    // Cancelling the dialog leaves the boxes as they were.
    if (!chosen) {
        return;
    }
    KivoUI& ui = *uiContext;
    CampaignInfo campaign;
    // The file is read before any box changes. On failure all three boxes are emptied together, so
    // a bullseye from an earlier file never remains beside a mission it does not belong to.
    if (!readCampaignFile(*chosen, campaign)) {
        showMessage("Unable to read mission file", platform::MessageIconError);
        ui.setEditText("txtCP60Mission", "");
        ui.setEditText("txtCP60BullseyeX", "");
        ui.setEditText("txtCP60BullseyeY", "");
        return;
    }
    ui.setEditText("txtCP60Mission", *chosen);
    ui.setEditNumber("txtCP60BullseyeX", campaign.bullseyeX);
    ui.setEditNumber("txtCP60BullseyeY", campaign.bullseyeY);
}

bool GuiGaugeCP60::loadPreview(std::string windowName) {
    if (!GuiGauge::loadPreview(std::move(windowName))) {
        return false;
    }
    // The bezel picture is loaded only when the layout asks for it. A texture that was never
    // loaded has size 0, and drawPreview tests for that before drawing the frame.
    if (layoutDocument.getValue(getGaugeId(), "bezel") == "true") {
        pedestalBezel.loadFromFile(TextureRegistry::picturePath("gauges/cp60/cp60bezel.png"));
    }
    return true;
}

void GuiGaugeCP60::drawPreview(sf::RenderTarget& target, std::string windowName, bool withLabel) {
    // An editor is asked to draw for a window by name and draws nothing unless its preview belongs
    // to that window and is visible.
    if (!preview || preview->window != windowName || !preview->visible) {
        return;
    }
    const sf::Vector2f at = preview->position;
    const sf::Vector2f size = preview->size;
    sf::RectangleShape gauge(size);
    gauge.setPosition(at);
    gauge.setFillColor(sf::Color::White);
    gauge.setTexture(&preview->image, true);
    // the bezel lies behind the picture where the display client draws it: at the scale of the 528 x 760
    // display, its corner 45 design pixels left of and 54 above the display's
    if (layoutDocument.getValue(getGaugeId(), "bezel") == "true" && pedestalBezel.getSize().x > 0) {
        // Each axis has its own scale, so a stretched gauge stretches its bezel alike. A gauge of
        // 264 x 380 gives 0.5 on both axes, which puts the bezel's corner 22.5 pixels left of and
        // 27 above the gauge's.
        const sf::Vector2f scale(size.x / 528, size.y / 760);
        // The frame has the bezel picture's own pixel size and is brought to the gauge's scale by
        // setScale, so the picture's proportions need no further numbers here.
        sf::RectangleShape frame(sf::Vector2f(pedestalBezel.getSize()));
        frame.setScale(scale);
        frame.setPosition(at - sf::Vector2f(45 * scale.x, 54 * scale.y));
        frame.setTexture(&pedestalBezel, true);
        target.draw(frame);
    }
    // Drawn after the frame, so that the display's picture covers the part of the bezel behind it.
    target.draw(gauge);
    if (withLabel) {
        TextRenderer& text = TextRenderer::instance();
        text.setStyle(1, 16, sf::Color::Red);
        text.drawOutlinedInBox(target, name, at, size, sf::Color::White, 2);
    }
}
