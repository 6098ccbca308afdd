/*
 * Checks the gauge editors that add options of their own to the common row, from the widgets
 * through to the saved layout section and the drawn preview. The GaugeEditors fixture replaces the
 * base fixture's list and layout, then creates a new KivoUI from them. A test usually builds a row
 * by list name, changes widgets by object name, calls save and reads the section back. The preview
 * tests render into a texture and read single pixels, with a different colour for each picture.
 * File dialogs are answered by a sink and message boxes are recorded, so nothing waits for a user.
 */
#include "EditorFixture.h"

#include "foundation/Globals.h"
#include "platform/FileDialog.h"
#include "simlink/FalconInstall.h"
#include "ui/editors/GuiGaugeAngled.h"
#include "ui/editors/GuiGaugeKneeboard.h"
#include "ui/editors/GuiGaugeRWR.h"

#include <SFML/Graphics/RenderTexture.hpp>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace {

using editortest::EditorTest;
namespace fs = std::filesystem;

// Written over the base fixture's list, which has the same name but lives in namespace editortest.
// The raw string needs the xml delimiter because the name "ATD (fictional)" contains a bracket
// followed by a quote, which would end a plain raw string.
const char* editorList = R"xml(<?xml version="1.0"?>
<guigauges>
  <guigauge class="GuiGaugeTexture" section="MFD &amp; HUD" name="Left MFD"/>
  <guigauge class="GuiGaugeTexture" section="MFD &amp; HUD" name="HUD"/>
  <guigauge class="GuiGaugeTexture" section="MFD &amp; HUD" name="DED"/>
  <guigauge class="GuiGaugeUFC" section="MFD &amp; HUD" name="UFC"/>
  <guigauge class="GuiGaugeRWR" section="EW" name="RWR"/>
  <guigauge class="GuiGaugeATD" section="EW" name="ATD (fictional)"/>
  <guigauge class="GuiGaugeRefKey" section="Flight instruments" name="Machmeter"/>
  <guigauge class="GuiGaugeRefKey" section="Flight instruments" name="ADI"/>
  <guigauge class="GuiGaugeAngled" section="Flight instruments" name="Trim pitch"><digital/></guigauge>
  <guigauge class="GuiGaugeAngled" section="Lights" name="Master caution"/>
  <guigauge class="GuiGaugeKneeboard" section="Others" name="Kneeboard"/>
</guigauges>)xml";

// LEFT_MFD framed, HUD without blending, RWR without a background, ATD with a priority mode of the wrong
// case, MACH with a mark, TRIMPITCH turned, KNEEBOARD with one page; DED, UFC, ADI and MASTERCAUTION absent.
const char* sections = R"(
<LEFT_MFD><width>218</width><height>218</height><posx>100</posx><posy>100</posy><visible>true</visible><window>KIVO</window><bezel>true</bezel></LEFT_MFD>
<HUD><width>100</width><height>50</height><posx>0</posx><posy>0</posy><visible>true</visible><window>KIVO</window><shader>shaders/noblend.frag</shader></HUD>
<RWR><width>100</width><height>50</height><posx>0</posx><posy>0</posy><visible>true</visible><window>KIVO</window><image></image></RWR>
<ATD><width>100</width><height>50</height><posx>0</posx><posy>0</posy><visible>true</visible><window>KIVO</window><priomode>Carapace</priomode></ATD>
<MACH><width>100</width><height>50</height><posx>0</posx><posy>0</posy><visible>true</visible><window>KIVO</window><ref>12</ref></MACH>
<TRIMPITCH><width>100</width><height>50</height><posx>100</posx><posy>100</posy><visible>true</visible><window>KIVO</window><type>default</type><angle>30</angle></TRIMPITCH>
<KNEEBOARD><width>100</width><height>50</height><posx>0</posx><posy>0</posy><visible>true</visible><window>KIVO</window><image>/pages/one.png</image><image2></image2></KNEEBOARD>
)";

// The case table's lambdas reach the fixture through a GaugeEditors reference. C++ allows a test
// class no access to protected members through a reference to its base, so find and the helpers
// that the lambdas call have to be public.
class GaugeEditors : public EditorTest {
public:
    using EditorTest::find;
    using EditorTest::opacity;

protected:
    // The base has already loaded its own layout and created a KivoUI, so both steps are repeated
    // once the new files are in place. The editors are created last, from the new list.
    void SetUp() override {
        EditorTest::SetUp();
        folder.write("conf/guigauges.xml", editorList);
        const std::string plain =
            R"(<Gauge><type name="default"><uiimage>gauges/square.png</uiimage><defaultsize>100,50</defaultsize></type></Gauge>)";
        // These are gauge ids, which name both the definition file and the layout section: the
        // list's "Machmeter" is MACH. LEFT_MFD and TRIMPITCH get definitions of their own below.
        for (const char* id :
             {"HUD", "DED", "UFC", "RWR", "ATD", "MACH", "ADI", "MASTERCAUTION", "KNEEBOARD"}) {
            folder.write(std::string("gauges/") + id + ".xml", plain);
        }
        // The default size is twice the 218 x 218 of the layout section, so the preview has a
        // scale of one half, which applies to the bezel's offset and size as well.
        folder.write("gauges/LEFT_MFD.xml",
                     R"(<Gauge><type name="default"><uiimage>gauges/square.png</uiimage>
            <defaultsize>436,436</defaultsize><bezel pos="10,20">gauges/bezel.png</bezel></type></Gauge>)");
        folder.write("gauges/TRIMPITCH.xml", R"(<Gauge>
            <type name="default"><uiimage>gauges/square.png</uiimage><defaultsize>100,50</defaultsize></type>
            <type name="digital"><defaultsize>70,70</defaultsize></type></Gauge>)");
        // Each picture has its own colour, so one pixel tells which of them was drawn: red for the
        // bezel, blue for the framed DED, magenta for the placeholder and grey for the editor
        // picture.
        solid("gauges/bezel.png", 500, 500, sf::Color::Red);
        solid("images/ded.png", 40, 20, sf::Color::Blue);
        solid("images/fnf.png", 10, 10, sf::Color::Magenta);
        // The sections are appended to the base layout, so its windows and gauges remain
        // available.
        folder.write("layouts/my.layout.xml", std::string(editortest::layout) + sections);
        {
            const auto held = layoutDocument.lock();
            ASSERT_TRUE(layoutDocument.load(folder.file("layouts/my.layout.xml")));
        }
        uiContext = std::make_shared<KivoUI>(window.get());
        uiContext->createPanel(window.get(), "MAIN_PANEL", 0, 22, 640, 528);
        uiContext->createGuiGauges();
        rows = uiContext->createPanel(find("MAIN_PANEL"), "GAUGE_PANEL", 0, 0, 575, 2000);
    }
    // The sinks set by the tests capture local variables by reference, so the sink is cleared
    // before a later dialog could call into a finished test. The Falcon folder is reset too,
    // because the kneeboard test expects to start without one.
    void TearDown() override {
        platform::setOpenFileSink({});
        setFalconFolder("");
        EditorTest::TearDown();
    }
    // The path is relative to the program folder, and missing parent folders are created first.
    void solid(const std::string& file, unsigned width, unsigned height, sf::Color colour) {
        sf::Image picture;
        picture.create(width, height, colour);
        fs::create_directories(fs::path(folder.file(file)).parent_path());
        ASSERT_TRUE(picture.saveToFile(folder.file(file)));
    }
    // Builds at y 10 and returns the y where the next row would start. The name has to be in the
    // list, since the editor is used without a null check.
    int build(const std::string& name) { return editor(name)->buildEditor(rows, 10); }

public:
    // Works for check boxes and radio buttons alike. Qt signals a toggle only when the state
    // really changes, so setting a box to the state it already has triggers nothing.
    void check(const std::string& box, bool on) {
        auto* widget = find<QAbstractButton>(box);
        ASSERT_NE(widget, nullptr) << box;
        widget->setChecked(on);
    }
    std::string text(const std::string& box) const { return find<QLineEdit>(box)->text().toStdString(); }
    bool checked(const std::string& box) const { return find<QAbstractButton>(box)->isChecked(); }
    // The pixel of the preview drawn alone on a black window.
    sf::Image drawn(GuiGauge* gauge) {
        sf::RenderTexture target;
        // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
        // void.
        EXPECT_TRUE(target.create(400, 400));
        target.clear(sf::Color::Black);
        gauge->drawPreview(target, "KIVO", false);
        // The texture is complete only after display, so the copy has to come after it.
        target.display();
        return target.getTexture().copyToImage();
    }

protected:
    // The panel that build places its rows on; SetUp creates it, and the test of the shipped list
    // replaces it with a taller one.
    QWidget* rows = nullptr;
};

// Each editor's row over the small layout: built from the layout, switched on with its defaults, saved with
// its own keys after the base's, and switched off.
TEST_F(GaugeEditors, RowsBuildEnableSaveAndDisable) {
    // The cases run one after another over the same document and panel, all at y 10. Each ends
    // with its gauge switched off and its section removed, so none depends on the section of
    // another.
    const struct {
        const char* name;
        const char* id;
        // What buildEditor returns for a start at 10. Machmeter has its last own widget at 130 and
        // returns 180; the RWR's picture is 100 high from 130, so its row ends at 250.
        int next;
        // Positions are relative to the widget's parent. The ATD radio buttons therefore show 0
        // and 170, because each pair sits in a container of its own.
        std::vector<std::pair<const char*, QPoint>> own; // widgets this editor adds, at their places
        std::function<void(GaugeEditors&)> built;        // what the row shows from the layout
        std::function<void(GaugeEditors&)> change;       // the pilot's changes before applying
        const char* section; // the section after apply; a leading '*' means a suffix
    } cases[] = {
        {"Left MFD",
         "LEFT_MFD",
         150,
         {{"chkLEFT_MFDShowBezel", {40, 100}}},
         [](GaugeEditors& t) { EXPECT_TRUE(t.checked("chkLEFT_MFDShowBezel")); },
         [](GaugeEditors& t) { t.check("chkLEFT_MFDShowBezel", false); },
         "*<window>KIVO</window><bezel>false</bezel></LEFT_MFD>"},
        {"HUD",
         "HUD",
         180,
         {{"chkHUDBlend", {40, 100}}},
         [](GaugeEditors& t) {
             // The layout names the noblend shader, so the box starts unticked; ticking it makes
             // save write blend.frag.
             EXPECT_FALSE(t.checked("chkHUDBlend"));
             EXPECT_EQ(t.find("chkHUDShowBezel"), nullptr);
         },
         [](GaugeEditors& t) { t.check("chkHUDBlend", true); },
         "*<shader>shaders/blend.frag</shader></HUD>"},
        {"DED",
         "DED",
         150,
         {{"chkDEDShowBezel", {40, 100}}},
         nullptr,
         nullptr,
         "<DED><width>100</width><height>50</height><posx>0</posx><posy>0</posy><visible>true</visible>"
         "<window>KIVO</window><bezel>false</bezel></DED>"},
        {"UFC",
         "UFC",
         150,
         {},
         nullptr,
         nullptr,
         "<UFC><width>100</width><height>50</height><posx>0</posx><posy>0</posy><visible>true</visible>"
         "<window>KIVO</window></UFC>"},
        {"RWR",
         "RWR",
         250,
         {{"chkRWRImage", {40, 100}}, {"btnSelectImage", {80, 130}}, {"RWRImage", {190, 130}}},
         [](GaugeEditors& t) {
             // The section has an empty image, so the choice is off, the picker is closed and the
             // label shows the magenta placeholder.
             EXPECT_FALSE(t.checked("chkRWRImage"));
             EXPECT_FALSE(t.find("btnSelectImage")->isEnabled());
             EXPECT_FALSE(t.find("RWRImage")->isEnabled());
             EXPECT_EQ(t.find("RWRImage")->size(), QSize(100, 100));
             EXPECT_EQ(t.find<QLabel>("RWRImage")->pixmap().toImage().pixelColor(0, 0), QColor(Qt::magenta))
                 << "the placeholder";
         },
         nullptr,
         "*<window>KIVO</window><image></image></RWR>"},
        {"ATD (fictional)",
         "ATD",
         180,
         {{"radioATDATDLabels", {0, 0}},
          {"radioATDCarapaceLabels", {170, 0}},
          {"radioATDATDPriority", {0, 0}},
          {"radioATDCarapacePriority", {170, 0}}},
         [](GaugeEditors& t) {
             // The section has no labels key, and its priority mode differs in case from the known
             // value; both choices fall back to ATD.
             EXPECT_TRUE(t.checked("radioATDATDLabels"));
             EXPECT_TRUE(t.checked("radioATDATDPriority")) << "\"Carapace\" is not \"carapace\"";
             EXPECT_EQ(t.find("radioATDATDLabels")->parentWidget()->pos(), QPoint(40, 100));
             EXPECT_EQ(t.find("radioATDATDPriority")->parentWidget()->pos(), QPoint(40, 130));
         },
         [](GaugeEditors& t) { t.check("radioATDCarapaceLabels", true); },
         "*<window>KIVO</window><priomode>atd</priomode><labels>carapace</labels></ATD>"},
        {"Machmeter",
         "MACH",
         180,
         {{"lblMACHRefAngle", {40, 100}}, {"txtMACHRefAngle", {135, 95}}, {"lblMACHSetCallbacks", {40, 130}}},
         [](GaugeEditors& t) { EXPECT_EQ(t.text("txtMACHRefAngle"), "12"); },
         nullptr,
         "*<window>KIVO</window><ref>12</ref></MACH>"},
        {"ADI",
         "ADI",
         180,
         {{"txtADIRefAngle", {135, 95}}},
         [](GaugeEditors& t) {
             // Without a section the field is empty and shows its placeholder text. Switching the
             // gauge on fills in 0, which is what save then writes.
             EXPECT_EQ(t.text("txtADIRefAngle"), "");
             EXPECT_EQ(t.find<QLineEdit>("txtADIRefAngle")->placeholderText(), "not set");
         },
         nullptr,
         "*<window>KIVO</window><ref>0</ref></ADI>"},
        {"Trim pitch",
         "TRIMPITCH",
         180,
         {{"lblTRIMPITCHRot", {40, 130}}, {"txtTRIMPITCHRotation", {120, 125}}},
         [](GaugeEditors& t) { EXPECT_EQ(t.text("txtTRIMPITCHRotation"), "30.0"); },
         nullptr,
         "*<type>default</type><angle>30.0</angle></TRIMPITCH>"},
        {"Master caution",
         "MASTERCAUTION",
         150,
         {{"txtMASTERCAUTIONRotation", {120, 95}}},
         [](GaugeEditors& t) { EXPECT_EQ(t.text("txtMASTERCAUTIONRotation"), "0.0"); },
         nullptr,
         "*<window>KIVO</window><angle>-45</angle></MASTERCAUTION>"},
        {"Kneeboard",
         "KNEEBOARD",
         210,
         {{"lblKNEEBOARDImage", {40, 100}},
          {"txtKNEEBOARDImage", {135, 95}},
          {"btnKNEEBOARDChooseImage", {365, 92}},
          {"lblKNEEBOARDImage2", {40, 130}},
          {"txtKNEEBOARDImage2", {135, 125}},
          {"btnKNEEBOARDChooseImage2", {365, 122}},
          {"lblKNEEBOARDSetCallbacks", {40, 160}}},
         [](GaugeEditors& t) {
             EXPECT_EQ(t.text("txtKNEEBOARDImage"), "/pages/one.png");
             EXPECT_TRUE(t.find<QLineEdit>("txtKNEEBOARDImage")->isReadOnly());
             EXPECT_EQ(opacity(t.find("txtKNEEBOARDImage")), 1.0) << "closed for typing, not dimmed";
             EXPECT_FALSE(t.find("btnKNEEBOARDChooseImage2")->isEnabled()) << "no second page";
         },
         nullptr,
         "*<image>/pages/one.png</image><image2></image2><pagekeys></pagekeys></KNEEBOARD>"},
    };
    // widgets that follow a choice of their own row rather than the gauge's check box
    const auto dependent = [](const std::string& widget) {
        // The Image2 match covers the label, the field and the button of the kneeboard's second
        // page. These widgets are left out of the enabled checks only; switching the gauge off has
        // to disable them as well.
        return widget == "btnSelectImage" || widget == "RWRImage" ||
               widget.find("Image2") != std::string::npos;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = c.id;
        // Decides whether the own widgets start enabled and whether the gauge has to be switched
        // on before saving. DED, UFC, ADI and MASTERCAUTION take that second way, so their saved
        // sections show the defaults.
        const bool inLayout = layoutHasSection(id);
        EXPECT_EQ(build(c.name), c.next);
        for (const auto& [widget, at] : c.own) {
            ASSERT_NE(find(widget), nullptr) << widget;
            EXPECT_EQ(find(widget)->pos(), at) << widget;
            if (!dependent(widget)) {
                EXPECT_EQ(find(widget)->isEnabled(), inLayout) << widget;
            }
        }
        if (c.built) {
            c.built(*this);
        }
        if (!inLayout) {
            check("chk" + id, true);
            for (const auto& [widget, at] : c.own) {
                if (!dependent(widget)) {
                    EXPECT_TRUE(find(widget)->isEnabled()) << widget;
                }
            }
        }
        if (c.change) {
            c.change(*this);
        }
        // save returns true for a gauge that is switched on and writes its section. For one that
        // is switched off it returns false and removes the section.
        EXPECT_TRUE(editor(c.name)->save());
        const std::string written = section(id);
        // Adding 1 skips the star, and the rest has to match the end of the section. This keeps
        // the base's keys out of most cases, while DED and UFC are compared in full.
        if (c.section[0] == '*') {
            EXPECT_TRUE(written.ends_with(c.section + 1)) << written;
        } else {
            EXPECT_EQ(written, c.section);
        }

        check("chk" + id, false);
        for (const auto& [widget, at] : c.own) {
            // No exception for dependent widgets here: everything in the row is disabled and drawn
            // at half opacity.
            EXPECT_FALSE(find(widget)->isEnabled()) << widget;
            EXPECT_EQ(opacity(find(widget)), 0.5) << widget;
        }
        EXPECT_FALSE(editor(c.name)->save());
        EXPECT_EQ(section(id), "");
    }
    // No case may raise a message: an empty RWR image is not an error, and the ATD case changes
    // the labels but not the priority mode.
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(GaugeEditors, EnableStartsFromTheClassDefaults) {
    // The box is ticked first, so that the unticked state after switching the gauge off and on can
    // only come from the default.
    build("HUD");
    check("chkHUDBlend", true);
    check("chkHUD", false);
    check("chkHUD", true);
    EXPECT_FALSE(checked("chkHUDBlend")) << "enabling the HUD again starts without blending";

    build("Machmeter");
    check("chkMACH", false);
    check("chkMACH", true);
    // The layout still holds 12, because nothing was saved; switching on sets the default of 0
    // instead of reading the old value again.
    EXPECT_EQ(text("txtMACHRefAngle"), "0");

    build("Trim pitch");
    check("chkTRIMPITCH", false);
    check("chkTRIMPITCH", true);
    EXPECT_EQ(text("txtTRIMPITCHRotation"), "30.0") << "only the master caution starts turned";

    build("RWR");
    check("chkRWR", false);
    EXPECT_FALSE(checked("chkRWRImage")) << "no picture was ever chosen";
    check("chkRWR", true);
    // The picker opens only once the picture choice is ticked as well; switching the gauge on is
    // not enough.
    check("chkRWRImage", true);
    EXPECT_TRUE(find("btnSelectImage")->isEnabled());
    EXPECT_TRUE(find("RWRImage")->isEnabled());
}

TEST_F(GaugeEditors, OnlyTheCarapacePriorityModeShowsItsHint) {
    build("ATD (fictional)");
    // Both groups have a Carapace button. Choosing it for the labels must neither move the
    // priority choice nor show the hint.
    check("radioATDCarapaceLabels", true);
    EXPECT_TRUE(checked("radioATDATDPriority")) << "the two choices are apart";
    EXPECT_TRUE(boxes.boxes().empty());
    check("radioATDCarapacePriority", true);
    EXPECT_TRUE(checked("radioATDCarapaceLabels"));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              "For correct display of carapace priority mode, you must use a carapace RWR in Falcon BMS.");
    EXPECT_EQ(boxes.boxes()[0].style, 64);
}

TEST_F(GaugeEditors, RwrPickerStoresThePathAsTheDisplayClientReadsIt) {
    build("RWR");
    check("chkRWRImage", true);
    auto* rwr = dynamic_cast<GuiGaugeRWR*>(editor("RWR"));
    ASSERT_NE(rwr, nullptr);
    solid("gauges/rwr/back.png", 8, 8, sf::Color::Green);
    folder.write("gauges/notes.png", "not a picture");
    std::vector<std::string> asked;
    // Stands for the user's answer in the dialog: an empty optional is a cancel. The sink reads it
    // at each call, so assigning a new value prepares the next selectImage.
    std::optional<std::string> answer;
    platform::setOpenFileSink([&](const std::string& title, const std::string&) {
        asked.push_back(title);
        return answer;
    });

    rwr->selectImage();
    EXPECT_EQ(rwr->getImagePath(), "") << "a cancel changes nothing";
    // The dialog gives an absolute path. Inside the program folder it is stored relative to that
    // folder, with forward slashes.
    answer = folder.file("gauges/rwr/back.png");
    rwr->selectImage();
    EXPECT_EQ(rwr->getImagePath(), "gauges/rwr/back.png");
    EXPECT_EQ(find<QLabel>("RWRImage")->pixmap().toImage().pixelColor(0, 0), QColor(Qt::green));
    // This file has a picture's name but holds text, so only trying to load it can show that it is
    // no picture.
    answer = folder.file("gauges/notes.png");
    rwr->selectImage();
    EXPECT_EQ(rwr->getImagePath(), "gauges/rwr/back.png") << "a file that is no picture is refused";
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // One title for each call: the cancel, the accepted picture and the refused file.
    EXPECT_EQ(asked, std::vector<std::string>(3, "Locate RWR background image"));

    EXPECT_TRUE(rwr->save());
    EXPECT_EQ(layoutDocument.getValue("RWR", "image"), "gauges/rwr/back.png");
    // Unticking empties the saved key but leaves the path in the editor, so the choice isn't lost
    // while the row is open.
    check("chkRWRImage", false);
    EXPECT_TRUE(rwr->save());
    EXPECT_EQ(layoutDocument.getValue("RWR", "image"), "") << "unchecked saves no picture";
    EXPECT_EQ(rwr->getImagePath(), "gauges/rwr/back.png") << "but remembers it";
}

TEST_F(GaugeEditors, AStoredRwrPictureThatDoesNotLoadIsReportedAndKept) {
    {
        // The changed value has to be in the document before build, since the row takes its
        // picture from there. The braces release the lock first.
        const auto held = layoutDocument.lock();
        setLayoutValue("RWR", "image", "gauges\\missing.png");
    }
    build("RWR");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Unable to load RWR image: gauges\\missing.png");
    // The box stays ticked although only the placeholder can be shown. Saving therefore writes the
    // stored path back unchanged, backslash included, and a picture missing for a while does not
    // cost the pilot the setting.
    EXPECT_TRUE(checked("chkRWRImage"));
    EXPECT_EQ(find<QLabel>("RWRImage")->pixmap().toImage().pixelColor(0, 0), QColor(Qt::magenta));
    EXPECT_TRUE(editor("RWR")->save());
    EXPECT_EQ(layoutDocument.getValue("RWR", "image"), "gauges\\missing.png");
}

TEST_F(GaugeEditors, KneeboardPagesAndTheirStartFolder) {
    build("Kneeboard");
    auto* kneeboard = dynamic_cast<GuiGaugeKneeboard*>(editor("Kneeboard"));
    ASSERT_NE(kneeboard, nullptr);
    std::optional<std::string> answer;
    platform::setOpenFileSink([&](const std::string&, const std::string&) { return answer; });
    // True only when the label, the field and the button of the second page are all enabled.
    const auto secondRowEnabled = [&] {
        return find("lblKNEEBOARDImage2")->isEnabled() && find("txtKNEEBOARDImage2")->isEnabled() &&
               find("btnKNEEBOARDChooseImage2")->isEnabled();
    };

    // No file is written under this name: the choice goes by path and extension alone. The
    // argument true means the first page, false the second.
    answer = folder.file("kneeboard/both.dds");
    kneeboard->chooseImage(true);
    EXPECT_EQ(text("txtKNEEBOARDImage"), "kneeboard/both.dds") << "under the program folder: relative";
    // A .dds file as the first page holds both pages, so the second row closes.
    EXPECT_FALSE(secondRowEnabled());
    // A path outside the program folder is kept absolute. A .png holds one page only, so the
    // second row opens.
    answer = "/elsewhere/page.png";
    kneeboard->chooseImage(false);
    EXPECT_EQ(text("txtKNEEBOARDImage2"), "/elsewhere/page.png");
    EXPECT_TRUE(secondRowEnabled());
    EXPECT_FALSE(find<QLineEdit>("txtKNEEBOARDImage2")->isReadOnly()) << "a chosen page opens it for typing";
    answer = "/elsewhere/BOTH.DDS";
    kneeboard->chooseImage(true);
    EXPECT_EQ(text("txtKNEEBOARDImage2"), "/elsewhere/page.png") << "upper-case DDS is no two-page file";
    // Choosing a two-page file for the second page leaves no separate second page: its field is
    // emptied and its row closes.
    answer = "/elsewhere/two.dds";
    kneeboard->chooseImage(false);
    EXPECT_EQ(text("txtKNEEBOARDImage2"), "");
    EXPECT_FALSE(secondRowEnabled());

    EXPECT_EQ(GuiGaugeKneeboard::firstPageFolder(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString())
        << "no simulator folder: the pilot's documents";
    // The DATA folder is created before the Falcon folder is set, so the path that firstPageFolder
    // returns exists.
    fs::create_directories(folder.file("falcon/DATA"));
    setFalconFolder(folder.file("falcon"));
    EXPECT_EQ(GuiGaugeKneeboard::firstPageFolder(), folder.file("falcon/DATA"));
}

TEST_F(GaugeEditors, MfdBezelAndFramedDedPreviews) {
    // No row is built first: the preview needs only the layout section and the definition.
    auto* mfd = editor("Left MFD");
    ASSERT_TRUE(mfd->loadPreview("KIVO"));
    // pos 10, 20 at half scale: the bezel starts 5 left of and 10 above the display, which lies on top
    const sf::Image mfdShown = drawn(mfd);
    // The display is at 100, 100 and the scale is 218 / 436 = 0.5, so the bezel covers x 95 to 344
    // and y 90 to 339. The red pixels lie just inside two opposite corners and the black ones just
    // outside the left and top edges.
    EXPECT_EQ(mfdShown.getPixel(96, 91), sf::Color::Red);
    EXPECT_EQ(mfdShown.getPixel(94, 91), sf::Color::Black);
    EXPECT_EQ(mfdShown.getPixel(96, 89), sf::Color::Black);
    EXPECT_EQ(mfdShown.getPixel(200, 200), sf::Color(200, 200, 200));
    EXPECT_EQ(mfdShown.getPixel(343, 338), sf::Color::Red) << "250 x 250 from 95, 90";
    {
        const auto held = layoutDocument.lock();
        setLayoutValue("LEFT_MFD", "bezel", "false");
    }
    // The new value shows without another loadPreview.
    EXPECT_EQ(drawn(mfd).getPixel(96, 91), sf::Color::Black) << "the bezel follows the saved value";

    build("DED");
    // The layout has no DED section, so the gauge is switched on and saved before a preview can be
    // loaded. The saved bezel value is false.
    check("chkDED", true);
    ASSERT_TRUE(editor("DED")->save());
    auto* ded = editor("DED");
    ASSERT_TRUE(ded->loadPreview("KIVO"));
    EXPECT_EQ(drawn(ded).getPixel(10, 10), sf::Color(200, 200, 200)) << "without a bezel: its editor picture";
    {
        const auto held = layoutDocument.lock();
        setLayoutValue("DED", "bezel", "true");
    }
    // Loaded again after the change, and the picture now comes from images/ded.png.
    ASSERT_TRUE(ded->loadPreview("KIVO"));
    EXPECT_EQ(drawn(ded).getPixel(10, 10), sf::Color::Blue) << "framed";
}

// A trim turned by 90 degrees about its top-left corner at (100, 100): its 100 x 50 picture covers
// x 50..100, y 100..200, as the display client draws it.
TEST_F(GaugeEditors, ATurnedPreviewIsDrawnHitAndOutlinedAsThePilotSeesIt) {
    auto* trim = editor("Trim pitch");
    ASSERT_TRUE(trim->canRotate());
    ASSERT_TRUE(trim->loadPreview("KIVO"));
    // loadPreview took the angle from the layout; setAngle then changes the preview only.
    EXPECT_EQ(trim->getAngle(), 30);
    trim->setAngle(90);
    // At 90 degrees a picture point (u, v) lands on (100 - v, 100 + u), so the far corner (100,
    // 50) lands on (50, 200). The edges themselves count as hits, and a point one pixel beyond
    // them does not.
    for (const sf::Vector2i corner : {sf::Vector2i(100, 100), {100, 200}, {50, 200}, {50, 100}}) {
        EXPECT_TRUE(trim->hitTest(corner, "KIVO")) << corner.x << ", " << corner.y;
    }
    for (const sf::Vector2i outside : {sf::Vector2i(101, 100), {100, 201}, {49, 200}, {150, 120}}) {
        EXPECT_FALSE(trim->hitTest(outside, "KIVO")) << outside.x << ", " << outside.y;
    }
    // The point is inside the picture, but the gauge belongs to the window KIVO.
    EXPECT_FALSE(trim->hitTest({75, 150}, "PANEL"));
    const sf::Image shown = drawn(trim);
    EXPECT_EQ(shown.getPixel(75, 150), sf::Color(200, 200, 200));
    EXPECT_EQ(shown.getPixel(150, 120), sf::Color::Black) << "where the unturned picture would lie";

    // at 45 degrees the empty corners of the bounding box are no hit
    trim->setAngle(45);
    // s is the sine and cosine of 45 degrees, about 0.707. The picture's centre (50, 25) lands on
    // about (117, 153). The bounding box runs from about 64.6 to 170.7 in x and from 100 to 206 in
    // y, and the two misses lie 3 pixels inside its corners, where a test against the box alone
    // would report a hit.
    const float s = std::sqrt(0.5f);
    EXPECT_TRUE(trim->hitTest(
        {static_cast<int>(100 + 50 * s - 25 * s), static_cast<int>(100 + 50 * s + 25 * s)}, "KIVO"))
        << "the centre";
    EXPECT_FALSE(trim->hitTest({static_cast<int>(100 - 50 * s + 3), 103}, "KIVO")) << "top-left of the box";
    EXPECT_FALSE(
        trim->hitTest({static_cast<int>(100 + 100 * s - 3), static_cast<int>(100 + 150 * s - 3)}, "KIVO"))
        << "bottom-right of the box";

    sf::RenderTexture target;
    ASSERT_TRUE(target.create(400, 400));
    target.clear(sf::Color::Black);
    trim->setAngle(90);
    trim->drawSelection(target, "KIVO");
    target.display();
    const sf::Image outline = target.getTexture().copyToImage();
    // Turned by 90 degrees, the top edge runs down x 100 from y 100 to 200, so its middle is at y
    // 150.
    EXPECT_EQ(outline.getPixel(100, 150), sf::Color::Green) << "the turned top edge";
    EXPECT_NE(outline.getPixel(150, 99), sf::Color::Green) << "no unturned top edge";
}

TEST_F(GaugeEditors, StorePreviewKeepsTheOverlaysTurn) {
    build("Master caution");
    check("chkMASTERCAUTION", true);
    {
        // a section made by hand, without angle, such as an older layout holds
        const auto held = layoutDocument.lock();
        // addLayoutGauge writes no angle key, unlike the editor's own save, which would store the
        // default of -45.
        addLayoutGauge("MASTERCAUTION", 10, 10, 100, 50, "KIVO");
    }
    // The order matters, because the cases share the MASTERCAUTION section: the first needs it
    // still without an angle. A turn of 0 then adds no key, and getValue answers "NULL" for a
    // missing one. Fractions are cut towards zero, so -12.7 becomes -12. TRIMPITCH already has the
    // key, so there 0 replaces the 30.
    const struct {
        const char* id;
        float angle;
        const char* stored;
    } cases[] = {
        {"MASTERCAUTION", 0, "NULL"},
        {"MASTERCAUTION", 12.7f, "12"},
        {"MASTERCAUTION", -12.7f, "-12"},
        {"TRIMPITCH", 0, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.angle));
        // One side is made a std::string so that the text is compared and not two pointers.
        GuiGauge* gauge = editor(c.id == std::string("TRIMPITCH") ? "Trim pitch" : "Master caution");
        ASSERT_TRUE(gauge->loadPreview("KIVO"));
        gauge->setAngle(c.angle);
        EXPECT_TRUE(gauge->storePreview("KIVO"));
        EXPECT_EQ(layoutDocument.getValue(c.id, "angle"), c.stored);
    }
}

// The shipped list and definitions: no row gets two boxes of one name, which the lookups by name could not
// tell apart.
TEST_F(GaugeEditors, NoShippedEntryBuildsTwoBezelBoxes) {
    // Copied over the fixture's files, so shipped definitions replace test definitions of the same
    // name.
    fs::copy(KIVO_PROGRAM_DIR "/gauges", folder.file("gauges"),
             fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    fs::copy_file(KIVO_PROGRAM_DIR "/conf/guigauges.xml", folder.file("conf/guigauges.xml"),
                  fs::copy_options::overwrite_existing);
    // The editors of the first KivoUI came from the test list; a new one is needed to read the
    // shipped list.
    uiContext = std::make_shared<KivoUI>(window.get());
    uiContext->createPanel(window.get(), "MAIN_PANEL", 0, 22, 640, 528);
    uiContext->createGuiGauges();
    rows = uiContext->createPanel(find("MAIN_PANEL"), "GAUGE_PANEL", 0, 0, 575, 20000);
    // With no editors the loops below would have nothing to check and the test would pass.
    ASSERT_FALSE(uiContext->getGuiGauges().empty());
    int y = 0;
    std::set<std::string> classes;
    for (GuiGauge* gauge : uiContext->getGuiGauges()) {
        // Each editor returns where the next one starts, which puts the rows one below the other
        // as in a long panel.
        y = gauge->buildEditor(rows, y);
    }
    std::map<QString, int> names;
    for (QWidget* widget : rows->findChildren<QWidget*>()) {
        // Widgets without a name can't be looked up by name, and names starting with qt_ belong to
        // Qt's own inner widgets, which may repeat.
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_")) {
            ++names[widget->objectName()];
        }
    }
    for (const auto& [widget, count] : names) {
        EXPECT_EQ(count, 1) << widget.toStdString();
    }
    // Makes sure that the boxes in question were really built and counted, since a missing name
    // would not show in the loop above.
    EXPECT_EQ(names.count("chkLEFT_MFDShowBezel"), 1u);
    EXPECT_EQ(names.count("chkHUDBlend"), 1u);
}

} // namespace
