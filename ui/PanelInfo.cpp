/*
 * Shows the credits page over an animated picture and, on request, asks a server for a newer
 * program version. The constructor empties the main panel, puts down a black canvas and lays
 * texts, links and logos out after it. update() then moves the animation on and draw() renders it
 * off screen and copies the frame into the canvas; both return at once unless the effect has
 * loaded. The update button starts an HTTP query, whose answer updateCheckMessage() turns into the
 * text shown.
 */
#include "ui/PanelInfo.h"

#include "foundation/ConfigFiles.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "ui/ConfigurationFile.h"
#include "ui/HttpQuery.h"
#include "ui/KivoUI.h"
#include "ui/UIWindow.h"

#include <QCursor>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace {

// The credit lines and the web addresses behind the links and logos.
struct Credits {
    const char* firstAuthor = "The KIVO64 developers";
    const char* maker = "KIVO64 project";
    const char* secondAuthor = "Cockpit builders of the KIVO64 forum";
    const char* firstTester = "The KIVO64 beta pilots";
    const char* secondTester = "Home cockpit testers";
    const char* artist = "Artists";
    const char* artistSite = "(https://kivo64.example.org/art)";
    const char* pedestalContributor = "Pedestal display:";
    const char* pedestalProgram = "Centre pedestal program";
    const char* pedestalThread = "https://kivo64.example.org/forum/pedestal";
    const char* photorealContributor = "F-18 pictures:";
    const char* photorealThread = "https://kivo64.example.org/forum/f18";
    const char* makerSite = "https://kivo64.example.org/";
    const char* simulatorSite = "https://www.falcon-bms.com/";
    const char* sfmlSite = "https://www.sfml-dev.org/";
    const char* qtSite = "https://www.qt.io/";
    const char* openglSite = "https://www.opengl.org/";
};

// Starts from the label's present font, so settings made before the call, such as the underline
// from link(), survive. A null colour leaves the style sheet alone. The size is adjusted last
// because it depends on the font.
void style(QLabel* label, int size, const char* colour, bool bold, bool italic = false) {
    QFont font = label->font();
    font.setPixelSize(size);
    font.setBold(bold);
    font.setItalic(italic);
    label->setFont(font);
    if (colour) {
        label->setStyleSheet(QString("color: %1;").arg(colour));
    }
    label->adjustSize();
}

QLabel* text(QWidget* panel, const std::string& words, int x, int y, int size = 15,
             const char* colour = nullptr, bool bold = false) {
    QLabel* label = uiContext->createLabel(panel, words, x, y, "");
    style(label, size, colour, bold);
    return label;
}

// A clickable label that opens address with the desktop's opener; the hand cursor shows over it.
void makeLink(KivoLabel* label, const std::string& address) {
    label->setCursor(Qt::PointingHandCursor);
    // The address is captured by value, as the click comes long after the caller's string is gone.
    QObject::connect(label, &KivoLabel::clicked, [address] { platform::openWithDesktop(address); });
}

void link(QWidget* panel, const std::string& words, int x, int y, const std::string& address, int size = 15) {
    KivoLabel* label = uiContext->createLabel(panel, words, x, y, "");
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    style(label, size, "rgb(0, 0, 200)", false);
    makeLink(label, address);
}

void logo(QWidget* panel, const std::string& file, int x, int y, const std::string& address) {
    KivoLabel* label = uiContext->createLabel(panel, "", x, y, "");
    const QPixmap picture(QString::fromStdString(programPath(file)));
    label->setPixmap(picture);
    // A picture that cannot be loaded shrinks the label to nothing, so no invisible area is left
    // to click.
    label->resize(picture.isNull() ? QSize(0, 0) : picture.size());
    makeLink(label, address);
}

// "1.2.3" or "1.2.3_4", blanks and a line end round it allowed.
bool isVersionText(const std::string& body) {
    // Up to nine digits a number, so each one fits a 32-bit int (999999999 is below 2147483647).
    // "1.2" or a page of HTML does not match.
    static const QRegularExpression version("^\\s*\\d{1,9}\\.\\d{1,9}\\.\\d{1,9}(_\\d{1,9})?\\s*$");
    return version.match(QString::fromStdString(body)).hasMatch();
}

} // namespace

// Failure texts begin with "Unable", and checkForUpdates() picks its icon by that word, so keep
// both in step. newer is cleared first, so that it is defined on the error returns too.
std::string updateCheckMessage(int status, const std::string& body, bool& newer) {
    newer = false;
    if (status != 200) {
        return "Unable to check for update: error " + std::to_string(status);
    }
    if (!isVersionText(body)) {
        return "Unable to check for update: the answer is not a version";
    }
    // Trimmed because isVersionText() lets blanks and a line end through: "1.2.3" with a line end
    // is compared as "1.2.3".
    newer = isNewerVersion(QString::fromStdString(body).trimmed().toStdString());
    return newer ? "A new version of KIVO is available for download!"
                 : "You have the lastest version of KIVO";
}

PanelInfo::PanelInfo() {
    QWidget* panel = uiContext->getWidget("MAIN_PANEL");
    if (!panel) {
        // Leaves clouds null, which update() and draw() test for.
        return;
    }
    uiContext->removeWidget("MAIN_TABS");
    uiContext->clearMainPanel();

    // Created before the other labels because Qt stacks later siblings above earlier ones; made
    // last, it would cover the credits.
    canvas = uiContext->createLabel(panel, "", 20, 20, "canvas");
    canvas->resize(600, 360);
    // Gives the texts a dark ground to stand on even when the animation cannot run.
    QImage black(600, 360, QImage::Format_RGB32);
    black.fill(Qt::black);
    canvas->setPixmap(QPixmap::fromImage(black));
    clouds = std::make_unique<Clouds>();
    // The effect is loaded only when shaders are available and the off-screen target could be
    // created, at the same 600 by 360 as the canvas.
    if (sf::Shader::isAvailable() && target.create(600, 360)) {
        clouds->loaded = clouds->onLoad({600.0f, 360.0f});
    }

    const Credits credits;
    text(panel, programTitle + " " + programVersion, 100, 50, 20, "rgb(200, 0, 0)", true);
    text(panel, "for Falcon BMS 4.33", 100, 80, 18, "rgb(200, 0, 0)");
    text(panel, "Written by:", 100, 120);
    text(panel, credits.firstAuthor, 140, 140, 15, nullptr, true);
    text(panel, credits.maker, 140, 160, 15, nullptr, true);
    text(panel, credits.secondAuthor, 140, 180, 15, nullptr, true);
    text(panel, "Beta testing:", 100, 210);
    text(panel, credits.firstTester, 140, 230, 15, nullptr, true);
    text(panel, credits.secondTester, 140, 250, 15, nullptr, true);
    text(panel, "Special thanks to:", 100, 280);
    text(panel, credits.artist, 140, 300, 15, nullptr, true);
    // The brackets belong to the text shown, not to the address: starting at 1 and taking two
    // characters less than the length, "(abc)" gives "abc".
    link(panel, credits.artistSite, 215, 300,
         std::string(credits.artistSite).substr(1, strlen(credits.artistSite) - 2));
    text(panel, credits.pedestalContributor, 140, 320, 15, nullptr, true);
    link(panel, credits.pedestalProgram, 310, 320, credits.pedestalThread);
    text(panel, credits.photorealContributor, 140, 340, 15, nullptr, true);
    link(panel, "F-18 photoreal work", 300, 340, credits.photorealThread);
    logo(panel, "images/sfml-logo.png", 520, 400, credits.sfmlSite);
    logo(panel, "images/qt-logo.png", 520, 430, credits.qtSite);
    logo(panel, "images/opengl-logo.png", 520, 455, credits.openglSite);
    link(panel, "Visit KIVO website!", 20, 400, credits.makerSite, 20);
    link(panel, "Visit BMS website", 20, 430, credits.simulatorSite, 20);
    QPushButton* check = uiContext->createButton(panel, "Check for updates", "btnCheckForUpdates", 300, 430);
    check->resize(200, 40);
    QObject::connect(check, &QPushButton::pressed, &PanelInfo::checkForUpdates);
}

PanelInfo::~PanelInfo() = default;

void PanelInfo::registerInfoTab() {
    registerPanel("Info", [] { return std::make_unique<PanelInfo>(); });
}

void PanelInfo::update(QWidget& window, float seconds) {
    if (!clouds || !clouds->loaded) {
        return;
    }
    const QPoint pointer = window.mapFromGlobal(QCursor::pos());
    // The pointer is passed as a fraction of the window: 200 in a window 800 wide gives 0.25.
    // Outside the window the values fall below 0 or reach 1 and more. The lower bound of 1
    // prevents a division by zero.
    clouds->onUpdate(seconds,
                     static_cast<float>(pointer.x()) / static_cast<float>(std::max(1, window.width())),
                     static_cast<float>(pointer.y()) / static_cast<float>(std::max(1, window.height())));
}

void PanelInfo::draw(QWidget& window) {
    (void)window;
    if (!clouds || !canvas || !clouds->loaded) {
        return;
    }
    target.clear(sf::Color::Black);
    target.draw(*clouds);
    // Finishes the frame; SFML needs this before the texture is read, or the picture may be
    // incomplete.
    target.display();
    const sf::Image frame = target.getTexture().copyToImage();
    // Only wraps the pixels of frame, which ends with this call, hence the copy on the next step.
    const QImage image(frame.getPixelsPtr(), static_cast<int>(frame.getSize().x),
                       static_cast<int>(frame.getSize().y), QImage::Format_RGBA8888);
    canvas->setPixmap(QPixmap::fromImage(image.copy()));
}

void PanelInfo::checkForUpdates() {
    // The callback captures nothing, so an answer that comes after the tab has been closed touches
    // no member of it.
    httpGet("http://" + config::updateHost() + latestVersionPath, updateTimeout,
            [](int status, std::string body) {
                bool newer = false;
                const std::string message = updateCheckMessage(status, body, newer);
                // Status 200 alone is not enough: an answer that is no version also arrives with
                // 200, and its "Unable" text gets the warning icon.
                showMessage(message, status == 200 && message.rfind("Unable", 0) != 0
                                         ? platform::MessageIconInformation
                                         : platform::MessageIconWarning);
                // newer is set only for a valid, later version, so a failed query does not open
                // the download page.
                if (newer) {
                    platform::openWithDesktop(config::downloadPage());
                }
            });
}
