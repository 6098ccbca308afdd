/*
 * Builds the tab that edits the data server's settings and handles its two controls with logic of
 * their own, the Apply button and the hook check box. The constructor creates the widgets under
 * fixed names, and the static apply finds them again through uiContext by those names, so both
 * places must agree on them. Values go from config into the widgets at construction and return
 * through config::applyServerSettings once both numbers have passed numberIn. The public address
 * comes separately, through the callback given to httpGet.
 */
#include "ui/PanelServer.h"

#include "foundation/Log.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "runtime/KIVO_server.h"
#include "simlink/FalconInstall.h"
#include "ui/ConfigurationFile.h"
#include "ui/HttpQuery.h"
#include "ui/KivoUI.h"
#include "ui/UIWindow.h"

#include <SFML/Network/IpAddress.hpp>

#include <QCheckBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <utility>

namespace {

// The text when it is a dotted IPv4 address, after the blanks round it; invalidAddress otherwise. Parsed,
// never looked up: a host name in the answer must not start a name query on the GUI thread.
std::string addressIn(const std::string& body) {
    const QString text = QString::fromStdString(body).trimmed();
    const QHostAddress address(text);
    const bool dotted = address.protocol() == QAbstractSocket::IPv4Protocol && address.toString() == text;
    return dotted ? text.toStdString() : PanelServer::invalidAddress;
}

// The whole text as a number from 1 to highest; nullopt for anything else, an empty text included.
std::optional<int> numberIn(const std::string& text, int highest) {
    int value = 0;
    // from_chars skips no blanks and takes no plus sign, and end must reach the end of the text.
    // So "80a" is refused because parsing stops at the a, "70000" is refused against a highest of
    // 65535, and a number too large for int sets error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > highest) {
        return std::nullopt;
    }
    return value;
}

QPlainTextEdit* addressBox(QWidget* parent, const std::string& name, int y, const char* colour) {
    QPlainTextEdit* box = uiContext->createTextBox(parent, "", name, 140, y, 180, 30);
    box->setStyleSheet(
        QString("QPlainTextEdit { background-color: rgb(240, 240, 240); border: 0px; color: %1; }")
            .arg(colour));
    return box;
}

QLineEdit* numberBox(QWidget* parent, const std::string& text, const std::string& name, int width, int x,
                     int y) {
    QLineEdit* edit = uiContext->createEditBox(parent, text, "not set", name, width, x, y);
    // The validator only keeps other characters out while typing. An empty text and 0 still pass
    // it, so the range is checked by numberIn in apply.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    return edit;
}

// Moves box right of its caption when the caption's text, in the font it is drawn in, would run under it;
// returns the box's x.
int besideCaption(QWidget* box, const QLabel* caption) {
    // sizeHint is the width the text needs in its font. A caption at 20 that needs 130 ends at 156
    // with the gap of 6, so a box at 140 moves to 156 and one at 180 stays.
    const int captionEnd = caption->x() + caption->sizeHint().width() + 6;
    if (box->x() < captionEnd) {
        box->move(captionEnd, box->y());
    }
    return box->x();
}

std::string editText(const std::string& name) {
    // Without a UI the text is empty, which numberIn refuses, so apply then writes nothing.
    return uiContext ? uiContext->getEditText(name) : std::string();
}

bool checked(const std::string& name) {
    auto* box = uiContext ? uiContext->get<QCheckBox>(name) : nullptr;
    return box && box->isChecked();
}

} // namespace

PanelServer::PanelServer() {
    QWidget* panel = uiContext->getWidget("MAIN_PANEL");
    if (!panel) {
        return;
    }
    uiContext->removeWidget("MAIN_TABS");
    // Has to come before the first widget below is made, or it would clear that one too.
    uiContext->clearMainPanel();

    QLabel* localCaption = uiContext->createLabel(panel, "Local IP address:", 20, 20, "");
    QPlainTextEdit* localBox = addressBox(panel, "", 20, "rgb(0, 0, 200)");
    localBox->setPlainText(QString::fromStdString(sf::IpAddress::getLocalAddress().toString()));
    QLabel* publicCaption = uiContext->createLabel(panel, "Public IP address:", 20, 50, "");
    // QPointer turns null when the box is deleted, for instance by a change of tab while the
    // address query is still under way.
    QPointer<QPlainTextEdit> publicBox = addressBox(panel, "txtGlobalIpAddress", 50, "rgb(200, 0, 0)");
    // the two addresses stay one column
    const int addressX =
        std::max(besideCaption(localBox, localCaption), besideCaption(publicBox, publicCaption));
    // Each box may have been moved by a different amount. With 156 and 162 both end up at 162.
    localBox->move(addressX, localBox->y());
    publicBox->move(addressX, publicBox->y());
    QLabel* portCaption = uiContext->createLabel(panel, "Listening port:", 20, 100, "lblListeningPort");
    besideCaption(numberBox(panel, config::serverPortText(), "txtListeningPort", 80, 120, 100), portCaption);
    QLabel* refreshCaption = uiContext->createLabel(panel, "Extraction refresh rate:", 20, 130, "lblRefresh");
    besideCaption(numberBox(panel, config::serverRefreshRateText(), "txtRefresh", 50, 180, 130),
                  refreshCaption);
    QCheckBox* hook = uiContext->createCheckBox(panel, "Use Direct3D hook", "chkEnableTextureHook",
                                                config::serverTextureHook(), 20, 180);
    // Connected after the box has its stored state, so building the tab brings up no message. The
    // setChecked(false) further down does reach the handler, which ignores unchecking.
    QObject::connect(hook, &QCheckBox::toggled, &PanelServer::onTextureHookToggled);
    uiContext->createCheckBox(panel, "Key server", "chkEnableKeyServer", config::serverKeyServer(), 20, 210);
    QObject::connect(uiContext->createButton(panel, "Apply", "btnApply", 520, 480), &QPushButton::pressed,
                     &PanelServer::apply);

    if (config::clientRunServer()) {
        uiContext->createLabel(panel, " >>> Extraction data will come from client <<<", 160, 250, "")
            ->setStyleSheet("color: rgb(200, 0, 0);");
        // Changes the box, not the stored setting. The setting follows at the next Apply, which
        // reads the disabled box as unchecked.
        hook->setChecked(false);
        uiContext->disableWidget("chkEnableTextureHook");
    }

    if (KIVO_server::instance().isRunning()) {
        // Below the cover nothing may be reached, by pointer or by keyboard.
        for (QWidget* child : panel->findChildren<QWidget*>()) {
            child->setFocusPolicy(Qt::NoFocus);
        }
        // Created after the focus loop and raised above its siblings, so mouse presses land on it
        // and not on the widgets built before.
        QWidget* overlay = uiContext->createPanel(panel, "OVERLAY", 0, 0, panel->width(), panel->height());
        overlay->setStyleSheet("background-color: rgba(255, 255, 255, 90);");
        overlay->raise();
    }

    // The callback holds the guarded box and not the panel, so the panel may be deleted before the
    // answer comes. A status other than 200 shows invalidAddress.
    httpGet(config::publicAddressService(), publicAddressTimeout, [publicBox](int status, std::string body) {
        if (publicBox) {
            publicBox->setPlainText(
                QString::fromStdString(status == 200 ? addressIn(body) : std::string(invalidAddress)));
        }
    });
}

void PanelServer::registerServerTab() {
    // The creator runs each time the tab is selected, so text that was typed but not applied is
    // lost on a change of tab.
    registerPanel("Server", [] { return std::make_unique<PanelServer>(); });
}

void PanelServer::apply() {
    const std::string refreshRate = editText("txtRefresh");
    const std::string port = editText("txtListeningPort");
    // The port is tested first, so with both numbers wrong the user sees one message, about the
    // port.
    if (!numberIn(port, 65535)) {
        showMessage("The listening port must be a number from 1 to 65535.", platform::MessageIconWarning);
        return;
    }
    if (!numberIn(refreshRate, maxRefreshRate)) {
        showMessage("The extraction refresh rate must be a number from 1 to " +
                        std::to_string(maxRefreshRate) + ".",
                    platform::MessageIconWarning);
        return;
    }
    // what was typed stays in the boxes, so that Apply can be tried again
    if (!config::applyServerSettings(refreshRate, port, checked("chkEnableTextureHook"),
                                     checked("chkEnableKeyServer"))) {
        showMessage("Unable to save the configuration file " + config::filePath() + ".",
                    platform::MessageIconError);
    }
}

void PanelServer::onTextureHookToggled(bool checkedNow) {
    if (!checkedNow) {
        return;
    }
    // An empty result means the switch could not be read, which is told to the user. A switch that
    // was read as off needs no message.
    const std::optional<bool> exported = readFalconCfgSwitch("g_bExportRTTTextures");
    if (!exported) {
        showMessage("Error loading \"falcon bms.cfg\".", platform::MessageIconError);
        return;
    }
    if (*exported &&
        showMessage(
            "You have g_bExportRTTTextures set to 1 in falcon bms.cfg. This is not needed and it's better "
            "to turn it off with hook extraction.\n\nDo you want to edit \"falcon bms.cfg\"? ",
            platform::MessageYesNo | platform::MessageIconWarning) == platform::AnswerYes) {
        platform::openWithDesktop(falconPath("User\\Config\\falcon bms.cfg"));
    }
}
