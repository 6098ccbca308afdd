/*
 * Drives an ATD gauge with a hand-moved clock and hand-filled flight data, then checks both its
 * getters and the pixels it draws. A test usually calls make() for a loaded 600 x 600 display,
 * writes the info text and contact slots, and calls step() to move time on and render. Order
 * matters: a display keeps the first type tag it sees and its timers run on from earlier frames,
 * so a case needing a fresh state builds another display. Flight data is shared, so values written
 * for one display still apply to the next until overwritten.
 */
#include "panels/ATD.h"

#include "CellProbe.h"

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

constexpr float side = 600;
constexpr float pi = 3.14159265f;

class ATDTest : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        // Without bit 0x8 the display stays dark, so it is set here for the tests that are not
        // about power.
        flightData.powerBits = 0x8;
    }
    void TearDown() override {
        // The extractor is one shared instance, so rectangles set by one test would otherwise
        // carry over into the next.
        SharedMemoryExtractor::instance().setTextureRects({});
        PanelFixture::TearDown();
    }
    // A loaded display on the whole 600 x 600 gauge, on the test's clock.
    std::unique_ptr<ATD> make(const std::string& extra = "") {
        setLayout(section("ATD", placed(0, 0, side, side), extra));
        auto atd = std::make_unique<ATD>("ATD");
        EXPECT_TRUE(atd->load());
        // The lambda reads the fixture's clock through the captured this, so displays made in one
        // test share one time line and must not outlive the fixture.
        atd->setTimeSource([this] { return clock; });
        return atd;
    }
    static void info(const std::string& text) {
        // Clearing the whole field keeps the tail of a longer earlier text from being read as
        // tags. Text that fills the field is cut there and leaves no closing zero.
        std::memset(flightData.rwrInfo, 0, sizeof flightData.rwrInfo);
        std::memcpy(flightData.rwrInfo, text.data(), std::min(text.size(), sizeof flightData.rwrInfo));
    }
    // Advances the clock by ms and draws one frame.
    sf::Image step(ATD& atd, int ms = 16) {
        // Time moves before the draw, so the frame already sees the new value. Passing 0 draws
        // another frame at the same instant.
        clock += sf::milliseconds(ms);
        return frame(atd);
    }
    // A window pixel of a scope point.
    static sf::Vector2i at(float u, float v) {
        // Scope points run from -1 to 1 with v pointing up, hence the minus: (0.5, 0) becomes
        // pixel (450, 300) and (0, 0.5) becomes (300, 150). The casts drop fractions, which the
        // margin in greenAt() absorbs.
        return {static_cast<int>(side / 2 + u * side / 2), static_cast<int>(side / 2 - v * side / 2)};
    }
    // Whether the display's green shows within two pixels of the scope point.
    static bool greenAt(const sf::Image& shown, float u, float v) {
        const sf::Vector2i p = at(u, v);
        // The point must lie at least two pixels inside the window, because getPixel() does not
        // check its coordinates.
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const sf::Color c = shown.getPixel(p.x + dx, p.y + dy);
                // The red and blue limits reject white and grey pixels, which would pass a test on
                // green alone.
                if (c.g > 140 && c.r < 200 && c.b < 120) {
                    return true;
                }
            }
        }
        return false;
    }
    // One contact in slot index, no flags.
    static void contact(int index, float bearing, float lethality, int symbol = 4) {
        // The count only grows here: filling slot 1 makes it 2, and rewriting slot 0 leaves it at
        // 2. Skipped lower slots are counted too, with whatever they hold.
        flightData.rwrObjectCount = std::max(flightData.rwrObjectCount, index + 1);
        flightData.rwrSymbol[index] = symbol;
        flightData.rwrBearing[index] = bearing;
        flightData.rwrLethality[index] = lethality;
    }

    sf::Time clock = sf::seconds(10);
};

// The lubber mark at twelve o'clock belongs to the fixed background, whatever the heading.
constexpr float lubberV = 0.9f;

// Each case feeds its texts one per frame to a new display. The first type tag decides for good: 6
// followed by 3 stays 6 with a 256 ms fast phase, while 3 followed by 6 keeps the picture. A type
// of -1 also stands for "not read yet", so in the negative case it is the existing picture that
// proves the tag was taken.
TEST_F(ATDTest, FirstTypeTagLatchesOwnSymbologyOrTheSimulatorPicture) {
    const struct {
        const char* name;
        std::vector<const char*> infos; // one frame each
        int type;
        bool embedded;
        int fastPeriod;
    } cases[] = {
        {"no type yet", {"<onpwr>", "<onpwr>"}, -1, false, 0},
        {"own symbology", {"<onpwr>", "<type>6<onpwr>", "<type>3<onpwr>"}, 6, false, 256},
        {"simulator picture", {"<type>3<onpwr>", "<type>6<onpwr>"}, 3, true, 0},
        {"negative type", {"<type>-1<onpwr>", "<type>6<onpwr>"}, -1, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ATD> atd = make();
        EXPECT_EQ(atd->getThreatType(), -1);
        const RWR* first = nullptr;
        for (const char* text : c.infos) {
            info(text);
            step(*atd);
            if (!first) {
                // Remembers the first picture seen, so that the check below catches one rebuilt in
                // a later frame.
                first = atd->getEmbeddedPicture();
            }
        }
        EXPECT_EQ(atd->getThreatType(), c.type);
        EXPECT_EQ(atd->getFastBlinkPeriod(), c.fastPeriod);
        ASSERT_EQ(atd->getEmbeddedPicture() != nullptr, c.embedded);
        if (c.embedded) {
            EXPECT_EQ(atd->getEmbeddedPicture(), first) << "made once, kept for the gauge's life";
            const sf::RectangleShape& picture = atd->getEmbeddedPicture()->getPictureShape();
            // The picture is 0.66 of the gauge, 600 * 0.66 = 396, and centring it leaves (600 -
            // 396) / 2 = 102 on each side.
            EXPECT_NEAR(picture.getSize().x, 396, 1e-3);
            EXPECT_NEAR(picture.getSize().y, 396, 1e-3);
            EXPECT_NEAR(picture.getPosition().x, 102, 1e-3);
            EXPECT_NEAR(picture.getPosition().y, 102, 1e-3);
        }
    }
}

// A failed load leaves the type at 0, unlike the -1 of a loaded display that is still waiting for
// a tag. Drawing such a gauge must still work.
TEST_F(ATDTest, WithoutItsDefinitionTheTypeIsNeverRead) {
    std::filesystem::remove(folder.file("gauges/ATD.xml"));
    setLayout(section("ATD", placed(0, 0, side, side)));
    ATD atd("ATD");
    EXPECT_FALSE(atd.load());
    info("<type>3<onpwr>");
    frame(atd);
    EXPECT_EQ(atd.getThreatType(), 0);
    EXPECT_EQ(atd.getEmbeddedPicture(), nullptr);
}

// Each dark case breaks a single condition of the powered one. The second case sets every bit
// below 0x200000 in lightBits3 and all power bits, showing that just the tested bits count.
TEST_F(ATDTest, DarkWithoutDataBusPowerOrTheDisplaysOwnPower) {
    const struct {
        const char* name;
        bool dataValid;
        std::uint32_t lightBits3;
        std::uint32_t powerBits;
        const char* info;
        bool dark;
    } cases[] = {
        {"powered", true, 0, 0x8, "<type>6<onpwr>", false},
        {"other bits alone", true, 0x1FFFFF, 0xFFFFFFF7 | 0x8, "<type>6<onpwr>", false},
        {"no valid data", false, 0, 0x8, "<type>6<onpwr>", true},
        {"main power off", true, 0x200000, 0x8, "<type>6<onpwr>", true},
        {"bus unpowered", true, 0, 0x7, "<type>6<onpwr>", true},
        {"display off", true, 0, 0x8, "<type>6", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ATD> atd = make();
        flightData.dataValid = c.dataValid;
        flightData.lightBits3 = c.lightBits3;
        flightData.powerBits = c.powerBits;
        info(c.info);
        // The contact sits at (0, 0.5); its marker is probed 0.075 to the right and above, away
        // from the centre of the symbol.
        contact(0, 0, 0.5f);
        const sf::Image shown = step(*atd);
        EXPECT_EQ(atd->isDarkFrame(), c.dark);
        EXPECT_EQ(greenAt(shown, 0, lubberV), !c.dark);
        EXPECT_EQ(greenAt(shown, 0.075f, 0.575f), !c.dark) << "the contact's marker";
        EXPECT_TRUE(near(shown.getPixel(5, 5), c.dark ? sf::Color::Black : sf::Color(4, 8, 6), 14));
    }
}

TEST_F(ATDTest, RoseTurnsWithTheHeadingAndEverythingDimsWithTheBrightness) {
    std::unique_ptr<ATD> atd = make();
    info("<type>6<onpwr>");
    flightData.currentHeading = 0;
    sf::Image shown = step(*atd);
    EXPECT_TRUE(greenAt(shown, 0, 0.86f)) << "the north mark of the rose at the top";
    flightData.currentHeading = 2.5f;
    shown = step(*atd);
    // The rose turns against the heading: 360 - 2.5 = 357.5 degrees. At radius 0.86, or 258
    // pixels, that moves the north mark about 11 pixels sideways, well beyond the two pixels
    // greenAt() searches.
    EXPECT_FLOAT_EQ(atd->getRose().getRotation(), 357.5f);
    EXPECT_FALSE(greenAt(shown, 0, 0.86f));
    EXPECT_TRUE(greenAt(shown, 0, lubberV)) << "the lubber mark does not turn";

    atd->setBrightness(0);
    shown = step(*atd);
    EXPECT_FALSE(greenAt(shown, 0, lubberV));
    // Values outside 0 to 255 are held to the nearer limit instead of wrapping round.
    atd->setBrightness(300);
    EXPECT_EQ(atd->getBrightness(), 255);
    atd->setBrightness(-4);
    EXPECT_EQ(atd->getBrightness(), 0);
}

// The angle is bearing minus heading in radians, clockwise from the top, and the radius is the
// lethality held between 0.25 and 0.8. Bearing pi with heading pi / 2 leaves pi / 2, so lethality
// 0.6 lands at (0.6, 0). A flip of -1 negates x. A lethality that is not a number falls back to
// the inner limit, 0.25.
TEST_F(ATDTest, ContactsArePlacedByBearingAndLethalityHeldToTheScopeLimits) {
    const struct {
        float bearing;
        float lethality;
        float heading;
        int flip;
        sf::Vector2f place;
    } cases[] = {
        {0, 0.5f, 0, 1, {0, 0.5f}},           {0, 0.1f, 0, 1, {0, 0.25f}},
        {0, 3.0f, 0, 1, {0, 0.8f}},           {0, NAN, 0, 1, {0, 0.25f}},
        {pi / 2, 0.5f, 0, 1, {0.5f, 0}},      {pi / 2, 0.5f, 0, -1, {-0.5f, 0}},
        {pi / 2, 0.5f, pi / 2, 1, {0, 0.5f}}, {pi, 0.6f, pi / 2, 1, {0.6f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bearing) + " " + std::to_string(c.lethality) + " " +
                     std::to_string(c.heading) + " " + std::to_string(c.flip));
        const std::optional<sf::Vector2f> place =
            ATD::contactPlace(c.bearing, c.lethality, c.heading, c.flip);
        ASSERT_TRUE(place);
        EXPECT_NEAR(place->x, c.place.x, 1e-5);
        EXPECT_NEAR(place->y, c.place.y, 1e-5);
    }
    // With a bearing or heading that is not finite there is no direction to draw in, so no place
    // is returned.
    EXPECT_FALSE(ATD::contactPlace(NAN, 0.5f, 0, 1));
    EXPECT_FALSE(ATD::contactPlace(0, 0.5f, INFINITY, 1));

    // The count is held to 0 through 40, so a bad value in the flight data cannot lead a loop past
    // the slots.
    flightData.rwrObjectCount = 50;
    EXPECT_EQ(ATD::contactCount(), 40);
    flightData.rwrObjectCount = -3;
    EXPECT_EQ(ATD::contactCount(), 0);
}

TEST_F(ATDTest, FlipTagMirrorsTheContactsAndEmptySlotsDrawNothing) {
    std::unique_ptr<ATD> atd = make();
    contact(0, pi / 2, 0.5f);
    // Symbol -1 marks the slot as empty although the count includes it and its bearing and
    // lethality are usable.
    contact(1, 0, 0.5f, -1);
    info("<type>6<onpwr>");
    sf::Image shown = step(*atd);
    EXPECT_EQ(atd->getFlip(), 1);
    EXPECT_TRUE(greenAt(shown, 0.575f, 0.075f));
    EXPECT_FALSE(greenAt(shown, -0.575f, 0.075f));
    EXPECT_FALSE(greenAt(shown, 0.075f, 0.575f)) << "slot 1 is empty";
    EXPECT_FALSE(atd->contactPoint(1));

    info("<type>6<onpwr><onflip>");
    shown = step(*atd);
    EXPECT_EQ(atd->getFlip(), -1);
    EXPECT_FALSE(greenAt(shown, 0.575f, 0.075f));
    EXPECT_TRUE(greenAt(shown, -0.575f, 0.075f));
}

// The interval must be exceeded, not just reached: a sample is due at 201 ms, or 2001 ms with the
// fault. The last step shows that the wait starts again from the latest sample, so the third yaw
// value is not taken yet.
TEST_F(ATDTest, OwnHeadingIsSampledEveryTwoHundredMillisecondsOrTwoSecondsWithANavFault) {
    for (const bool fault : {false, true}) {
        SCOPED_TRACE(fault);
        std::unique_ptr<ATD> atd = make();
        info(fault ? "<type>6<onpwr><navfault>" : "<type>6<onpwr>");
        flightData.yaw = 0;
        step(*atd, 0);
        flightData.yaw = 1;
        const int interval = fault ? 2000 : 200;
        step(*atd, interval);
        EXPECT_EQ(atd->getSampledHeading(), 0) << "not before the interval has passed";
        step(*atd, 1);
        EXPECT_EQ(atd->getSampledHeading(), 1);
        flightData.yaw = 2;
        step(*atd, interval);
        EXPECT_EQ(atd->getSampledHeading(), 1);
    }
}

TEST_F(ATDTest, BlinkPhasesFollowTheClock) {
    std::unique_ptr<ATD> atd = make();
    info("<onpwr>");
    // type unknown: the fast phase flips in every frame, even one with no time between
    bool fast = atd->getFastBlink();
    for (int i = 0; i < 3; ++i) {
        step(*atd, 0);
        EXPECT_NE(atd->getFastBlink(), fast);
        fast = atd->getFastBlink();
    }

    info("<type>6<onpwr>");
    step(*atd, 0);
    fast = atd->getFastBlink();
    // Half a phase passes without a change; the second 128 ms completes 256 and flips it.
    step(*atd, 128);
    EXPECT_EQ(atd->getFastBlink(), fast);
    step(*atd, 128);
    EXPECT_NE(atd->getFastBlink(), fast) << "256 ms phases with type 6";

    // A second display is used because the first has already spent 256 ms of its slow phase.
    std::unique_ptr<ATD> slow = make();
    info("<type>6<onpwr>");
    step(*slow, 0);
    step(*slow, 511);
    EXPECT_FALSE(slow->getSlowBlink()) << "only after more than 511 ms";
    step(*slow, 1);
    EXPECT_TRUE(slow->getSlowBlink());
    // then one step per 512 ms phase, and after the first round 0 during one phase in four
    const int cycles[] = {2, 3, 4, 0, 1, 2, 3, 0, 1};
    for (const int expected : cycles) {
        step(*slow, 512);
        EXPECT_EQ(slow->getBlinkCycle(), expected);
    }
}

TEST_F(ATDTest, SimulatorPictureReplacesTheContacts) {
    std::unique_ptr<ATD> atd = make();
    // The braces zero every entry, so the ones not set below stay 0.
    std::array<int, 36> rects{};
    rects[28] = 128; // rwr: the green quadrant of the shared test texture
    rects[30] = 128;
    rects[31] = 128;
    SharedMemoryExtractor::instance().setTextureRects(rects);
    contact(0, pi / 2, 0.5f);
    info("<type>3<onpwr>");
    sf::Image shown = step(*atd);
    ASSERT_NE(atd->getEmbeddedPicture(), nullptr);
    EXPECT_TRUE(near(shown.getPixel(300, 300), sf::Color::Green));
    // The picture covers pixels 102 to 498, so 105 lies just inside its corner and 98 just
    // outside.
    EXPECT_TRUE(near(shown.getPixel(105, 105), sf::Color::Green));
    EXPECT_FALSE(near(shown.getPixel(98, 98), sf::Color::Green)) << "0.66 of the gauge, centred";

    const bool slowBefore = atd->getSlowBlink();
    const float headingBefore = atd->getSampledHeading();
    flightData.yaw = 1;
    // 600 ms exceeds both the 511 ms slow phase and the 200 ms heading interval, so either timer
    // would show a change if it were running.
    step(*atd, 600);
    EXPECT_EQ(atd->getSlowBlink(), slowBefore) << "no timers while the picture is shown";
    EXPECT_EQ(atd->getSampledHeading(), headingBefore);

    flightData.dataValid = false;
    shown = step(*atd);
    EXPECT_TRUE(near(shown.getPixel(300, 300), sf::Color::Black));
}

TEST_F(ATDTest, MissingDisplayPictureIsLoggedAndTheScopeStaysDark) {
    // The file has to go before make(), which loads the display; the load still succeeds without
    // it.
    std::filesystem::remove(folder.file("gauges/atd.png"));
    std::unique_ptr<ATD> atd = make();
    EXPECT_NE(clientLog().find("Unable to load gauges/atd.png"), std::string::npos) << clientLog();
    info("<type>6<onpwr>");
    contact(0, pi / 2, 0.5f);
    const sf::Image shown = step(*atd);
    EXPECT_TRUE(near(shown.getPixel(300, 300), sf::Color::Black)) << "no white sheet";
    EXPECT_TRUE(greenAt(shown, 0.575f, 0.075f)) << "the contacts still show";
}

// Style names are matched with their case: "ATD" is not "atd", so it falls back to the default
// carapace, just as the unknown label style falls back to atd.
TEST_F(ATDTest, LayoutChoosesPriorityAndLabelStyles) {
    const struct {
        const char* extra;
        ATD::PriorityStyle priority;
        ATD::LabelStyle labels;
    } cases[] = {
        {"", ATD::PriorityStyle::carapace, ATD::LabelStyle::atd},
        {"<priomode>atd</priomode><labels>carapace</labels>", ATD::PriorityStyle::atd,
         ATD::LabelStyle::carapace},
        {"<priomode>ATD</priomode><labels>other</labels>", ATD::PriorityStyle::carapace,
         ATD::LabelStyle::atd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        std::unique_ptr<ATD> atd = make(c.extra);
        EXPECT_EQ(atd->getPriorityStyle(), c.priority);
        EXPECT_EQ(atd->getLabelStyle(), c.labels);
        EXPECT_FALSE(atd->hasBezel());
    }
}

} // namespace
