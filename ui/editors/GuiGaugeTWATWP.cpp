/*
 * Edits a lamp panel either as one picture or as separately placed lights. The gauge id and the
 * layout's type decide the captions, the number of lights and the picture cells. In the panel, the
 * "Split" box switches the rows through splitOn and splitOff, and save hands the used rows to
 * saveSplit. In the overlay, loadPreview turns the stored places into parts, the base class moves
 * them, and storePreview writes them back.
 */
#include "ui/editors/GuiGaugeTWATWP.h"

#include "foundation/ConfigDocument.h"
#include "foundation/XmlHelpers.h"
#include "panels/SplitLampCells.h"
#include "ui/KivoUI.h"

#include <QCheckBox>

#include <cstdlib>
#include <utility>

namespace {

// Each caption list has six entries because buildEditor reads six for every variant. The two empty
// ones belong to rows that are then hidden.
const char* const twaCaptions[] = {"Search", "ACT/PWR", "Altitude", "Power", "", ""};
const char* const twaMluCaptions[] = {"GNDTEST", "MAN", "Code", "Data", "Rear", "RWR"};
const char* const twpCaptions[] = {"Handoff", "Launch", "Mode", "Naval", "Sys test", "Tgt sep"};
const char* const twpMluCaptions[] = {"Exp", "Cro", "Prio", "Flare", "Mode", "EDS"};

// Lights count from 1 and parts from 0, so parts[0] belongs to "light1".
std::string element(int n) {
    return "light" + std::to_string(n);
}

// The five widgets of a row: the caption with an empty role, two axis labels and two position
// boxes.
const char* const rowRoles[] = {"", "X", "PosX", "Y", "PosY"};

} // namespace

GuiGaugeTWATWP::GuiGaugeTWATWP(std::string displayName, std::string category)
    : GuiGaugeParts(std::move(displayName), std::move(category)) {}

bool GuiGaugeTWATWP::isTwa() const {
    return getGaugeId() == "TWA";
}

bool GuiGaugeTWATWP::isMlu() const {
    return layoutDocument.getValue(getGaugeId(), "type") == "mlu";
}

int GuiGaugeTWATWP::countOfLights() const {
    return isTwa() && !isMlu() ? 4 : 6;
}

// The role's first letter picks the prefix. For TWA, widget(3, "PosX") gives "txtTWA3PosX" and
// widget(3, "") gives "lblTWA3", as an empty role starts with the terminating zero.
std::string GuiGaugeTWATWP::widget(int n, const char* role) const {
    const std::string prefix = role[0] == 'P' ? "txt" : "lbl";
    return prefix + getGaugeId() + std::to_string(n) + role;
}

int GuiGaugeTWATWP::buildEditor(QWidget* panel, int y) {
    KivoUI& ui = *uiContext;
    const std::string id = getGaugeId();
    const int row = GuiGauge::buildEditor(panel, y) - 20;
    const bool split = layoutDocument.getValue(id, "split") == "true";
    QCheckBox* splitBox = ui.createCheckBox(panel, "Split", "chk" + id + "Split", split, 40, row);
    QObject::connect(splitBox, &QCheckBox::toggled, &signalContext,
                     [this](bool checked) { splitChanged(checked); });
    // Must be set before splitOn() runs, which divides by half of this count.
    lightCount = countOfLights();
    const bool mlu = isMlu();
    const char* const* captions =
        isTwa() ? (mlu ? twaMluCaptions : twaCaptions) : (mlu ? twpMluCaptions : twpCaptions);
    // All six rows are created and the surplus ones hidden, so the loops over rowCount elsewhere
    // find every widget.
    for (int n = 1; n <= rowCount; ++n) {
        const int line = row + 30 * n;
        ui.createLabel(panel, std::string(captions[n - 1]) + " ->", 40, line, widget(n, ""));
        ui.createLabel(panel, "X:", 150, line, widget(n, "X"));
        QLineEdit* x = ui.createEditBox(panel, "", "posx", widget(n, "PosX"), 60, 180, line);
        ui.createLabel(panel, "Y:", 260, line, widget(n, "Y"));
        QLineEdit* y2 = ui.createEditBox(panel, "", "posy", widget(n, "PosY"), 60, 285, line);
        setFloatBox(x, getLayoutAttribute(id, element(n), "posx"));
        setFloatBox(y2, getLayoutAttribute(id, element(n), "posy"));
        if (n > lightCount) {
            for (const char* role : rowRoles) {
                ui.getWidget(widget(n, role))->hide();
            }
        }
    }
    // Passing false keeps the width and height the base has just loaded; true would replace them
    // with the default size.
    if (!split) {
        splitOff(false);
    }
    if (!layoutHasSection(id)) {
        disable();
    }
    return row + 230;
}

void GuiGaugeTWATWP::splitChanged(bool checked) {
    if (checked) {
        splitOn();
    } else {
        splitOff(true);
    }
}

void GuiGaugeTWATWP::splitOff(bool resetSize) {
    KivoUI& ui = *uiContext;
    if (resetSize) {
        setDefaultSize(false);
    }
    for (int n = 1; n <= rowCount; ++n) {
        for (const char* role : rowRoles) {
            ui.disableWidget(widget(n, role));
        }
    }
}

void GuiGaugeTWATWP::splitOn() {
    KivoUI& ui = *uiContext;
    const std::string id = getGaugeId();
    // Comes first, because the grid steps by the width and height read back from the boxes. When
    // no default size is found, the texts already there are used.
    setDefaultSize(true);
    const int width = std::atoi(ui.getEditText("txt" + id + "Width").c_str());
    const int height = std::atoi(ui.getEditText("txt" + id + "Height").c_str());
    // Four lights make two columns and six make three, in two rows. With six lights of 40 by 30,
    // light 5 gets x = 40 * (4 % 3) = 40 and y = 30 * (4 / 3) = 30.
    const int columns = lightCount / 2;
    for (int n = 1; n <= rowCount; ++n) {
        for (const char* role : rowRoles) {
            ui.enableWidget(widget(n, role));
        }
        // a grid of one-light cells from the window's corner
        if (ui.getEditText(widget(n, "PosX")).empty()) {
            ui.setEditNumber(widget(n, "PosX"), width * ((n - 1) % columns));
        }
        if (ui.getEditText(widget(n, "PosY")).empty()) {
            ui.setEditNumber(widget(n, "PosY"), height * ((n - 1) / columns));
        }
    }
}

void GuiGaugeTWATWP::enable() {
    GuiGauge::enable();
    const std::string id = getGaugeId();
    uiContext->enableWidget("chk" + id + "Split");
    // The rows return to the state the "Split" box shows, which disable() does not change. Either
    // way the size boxes take the default size for that state.
    if (ticked("chk" + id + "Split")) {
        splitOn();
    } else {
        splitOff(true);
    }
}

void GuiGaugeTWATWP::disable() {
    GuiGauge::disable();
    uiContext->disableWidget("chk" + getGaugeId() + "Split");
    splitOff(true);
}

bool GuiGaugeTWATWP::save() {
    std::vector<SplitRow> rows;
    // Stops at lightCount, so the hidden rows are neither checked for empty boxes nor written.
    for (int n = 1; n <= lightCount; ++n) {
        rows.push_back({element(n), widget(n, "PosX"), widget(n, "PosY")});
    }
    return saveSplit(rows);
}

bool GuiGaugeTWATWP::loadPreview(std::string windowName) {
    const std::string id = getGaugeId();
    splitPreview = layoutDocument.getValue(id, "split") == "true";
    lightCount = countOfLights();
    if (!GuiGauge::loadPreview(std::move(windowName))) {
        return false;
    }
    std::vector<sf::Vector2f> lights;
    for (int n = 1; n <= lightCount; ++n) {
        lights.push_back({getLayoutAttributeFloat(id, element(n), "posx"),
                          getLayoutAttributeFloat(id, element(n), "posy")});
    }
    // The places are passed in both cases, but with kind None the base class treats the panel as
    // one piece and ignores them.
    setParts(splitPreview ? Parts::Only : Parts::None, std::move(lights));
    // An unsplit panel drops any atlas from an earlier load, since it is drawn from the preview's
    // own image.
    atlas = splitPreview ? loadSplitAtlas(true) : sf::Texture();
    return true;
}

void GuiGaugeTWATWP::drawPreview(sf::RenderTarget& target, std::string windowName, bool withLabel) {
    if (!preview || preview->window != windowName || !preview->visible) {
        return;
    }
    if (!splitPreview) {
        drawPart(target, preview->image, nullptr, preview->position, withLabel, name);
        return;
    }
    const bool twa = isTwa();
    const bool mlu = isMlu();
    for (std::size_t index = 0; index < parts.size(); ++index) {
        // The part's index picks its cell, and the panel and type pick the cell table.
        const sf::IntRect cell =
            twa ? twaLightDark(static_cast<int>(index), mlu) : twpLightDark(static_cast<int>(index), mlu);
        drawPart(target, atlas, &cell, parts[index], withLabel, name);
    }
}

bool GuiGaugeTWATWP::storePreview(std::string windowName) {
    if (!GuiGauge::storePreview(std::move(windowName))) {
        return false;
    }
    // Uses the split state read by loadPreview. The names are built in the order of parts, as
    // storePartPlaces pairs them by index.
    if (splitPreview) {
        std::vector<std::string> elements;
        for (int n = 1; n <= lightCount; ++n) {
            elements.push_back(element(n));
        }
        storePartPlaces(getGaugeId(), elements);
    }
    return true;
}
