#pragma once

// What the editors' end-to-end tests stand on: a configuration window with the Client tab, a temporary
// program folder holding the shipped gauges and pictures, a layout and a gauge-editor list of the test's own,
// and the simulator double for the display client that the tests start on what the editors saved.

#include "InputTestDisplay.h"
#include "TempFolder.h"
#include "tests/simlink/SimDoubleFixture.h"
#include "tests/simlink/SimFixture.h"
#include "tests/ui/UiTestApp.h"

#include "foundation/ConfigDocument.h"
#include "instruments/Instruments.h"
#include "runtime/KIVO_client.h"
#include "simlink/FalconInstall.h"
#include "ui/KivoUI.h"
#include "ui/UIWindow.h"
#include "ui/editors/GuiGauge.h"
#include "ui/layout/PanelClient.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

// It brings Xlib, whose macros clash with SFML's names, so it comes last.
#include "DisplayCheck.h"

namespace e2e {

class EditorCockpit : public ::testing::Test {
protected:
    // The layout is written as layouts/<layoutName>, the configuration's current layout; an empty editorList
    // takes the shipped list. Every message box is answered with boxAnswer.
    EditorCockpit(std::string layoutName, std::string layout, std::string editorList, int boxAnswer)
        : layoutName(std::move(layoutName)), layoutText(std::move(layout)),
          editorListText(std::move(editorList)), boxes(boxAnswer) {}

    void SetUp() override {
        namespace fs = std::filesystem;
        ASSERT_TRUE(inputDisplay);
        uiTestApp();
        for (const char* data : {"gauges", "shaders", "fonts", "images"}) {
            fs::copy(std::string(KIVO_PROGRAM_DIR) + "/" + data, folder.file(data),
                     fs::copy_options::recursive);
        }
        if (editorListText.empty()) {
            fs::copy_file(std::string(KIVO_PROGRAM_DIR) + "/conf/guigauges.xml",
                          folder.file("conf/guigauges.xml"));
        } else {
            folder.write("conf/guigauges.xml", editorListText);
        }
        std::string configuration = fileText(KIVO_TEST_FIXTURES "/conf/KIVO64.xml");
        configuration.replace(configuration.find("e2e.xml"), 7, layoutName);
        folder.write("conf/KIVO64.xml", configuration);
        folder.write("layouts/" + layoutName, layoutText);
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
        ASSERT_NO_FATAL_FAILURE(takeDoubleAsSimulator(simulator, prefix.path()));

        window = std::make_unique<QWidget>();
        window->resize(640, 550);
        uiContext = std::make_shared<KivoUI>(window.get());
        uiContext->createPanel(window.get(), "MAIN_PANEL", 0, 22, 640, 528);
        PanelClient::registerClientTab();
        registerGuiGauges();
        registerInstruments();
    }
    void TearDown() override {
        client.stop();
        deleteCurrentPanel();
        uiContext.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setFalconFolder(previousFalconFolder);
        configDocument.clear();
    }

    const std::string layoutName;
    const std::string layoutText;
    const std::string editorListText;
    const bool inputDisplay = useInputTestDisplay();
    SimulatorAreasLock areasLock;
    TempProgramFolder folder;
    TempFolder prefix;
    ScopedEnv registry{"KIVO_REGISTRY", prefix.file("system.reg")};
    SimDoubleProcess simulator{
        {"--prefix", prefix.path(), "--rate", "60", "--scenario", KIVO_TEST_FIXTURES "/steady.txt"}};
    MessageRecorder boxes;
    std::string previousFalconFolder = falconFolder();
    std::unique_ptr<QWidget> window;
    KIVO_client& client = KIVO_client::instance();
};

} // namespace e2e
