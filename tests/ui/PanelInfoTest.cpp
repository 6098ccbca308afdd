/*
 * Checks the Info tab: the wording of the update check, the request behind it, and the animated
 * clouds. Version answers are tested directly through updateCheckMessage(), then again through the
 * button, with a local HttpTestServer as the update host and a script in place of the browser
 * launcher. The fixture copies the real shader and noise picture into a temporary program folder
 * and loads a configuration naming that server; open() then builds the panel from them, so files
 * have to be removed or replaced before it. Rendering is judged by reading back pixels.
 */
#include "HttpTestServer.h"
#include "UiTestApp.h"

#include "RenderBench.h"
#include "TempFolder.h"
#include "tests/simlink/SimFixture.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "ui/Clouds.h"
#include "ui/HttpQuery.h"
#include "ui/KivoUI.h"
#include "ui/PanelInfo.h"
#include "ui/UIWindow.h"

#include <SFML/Graphics/RenderTexture.hpp>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Returns an empty string when the file cannot be opened, so a search in a log that was never
// written simply finds nothing.
std::string readFile(const std::string& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(UpdateCheck, TellsWhatTheHostsAnswerMeans) {
    // The rows take 1.2.1 as the running version. A suffix counts as later, so 1.2.1_3 is newer,
    // but the leading numbers decide first, so 0.9.99_9 is not. A trailing line end is accepted; a
    // missing part, a negative one, or one too large for a 32-bit integer makes the answer no
    // version at all.
    const struct {
        int status;
        const char* body;
        const char* message;
        bool newer;
    } cases[] = {
        {200, "1.2.2", "A new version of KIVO is available for download!", true},
        {200, "1.2.2\r\n", "A new version of KIVO is available for download!", true},
        {200, "1.2.1_3", "A new version of KIVO is available for download!", true},
        {200, "2.0.0", "A new version of KIVO is available for download!", true},
        {200, "1.2.1", "You have the lastest version of KIVO", false},
        {200, "1.1.9", "You have the lastest version of KIVO", false},
        {200, "0.9.99_9", "You have the lastest version of KIVO", false},
        {404, "", "Unable to check for update: error 404", false},
        {httpConnectionFailed, "", "Unable to check for update: error 1001", false},
        {200, "", "Unable to check for update: the answer is not a version", false},
        {200, "1.2", "Unable to check for update: the answer is not a version", false},
        {200, "<html>1.2.2</html>", "Unable to check for update: the answer is not a version", false},
        {200, "1.2.99999999999", "Unable to check for update: the answer is not a version", false},
        {200, "1.-2.3", "Unable to check for update: the answer is not a version", false},
    };
    for (const auto& entry : cases) {
        // Starts as the opposite of what is expected, so the check fails if the function leaves
        // the flag untouched.
        bool newer = !entry.newer;
        EXPECT_EQ(updateCheckMessage(entry.status, entry.body, newer), entry.message) << entry.body;
        EXPECT_EQ(newer, entry.newer) << entry.body;
    }
}

TEST(UpdateCheck, ASilentHostTimesOut) {
    uiTestApp();
    HttpTestServer host;
    host.beSilent();
    // 0 means that no answer has come yet. The callback sets it from the event loop, which
    // processUntil() keeps running.
    int status = 0;
    httpGet(host.url("/x"), 200, [&status](int answer, std::string) { status = answer; });
    EXPECT_TRUE(processUntil([&] { return status != 0; }));
    EXPECT_EQ(status, httpConnectionFailed);
}

class InfoTab : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ensureDisplay());
        uiTestApp();
        PanelInfo::registerInfoTab();
    }

    // The shader and picture have to be in the program folder before the panel is built. The
    // update host is the local server, so the button's request stays on this machine.
    void SetUp() override {
        fs::create_directories(folder.file("shaders"));
        fs::create_directories(folder.file("images"));
        for (const char* file : {"shaders/clouds.frag", "images/noise.png"}) {
            fs::copy_file(std::string(KIVO_PROGRAM_DIR) + "/" + file, folder.file(file));
        }
        folder.write("conf/KIVO64.xml", "<APPS><UI><web updatehost=\"" + host.host() +
                                            "\" downloadpage=\"http://download.test/page\"/></UI></APPS>");
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
    }

    // The panel goes before the context and the window it was built in. The server is a member and
    // outlives them all.
    void TearDown() override {
        deleteCurrentPanel();
        uiContext.reset();
        window.reset();
        configDocument.clear();
    }

    void open() {
        window = std::make_unique<QWidget>();
        window->resize(640, 550);
        uiContext = std::make_shared<KivoUI>(window.get());
        uiContext->createPanel(window.get(), "MAIN_PANEL", 0, 22, 640, 528);
        onTabSelected("Info");
        ASSERT_NE(dynamic_cast<PanelInfo*>(currentPanel), nullptr);
        window->show();
        QCoreApplication::processEvents();
    }

    // Advances the panel by hand and returns what the canvas label then holds, so the picture
    // depends on the time passed in and not on a timer. It needs a panel from open().
    QImage canvasAfter(float seconds) {
        currentPanel->update(*window, seconds);
        currentPanel->draw(*window);
        return uiContext->get<QLabel>("canvas")->pixmap().toImage();
    }

    TempProgramFolder folder;
    FixturePrefix prefix{""};
    HttpTestServer host;
    std::unique_ptr<QWidget> window;
};

// Looks at every fourth pixel in both directions and ignores alpha. The 600 x 360 canvas gives 150
// x 90 = 13500 samples, so the 5000 asked for below is a little over a third of them.
int nonBlackPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            count += (image.pixel(x, y) & 0xffffff) != 0;
        }
    }
    return count;
}

TEST_F(InfoTab, DrawsDriftingCloudsBehindTheCredits) {
    open();
    auto* canvas = uiContext->get<QLabel>("canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->geometry(), QRect(20, 20, 600, 360));
    EXPECT_EQ(uiContext->getWidget("MAIN_PANEL")->children().first(), canvas) << "under every other widget";
    const QImage first = canvasAfter(1.0f);
    const QImage later = canvasAfter(9.0f);
    EXPECT_GT(nonBlackPixels(first), 5000);
    EXPECT_NE(first, later) << "the clouds move with time";
}

TEST_F(InfoTab, WithoutItsShaderTheCanvasStaysBlack) {
    // Removed before open(), since the panel loads its shader from the program folder. The tab
    // must still open and draw without it.
    fs::remove(folder.file("shaders/clouds.frag"));
    open();
    EXPECT_EQ(nonBlackPixels(canvasAfter(1.0f)), 0);
    EXPECT_NE(readFile(logFilePath(LogGeneral)).find("Unable to load cloud shader."), std::string::npos);
}

TEST_F(InfoTab, CheckForUpdatesAsksTheHostAndOpensTheDownloadPageForANewerVersion) {
    // A script named xdg-open, placed first in PATH, records the address it is given instead of
    // starting a browser. It appends, so a second opening would add a line and not hide behind the
    // first.
    prefix.write("bin/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + prefix.file("opened.txt") + "'\n");
    fs::permissions(prefix.file("bin/xdg-open"), fs::perms::owner_all);
    ScopedEnv path("PATH", prefix.file("bin") + ":" + std::getenv("PATH"));
    open();
    // The style separates the outcomes: 64 when the host's answer could be read as a version,
    // newer or not, and 48 when the check failed.
    const struct {
        int status;
        const char* body;
        const char* message;
        int style;
        bool opens;
    } cases[] = {
        {200, "1.2.2", "A new version of KIVO is available for download!", 64, true},
        {200, "1.2.1", "You have the lastest version of KIVO", 64, false},
        {404, "", "Unable to check for update: error 404", 48, false},
        {200, "nonsense", "Unable to check for update: the answer is not a version", 48, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.message);
        // Clears the record of the previous case, so that the file can only come from this click.
        fs::remove(prefix.file("opened.txt"));
        host.answer(entry.status, entry.body);
        MessageRecorder boxes;
        QTest::mouseClick(uiContext->getWidget("btnCheckForUpdates"), Qt::LeftButton);
        // The click only sends the request; the message box follows once the answer has passed
        // through the event loop.
        ASSERT_TRUE(processUntil([&] { return !boxes.boxes().empty(); }));
        EXPECT_EQ(boxes.boxes()[0].text, entry.message);
        EXPECT_EQ(boxes.boxes()[0].style, entry.style);
        if (entry.opens) {
            EXPECT_TRUE(processUntil([&] { return fs::exists(prefix.file("opened.txt")); }));
            EXPECT_EQ(readFile(prefix.file("opened.txt")), "http://download.test/page\n");
        }
    }
    EXPECT_EQ(host.requestLines().back(), "GET /releases/latest/kivoX64-latest.v HTTP/1.1");
}

TEST(CloudsEffect, SetsItsUniformsFromTheCanvasAndTheNoise) {
    ASSERT_TRUE(ensureDisplay());
    TempProgramFolder folder;
    Clouds clouds;
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(60, 36));
    // The same object is loaded three times while the folder fills up: without a shader it fails,
    // with the shader alone it succeeds, and with the picture added it also knows the noise size.
    // A failed load must not spoil the later ones.
    EXPECT_FALSE(clouds.onLoad({600.0f, 360.0f})) << "no shader in this folder";
    EXPECT_NE(readFile(logFilePath(LogGeneral)).find("Unable to load cloud shader."), std::string::npos);
    fs::create_directories(folder.file("shaders"));
    fs::create_directories(folder.file("images"));
    fs::copy_file(std::string(KIVO_PROGRAM_DIR) + "/shaders/clouds.frag", folder.file("shaders/clouds.frag"));
    ASSERT_TRUE(clouds.onLoad({600.0f, 360.0f})) << "a missing noise picture does not stop it";
    fs::copy_file(std::string(KIVO_PROGRAM_DIR) + "/images/noise.png", folder.file("images/noise.png"));
    ASSERT_TRUE(clouds.onLoad({600.0f, 360.0f}));
    // The resolution is half the canvas, 600 x 360 giving 300 x 180. The channel resolution is
    // expected as 256 x 256 once the noise picture is there.
    EXPECT_EQ(clouds.resolution(), sf::Vector3f(300, 180, 0));
    EXPECT_EQ(clouds.channelResolution(), sf::Vector3f(256, 256, 1));

    // Unloaded, it draws nothing whatever it holds.
    target.clear(sf::Color::Black);
    target.draw(clouds);
    // An SFML render texture shows what was drawn only after display(), so this must come before
    // the pixel is read.
    target.display();
    EXPECT_EQ(target.getTexture().copyToImage().getPixel(30, 18), sf::Color::Black);
}

} // namespace
