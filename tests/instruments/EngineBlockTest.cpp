/*
 * Draws both pages of the engine block and checks what they print and paint. Printed values are
 * not read as digits: a test compares frames for readings that must look the same and for one that
 * must not, which pins down the rounding. Pointers, rings and bars are probed at fixed design
 * points instead. The layout's type picks the page, so it is written before the gauge is loaded,
 * while flightData and the client's bingo value may change between frames.
 */
#include "instruments/EngineBlock.h"

#include "foundation/TextRenderer.h"
#include "runtime/KIVO_client.h"

#include "InstrumentTestSupport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

class EngineBlockTest : public InstrumentFixture {
protected:
    void SetUp() override {
        InstrumentFixture::SetUp();
        std::filesystem::copy(KIVO_PROGRAM_DIR "/fonts", folder.file("fonts"),
                              std::filesystem::copy_options::recursive);
        TextRenderer::instance().loadFonts();
    }
    void TearDown() override {
        // The bingo value lives in a singleton that outlasts the test, so without this the 50 set
        // by the ring test would still stand in later tests.
        KIVO_client::instance().dtc.bingo = 0;
        InstrumentFixture::TearDown();
    }
};

bool same(const sf::Image& a, const sf::Image& b, sf::IntRect area) {
    for (int y = area.top; y < area.top + area.height; ++y) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            if (a.getPixel(x, y) != b.getPixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

const sf::Color ePageGreen(0, 193, 0);

TEST_F(EngineBlockTest, TypeF18EAloneChoosesTheEPage) {
    // An empty type and no type at all are separate cases, since the layout element is there in
    // one and absent in the other; both fall back to the C page.
    const struct {
        const char* extra;
        EngineBlock::Page page;
    } cases[] = {{"<type>F18E</type>", EngineBlock::ePage},
                 {"<type>F18C</type>", EngineBlock::cPage},
                 {"<type></type>", EngineBlock::cPage},
                 {"", EngineBlock::cPage}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        setLayout(section("ENGINE_BLOCK", placed(0, 0, 512, 372), c.extra));
        EngineBlock gauge("ENGINE_BLOCK");
        EXPECT_TRUE(gauge.load());
        EXPECT_EQ(gauge.getPage(), c.page);
    }
}

// The C page's readings, told apart by what they print: a pair of values in one case prints alike, a third
// value prints otherwise; and engine 2's readings show in the right column only.
TEST_F(EngineBlockTest, CPageRoundsEachReadingAsItPrintsAndKeepsTheEnginesApart) {
    setLayout(section("ENGINE_BLOCK", placed(0, 0, 512, 372)));
    EngineBlock gauge("ENGINE_BLOCK");
    ASSERT_TRUE(gauge.load());
    ASSERT_EQ(gauge.getAnchors().size(), 11u);
    // The values shown and alike must print the same, other must not. 79.2 rounds up to 80; 6.5
    // and 6.509 both read 650 but 6.49 reads 649; fuel, flow and oil are cut down, 12345 to 12300,
    // 4567 to 4500 and 45.9 to 45.
    const struct {
        const char* what;
        float* field;
        float shown, alike, other;
        int anchor;
    } cases[] = {{"rpm rounds up", &flightData.rpm, 79.2f, 80, 79, 0},
                 {"ftit in whole degrees", &flightData.ftit, 6.5f, 6.509f, 6.49f, 2},
                 {"total in hundreds", &flightData.totalFuel, 12345, 12300, 12400, 8},
                 {"engine 2 flow", &flightData.fuelFlow2, 4567, 4500, 4600, 5},
                 {"engine 2 oil", &flightData.oilPressure2, 45.9f, 45, 46, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const sf::Vector2f a = gauge.getAnchors()[c.anchor];
        // Sameness is asked of the whole page but the difference only around the reading's own
        // anchor, so a value printed in the wrong place fails.
        const sf::IntRect around(static_cast<int>(a.x) - 2, static_cast<int>(a.y) - 2, 80, 32);
        *c.field = c.shown;
        const sf::Image shown = frame(gauge);
        *c.field = c.alike;
        const sf::Image alike = frame(gauge);
        *c.field = c.other;
        const sf::Image other = frame(gauge);
        *c.field = 0;
        EXPECT_TRUE(same(shown, alike, {0, 0, 512, 372}));
        EXPECT_FALSE(same(shown, other, around));
        // Below 8 the odd anchors are engine 2's, and the area left of x = 120 must not react to
        // them.
        if (c.anchor % 2 == 1 && c.anchor < 8) {
            EXPECT_TRUE(same(shown, other, {0, 0, 120, 300})) << "the left engine's column stays";
        }
    }
    // 3725 seconds is 1:02:05, so one second more changes just the last digit.
    flightData.currentTime = 3725;
    const sf::Image time = frame(gauge);
    flightData.currentTime = 3726;
    EXPECT_FALSE(same(time, frame(gauge), {340, 230, 140, 40}));
    flightData.currentTime = 90000;
    EXPECT_FALSE(same(time, frame(gauge), {340, 230, 140, 40})) << "hours run on past 24";
}

// 5.1 and 6.7 are stored a hair below themselves: their FTIT readouts still print 510 and 670, on both pages
// and for both engines, as the ring dials print them.
TEST_F(EngineBlockTest, FtitReadoutsPrintWholeDegreesOfAHairLowProduct) {
    const struct {
        const char* type;
        float height;
    } pages[] = {{"", 372}, {"<type>F18E</type>", 395}};
    for (const auto& page : pages) {
        setLayout(section("ENGINE_BLOCK", placed(0, 0, 512, page.height), page.type));
        EngineBlock gauge("ENGINE_BLOCK");
        ASSERT_TRUE(gauge.load());
        const sf::IntRect all(0, 0, 512, static_cast<int>(page.height));
        for (float* field : {&flightData.ftit, &flightData.ftit2}) {
            // 5.1f is really about 5.0999999, and a hundred times that, simply cut off, would read
            // 509. Adding 0.0005 gives 510.05, clearly 510, and must draw the same frame; taking
            // 0.01 off gives 509 and must not.
            for (float value : {5.1f, 6.7f}) {
                SCOPED_TRACE(std::string(page.type) + " " + std::to_string(value));
                *field = value;
                const sf::Image shown = frame(gauge);
                *field = value + 0.0005f;
                EXPECT_TRUE(same(shown, frame(gauge), all));
                *field = value - 0.01f;
                EXPECT_FALSE(same(shown, frame(gauge), all)) << "a degree less reads otherwise";
                *field = 0;
            }
        }
    }
}

TEST_F(EngineBlockTest, CPageNozzlePointersSwingDownFromTheHorizontal) {
    setLayout(section("ENGINE_BLOCK", placed(0, 0, 512, 372)));
    EngineBlock gauge("ENGINE_BLOCK");
    ASSERT_TRUE(gauge.load());
    const auto white = [](const sf::Image& shown, int x, int y) {
        return brightness(shown.getPixel(x, y)) > 200;
    };
    // The pivots lie at (60, 181) and (211, 181). A closed nozzle's pointer runs inwards, to x =
    // 92 on the left and 179 on the right, and an open one straight down to y = 213. The engines
    // get opposite values, so swapped readings would fail.
    flightData.nozzlePos = 0;
    flightData.nozzlePos2 = 1;
    sf::Image shown = frame(gauge);
    EXPECT_TRUE(white(shown, 60 + 32, 181));
    EXPECT_FALSE(white(shown, 60, 181 + 32));
    EXPECT_TRUE(white(shown, 211, 181 + 32));
    EXPECT_FALSE(white(shown, 211 - 32, 181));
    flightData.nozzlePos = 1;
    flightData.nozzlePos2 = 0;
    shown = frame(gauge);
    EXPECT_TRUE(white(shown, 60, 181 + 32));
    EXPECT_TRUE(white(shown, 211 - 32, 181));
}

TEST_F(EngineBlockTest, EPageRingsThinAsTheNozzlesOpenAndKeepProportionWithTheBingoMark) {
    // The second size proves that the rings and the bingo line grow with the gauge: the probes are
    // design points, multiplied by scale just before the pixel is read.
    for (const float scale : {1.f, 1.5f}) {
        SCOPED_TRACE(scale);
        setLayout(section("ENGINE_BLOCK", placed(0, 0, 512 * scale, 395 * scale), "<type>F18E</type>"));
        EngineBlock gauge("ENGINE_BLOCK");
        ASSERT_TRUE(gauge.load());
        const auto lit = [&](const sf::Image& shown, float x, float y) {
            return near(shown.getPixel(static_cast<unsigned>(x * scale), static_cast<unsigned>(y * scale)),
                        ePageGreen, 20);
        };
        // the record's nozzle opening is a part of one: 1 is fully open (100 %), and past 1.08 the ring is
        // at its thinnest
        const struct {
            float nozzle;
            bool thick; // lit 20 design units inside the rim
            bool thin;  // lit 3 units inside it
        } rings[] = {{0, true, true}, {1, false, true}, {1.08f, false, false}};
        for (const auto& r : rings) {
            SCOPED_TRACE(r.nozzle);
            flightData.nozzlePos = r.nozzle;
            flightData.nozzlePos2 = r.nozzle;
            const sf::Image shown = frame(gauge);
            // The rim is 37 units from each ring's centre, so 17 and 34 units left of the centre
            // are the points 20 and 3 units inside it.
            for (const float cx : {366.f, 453.f}) {
                EXPECT_EQ(lit(shown, cx - 17, 300), r.thick);
                EXPECT_EQ(lit(shown, cx - 34, 300), r.thin);
            }
        }
        // the bingo line lies at the bar's height of the bingo value, from the frame's bottom at 90
        const sf::Color line(20, 255, 20);
        // The full height is 77 units for 100. Bingo 50 gives top = 90 - 38.5 = 51.5, so y = 53
        // must show the line and 48.5 must not; bingo 0 puts it at the frame's bottom.
        for (const float bingo : {0.f, 50.f}) {
            KIVO_client::instance().dtc.bingo = bingo;
            const sf::Image shown = frame(gauge);
            const float top = 90 - bingo / 100 * 77;
            EXPECT_TRUE(near(shown.getPixel(static_cast<unsigned>(250 * scale),
                                            static_cast<unsigned>((top + 1.5f) * scale)),
                             line, 20));
            EXPECT_FALSE(near(
                shown.getPixel(static_cast<unsigned>(250 * scale), static_cast<unsigned>((top - 3) * scale)),
                line, 20));
        }
    }
}

TEST_F(EngineBlockTest, EPageNozzleNumbersAreInPercent) {
    setLayout(section("ENGINE_BLOCK", placed(0, 0, 512, 395), "<type>F18E</type>"));
    EngineBlock gauge("ENGINE_BLOCK");
    ASSERT_TRUE(gauge.load());
    // One area spans the number boxes of both engines. 0.459 and 0.451 are both cut to 45, where
    // rounding would part them into 46 and 45; 0.46 reads 46.
    const sf::IntRect boxes(328, 358, 164, 30);
    flightData.nozzlePos = flightData.nozzlePos2 = 0;
    const sf::Image closed = frame(gauge);
    flightData.nozzlePos = flightData.nozzlePos2 = 0.459f;
    const sf::Image open = frame(gauge);
    EXPECT_FALSE(same(closed, open, boxes)) << "45 % is no 0";
    flightData.nozzlePos = flightData.nozzlePos2 = 0.451f;
    EXPECT_TRUE(same(open, frame(gauge), boxes)) << "whole percent";
    flightData.nozzlePos = flightData.nozzlePos2 = 0.46f;
    EXPECT_FALSE(same(open, frame(gauge), boxes));
}

// The hundreds take one large digit's place left of the two small digits; a flow of a thousand or more
// grows its large digits to the left instead of over the small ones.
TEST_F(EngineBlockTest, EPageFuelFlowHundredsNeverCoverTheSmallDigits) {
    setLayout(section("ENGINE_BLOCK", placed(0, 0, 512, 395), "<type>F18E</type>"));
    EngineBlock gauge("ENGINE_BLOCK");
    ASSERT_TRUE(gauge.load());
    const struct {
        float* flow;
        int smallLeft; // design x of the small digits
    } engines[] = {{&flightData.fuelFlow, 67}, {&flightData.fuelFlow2, 260}};
    for (const auto& e : engines) {
        SCOPED_TRACE(e.smallLeft);
        const sf::IntRect small(e.smallLeft, 305, 40, 45);
        const sf::IntRect large(e.smallLeft - 60, 305, 60, 45);
        *e.flow = 567;
        const sf::Image one = frame(gauge);
        // All three flows end in 67, so the small digits must not change by a pixel, while the
        // hundreds grow from 5 to 45 and 125 in the 60 units left of them.
        for (float flow : {4567.f, 12567.f}) {
            SCOPED_TRACE(flow);
            *e.flow = flow;
            const sf::Image more = frame(gauge);
            EXPECT_TRUE(same(one, more, small));
            EXPECT_FALSE(same(one, more, large));
        }
        *e.flow = 0;
    }
}

TEST_F(EngineBlockTest, EPageBarStaysInItsFrame) {
    setLayout(section("ENGINE_BLOCK", placed(0, 0, 512, 395), "<type>F18E</type>"));
    EngineBlock gauge("ENGINE_BLOCK");
    ASSERT_TRUE(gauge.load());
    // Half of the 77 unit bar reaches from 90 up to 51.5, so the area from y = 55 to 85 has to be
    // filled without a gap.
    flightData.internalFuel = 50;
    EXPECT_EQ(countNear(frame(gauge), {170, 55, 150, 30}, ePageGreen, 8), 150 * 30) << "half the frame";
    // pounds, as the simulator reports them, would raise the bar 70 frames high over the rest of the window
    flightData.internalFuel = 7000;
    // The bar is held at 100 percent, which ends at y = 13: the area from 16 down is full but for
    // fewer than 10 pixels, and the strip above y = 10 has none.
    const sf::Image full = frame(gauge);
    EXPECT_GT(countNear(full, {170, 16, 150, 70}, ePageGreen, 8), 150 * 70 - 10);
    EXPECT_EQ(countNear(full, {170, 0, 150, 10}, ePageGreen, 8), 0);
}

TEST_F(EngineBlockTest, MissingPageStillDrawsItsReadings) {
    MessageRecorder boxes;
    // The picture is gone before the gauge is loaded, and load() still has to succeed so that the
    // readings stay visible.
    std::filesystem::remove(folder.file("gauges/f18/enginec.png"));
    setLayout(section("ENGINE_BLOCK", placed(0, 0, 512, 372)));
    EngineBlock gauge("ENGINE_BLOCK");
    ASSERT_TRUE(gauge.load());
    EXPECT_FALSE(boxes.boxes().empty()) << "the registry reports the missing picture";
    flightData.rpm = 88;
    const sf::Image shown = frame(gauge);
    EXPECT_GT(countNear(shown, {70, 70, 60, 30}, sf::Color::White, 40), 20);
    EXPECT_LT(countNear(shown, {0, 0, 512, 372}, sf::Color::White, 40), 20000) << "no white sheet for a page";
}

} // namespace
