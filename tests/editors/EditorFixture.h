/*
 * Sets up and takes down the shared state that the editor tests work on: files in a temporary
 * folder, the layout document, and a KivoUI over a real Qt widget. SetUp writes the files before
 * it loads the layout and creates the KivoUI, and TearDown undoes this in the reverse order. The
 * layout document and uiContext are not members, so they outlive a fixture object and have to be
 * reset for the next test. Tests reach widgets and editors by name and compare what the document
 * holds as text.
 */
#pragma once

// A configuration window over a temporary program folder with a small gauge-editor list, the definitions of
// its gauges, their pictures and a layout of two display windows, for the editor and layout-editor tests.

#include "RenderBench.h"
#include "TempFolder.h"
#include "tests/ui/UiTestApp.h"

#include "foundation/ConfigDocument.h"
#include "foundation/XmlHelpers.h"
#include "ui/KivoUI.h"
#include "ui/editors/GuiGauge.h"

#include <SFML/Graphics/Image.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace editortest {

// Altimeter: one type with a round picture; HSI: two types and a bezel of the electronic one; Hydraulic
// pressure: the two-section gauge; ELEC panel: a split part; VVI: a definition without Gauge, and a
// background colour of one part; AOA: a class this build lacks; Fuel flow: three types, one drawn as a disc;
// Third MFD: no definition.
inline const char* editorList = R"(<?xml version="1.0"?>
<guigauges>
  <guigauge class="GuiGauge" section="Flight instruments" name="Altimeter"/>
  <guigauge class="GuiGauge" section="Flight instruments" name="HSI"><bezel type="electronic">bezel.png</bezel></guigauge>
  <guigauge class="GuiGaugeLater" section="Flight instruments" name="AOA"/>
  <guigauge class="GuiGauge" section="Engine" name="Hydraulic pressure"/>
  <guigauge class="GuiGauge" section="Engine" name="Fuel flow"><back color="255,128,0">full</back></guigauge>
  <guigauge class="GuiGauge" section="Lights" name="ELEC panel"/>
  <guigauge class="GuiGauge" section="Others" name="VVI"><bezel/><back color="9">full</back></guigauge>
  <guigauge class="GuiGauge" section="MFD &amp; HUD" name="Third MFD"/>
</guigauges>)";

// The gauge sections are siblings of WINDOWS at the top level rather than children of one root,
// which is why section() searches among the direct children of the document. Altimeter and Fuel
// flow have definitions but no section here, so they stand for gauges that are not in the layout.
inline const char* layout = R"(<WINDOWS>
  <WINDOW><name>KIVO</name><width>800</width><height>600</height><posx>0</posx><posy>0</posy>
    <fullscreen>false</fullscreen><border>true</border><visible>true</visible><background>2f3438</background>
    <antialias>false</antialias><image></image></WINDOW>
  <WINDOW><name>PANEL</name><width>300</width><height>200</height><posx>0</posx><posy>0</posy>
    <fullscreen>false</fullscreen><border>false</border><visible>true</visible><background>PANEL.png</background>
    <antialias>false</antialias><image></image></WINDOW>
</WINDOWS>
<HSI zindex="3"><width>200</width><height>150</height><posx>5</posx><posy>6</posy><visible>true</visible><window>KIVO</window><type>analog</type><ref>7</ref><digital>x</digital></HSI>
<HYDPRESSA><width>50</width><height>50</height><posx>0</posx><posy>0</posy><visible>true</visible><window>KIVO</window></HYDPRESSA>
<HYDPRESSB><width>50</width><height>50</height><posx>60</posx><posy>0</posy><visible>true</visible><window>KIVO</window></HYDPRESSB>
<ELEC><width>20</width><height>20</height><posx>0</posx><posy>0</posy><visible>true</visible><window>KIVO</window><split>true</split></ELEC>
<MISC><version>1.2</version></MISC>
)";

class EditorTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The application object has to exist before
    // SetUp creates the first QWidget.
    static void SetUpTestSuite() {
        uiTestApp();
        registerGuiGauges();
    }

    // Files are named by gauge id and not by the name in the list: the Altimeter's definition is
    // ALT.xml. A derived fixture that overwrites any of these files has to load the layout and
    // create its KivoUI again, because both are done here already.
    void SetUp() override {
        folder.write("conf/guigauges.xml", editorList);
        folder.write("gauges/ALT.xml", R"(<Gauge><type name="default">
            <uiimage>gauges/round.png</uiimage><defaultsize>300.9,250</defaultsize></type></Gauge>)");
        folder.write("gauges/HSI.xml", R"(<Gauge>
            <type name="default"><uiimage coords="0,0,40,40">gauges/square.png</uiimage><defaultsize>512,512</defaultsize></type>
            <type name="electronic"><uiimage>gauges/square.png</uiimage><defaultsize>1024,1024</defaultsize></type></Gauge>)");
        folder.write("gauges/HYDPRESSA.xml",
                     R"(<Gauge><type name="default"><defaultsize>200,200</defaultsize></type></Gauge>)");
        folder.write("gauges/FUELFLOW.xml", R"(<Gauge>
            <type name="default"><uiimage>gauges/square.png</uiimage><defaultsize>145,126</defaultsize></type>
            <type name="digital"><defaultsize>150,40</defaultsize></type>
            <type name="A-type"><uiimage>gauges/round.png</uiimage><defaultsize>512</defaultsize></type></Gauge>)");
        folder.write("gauges/ELEC.xml", R"(<Gauge><type name="ge"><uiimage>gauges/square.png</uiimage>
            <defaultsize>208,452</defaultsize><split><defaultsize>99,96</defaultsize></split></type>
            <type name="pw"><defaultsize>208,452</defaultsize></type></Gauge>)");
        folder.write("gauges/VVI.xml",
                     R"(<Other><type name="default"><defaultsize>10,10</defaultsize></type></Other>)");
        folder.write("layouts/my.layout.xml", layout);
        writePictures();
        {
            // The lock is held for the load only; the braces release it before the KivoUI is
            // created.
            const auto held = layoutDocument.lock();
            // The bare file name goes here, while load takes the full path.
            layoutFileName = "my.layout.xml";
            ASSERT_TRUE(layoutDocument.load(folder.file("layouts/my.layout.xml")));
        }
        window = std::make_unique<QWidget>();
        window->resize(640, 550);
        // The panel starts at y 22 and is 528 high, so it ends at 550, the bottom edge of the
        // window.
        uiContext = std::make_shared<KivoUI>(window.get());
        uiContext->createPanel(window.get(), "MAIN_PANEL", 0, 22, 640, 528);
    }

    void TearDown() override {
        // The context goes first because it was given a raw pointer to the window. No event loop
        // runs between tests, so widgets waiting in deleteLater are deleted by sending those
        // events by hand; otherwise they would live on into the next test.
        uiContext.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto held = layoutDocument.lock();
        layoutDocument.clear();
    }

    // A 40 x 40 disc of radius 20 with a see-through window of radius 4 in its middle, on a transparent
    // square, and an opaque grey square.
    void writePictures() {
        sf::Image round;
        round.create(40, 40, sf::Color::Transparent);
        for (unsigned y = 0; y < 40; ++y) {
            for (unsigned x = 0; x < 40; ++x) {
                // Distances are taken from pixel centres, and the unsigned x becomes a float
                // before 20 is subtracted, so it can't wrap. Pixel (20, 0) gives 0.25 + 380.25 =
                // 380.5 and is drawn; (20, 20) gives 0.5 and falls in the window; (0, 0) gives
                // 760.5 and lies outside the disc.
                const float dx = x + 0.5f - 20;
                const float dy = y + 0.5f - 20;
                if (dx * dx + dy * dy <= 400 && dx * dx + dy * dy > 16) {
                    round.setPixel(x, y, sf::Color(30, 30, 30, 255));
                }
            }
        }
        std::filesystem::create_directories(folder.file("gauges"));
        std::filesystem::create_directories(folder.file("images"));
        // A failed assertion here leaves writePictures only, and SetUp goes on, but the test is
        // already marked as failed.
        ASSERT_TRUE(round.saveToFile(folder.file("gauges/round.png")));
        sf::Image square;
        square.create(40, 40, sf::Color(200, 200, 200, 255));
        ASSERT_TRUE(square.saveToFile(folder.file("gauges/square.png")));
    }

    // Takes the name of the list entry, such as "Hydraulic pressure", and not the id. The result
    // is null when no editor has exactly this name.
    GuiGauge* editor(const std::string& name) const {
        for (GuiGauge* candidate : uiContext->getGuiGauges()) {
            if (candidate->getName() == name) {
                return candidate;
            }
        }
        return nullptr;
    }
    template <typename T = QWidget> T* find(const std::string& name) const { return uiContext->get<T>(name); }
    // A widget without an opacity effect counts as fully opaque.
    static double opacity(QWidget* widget) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    }
    // The section as the layout document holds it, children in order.
    static std::string section(const std::string& name) {
        // The lock is held until the text is copied, so the element can't change while it is
        // printed.
        const auto held = layoutDocument.lock();
        const tinyxml2::XMLElement* element = firstChildElement(&layoutDocument, name);
        if (!element) {
            return "";
        }
        // Compact printing leaves out line breaks and indentation, so tests can compare a section
        // with a one-line string. A missing section gives an empty string.
        tinyxml2::XMLPrinter printer(nullptr, true);
        element->Accept(&printer);
        return printer.CStr();
    }

    TempProgramFolder folder;
    MessageRecorder boxes;
    std::unique_ptr<QWidget> window;
};

} // namespace editortest
