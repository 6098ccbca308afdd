/*
 * Checks the UFC gauge in its three variants by loading it from a generated layout, drawing frames
 * and examining pixels, texture coordinates and sent key names. The fixture supplies the layout,
 * flight data, pointer state and list of sent names; tests change these between frames and draw
 * again. Texture areas go through the SharedMemoryExtractor singleton and are set before the gauge
 * is built.
 */
#include "runtime/UFC.h"

#include "DisplayTestSupport.h"

namespace {

using UFCDisplay = DisplayFixture;

// A display owns four consecutive ints starting at 4 times its enum value: left, top, width,
// height. Displays other than these two get all-zero rectangles.
void setDedAndPfl(sf::IntRect ded, sf::IntRect pfl) {
    std::array<int, 4 * rttDisplayCount> values{};
    const auto put = [&](RttDisplay display, sf::IntRect r) {
        const int at = 4 * static_cast<int>(display);
        values[at] = r.left;
        values[at + 1] = r.top;
        values[at + 2] = r.width;
        values[at + 3] = r.height;
    };
    put(RttDisplay::ded, ded);
    put(RttDisplay::pfl, pfl);
    SharedMemoryExtractor::instance().setTextureRects(values);
}

// Matching is case-sensitive. An unrecognised type such as block60 gives variant 0 with its one
// window but no buttons, while a missing type or default gives variant 0 with buttons.
TEST_F(UFCDisplay, VariantComesFromExactTypeText) {
    const struct {
        const char* type;
        int variant;
        std::size_t windows;
        bool definedType;
    } cases[] = {{"<type>Block60</type>", 1, 1, true},
                 {"<type>F18C</type>", 2, 6, true},
                 {"<type>block60</type>", 0, 1, false},
                 {"<type>f18c</type>", 0, 1, false},
                 {"", 0, 1, true},
                 {"<type>default</type>", 0, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        setLayout(section("UFC", placed(0, 0, 503, 346), c.type));
        UFC ufc("UFC");
        EXPECT_EQ(ufc.getVariant(), c.variant);
        EXPECT_EQ(ufc.needsCockpitTexture(), c.variant != 0);
        ASSERT_TRUE(ufc.load());
        EXPECT_EQ(ufc.getInserts().size(), c.windows);
        EXPECT_EQ(!ufc.getButtons().empty(), c.definedType);
    }
}

TEST_F(UFCDisplay, Block60ShowsDedInItsGlassOnlyWhileDataValid) {
    setLayout(section("UFC", placed(0, 0, 960, 686), "<type>Block60</type>"));
    setDedAndPfl({128, 0, 128, 128}, {});
    UFC ufc("UFC");
    ASSERT_TRUE(ufc.load());
    // Both coordinates are doubled, giving pixel (486, 244) in the 960 by 686 gauge.
    const sf::Vector2i glassCentre(2 * (63 + 180), 2 * (72 + 50));
    EXPECT_TRUE(near(frame(ufc).getPixel(glassCentre.x, glassCentre.y), sf::Color::Green));
    flightData.dataValid = false;
    EXPECT_FALSE(near(frame(ufc).getPixel(glassCentre.x, glassCentre.y), sf::Color::Green));
}

TEST_F(UFCDisplay, F18ShowsFivePfdStripsOfTheDedAndGreenLampWins) {
    setLayout(section("UFC", placed(0, 0, 512, 521), "<type>F18C</type>"));
    setDedAndPfl({128, 128, 128, 101}, {128, 0, 128, 128});
    UFC ufc("UFC");
    ASSERT_TRUE(ufc.load());
    flightData.lightBits2 = 0x40 | 0x80;
    const sf::Image shown = frame(ufc);
    EXPECT_TRUE(near(shown.getPixel(81 + 84, 141 + 19), sf::Color::Green)) << "pfl in the scratchpad";
    EXPECT_TRUE(near(shown.getPixel(314 + 63, 156 + 6), sf::Color::White)) << "ded strip in option 1";
    const std::vector<TexturedQuad>& windows = ufc.getInserts();
    ASSERT_EQ(windows.size(), 6u);
    for (int line = 0; line < 5; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(windows[1 + line].quad[1].texCoords, sf::Vector2f(128, 128 + 20 * line));
        EXPECT_EQ(windows[1 + line].quad[0].texCoords, sf::Vector2f(128, 128 + 20 * line + 20));
    }
    EXPECT_TRUE(near(shown.getPixel(425, 36), sf::Color(0, 200, 0)));
    EXPECT_FALSE(near(shown.getPixel(430, 76), sf::Color(200, 200, 0)));

    // With both bits set the green lamp showed and this one stayed dark; 0x80 alone lights it.
    flightData.lightBits2 = 0x80;
    EXPECT_TRUE(near(frame(ufc).getPixel(430, 76), sf::Color(200, 200, 0)));
}

TEST_F(UFCDisplay, KeysSendWhateverTheFlightData) {
    setLayout(section("UFC", placed(0, 0, 503, 346)));
    UFC ufc("UFC");
    ASSERT_TRUE(ufc.load());
    const GaugeButton& key = ufc.getButtons()[0];
    // Two pixels in from the key's corner, so the press lands on the key.
    pointer = {key.x + 2, key.y + 2};
    leftDown = true;
    flightData.dataValid = false;
    frame(ufc);
    EXPECT_EQ(sent, std::vector<std::string>{key.name});
    EXPECT_EQ(key.name, "SimICPCom1");
}

TEST_F(UFCDisplay, FailedLoadHasNoWindowsAndDrawSkipsThem) {
    // Without its gauge file the load fails; the frame at the end then has to cope with an empty
    // insert list.
    std::filesystem::remove(folder.file("gauges/UFC.xml"));
    setLayout(section("UFC", placed(0, 0, 512, 521), "<type>F18C</type>"));
    UFC ufc("UFC");
    EXPECT_FALSE(ufc.load());
    EXPECT_TRUE(ufc.getInserts().empty());
    flightData.lightBits2 = 0x40;
    frame(ufc);
}

} // namespace
