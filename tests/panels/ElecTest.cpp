/*
 * Checks the ELEC panel as one whole picture and as five separately placed lights, in its default
 * look and the pw look. Frames are compared with cells of the shipped atlases, whose right half
 * holds the lit picture. Whole panels are constructed directly after setLayout, while split lights
 * come from the factory through build(), because the later ones depend on finding the first by
 * name. Flight data is shared by the frames of a test, so a case has to clear its bits before the
 * next dark frame.
 */
#include "panels/Elec.h"

#include "panels/Panels.h"
#include "runtime/GaugeDefinition.h"
#include "runtime/GaugeFactory.h"

#include "CellProbe.h"

#include <vector>

namespace {

// The panel's design width is half its 417-pixel atlas.
constexpr float panelWidth = 208.5f;

class ElecTest : public PanelFixture {
protected:
    // Places the lights in a row at y 300, 110 pixels apart. With a width of 99 that leaves 11
    // pixels between neighbours, so no light covers another.
    static std::string splitLayout(const std::string& type) {
        std::string lights;
        for (int n = 1; n <= 5; ++n) {
            lights += "<elec" + std::to_string(n) + " posx=\"" + std::to_string(110 * (n - 1)) +
                      "\" posy=\"300\"/>";
        }
        return section("ELEC", placed(0, 0, 99, 96), type + "<split>true</split>" + lights);
    }
    // Frames of every gauge drawn in list order.
    sf::Image frameAll(const GaugeList& gauges) {
        // The strong magenta keeps places where nothing was drawn from passing for panel pixels.
        window->clear(sf::Color(255, 0, 255));
        for (const auto& gauge : gauges) {
            gauge->draw(window.get());
        }
        sf::Texture grabbed;
        grabbed.create(window->getSize().x, window->getSize().y);
        // Copied before display(), since the contents of the back buffer are not defined after the
        // swap.
        grabbed.update(*window);
        window->display();
        return grabbed.copyToImage();
    }
};

TEST_F(ElecTest, WholePanelLightsEachLampAtItsPlacePerVariant) {
    // The pw look has no lamp for 0x4 and swaps the places of 0x40 and 0x80. The upper-case PW row
    // must behave like the default look, because the type is matched by case.
    const struct {
        const char* type;
        std::uint32_t bit;
        sf::IntRect place; // design units, = window pixels at design size; empty: no lamp
    } cases[] = {
        {"", 0x1, {112, 3, 92, 45}},    {"", 0x4, {112, 103, 92, 45}},  {"pw", 0x4, {}},
        {"", 0x20, {5, 361, 92, 45}},   {"", 0x40, {5, 404, 92, 45}},   {"pw", 0x40, {112, 361, 92, 90}},
        {"", 0x80, {112, 361, 92, 90}}, {"pw", 0x80, {5, 404, 92, 45}}, {"PW", 0x4, {112, 103, 92, 45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.bit));
        const std::string type = *c.type ? std::string("<type>") + c.type + "</type>" : "";
        setLayout(section("ELEC", placed(0, 0, panelWidth, 452), type));
        Elec panel("ELEC");
        ASSERT_TRUE(panel.load());
        const sf::Image picture =
            atlas(std::string(c.type) == "pw" ? "gauges/elec_pw.png" : "gauges/elec_ge.png");
        const sf::Image dark = frame(panel);
        flightData.lightBits3 = c.bit;
        const sf::Image shown = frame(panel);
        // Cleared here so that the next case's dark frame has no lamp left on.
        flightData.lightBits3 = 0;
        const sf::IntRect places[] = {{112, 3, 92, 45},   {112, 48, 92, 45},  {112, 103, 92, 45},
                                      {112, 200, 92, 45}, {112, 245, 92, 45}, {5, 361, 92, 45},
                                      {5, 404, 92, 45},   {112, 361, 92, 90}};
        for (const sf::IntRect& place : places) {
            // Leaves out a 4-pixel border, where neighbours and smoothed edges could mix in. The
            // place 112, 3, 92, 45 becomes 116, 7, 84, 37, and its lit cell lies 208 columns
            // further right at 324.
            const sf::IntRect inner(place.left + 4, place.top + 4, place.width - 8, place.height - 8);
            if (place == c.place) {
                EXPECT_TRUE(showsCell(shown, inner, picture,
                                      {inner.left + 208, inner.top, inner.width, inner.height}, inner));
            } else {
                // Each other place must stay as it was. An empty expected place matches none of
                // the eight, so all of them are checked here.
                EXPECT_TRUE(sameArea(shown, dark, inner)) << "lamp at " << place.left << "," << place.top;
            }
        }
    }
}

TEST_F(ElecTest, LampTestDrawsTheLitPanelOverTheLamps) {
    setLayout(section("ELEC", placed(0, 0, panelWidth, 452)));
    Elec panel("ELEC");
    ASSERT_TRUE(panel.load());
    const sf::Image picture = atlas("gauges/elec_ge.png");
    // One of the patterns isLampTest() accepts. No lamp bit is set in lightBits3, so the lit
    // picture can only come from the test.
    flightData.lightBits2 = 0xFFFF0000;
    EXPECT_TRUE(showsCell(frame(panel), {0, 0, 208, 452}, picture, {209, 0, 208, 452}, {0, 0, 208, 452}));
}

TEST_F(ElecTest, EachLookKeepsItsOwnPictureBesideTheOther) {
    const sf::IntRect panelArea(0, 0, 208, 452);
    const sf::Image ge = atlas("gauges/elec_ge.png");
    const sf::Image pw = atlas("gauges/elec_pw.png");
    setLayout(section("ELEC", placed(0, 0, panelWidth, 452)));
    Elec first("ELEC");
    ASSERT_TRUE(first.load());
    setLayout(section("ELEC", placed(0, 0, panelWidth, 452), "<type>pw</type>"));
    Elec second("ELEC");
    ASSERT_TRUE(second.load());
    const double own = cellDifference(frame(second), panelArea, pw, panelArea);
    EXPECT_LT(own, 1) << "the pw panel shows its own picture";
    // The looks are compared by a margin of 1 instead of by showsCell(), whose factor of three
    // asks for cells that differ strongly.
    EXPECT_GT(cellDifference(frame(second), panelArea, ge, panelArea), own + 1);
    // The first panel is drawn after the second has loaded, so a picture shared between the looks
    // would show up here as the wrong one.
    EXPECT_LT(cellDifference(frame(first), panelArea, ge, panelArea), 1);
}

TEST_F(ElecTest, SplitPanelMakesFivePlacedLightsThatShareOneSize) {
    GaugeList gauges = build(splitLayout(""));
    ASSERT_EQ(gauges.size(), 5u);
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        auto* light = dynamic_cast<Elec*>(gauges[n].get());
        ASSERT_NE(light, nullptr);
        // Names count from zero with the first one bare, while the layout's children count from
        // one: ELEC3 is placed by elec4 at 110 * 3 = 330.
        EXPECT_EQ(light->getName(), n == 0 ? "ELEC" : "ELEC" + std::to_string(n));
        EXPECT_TRUE(light->isSplitLight());
        EXPECT_EQ(light->getWindow(), window.get());
        EXPECT_EQ(light->getPosition(), sf::Vector2f(110.f * n, 300));
        EXPECT_EQ(light->getSize(), sf::Vector2f(99, 96));
    }
    // Resizes a light other than the first, to show that the size passes from any light to the
    // whole group.
    gauges[3]->setSize(50, 40);
    for (const auto& gauge : gauges) {
        EXPECT_EQ(gauge->getSize(), sf::Vector2f(50, 40)) << gauge->getName();
    }

    // Only the lower-case word splits the panel, so True leaves one gauge.
    EXPECT_EQ(build(section("ELEC", placed(0, 0, 99, 96), "<split>True</split>")).size(), 1u);
}

TEST_F(ElecTest, SplitLightsShowTheirHalvesAndLightOneFullyInTheLampTest) {
    GaugeList gauges = build(splitLayout(""));
    const sf::Image picture = atlas("gauges/elec_ge.png");
    // Both helpers trim 4 pixels left and right, 99 down to 91, and take rows relative to the
    // light or cell. Light 0 from row 4 is 4, 304 in the window and 322, 4 in the lit cell.
    const auto light = [](int n, int top, int height) {
        return sf::IntRect(110 * n + 4, 300 + top, 91, height);
    };
    const auto cell = [](sf::IntRect dark, int top, int height) {
        return sf::IntRect(dark.left + 4, dark.top + top, 91, height);
    };

    // Lights the upper half of lights 0 and 3, the lower half of light 2 and the whole of light 4.
    // The lower half of light 0 must stay dark, so its check names the dark cell first.
    flightData.lightBits3 = 0x1 | 0x10 | 0x20 | 0x80;
    sf::Image shown = frameAll(gauges);
    EXPECT_TRUE(showsCell(shown, light(0, 4, 40), picture, cell({318, 0, 99, 96}, 4, 40),
                          cell({110, 0, 99, 96}, 4, 40)));
    EXPECT_TRUE(showsCell(shown, light(0, 52, 40), picture, cell({110, 0, 99, 96}, 52, 40),
                          cell({318, 0, 99, 96}, 52, 40)));
    EXPECT_TRUE(showsCell(shown, light(2, 52, 40), picture, cell({318, 197, 99, 96}, 52, 40),
                          cell({110, 198, 99, 96}, 52, 40)));
    EXPECT_TRUE(showsCell(shown, light(3, 4, 40), picture, cell({209, 356, 99, 96}, 4, 40),
                          cell({0, 356, 99, 96}, 4, 40)));
    EXPECT_TRUE(showsCell(shown, light(4, 4, 88), picture, cell({318, 356, 99, 96}, 4, 88),
                          cell({110, 356, 99, 96}, 4, 88)));

    flightData.lightBits3 = 0;
    flightData.lightBits2 = 0xFFFF0000;
    shown = frameAll(gauges);
    EXPECT_TRUE(showsCell(shown, light(1, 4, 88), picture, cell({318, 99, 99, 96}, 4, 88),
                          cell({110, 99, 99, 96}, 4, 88)))
        << "the lamp test lights light 1 whole, although no bit lights it";
}

TEST_F(ElecTest, LightWithoutItsParentIsSkippedWithALogLine) {
    setLayout(splitLayout(""));
    GaugeList none;
    // The layout does have an ELEC section, but the lookup is over an empty list, so the light
    // cannot find its parent gauge.
    GaugeFactory::lookUpGaugesIn(none);
    Elec light("ELEC", 2);
    EXPECT_FALSE(light.load());
    EXPECT_FALSE(light.isVisible());
    // Resizing and drawing must do without the parent too. Nothing is asserted on them, so they
    // pass by not crashing.
    light.setSize(10, 10);
    frame(light);
    EXPECT_NE(clientLog().find("ELEC2 finds no ELEC panel"), std::string::npos);
}

TEST_F(ElecTest, DefinitionGivesPanelAndLightSizesPerVariant) {
    for (const std::string type : {"", "pw"}) {
        setLayout(section("ELEC", placed(0, 0, 100, 100), type.empty() ? "" : "<type>" + type + "</type>"));
        GaugeDefinition definition;
        ASSERT_TRUE(definition.load("ELEC"));
        const tinyxml2::XMLElement* found = definition.findType();
        // Has to stop the test here, as the split element is read through this pointer.
        ASSERT_NE(found, nullptr) << type;
        // Sizes in the definition are whole numbers, hence 208 although the design width is 208.5.
        EXPECT_EQ(definition.readDefaultSize(found), sf::Vector2i(208, 452));
        EXPECT_EQ(definition.readDefaultSize(found->FirstChildElement("split")), sf::Vector2i(99, 96));
    }
}

} // namespace
