/*
 * Adds an optional background picture to the base gauge's rows. imagePath carries the path between
 * the layout and the widgets: buildEditor loads it, selectImage replaces it, and save writes it or
 * an empty text, depending on the check box. The label that shows the picture is separate from
 * that path and may show a placeholder instead.
 */
#include "ui/editors/GuiGaugeRWR.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/LayoutPaths.h"
#include "foundation/Log.h"
#include "foundation/XmlHelpers.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "ui/KivoUI.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

const char* const button = "btnSelectImage";
const char* const picture = "RWRImage";

std::string boxName(const std::string& id) {
    return "chk" + id + "Image";
}

// Returns false without touching the label when the label does not exist or the file gives no
// pixmap. selectImage relies on this to keep the old picture on screen.
bool showPicture(const std::string& file) {
    auto* shown = uiContext->get<QLabel>(picture);
    const QPixmap pixmap(QString::fromStdString(file));
    if (!shown || pixmap.isNull()) {
        return false;
    }
    shown->setPixmap(pixmap);
    return true;
}

void showPlaceholder() {
    showPicture(programPath("/images/fnf.png"));
}

} // namespace

int GuiGaugeRWR::buildEditor(QWidget* panel, int y) {
    const int next = GuiGauge::buildEditor(panel, y);
    const std::string id = getGaugeId();
    KivoUI& ui = *uiContext;
    const std::string image = layoutDocument.getValue(id, "image");
    // A missing key and an empty value both mean no picture; save() writes the empty value when
    // the box is not ticked.
    const bool set = image != missingText && !image.empty();

    QCheckBox* box = ui.createCheckBox(panel, "Background image", boxName(id), set, 40, next - 20);
    // Connected after the box has received its first state, so the handler does not run for that
    // state, at a time when the button and picture are not yet created.
    QObject::connect(box, &QCheckBox::toggled, &signalContext, [](bool checked) {
        if (checked) {
            uiContext->enableWidget(button);
            uiContext->enableWidget(picture);
        } else {
            uiContext->disableWidget(button);
            uiContext->disableWidget(picture);
        }
    });
    if (set) {
        imagePath = image;
    }
    QPushButton* choose = ui.createButton(panel, "Image", button, 80, next + 10);
    choose->resize(100, 20);
    QObject::connect(choose, &QPushButton::pressed, &signalContext, [this] { selectImage(); });

    QLabel* shown = ui.createLabel(panel, "", 190, next + 10, picture);
    shown->setScaledContents(true);
    shown->resize(100, 100);
    if (!set) {
        // A stored picture that fails to load is reported and replaced on screen only. imagePath
        // keeps the stored path, so saving with the box ticked writes it back.
        showPlaceholder();
    } else if (!showPicture(resolveLayoutPath(image))) {
        writeLog(LogGeneral, "Unable to load RWR image file.");
        showMessage("Unable to load RWR image: " + image, platform::MessageIconError);
        showPlaceholder();
    }
    if (!set) {
        ui.disableWidget(button);
        ui.disableWidget(picture);
    }
    if (!layoutHasSection(id)) {
        disable();
    }
    return next + 130;
}

void GuiGaugeRWR::selectImage() {
    const std::optional<std::string> chosen = platform::chooseExistingFile(
        "Locate RWR background image", "All images (*.png *.jpg *.bmp *.PNG *.JPG *.BMP)",
        programPath("/gauges"));
    if (!chosen) {
        return;
    }
    // the picture and the path stay as they were when the file is no picture
    if (!showPicture(*chosen)) {
        showMessage("Unable to load RWR image: " + *chosen, platform::MessageIconError);
        return;
    }
    // Reached only once the picture has been shown, so a newly chosen path has loaded as an image.
    imagePath = layoutPathText(*chosen);
}

bool GuiGaugeRWR::save() {
    if (!GuiGauge::save()) {
        return false;
    }
    const std::string id = getGaugeId();
    auto* box = uiContext->get<QCheckBox>(boxName(id));
    // Unticking the box saves an empty text but leaves imagePath alone, so ticking it again before
    // a later save brings the same picture back.
    const std::string image = box && box->isChecked() ? imagePath : std::string();
    const auto held = layoutDocument.lock();
    setLayoutValue(id, "image", image);
    return true;
}

void GuiGaugeRWR::enable() {
    GuiGauge::enable();
    KivoUI& ui = *uiContext;
    ui.enableWidget(boxName(getGaugeId()));
    // The choice follows the path. Without one, the button and picture stay off until the box is
    // ticked and its handler enables them.
    if (imagePath.empty()) {
        ui.disableWidget(button);
        ui.disableWidget(picture);
    } else {
        ui.enableWidget(button);
        ui.enableWidget(picture);
    }
}

void GuiGaugeRWR::disable() {
    GuiGauge::disable();
    KivoUI& ui = *uiContext;
    const std::string id = getGaugeId();
    ui.disableWidget(boxName(id));
    ui.disableWidget(button);
    ui.disableWidget(picture);
    // The tick is removed only when no picture was chosen. With a path it survives, so the gauge
    // can be switched off and on again without losing the choice.
    if (imagePath.empty()) {
        if (auto* box = ui.get<QCheckBox>(boxName(id))) {
            box->setChecked(false);
        }
    }
}
