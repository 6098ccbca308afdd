/*
 * Builds the form that chooses where the client gets its data, from a network server or from the
 * local simulator, and stores the choice through config::applyClientSource. The two radio buttons
 * decide which other fields can be used: buildExtractionsTab sets the first state, and
 * onNetworkedChanged and onHookChanged keep it in step afterwards. applyExtractions reads the
 * widgets back by name, checks the numbers and hands everything over in one call.
 */
#include "ui/layout/PanelClient.h"

#include "foundation/Log.h"
#include "platform/MessageBox.h"
#include "simlink/FalconInstall.h"
#include "ui/ConfigurationFile.h"
#include "ui/KivoUI.h"
#include "ui/PanelServer.h"
#include "ui/UIWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include <charconv>

namespace {

const char* const serverWidgets[] = {"txtServerIP", "txtServerPort", "lblServerIp", "lblServerPort"};

// QAbstractButton covers both radio buttons and check boxes; a missing widget reads as unchecked.
bool isChecked(const char* name) {
    auto* box = uiContext->get<QAbstractButton>(name);
    return box && box->isChecked();
}

void setChecked(const char* name, bool checked) {
    if (auto* box = uiContext->get<QAbstractButton>(name)) {
        box->setChecked(checked);
    }
}

// The whole text as a number from 1 to highest.
bool isNumberUpTo(const std::string& text, int highest) {
    // from_chars takes no leading spaces or plus sign. "80a" fails because parsing stops before
    // the end of the text, "99999999999" because it overflows int, and "0" because it is below the
    // range.
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() && value >= 1 &&
           value <= highest;
}

bool hasSimulator() {
    return !falconFolder().empty();
}

} // namespace

void PanelClient::buildExtractionsTab() {
    QWidget* panel = uiContext->getWidget("MAIN_PANEL");
    if (!panel) {
        return;
    }
    auto digitsOnly = [](QLineEdit* box) {
        // The validator still lets through an empty text and numbers out of range, so
        // applyExtractions checks again. The box is its parent and deletes it.
        box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), box));
    };
    const std::string server = config::clientServer();
    // edit boxes stand 5 pixels above the y the factory is given
    uiContext->createLabel(panel, "Refresh rate:", 20, 40, "lblRefresh");
    digitsOnly(uiContext->createEditBox(panel, config::clientRefreshRateText(), "not set", "txtRefresh", 50,
                                        120, 40));
    auto* networked =
        uiContext->createRadioButton(panel, "Get data from network", "radNetworked", false, 20, 90);
    uiContext->createLabel(panel, "Server IP:", 70, 120, "lblServerIp");
    uiContext->createEditBox(panel, server == "local" ? "127.0.0.1" : server, "server ip", "txtServerIP", 130,
                             150, 120);
    uiContext->createLabel(panel, "Port:", 70, 150, "lblServerPort");
    digitsOnly(uiContext->createEditBox(panel, config::clientServerPortText(), "server port", "txtServerPort",
                                        80, 150, 150));
    uiContext->createCheckBox(panel, "Sync to server (may reduce tearing but could be less smooth)",
                              "chkSyncToServer", config::clientServerSync(), 70, 180);
    uiContext->createRadioButton(panel, "Get data from Falcon BMS", "radLocal", false, 20, 250);
    auto* hook = uiContext->createCheckBox(panel, "Use Direct3D hook", "chkHook", config::clientTextureHook(),
                                           70, 280);
    uiContext->createCheckBox(panel, "Also run server", "chkAlsoServer", config::clientRunServer(), 70, 310);
    // The page is built while this panel is being made, before it becomes the current one, and the steps
    // below run these handlers; the page's widgets go with the panel, so they may hold it.
    QObject::connect(uiContext->createButton(panel, "Apply", "btnApply", 520, 480), &QPushButton::pressed,
                     panel, [this] { applyExtractions(); });
    QObject::connect(networked, &QRadioButton::toggled, panel, [this](bool on) { onNetworkedChanged(on); });
    QObject::connect(hook, &QCheckBox::toggled, panel, [this](bool on) { onHookChanged(on); });

    if (server == "local") {
        // radNetworked was created unchecked, so it does not toggle here and onNetworkedChanged
        // does not run. The server fields are therefore switched off by hand.
        setChecked("radLocal", true);
        for (const char* widget : serverWidgets) {
            uiContext->disableWidget(widget);
        }
        uiContext->disableWidget("chkSyncToServer");
        uiContext->enableWidget("chkHook");
    } else {
        // This toggles radNetworked, so onNetworkedChanged also runs, disabling "Also run server"
        // and clearing the hook box.
        setChecked("radNetworked", true);
        for (const char* widget : serverWidgets) {
            uiContext->enableWidget(widget);
        }
        uiContext->disableWidget("chkHook");
    }
    // Without a simulator folder only the network source can be chosen, even if the configuration
    // says "local". Checking radNetworked then runs its handler, which makes the server fields
    // usable again.
    if (!hasSimulator()) {
        for (const char* widget : {"chkAlsoServer", "chkHook", "radLocal"}) {
            uiContext->disableWidget(widget);
        }
        setChecked("radNetworked", true);
    }
}

void PanelClient::onNetworkedChanged(bool networked) {
    for (const char* widget : serverWidgets) {
        networked ? uiContext->enableWidget(widget) : uiContext->disableWidget(widget);
    }
    networked ? uiContext->enableWidget("chkSyncToServer") : uiContext->disableWidget("chkSyncToServer");
    if (networked) {
        uiContext->disableWidget("chkAlsoServer");
        uiContext->disableWidget("chkHook");
        // If the box was checked, this runs onHookChanged(false).
        setChecked("chkHook", false);
    } else {
        uiContext->enableWidget("chkHook");
        if (hasSimulator()) {
            uiContext->enableWidget("chkAlsoServer");
        }
    }
}

void PanelClient::onHookChanged(bool on) {
    if (on) {
        // Turning the hook on is passed to the server panel. Turning it off matters only while the
        // local source is chosen, so the clearing done by a switch to the network has no further
        // effect.
        PanelServer::onTextureHookToggled(true);
    } else if (isChecked("radLocal")) {
        checkExportRttTextures(false);
    }
}

// Nothing is stored until the checks have passed; a refused number leaves the form as the user
// typed it.
void PanelClient::applyExtractions() {
    const bool networked = isChecked("radNetworked");
    config::ClientSource source;
    source.refreshRate = uiContext->getEditText("txtRefresh");
    source.textureHook = isChecked("chkHook");
    // buildExtractionsTab compares with this same word to choose the radio button.
    source.server = networked ? uiContext->getEditText("txtServerIP") : "local";
    source.port = uiContext->getEditText("txtServerPort");
    source.sync = isChecked("chkSyncToServer");
    // onNetworkedChanged disables the "Also run server" box but leaves its check mark, so the mark
    // must be ignored for a network source.
    source.runServer = !networked && isChecked("chkAlsoServer");
    if (!isNumberUpTo(source.refreshRate, PanelServer::maxRefreshRate)) {
        showMessage("The refresh rate must be a number from 1 to " +
                        std::to_string(PanelServer::maxRefreshRate) + ".",
                    platform::MessageIconWarning);
        return;
    }
    // The port is used with a network server, so a local choice is not refused because of it.
    if (networked && !isNumberUpTo(source.port, 65535)) {
        showMessage("The server port must be a number from 1 to 65535.", platform::MessageIconWarning);
        return;
    }
    if (!config::applyClientSource(source)) {
        showMessage("Could not save the configuration file " + config::filePath() + ".",
                    platform::MessageIconError);
    }
}
