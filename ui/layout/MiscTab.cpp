/*
 * Fills the tab with the option boxes and layout buttons and writes the settings back on Apply. No
 * widget pointers are kept: buildMiscTab creates the boxes under fixed names and applyMisc finds
 * them by the same names. The buttons reach the current panel's methods at the time of the press.
 */
#include "ui/layout/PanelClient.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Log.h"
#include "platform/MessageBox.h"
#include "runtime/GaugeButton.h"
#include "ui/ConfigurationFile.h"
#include "ui/KivoUI.h"
#include "ui/UIWindow.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// A box that is not found counts as unchecked, so a name that differs from the one in buildMiscTab
// would store false without a message.
bool isChecked(const char* name) {
    auto* box = uiContext->get<QCheckBox>(name);
    return box && box->isChecked();
}

std::string currentLayoutName() {
    const auto lock = layoutDocument.lock();
    return layoutFileName;
}

} // namespace

void PanelClient::buildMiscTab() {
    QWidget* panel = uiContext->getWidget("MAIN_PANEL");
    if (!panel) {
        return;
    }
    uiContext->createCheckBox(panel, "Smooth textures (better rendering quality)", "chkSmoothTextures",
                              config::smoothTextures(), 20, 40);
    uiContext->createCheckBox(panel, "Generate texture mipmaps (even better rendering quality)",
                              "chkMipmapTextures", config::mipmapTextures(), 20, 70);
    uiContext->createCheckBox(panel, "Use with a touch screen", "chkTouchScreen", config::useTouchScreen(),
                              20, 100);
    // With the panel as the connection's context, the handler is dropped when the panel is
    // destroyed.
    auto button = [panel](const char* text, const char* name, int x, int y, void (PanelClient::*handler)()) {
        QObject::connect(uiContext->createButton(panel, text, name, x, y), &QPushButton::pressed, panel,
                         [handler] {
                             if (auto* client = dynamic_cast<PanelClient*>(currentPanel)) {
                                 (client->*handler)();
                             }
                         });
    };
    button("Load layout", "btnLoadConfig", 20, 160, &PanelClient::openLoadLayoutChooser);
    uiContext->createLabel(panel, currentLayoutName(), 150, 160, "lblLayoutFile");
    button("Save layout", "btnSaveConfig", 20, 200, &PanelClient::openSaveLayoutChooser);
    button("Apply", "btnApply", 520, 480, &PanelClient::applyMisc);
}

void PanelClient::applyMisc() {
    const bool touch = isChecked("chkTouchScreen");
    // The layout name is written only after the options were, since || stops at the first failure.
    // One message covers both, and the touch setting below is taken over either way.
    if (!config::applyClientOptions(isChecked("chkSmoothTextures"), isChecked("chkMipmapTextures"), touch) ||
        !config::setClientLayout(currentLayoutName())) {
        showMessage("Could not save the configuration file " + config::filePath() + ".",
                    platform::MessageIconError);
    }
    // a running client's regions follow at once; the texture options wait for its next start
    useTouchScreen = touch;
}
