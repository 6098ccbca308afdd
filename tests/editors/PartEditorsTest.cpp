/*
 * Tests the editors of gauges that consist of several placed parts: a second dial, split lamp
 * panels, an extra lamp and a pedestal with a mission picker. The fixture replaces the gauge list,
 * definitions, pictures and layout with its own and then rebuilds the UI, so that the editors read
 * these files. Row tests edit boxes and call save(), which checks the part boxes in use before it
 * writes. Pointer tests go through loadPreview(), hitTest() to select a part, setPosition() to
 * move that part and storePreview() to write it back. Drawing tests compare pixels with specially
 * coloured pictures.
 */
#include "EditorFixture.h"
#include "tests/simlink/CampaignFixture.h"

#include "platform/FileDialog.h"
#include "ui/editors/GuiGaugeCP60.h"
#include "ui/editors/GuiGaugeParts.h"

#include <SFML/Graphics/RenderTexture.hpp>

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using editortest::EditorTest;

// The class attribute picks the editor and the name tells gauges of one class apart: TWA and TWP
// share a class but differ in their number of lights. This is XML, so the ampersand in the section
// name has to be escaped.
const char* partsList = R"xml(<?xml version="1.0"?>
<guigauges>
  <guigauge class="GuiGaugeHydPress" section="Engine" name="Hydraulic pressure"/>
  <guigauge class="GuiGaugeEPU" section="Lights" name="EPU"/>
  <guigauge class="GuiGaugeElec" section="Lights" name="ELEC panel"/>
  <guigauge class="GuiGaugeTWATWP" section="EW" name="TWA"/>
  <guigauge class="GuiGaugeTWATWP" section="EW" name="TWP"/>
  <guigauge class="GuiGaugeCP60" section="MFD &amp; HUD" name="Center pedestal blk 60 (fictional)"/>
</guigauges>)xml";

// The starting positions are chosen for the pointer test. The two dials overlap between x 40 and
// 50, lamps 1 and 2 between x 110 and 120, and lamp 3 has no element. EPU and TWA have no section
// at all, so their rows start switched off.
const char* partsLayout = R"(<WINDOWS>
  <WINDOW><name>KIVO</name><width>800</width><height>600</height><posx>0</posx><posy>0</posy></WINDOW>
</WINDOWS>
<HYDPRESSA><width>50</width><height>50</height><posx>0</posx><posy>0</posy><visible>true</visible><window>KIVO</window></HYDPRESSA>
<HYDPRESSB><width>50</width><height>50</height><posx>40</posx><posy>0</posy><visible>true</visible><window>KIVO</window></HYDPRESSB>
<ELEC><width>20</width><height>10</height><posx>0</posx><posy>0</posy><visible>true</visible><window>KIVO</window><split>true</split><elec1 posx="100" posy="100"/><elec2 posx="110" posy="100"/><elec4 posx="300" posy="0"/><elec5 posx="0" posy="300"/></ELEC>
<TWP><width>30</width><height>30</height><posx>0</posx><posy>0</posy><visible>true</visible><window>KIVO</window><split>false</split></TWP>
<CP60><width>52</width><height>76</height><posx>0</posx><posy>0</posy><visible>true</visible><window>KIVO</window><lastpage>3</lastpage></CP60>
<MISC/>
)";

// The editors of the gauges made of parts, over definitions shaped like the shipped ones.
class PartEditors : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The files must be in place before createGuiGauges() runs below, because the editors are
        // made from this list and these definitions.
        folder.write("conf/guigauges.xml", partsList);
        folder.write("gauges/HYDPRESSA.xml", R"(<Gauge><type name="default"><defaultsize>250,250</defaultsize></type></Gauge>)");
        folder.write("gauges/EPULIGHT.xml", R"(<Gauge><type name="default">
            <uiimage coords="0,96,96,96">gauges/epu.png</uiimage><defaultsize>96,96</defaultsize></type></Gauge>)");
        folder.write("gauges/ELEC.xml", R"(<Gauge><type name="ge"><uiimage coords="0,0,208,452">gauges/lamps.png</uiimage>
            <defaultsize>208,452</defaultsize><split><uiimage coords="110,0,99,96">gauges/lamps.png</uiimage>
            <defaultsize>99,96</defaultsize></split></type></Gauge>)");
        folder.write("gauges/TWA.xml", R"(<Gauge><type name="default"><defaultsize>424,500</defaultsize>
            <split><defaultsize>133,133</defaultsize></split></type>
            <type name="mlu"><defaultsize>256,490</defaultsize><split><defaultsize>98,98</defaultsize></split></type></Gauge>)");
        folder.write("gauges/TWP.xml", R"(<Gauge><type name="default"><defaultsize>740,700</defaultsize>
            <split><defaultsize>151,151</defaultsize></split></type></Gauge>)");
        folder.write("gauges/CP60.xml", R"(<Gauge><type name="default"><defaultsize>528,760</defaultsize></type></Gauge>)");
        folder.write("layouts/my.layout.xml", partsLayout);
        // Runs ahead of the UI rebuild because the definitions written above name these pictures.
        writeLampAtlas();
        {
            const auto held = layoutDocument.lock();
            ASSERT_TRUE(layoutDocument.load(folder.file("layouts/my.layout.xml")));
        }
        // Releasing the old context first matters: a plain assignment would construct the new one
        // while the old one still existed, with both using the same window and the same widget
        // names.
        uiContext.reset();
        uiContext = std::make_shared<KivoUI>(window.get());
        uiContext->createPanel(window.get(), "MAIN_PANEL", 0, 22, 640, 528);
        uiContext->createGuiGauges();
        rows = uiContext->createPanel(find("MAIN_PANEL"), "GAUGE_PANEL", 0, 0, 575, 2000);
    }

    // 420 x 460 atlases of the ELEC and EPU lamps, some of the cells the display client draws for unlit lamps
    // in colours of their own, everything else grey.
    void writeLampAtlas() {
        sf::Image atlas;
        atlas.create(420, 460, sf::Color(90, 90, 90));
        // Captures the atlas by reference, so successive calls paint onto one image. The second
        // file therefore still carries the red and blue cells wherever green and yellow do not
        // cover them.
        const auto fill = [&](sf::IntRect cell, sf::Color colour) {
            for (int y = cell.top; y < cell.top + cell.height; ++y) {
                for (int x = cell.left; x < cell.left + cell.width; ++x) {
                    atlas.setPixel(x, y, colour);
                }
            }
        };
        // This cell is the one named by the split part of the ELEC definition. The blue cell lies
        // at y 356 and is named by no definition, so finding blue in a preview shows that the lamp
        // cells do not all come from there.
        fill({110, 0, 99, 96}, sf::Color::Red);
        fill({110, 356, 99, 96}, sf::Color::Blue);
        ASSERT_TRUE(atlas.saveToFile(folder.file("gauges/lamps.png")));
        fill({96, 96, 96, 96}, sf::Color::Green);
        fill({96, 0, 96, 96}, sf::Color::Yellow);
        ASSERT_TRUE(atlas.saveToFile(folder.file("gauges/epu.png")));
    }

    int build(const std::string& name, int y = 10) { return editor(name)->buildEditor(rows, y); }
    QLineEdit* box(const std::string& name) const { return find<QLineEdit>(name); }
    std::string text(const std::string& name) const { return box(name)->text().toStdString(); }
    void set(const std::string& name, const std::string& value) { box(name)->setText(value.c_str()); }
    // Qt reports a toggle only when the state changes, so ticking a box that is already ticked
    // does not refill any defaults.
    void tick(const std::string& name, bool on) { find<QCheckBox>(name)->setChecked(on); }
    // Gives an empty text when no message was shown, because back() on an empty list is undefined.
    std::string lastBox() const { return boxes.boxes().empty() ? "" : boxes.boxes().back().text; }

    QWidget* rows = nullptr;
};

TEST_F(PartEditors, ElecSplitRowsDefaultsAndSaves) {
    {
        // With its section gone the gauge starts switched off, and ticking it fills in defaults
        // where the layout's own numbers would otherwise show. The lock ends with the braces,
        // before the row is built.
        const auto held = layoutDocument.lock();
        removeLayoutSection("ELEC");
    }
    EXPECT_EQ(build("ELEC panel"), 120 + 180) << "the five lamp rows follow the base row";
    EXPECT_FALSE(find("txtELEC1PosX")->isEnabled());
    tick("chkELEC", true);
    EXPECT_EQ(text("txtELECWidth"), "208") << "the whole panel until split";
    EXPECT_FALSE(find("txtELEC1PosX")->isEnabled());
    tick("chkELECSplit", true);
    // Splitting swaps the panel's 208 by 452 for the size in the split part of the definition, as
    // the boxes now describe one lamp.
    EXPECT_EQ(text("txtELECWidth"), "99");
    EXPECT_EQ(text("txtELECHeight"), "96");
    // Default places form a grid with the lamp size as its step, 99 across and 96 down. The first
    // cell stays free, so lamp 1 starts at x 99, lamp 2 at 198, and lamps 3 to 5 fill the second
    // line at y 96.
    const char* expected[][2] = {{"99", "0"}, {"198", "0"}, {"0", "96"}, {"99", "96"}, {"198", "96"}};
    for (int n = 1; n <= 5; ++n) {
        EXPECT_TRUE(find("txtELEC" + std::to_string(n) + "PosX")->isEnabled());
        EXPECT_EQ(text("txtELEC" + std::to_string(n) + "PosX"), expected[n - 1][0]) << n;
        EXPECT_EQ(text("txtELEC" + std::to_string(n) + "PosY"), expected[n - 1][1]) << n;
    }
    EXPECT_TRUE(editor("ELEC panel")->save());
    EXPECT_EQ(layoutDocument.getValue("ELEC", "split"), "true");
    EXPECT_EQ(getLayoutAttribute("ELEC", "elec5", "posx"), "198");

    // An empty third Y box refuses the Apply before anything is written.
    const std::string saved = section("ELEC");
    set("txtELEC1PosX", "12.5");
    set("txtELECWidth", "50");
    set("txtELEC3PosY", "");
    // The changed width and lamp 1 position are valid and come before the faulty box, so an
    // unchanged section shows that the checks are finished before the first write.
    EXPECT_FALSE(editor("ELEC panel")->save());
    EXPECT_EQ(lastBox(), "Y position cannot be empty");
    EXPECT_EQ(section("ELEC"), saved);

    set("txtELEC3PosY", "7");
    EXPECT_TRUE(editor("ELEC panel")->save());
    EXPECT_EQ(getLayoutAttribute("ELEC", "elec1", "posx"), "12.5") << "as typed";
    EXPECT_EQ(getLayoutAttribute("ELEC", "elec3", "posy"), "7");

    // Split off: the panel's size and split "false", the lamps' places kept.
    tick("chkELECSplit", false);
    EXPECT_EQ(text("txtELECWidth"), "208");
    EXPECT_FALSE(find("txtELEC3PosY")->isEnabled());
    set("txtELEC3PosY", "");
    // The empty box is neither checked nor written while the split is off, which is how lamp 3
    // keeps the 7 from the previous save.
    EXPECT_TRUE(editor("ELEC panel")->save()) << "the lamps are not checked while not split";
    EXPECT_EQ(layoutDocument.getValue("ELEC", "split"), "false");
    EXPECT_EQ(getLayoutAttribute("ELEC", "elec3", "posy"), "7");
}

TEST_F(PartEditors, ThreatPanelRowsFollowTheirLights) {
    {
        const auto held = layoutDocument.lock();
        removeLayoutSection("TWP");
    }
    // Six light rows are built even for the panel with four lights, and the surplus ones are
    // hidden. That is why 210 is added here against 180 for the five ELEC rows.
    EXPECT_EQ(build("TWA"), 150 + 210) << "two types: the type line";
    EXPECT_EQ(find<KivoLabel>("lblTWA4")->text(), "Power ->");
    EXPECT_TRUE(find("lblTWA5")->isHidden()) << "the azimuth panel has four lights";
    EXPECT_TRUE(find("txtTWA6PosX")->isHidden());
    tick("chkTWA", true);
    tick("chkTWASplit", true);
    EXPECT_EQ(text("txtTWAWidth"), "133");
    // Two lights to a line with the part size 133 as the step: light 3 wraps to x 0 and y 133.
    const char* twa[][2] = {{"0", "0"}, {"133", "0"}, {"0", "133"}, {"133", "133"}};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(text("txtTWA" + std::to_string(n) + "PosX"), twa[n - 1][0]) << n;
        EXPECT_EQ(text("txtTWA" + std::to_string(n) + "PosY"), twa[n - 1][1]) << n;
    }
    set("txtTWA6PosX", "");
    EXPECT_TRUE(editor("TWA")->save()) << "hidden rows are never saved";
    EXPECT_EQ(getLayoutAttribute("TWA", "light4", "posy"), "133");
    // A hidden row leaves no element behind, so the lookup returns the text that stands for a
    // missing value.
    EXPECT_EQ(layoutDocument.getValue("TWA", "light5"), missingText);

    build("TWP", 600);
    EXPECT_EQ(find<KivoLabel>("lblTWP5")->text(), "Sys test ->");
    tick("chkTWP", true);
    tick("chkTWPSplit", true);
    // The six lights stand three to a line, with a step of 151: light 3 is at 2 x 151 = 302 and
    // light 4 begins the second line.
    const char* twp[][2] = {{"0", "0"}, {"151", "0"}, {"302", "0"}, {"0", "151"}, {"151", "151"}, {"302", "151"}};
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(text("txtTWP" + std::to_string(n) + "PosX"), twp[n - 1][0]) << n;
        EXPECT_EQ(text("txtTWP" + std::to_string(n) + "PosY"), twp[n - 1][1]) << n;
    }
    // The section was removed at the start and has not been saved since, so the refused Apply must
    // not create one either.
    const std::string before = section("TWP");
    set("txtTWP3PosX", "");
    EXPECT_FALSE(editor("TWP")->save());
    EXPECT_EQ(lastBox(), "X position cannot be empty");
    EXPECT_EQ(section("TWP"), before) << "a refused Apply leaves the section as it was";
    tick("chkTWPSplit", false);
    EXPECT_EQ(text("txtTWPWidth"), "740");
}

TEST_F(PartEditors, SecondDialAndHydrazinLampRows) {
    {
        const auto held = layoutDocument.lock();
        removeLayoutSection("HYDPRESSA");
        removeLayoutSection("HYDPRESSB");
    }
    build("Hydraulic pressure");
    EXPECT_FALSE(find("txtHYDPRESSBPosX")->isEnabled());
    tick("chkHYDPRESSA", true);
    // B is placed against A's right edge: A's x of 0 plus its default width of 250.
    EXPECT_EQ(text("txtHYDPRESSBPosX"), "250");
    EXPECT_EQ(text("txtHYDPRESSBPosY"), "0");
    set("txtHYDPRESSBPosX", "12.5");
    EXPECT_TRUE(editor("Hydraulic pressure")->save());
    // A newly created section gets whole numbers, so 12.5 is stored as 12. The type is the literal
    // text NULL.
    EXPECT_EQ(section("HYDPRESSB"), "<HYDPRESSB><width>250</width><height>250</height><posx>12</posx><posy>0</posy>"
                                    "<visible>true</visible><window>KIVO</window><type>NULL</type></HYDPRESSB>");
    set("txtHYDPRESSBPosX", "12.5");
    set("txtHYDPRESSAWidth", "100");
    // The changed width belongs to A. B has no size boxes that follow it here, so its stored width
    // stays at 250.
    EXPECT_TRUE(editor("Hydraulic pressure")->save());
    EXPECT_EQ(layoutDocument.getValue("HYDPRESSB", "posx"), "12.5") << "as typed once it exists";
    EXPECT_EQ(layoutDocument.getValue("HYDPRESSB", "width"), "250") << "B's size follows only the overlay";

    build("EPU", 300);
    tick("chkEPULIGHT", true);
    EXPECT_EQ(text("txtEPULIGHTHAPosX"), "96") << "against the EPU lamp's right edge";
    EXPECT_EQ(text("txtEPULIGHTHAPosY"), "0");
    EXPECT_TRUE(editor("EPU")->save());
    EXPECT_EQ(getLayoutAttribute("EPULIGHT", "hydair", "posx"), "96");
    set("txtEPULIGHTHAPosY", "");
    set("txtEPULIGHTPosX", "40");
    // Taken after the first successful save, so it must come back without the 40 typed for X,
    // although that value is valid by itself.
    const std::string before = section("EPULIGHT");
    EXPECT_FALSE(editor("EPU")->save());
    EXPECT_EQ(lastBox(), "Y position cannot be empty");
    EXPECT_EQ(section("EPULIGHT"), before);
}

TEST_F(PartEditors, ThePointerPicksOnePartAndTheOverlayMovesIt) {
    // The arguments are position, size and point. A box at (10, 10) of 5 by 5 ends at (15, 15),
    // which still counts as inside, while x 15.5 does not.
    EXPECT_TRUE(GuiGaugeParts::contains({10, 10}, {5, 5}, {15, 15})) << "edges count";
    EXPECT_FALSE(GuiGaugeParts::contains({10, 10}, {5, 5}, {15.5f, 12}));

    auto* hyd = dynamic_cast<GuiGaugeParts*>(editor("Hydraulic pressure"));
    ASSERT_NE(hyd, nullptr);
    ASSERT_TRUE(hyd->loadPreview("KIVO"));
    // A spans x 0 to 50 and B spans 40 to 90, so x 45 lies on both. For the dials -1 stands for A,
    // the gauge's own place, and 0 for the first extra part.
    EXPECT_TRUE(hyd->hitTest({45, 10}, "KIVO"));
    EXPECT_EQ(hyd->selectedPart(), -1) << "where the dials overlap, A wins";
    // This is B's far corner, 40 + 50 = 90 across and 50 down, well beyond A.
    EXPECT_TRUE(hyd->hitTest({90, 50}, "KIVO"));
    EXPECT_EQ(hyd->selectedPart(), 0);
    EXPECT_FALSE(hyd->hitTest({90, 50}, "OTHER"));
    EXPECT_EQ(hyd->selectedPart(), 0) << "another window's test changes nothing";
    // Moves whichever part the last hitTest() selected, here B, and getPosition() follows the same
    // selection. The fraction survives in the preview and is dropped only by storePreview().
    hyd->setPosition(200.7f, 30);
    EXPECT_EQ(hyd->getPosition(), sf::Vector2f(200.7f, 30));
    EXPECT_TRUE(hyd->hitTest({1, 1}, "KIVO"));
    EXPECT_EQ(hyd->getPosition(), sf::Vector2f(0, 0)) << "back on A";
    // A is selected at this point, yet the stored B section below has the new size too: position
    // belongs to one dial, size to both.
    hyd->setSize(60, 60);
    EXPECT_TRUE(hyd->storePreview("KIVO"));
    EXPECT_EQ(section("HYDPRESSB"), "<HYDPRESSB><width>60</width><height>60</height><posx>200</posx><posy>30</posy>"
                                    "<visible>true</visible><window>KIVO</window></HYDPRESSB>");
    // B gets no drawing order of its own, and a missing attribute reads as an empty text.
    EXPECT_EQ(getLayoutAttribute("HYDPRESSB", "", "zindex"), "");

    auto* elec = dynamic_cast<GuiGaugeParts*>(editor("ELEC panel"));
    ASSERT_TRUE(elec->loadPreview("KIVO"));
    // With lamps of 20 by 10, lamp 1 covers x 100 to 120 and lamp 2 covers 110 to 130, so x 115
    // lies on both.
    EXPECT_TRUE(elec->hitTest({115, 105}, "KIVO"));
    EXPECT_EQ(elec->selectedPart(), 0) << "overlapping lamps: the lower-numbered one";
    // The point is on the lower edge of lamp 3, whose height is 10. Part indices start at 0, so
    // lamp 3 is index 2.
    EXPECT_TRUE(elec->hitTest({10, 10}, "KIVO")) << "lamp 3 has no place yet: (0, 0)";
    EXPECT_EQ(elec->selectedPart(), 2);
    elec->setPosition(400, 20.9f);
    // For the split panel -1 means that no lamp is selected, unlike the dials, where it means the
    // first dial. The move made before this miss is kept and stored below.
    EXPECT_FALSE(elec->hitTest({700, 500}, "KIVO"));
    EXPECT_EQ(elec->selectedPart(), -1) << "no lamp under the pointer, none selected";
    EXPECT_TRUE(elec->storePreview("KIVO"));
    EXPECT_EQ(getLayoutAttribute("ELEC", "elec3", "posx"), "400") << "a moved lamp's element is created";
    EXPECT_EQ(getLayoutAttribute("ELEC", "elec3", "posy"), "20");
    EXPECT_EQ(getLayoutAttribute("ELEC", "elec1", "posx"), "100");
    EXPECT_EQ(layoutDocument.getValue("ELEC", "posx"), "0") << "the panel's own place stays";
}

TEST_F(PartEditors, SplitPreviewsShowTheDisplaysLampCellsAtEveryPart) {
    ASSERT_TRUE(ensureDisplay());
    {
        const auto held = layoutDocument.lock();
        addLayoutGauge("EPULIGHT", 200, 200, 20, 20, "KIVO");
        setLayoutValue("EPULIGHT", "hydair", "");
        setLayoutAttribute("EPULIGHT", "hydair", "posx", "250");
        setLayoutAttribute("EPULIGHT", "hydair", "posy", "200");
    }
    sf::RenderTexture canvas;
    // Larger than the layout's other parts would need, because lamp 4 sits at x 300 and lamp 5 at
    // y 300.
    ASSERT_TRUE(canvas.create(400, 400));
    canvas.clear(sf::Color::Magenta);
    for (const char* name : {"ELEC panel", "EPU"}) {
        ASSERT_TRUE(editor(name)->loadPreview("KIVO"));
        editor(name)->drawPreview(canvas, "KIVO", false);
    }
    canvas.display();
    const sf::Image drawn = canvas.getTexture().copyToImage();
    // Lamp 2 starts at x 110, so x 105 is on lamp 1 alone and cannot be painted over by its
    // neighbour.
    EXPECT_EQ(drawn.getPixel(105, 105), sf::Color::Red) << "lamp 1's cell";
    EXPECT_EQ(drawn.getPixel(5, 305), sf::Color::Blue) << "lamp 5's cell";
    // Grey is the atlas background: the cell for lamp 4 was given no colour of its own, so this
    // pixel proves the place and not the cell.
    EXPECT_EQ(drawn.getPixel(305, 5), sf::Color(90, 90, 90)) << "lamp 4 where it was placed";
    // The uiimage in the EPU definition starts at x 0, which is grey in the atlas. Green shows
    // that the split preview takes the cell at (96, 96) instead.
    EXPECT_EQ(drawn.getPixel(210, 210), sf::Color::Green) << "the dark EPU lamp, as the Hydrazin/Air lamp is";
    EXPECT_EQ(drawn.getPixel(260, 210), sf::Color::Yellow) << "the Hydrazin/Air lamp";
    EXPECT_EQ(drawn.getPixel(50, 200), sf::Color::Magenta);
}

// The pedestal's bezel keeps its picture's proportions, as the display client draws it: at the display's
// scale of its 528 x 760 design, reaching 45 design pixels to the left and 54 above.
TEST_F(PartEditors, PedestalBezelPreviewCoversWhatTheDisplayDraws) {
    sf::Image picture;
    // Scaled by 52/528 across and 76/760 down, 618 by 868 becomes about 60.9 by 86.8. The left
    // edge is 100 - 45 x 52/528 = 95.6 and the top 100 - 54 x 0.1 = 94.6, which gives the far
    // edges 156.4 and 181.4.
    picture.create(618, 868, sf::Color::Cyan);
    // Saving a picture does not create missing folders, so the folder has to exist first.
    std::filesystem::create_directories(folder.file("gauges/cp60"));
    ASSERT_TRUE(picture.saveToFile(folder.file("gauges/cp60/cp60bezel.png")));
    {
        const auto held = layoutDocument.lock();
        // Moved away from the origin so that the bezel's overhang to the left and above falls on
        // the canvas and can be sampled.
        setExistingLayoutValue("CP60", "posx", "100");
        setExistingLayoutValue("CP60", "posy", "100");
        setLayoutValue("CP60", "bezel", "true");
    }
    GuiGauge* pedestal = editor("Center pedestal blk 60 (fictional)");
    ASSERT_TRUE(pedestal->loadPreview("KIVO"));
    sf::RenderTexture canvas;
    ASSERT_TRUE(canvas.create(300, 300));
    canvas.clear(sf::Color::Magenta);
    pedestal->drawPreview(canvas, "KIVO", false);
    canvas.display();
    const sf::Image drawn = canvas.getTexture().copyToImage();
    // 52 x 76 at (100, 100): the bezel spans x 95.6 to 156.4 and y 94.6 to 181.4
    EXPECT_EQ(drawn.getPixel(96, 95), sf::Color::Cyan);
    EXPECT_EQ(drawn.getPixel(155, 180), sf::Color::Cyan);
    EXPECT_EQ(drawn.getPixel(126, 120), sf::Color::White) << "the display over it";
    EXPECT_EQ(drawn.getPixel(158, 150), sf::Color::Magenta);
    EXPECT_EQ(drawn.getPixel(126, 183), sf::Color::Magenta) << "not stretched below the picture's own edge";
}

// Answers the file dialog from the test, so that the picker runs without a user.
class Pedestal : public PartEditors {
protected:
    void TearDown() override {
        // The sink belongs to the platform layer and not to this fixture. Left in place, it would
        // go on answering file dialogs in later tests with this test's path.
        platform::setOpenFileSink({});
        PartEditors::TearDown();
    }
    // An empty optional stands for a cancelled dialog. The sink must be installed before
    // chooseMission() opens the dialog, and it copies the path so that it does not depend on the
    // argument's lifetime.
    void choose(const std::optional<std::string>& path) {
        platform::setOpenFileSink([path](const std::string& title, const std::string& filter) {
            EXPECT_EQ(title, "Locate mission file");
            EXPECT_NE(filter.find("*.cam"), std::string::npos);
            return path;
        });
        dynamic_cast<GuiGaugeCP60*>(editor("Center pedestal blk 60 (fictional)"))->chooseMission();
    }
};

TEST_F(Pedestal, TheMissionPickerReadsTheBullseyeFromTheCampaignFile) {
    using namespace fixture;
    EXPECT_EQ(build("Center pedestal blk 60 (fictional)"), 120 + 190);
    EXPECT_FALSE(find("txtCP60Mission")->isEnabled()) << "only the picker fills it";
    EXPECT_EQ(opacity(find("txtCP60Mission")), 1.0);
    EXPECT_EQ(find("chkCP60ShowBezel"), nullptr) << "one bezel box, the pedestal's own";

    const std::string good = folder.file("Campaign/Save/mission.cam");
    // The other entry comes first and holds 9, 9. Reading -120, 340 therefore shows that the
    // campaign entry is picked by its kind and not by its position in the file.
    folder.write("Campaign/Save/mission.cam",
                 fixture::text(campaignFile({{"x.ccc", entryData(campaignRecord(2000, 9, 9, "other"))},
                                    {"mission.cmp", entryData(campaignRecord(2000, -120, 340, "Op"))}})));
    choose(good);
    EXPECT_EQ(text("txtCP60Mission"), good);
    EXPECT_EQ(text("txtCP60BullseyeX"), "-120") << "the box holds the signed value";
    EXPECT_EQ(text("txtCP60BullseyeY"), "340");
    tick("chkShowBezel", true);
    EXPECT_TRUE(editor("Center pedestal blk 60 (fictional)")->save());
    EXPECT_EQ(getLayoutAttribute("CP60", "bullseye", "posx"), "-120");
    EXPECT_EQ(layoutDocument.getValue("CP60", "mission"), good);
    EXPECT_EQ(layoutDocument.getValue("CP60", "bezel"), "true");
    EXPECT_EQ(layoutDocument.getValue("CP60", "savelastpage"), "false");
    // The starting layout has a lastpage of 3. Saving with savelastpage "false" removes it, so an
    // old page number cannot linger.
    EXPECT_EQ(layoutDocument.getValue("CP60", "lastpage"), missingText);

    // A file cut inside its campaign entry reads as a file without one: the bullseye 0, 0.
    Bytes whole = campaignFile({{"mission.cmp", entryData(campaignRecord(2000, 77, 88, "Op"))}});
    // Half the length keeps the file present and readable but ends it inside the entry, unlike the
    // absent file at the end of this test.
    whole.resize(whole.size() / 2);
    folder.write("Campaign/Save/cut.cam", fixture::text(whole));
    choose(folder.file("Campaign/Save/cut.cam"));
    // The boxes held -120 and 340 from the previous choice, so the zeros are newly written and not
    // left over.
    EXPECT_EQ(text("txtCP60BullseyeX"), "0");
    EXPECT_EQ(text("txtCP60BullseyeY"), "0");

    choose(std::nullopt);
    EXPECT_EQ(text("txtCP60BullseyeY"), "0") << "a cancel changes nothing";
    choose(folder.file("Campaign/Save/gone.cam"));
    EXPECT_EQ(lastBox(), "Unable to read mission file");
    // A file that cannot be opened empties the path and the bullseye boxes, whereas a damaged one
    // gives zeros. Values from the previously chosen mission do not survive either case.
    EXPECT_EQ(text("txtCP60Mission"), "");
    EXPECT_EQ(text("txtCP60BullseyeX"), "");
}

} // namespace
