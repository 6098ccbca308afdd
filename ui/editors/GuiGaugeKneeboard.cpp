/*
 * Adds two page paths and a reminder label below the base gauge's rows. The path boxes are the
 * only state between the layout document and the user: buildEditor fills them from the document,
 * chooseImage changes only them, and save copies their text back. Building, enabling and disabling
 * address the widgets by the names in the shared arrays. The second page's row depends on the
 * first page: choosing a ".dds" file blanks and disables it.
 */
#include "ui/editors/GuiGaugeKneeboard.h"

#include "foundation/ConfigDocument.h"
#include "foundation/LayoutPaths.h"
#include "foundation/XmlHelpers.h"
#include "platform/FileDialog.h"
#include "simlink/FalconInstall.h"
#include "ui/KivoUI.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace {

const char* const kneeboardSection = "KNEEBOARD";
// The order matters in both arrays: index 0 is the label, 1 the path box and 2 the button. The
// loops below treat the three alike, while the code that reads or writes a path uses index 1.
const char* const firstPage[] = {"lblKNEEBOARDImage", "txtKNEEBOARDImage", "btnKNEEBOARDChooseImage"};
const char* const secondPage[] = {"lblKNEEBOARDImage2", "txtKNEEBOARDImage2", "btnKNEEBOARDChooseImage2"};
const char* const reminder = "lblKNEEBOARDSetCallbacks";

// The path boxes take their paths from the dialogs: closed for typing, yet not dimmed.
void closeForInput(const char* name) {
    if (auto* box = uiContext->get<QLineEdit>(name)) {
        box->setReadOnly(true);
    }
}

// A missing key comes back as missingText. It becomes empty here so that the marker never shows up
// in a path box, and so that buildEditor can test the second path with empty().
std::string layoutText(const char* key) {
    const std::string text = layoutDocument.getValue(kneeboardSection, key);
    return text == missingText ? std::string() : text;
}

QPushButton* pageButton(QWidget* panel, const char* name, int x, int y) {
    QPushButton* button = uiContext->createButton(panel, "...", name, x, y);
    button->resize(40, 30);
    return button;
}

} // namespace

std::string GuiGaugeKneeboard::firstPageFolder() {
    if (!falconFolder().empty()) {
        return falconPath("Data");
    }
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

// The base returns the height for the next row, and each offset here counts from it. The last row
// sits at next + 40, and next + 90 is handed on to whatever follows.
int GuiGaugeKneeboard::buildEditor(QWidget* panel, int y) {
    const int next = GuiGauge::buildEditor(panel, y);
    KivoUI& ui = *uiContext;
    ui.createLabel(panel, "Image:", 40, next - 20, firstPage[0]);
    ui.createEditBox(panel, layoutText("image"), "not set", firstPage[1], 200, 135, next - 20);
    closeForInput(firstPage[1]);
    QObject::connect(pageButton(panel, firstPage[2], 365, next - 28), &QPushButton::pressed, &signalContext,
                     [this] { chooseImage(true); });
    ui.createLabel(panel, "Image2:", 40, next + 10, secondPage[0]);
    const std::string second = layoutText("image2");
    ui.createEditBox(panel, second, "not set", secondPage[1], 200, 135, next + 10);
    closeForInput(secondPage[1]);
    QObject::connect(pageButton(panel, secondPage[2], 365, next + 2), &QPushButton::pressed, &signalContext,
                     [this] { chooseImage(false); });
    ui.createLabel(panel, ">>> Set callbacks in CALLBACKS tab <<<", 40, next + 40, reminder);
    // This comes after the widgets are created, because disable() finds them by name.
    if (!layoutHasSection(kneeboardSection)) {
        disable();
    }
    // Without a second path its row starts disabled. enable() does not turn that row on;
    // chooseImage does, once a file that is not ".dds" is picked.
    if (second.empty()) {
        for (const char* widget : secondPage) {
            ui.disableWidget(widget);
        }
    }
    return next + 90;
}

void GuiGaugeKneeboard::chooseImage(bool first) {
    const std::optional<std::string> chosen =
        first ? platform::chooseExistingFile("Locate kneeboard image",
                                             "All images (*.dds *.png *.jpg *.bmp *.DDS *.PNG *.JPG *.BMP)",
                                             firstPageFolder())
              : platform::chooseExistingFile("Locate kneeboard image",
                                             "All images (*.png *.jpg *.bmp *.PNG *.JPG *.BMP)");
    if (!chosen) {
        return;
    }
    KivoUI& ui = *uiContext;
    // Only the box changes here. The layout keeps its old path until save() runs.
    ui.setEditText(first ? firstPage[1] : secondPage[1], layoutPathText(*chosen));
    if (chosen->ends_with(".dds")) {
        // one ".dds" file holds both pages
        ui.setEditText(secondPage[1], "");
        for (const char* widget : secondPage) {
            ui.disableWidget(widget);
        }
    } else {
        for (const char* widget : secondPage) {
            ui.enableWidget(widget);
        }
        if (auto* box = ui.get<QLineEdit>(secondPage[1])) {
            box->setReadOnly(false);
        }
    }
}

bool GuiGaugeKneeboard::save() {
    // When the base refuses to save, none of the kneeboard's own keys is written.
    if (!GuiGauge::save()) {
        return false;
    }
    const std::string image = uiContext->getEditText(firstPage[1]);
    const std::string image2 = uiContext->getEditText(secondPage[1]);
    // The box texts are read first, then the lock is held to the end of the function, so the three
    // keys are written under one lock.
    const auto held = layoutDocument.lock();
    setLayoutValue(kneeboardSection, "pagekeys", "");
    setLayoutValue(kneeboardSection, "image", image);
    setLayoutValue(kneeboardSection, "image2", image2);
    return true;
}

void GuiGaugeKneeboard::enable() {
    GuiGauge::enable();
    for (const char* widget : firstPage) {
        uiContext->enableWidget(widget);
    }
    // The read-only state is set again after enabling, so the path still comes from the dialog.
    closeForInput(firstPage[1]);
    uiContext->enableWidget(reminder);
}

void GuiGaugeKneeboard::disable() {
    GuiGauge::disable();
    for (const char* widget : firstPage) {
        uiContext->disableWidget(widget);
    }
    for (const char* widget : secondPage) {
        uiContext->disableWidget(widget);
    }
    uiContext->disableWidget(reminder);
}
