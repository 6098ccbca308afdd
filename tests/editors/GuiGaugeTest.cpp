/*
 * Drives the gauge editors through the widgets they build, then compares widget state, stored
 * layout sections and drawn pixels with expected values. A test builds a row, changes its boxes
 * and calls save(); until then an edit lives in the widgets alone and the layout document stays as
 * it was. Widgets are looked up by name, composed of a prefix such as "chk" or "txt", the gauge's
 * id and a suffix. The preview tests take another path: a section in the layout is read by
 * loadPreview(), painted by drawPreview() onto an off-screen canvas, and checked at single pixels.
 */
#include "EditorFixture.h"

#include <SFML/Graphics/RenderTexture.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using editortest::EditorTest;

// Gives the tests a tall panel to build rows into. The editors come from createGuiGauges(), so
// that call has to precede any editor(name) lookup, and the base SetUp() has to run before both
// because it provides uiContext.
class Editors : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        uiContext->createGuiGauges();
        rows = uiContext->createPanel(find("MAIN_PANEL"), "GAUGE_PANEL", 0, 0, 575, 2000);
    }
    // Returns the y at which the next row can start, not the height of this one: a plain row built
    // at 10 returns 120, so it takes 110 pixels.
    int build(const std::string& name, int y = 10) { return editor(name)->buildEditor(rows, y); }
    void set(const std::string& box, const std::string& text) { find<QLineEdit>(box)->setText(text.c_str()); }
    // findText() gives -1 for an unknown text, which leaves the combo without a selection, so a
    // misspelt choice shows up in later checks and not here. Qt signals a change of index only
    // when the index really differs, so picking the current entry triggers nothing.
    void pick(const std::string& combo, const std::string& text) {
        auto* box = find<QComboBox>(combo);
        box->setCurrentIndex(box->findText(text.c_str()));
    }

    QWidget* rows = nullptr;
};

TEST_F(Editors, TheListMakesTheEditorsOfKnownClassesInFileOrder) {
    std::vector<std::string> names;
    for (GuiGauge* made : uiContext->getGuiGauges()) {
        names.push_back(made->getName());
    }
    // "Third MFD" is in the list although the log check at the end of this test finds that its
    // definition could not be loaded: a failed definition does not cost a gauge its editor.
    EXPECT_EQ(names, (std::vector<std::string>{"Altimeter", "HSI", "Hydraulic pressure", "Fuel flow",
                                               "ELEC panel", "VVI", "Third MFD"}));
    uiContext->createGuiGauges();
    EXPECT_EQ(uiContext->getGuiGauges().size(), names.size()) << "a rebuild replaces the editors";
    EXPECT_EQ(editor("ELEC panel")->getGaugeId(), "ELEC");
    // The name a user sees and the id used for sections and widgets can differ, and the mapping is
    // by whole name: "EPU" and "Epu fuel" lead to different ids. "HUD" comes back unchanged.
    EXPECT_EQ(GuiGauge::gaugeIdOf("Hydraulic pressure"), "HYDPRESSA");
    EXPECT_EQ(GuiGauge::gaugeIdOf("EPU"), "EPULIGHT");
    EXPECT_EQ(GuiGauge::gaugeIdOf("Epu fuel"), "EPUFUEL");
    EXPECT_EQ(GuiGauge::gaugeIdOf("HUD"), "HUD");
    EXPECT_NE(folder.read("logs/log.txt").find("Unable to load Third MFD xml file."), std::string::npos);
}

TEST_F(Editors, RowGeometryFollowsTheTypesAndTheBezel) {
    const struct {
        const char* name;
        const char* id;
        int visibleY; // the Visible line: 30 below the check box, 60 with the type line
        bool types;
        bool bezel;
        // The common row takes 110 pixels, a type line adds 30 and a bezel line another 30. From y
        // 10 that makes 120 for ALT, 10 + 110 + 30 + 30 = 180 for HSI and 150 for VVI.
        int next;
    } cases[] = {
        {"Altimeter", "ALT", 40, false, false, 120},
        {"HSI", "HSI", 70, true, true, 180},
        {"VVI", "VVI", 40, false, true, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = c.id;
        // The three rows are built at the same y in the same panel. They overlap on screen, but
        // the id within each widget name keeps the lookups apart.
        EXPECT_EQ(build(c.name), c.next);
        EXPECT_EQ(find("chk" + id)->pos(), QPoint(0, 10));
        EXPECT_EQ(find("chk" + id + "Visible")->pos(), QPoint(40, c.visibleY));
        EXPECT_EQ(find("combo" + id)->pos(), QPoint(240, c.visibleY));
        EXPECT_EQ(find("txt" + id + "PosX")->pos(), QPoint(70, c.visibleY + 30 - 5));
        EXPECT_EQ(find("txt" + id + "Height")->pos(), QPoint(480, c.visibleY + 30 - 5));
        // find() yields a null pointer for a widget that was not built, so this checks the absence
        // of the type combo as well as its presence.
        EXPECT_EQ(find("combo" + id + "Types") != nullptr, c.types);
        EXPECT_EQ(find("chk" + id + "ShowBezel") != nullptr, c.bezel);
        if (c.bezel) {
            EXPECT_EQ(find("chk" + id + "ShowBezel")->pos(), QPoint(40, c.visibleY + 60));
        }
    }
}

TEST_F(Editors, ARowIsSwitchedOnWithDefaultsAndOffWithoutWriting) {
    build("Altimeter");
    auto* gauge = find<QCheckBox>("chkALT");
    EXPECT_FALSE(gauge->isChecked());
    // The style sheet colour carries the state: red while the gauge is off, blue once it is on.
    // indexOf() returns -1 when the text is not found.
    EXPECT_NE(gauge->styleSheet().indexOf("rgb(200, 0, 0)"), -1);
    for (const char* name : {"chkALTVisible", "comboALT", "txtALTPosX", "txtALTHeight", "lblALTX"}) {
        EXPECT_FALSE(find(name)->isEnabled()) << name;
        EXPECT_EQ(opacity(find(name)), 0.5) << name;
    }
    // Kept from before the first click, so that the comparison at the end covers switching on and
    // switching off together.
    const std::string before = section("ALT");

    gauge->setChecked(true);
    EXPECT_NE(gauge->styleSheet().indexOf("rgb(0, 0, 200)"), -1);
    EXPECT_TRUE(find("txtALTPosX")->isEnabled());
    EXPECT_EQ(opacity(find("txtALTPosX")), 1.0);
    EXPECT_EQ(find<QLineEdit>("txtALTPosX")->text(), "0");
    EXPECT_EQ(find<QLineEdit>("txtALTPosY")->text(), "0");
    EXPECT_EQ(find<QLineEdit>("txtALTWidth")->text(), "300");
    EXPECT_EQ(find<QLineEdit>("txtALTHeight")->text(), "250");
    EXPECT_TRUE(find<QCheckBox>("chkALTVisible")->isChecked());
    EXPECT_EQ(find<QComboBox>("comboALT")->currentText(), "KIVO");

    gauge->setChecked(false);
    EXPECT_FALSE(find("txtALTPosX")->isEnabled());
    EXPECT_EQ(section("ALT"), before) << "nothing is written before Apply";

    // A definition without Gauge builds the common row, and checking it keeps the empty size boxes.
    build("VVI", 200);
    find<QCheckBox>("chkVVI")->setChecked(true);
    EXPECT_EQ(find<QLineEdit>("txtVVIWidth")->text(), "");
    EXPECT_EQ(find<QLineEdit>("txtVVIPosX")->text(), "0");
}

TEST_F(Editors, TypeChoicesSetTheSizeAndTheHsiBezel) {
    build("HSI");
    EXPECT_EQ(find<QComboBox>("comboHSITypes")->currentText(), "default") << "analog reads as default";
    EXPECT_EQ(find<QLineEdit>("txtHSIPosX")->text(), "5");
    auto* bezelBox = find<QCheckBox>("chkHSIShowBezel");
    // The tick is set first so that the switch to "default" has something to clear. Going back to
    // "electronic" enables the box again but does not bring the tick back, so the earlier choice
    // is lost on the way.
    bezelBox->setChecked(true);
    pick("comboHSITypes", "electronic");
    EXPECT_EQ(find<QLineEdit>("txtHSIWidth")->text(), "1024");
    EXPECT_TRUE(bezelBox->isEnabled());
    pick("comboHSITypes", "default");
    EXPECT_FALSE(bezelBox->isChecked());
    EXPECT_FALSE(bezelBox->isEnabled());
    pick("comboHSITypes", "electronic");
    EXPECT_TRUE(bezelBox->isEnabled());
    EXPECT_FALSE(bezelBox->isChecked());
    EXPECT_EQ(find<QLineEdit>("txtHSIPosX")->text(), "5") << "the position stays";

    // a split panel takes its part's size
    build("ELEC panel", 300);
    // Choosing "pw" first makes the choice of "ge" a real change of index, without which the combo
    // would send no signal and the size boxes would not be refilled.
    pick("comboELECTypes", "pw");
    pick("comboELECTypes", "ge");
    EXPECT_EQ(find<QLineEdit>("txtELECWidth")->text(), "99");
    EXPECT_EQ(find<QLineEdit>("txtELECHeight")->text(), "96");
}

TEST_F(Editors, SaveWritesOrRefusesTheSection) {
    build("Altimeter", 10);
    build("HSI", 200);
    build("Hydraulic pressure", 400);
    build("ELEC panel", 600);

    // A new section gets the six keys in order, whole numbers, and no type for a one-type gauge.
    find<QCheckBox>("chkALT")->setChecked(true);
    set("txtALTPosX", "12.5");
    set("txtALTPosY", "20");
    set("txtALTWidth", "300");
    set("txtALTHeight", "200");
    // The 12.5 typed for X is cut to 12 because the section is being created. The HSI steps below
    // show that an existing section keeps the typed 12.5.
    EXPECT_TRUE(editor("Altimeter")->save());
    EXPECT_EQ(section("ALT"), "<ALT><width>300</width><height>200</height><posx>12</posx><posy>20</posy>"
                              "<visible>true</visible><window>KIVO</window></ALT>");

    // A refused value of an existing section leaves the whole section as it was.
    const std::string hsi = section("HSI");
    // The new window is a valid edit made next to the empty X box. If save() wrote values while
    // still checking them, PANEL would end up in the section despite the refusal.
    pick("comboHSI", "PANEL");
    set("txtHSIPosX", "");
    EXPECT_FALSE(editor("HSI")->save());
    // Must be an ASSERT, since the next lines index the first box and would read past the end of
    // an empty list.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Please insert an X position.");
    EXPECT_TRUE(boxes.boxes()[0].documentsFree) << "no box while the layout is locked";
    EXPECT_EQ(section("HSI"), hsi);

    // Texts go in as typed; the type follows the combo; the bezel of another type and a digital element
    // go; keys the display client wrote stay.
    set("txtHSIPosX", "12.5");
    find<QCheckBox>("chkHSIVisible")->setChecked(false);
    EXPECT_TRUE(editor("HSI")->save());
    EXPECT_EQ(section("HSI"),
              "<HSI zindex=\"3\"><width>200</width><height>150</height><posx>12.5</posx>"
              "<posy>6</posy><visible>false</visible><window>PANEL</window><type>default</type>"
              "<ref>7</ref></HSI>");
    pick("comboHSITypes", "electronic");
    find<QCheckBox>("chkHSIShowBezel")->setChecked(true);
    EXPECT_TRUE(editor("HSI")->save());
    EXPECT_NE(section("HSI").find("<type>electronic</type><ref>7</ref><bezel>true</bezel>"),
              std::string::npos)
        << section("HSI");

    // Unchecking the hydraulic pressure takes both of its sections away.
    find<QCheckBox>("chkHYDPRESSA")->setChecked(false);
    // save() returns false here although it did its work and removed the sections, so false does
    // not by itself mean that a value was refused.
    EXPECT_FALSE(editor("Hydraulic pressure")->save());
    EXPECT_EQ(section("HYDPRESSA"), "");
    EXPECT_EQ(section("HYDPRESSB"), "");

    // A new section of a gauge with types gets its type after the six keys.
    {
        // The braces end the lock as soon as the section is gone, before save() works on the same
        // document.
        const auto held = layoutDocument.lock();
        removeLayoutSection("ELEC");
    }
    // The row was built before the section was removed and its boxes still hold the old values.
    // That is why the new section has size 20 by 20 and not the 99 by 96 of the gauge's part.
    EXPECT_TRUE(editor("ELEC panel")->save());
    EXPECT_EQ(section("ELEC"), "<ELEC><width>20</width><height>20</height><posx>0</posx><posy>0</posy>"
                               "<visible>true</visible><window>KIVO</window><type>ge</type></ELEC>");
}

class Previews : public Editors {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() keeps googletest from running the test body, so no drawing is
        // attempted without a display.
        ASSERT_TRUE(ensureDisplay());
        Editors::SetUp();
    }
    // Paints the previews for one window over magenta, a colour none of the expected forms use, so
    // a magenta pixel means that nothing was drawn there. The whole list is asked to draw, and
    // editors without a loaded preview for that window add nothing.
    sf::Image draw(const std::string& window) {
        sf::RenderTexture canvas;
        EXPECT_TRUE(canvas.create(300, 200));
        canvas.clear(sf::Color::Magenta);
        for (GuiGauge* each : uiContext->getGuiGauges()) {
            each->drawPreview(canvas, window, false);
        }
        // SFML requires display() before the texture of a render target is read; without it the
        // copied image need not hold what was drawn.
        canvas.display();
        return canvas.getTexture().copyToImage();
    }
    void place(const std::string& id, const std::string& keys) {
        const auto held = layoutDocument.lock();
        // Parse() discards the previous content, so the document then holds this one section and
        // no window list or other gauge.
        ASSERT_EQ(layoutDocument.Parse(("<" + id + ">" + keys + "</" + id + ">").c_str()),
                  tinyxml2::XML_SUCCESS);
    }
};

TEST_F(Previews, LoadFollowsTheWindowAndTheLayout) {
    GuiGauge* hsi = editor("HSI");
    EXPECT_EQ(hsi->getZIndex(), 999) << "without a preview";
    EXPECT_FALSE(hsi->loadPreview("PANEL"));
    EXPECT_FALSE(hsi->hasPreview());
    ASSERT_TRUE(hsi->loadPreview("KIVO"));
    EXPECT_EQ(hsi->getZIndex(), 3);
    EXPECT_EQ(hsi->getPosition(), sf::Vector2f(5, 6));
    EXPECT_EQ(hsi->getSize(), sf::Vector2f(200, 150));
    EXPECT_EQ(hsi->getEditorPicture().getSize(), sf::Vector2u(40, 40)) << "coords cut the picture";
    ASSERT_TRUE(editor("ELEC panel")->loadPreview("KIVO"));
    EXPECT_EQ(editor("ELEC panel")->getZIndex(), 999);

    // edges count; a hidden preview is still hit
    EXPECT_TRUE(hsi->hitTest({205, 156}, "KIVO"));
    EXPECT_TRUE(hsi->hitTest({5, 6}, "KIVO"));
    EXPECT_FALSE(hsi->hitTest({206, 100}, "KIVO"));
    EXPECT_FALSE(hsi->hitTest({10, 10}, "PANEL"));
    hsi->setVisible(false);
    EXPECT_TRUE(hsi->hitTest({100, 100}, "KIVO"));

    // storing writes whole numbers and the order, and only into the section of that window
    hsi->setPosition(10.7f, 20.2f);
    hsi->setZIndex(1);
    EXPECT_FALSE(hsi->storePreview("PANEL"));
    EXPECT_TRUE(hsi->storePreview("KIVO"));
    // The empty key addresses the section element itself: the drawing order is an attribute of it,
    // whereas position and visibility are child elements.
    EXPECT_EQ(getLayoutAttribute("HSI", "", "zindex"), "1");
    EXPECT_EQ(layoutDocument.getValue("HSI", "posx"), "10");
    EXPECT_EQ(layoutDocument.getValue("HSI", "posy"), "20");
    EXPECT_EQ(layoutDocument.getValue("HSI", "visible"), "false");
    hsi->releasePreview();
    EXPECT_FALSE(hsi->hasPreview());
}

TEST_F(Previews, DrawnPixelsAreThoseOfTheGaugesForm) {
    const sf::Color magenta = sf::Color::Magenta;
    // For the round gauge the rectangle at (10, 10) of 100 by 100 has its centre at (60, 60) and a
    // radius of 50. Pixel (60, 30) is 30 from the centre and covered; (12, 12) is 48 away on both
    // axes, about 68 in all, and so outside the disc.
    const struct {
        const char* id;
        const char* name;
        const char* keys;
        sf::Vector2u inside;  // a pixel the form covers
        // A rectangle of 100 by 50 at the origin ends at pixel (99, 49), which makes (100, 50) the
        // first one beyond its corner.
        sf::Vector2u outside; // a pixel within the rectangle, or beside it, that it leaves alone
        sf::Color insideColour;
    } cases[] = {
        // a round picture covers a disc: its rectangle's corner stays untouched
        {"ALT",
         "Altimeter",
         "<posx>10</posx><posy>10</posy><width>100</width><height>100</height>",
         {60, 30},
         {12, 12},
         sf::Color(30, 30, 30)},
        // the window the face encloses is where the gauge draws behind it: covered, in black
        {"ALT",
         "Altimeter",
         "<posx>10</posx><posy>10</posy><width>100</width><height>100</height>",
         {60, 60},
         {12, 12},
         sf::Color::Black},
        // "full" background: the colour alone, over the whole rectangle
        {"FUELFLOW",
         "Fuel flow",
         "<posx>0</posx><posy>0</posy><width>100</width><height>50</height>",
         {99, 49},
         {100, 50},
         sf::Color(255, 128, 0)},
        // a colour list of fewer than three parts is black; a definition without Gauge has no picture
        {"VVI",
         "VVI",
         "<posx>0</posx><posy>0</posy><width>100</width><height>50</height>",
         {50, 25},
         {100, 25},
         sf::Color::Black},
        // a digital box fills its rectangle dark green inside a white edge
        {"FUELFLOW",
         "Fuel flow",
         "<posx>0</posx><posy>0</posy><width>100</width><height>50</height><type>digital</type>",
         {50, 25},
         {101, 25},
         sf::Color(0, 60, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.keys);
        // Has to come before loadPreview(), which takes position, size and window from the layout.
        place(c.id, std::string(c.keys) + "<visible>true</visible><window>PANEL</window>");
        GuiGauge* gauge = editor(c.name);
        ASSERT_TRUE(gauge->loadPreview("PANEL"));
        const sf::Image drawn = draw("PANEL");
        EXPECT_EQ(drawn.getPixel(c.inside.x, c.inside.y), c.insideColour);
        EXPECT_EQ(drawn.getPixel(c.outside.x, c.outside.y), magenta);
        EXPECT_EQ(draw("KIVO").getPixel(c.inside.x, c.inside.y), magenta) << "another window draws nothing";
        gauge->setVisible(false);
        EXPECT_EQ(draw("PANEL").getPixel(c.inside.x, c.inside.y), magenta) << "hidden";
        // Without this the gauge would keep its preview and still be painted in the cases that
        // follow, since draw() goes through the whole list.
        gauge->releasePreview();
    }
}

} // namespace
