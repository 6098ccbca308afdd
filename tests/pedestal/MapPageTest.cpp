/*
 * Checks the map page's two text boxes, first as strings and then as grey areas in a drawn frame.
 * The strings come from functions called on the class itself, so those tests need no display, only
 * the flight data and the steerpoints of the client's data cartridge. The drawing test loads a
 * whole CP60 display that opens on the map page and varies the current steerpoint and the map's
 * overlay.
 */
#include "pedestal/MapPage.h"
#include "pedestal/CenterPedestal60.h"
#include "pedestal/Pedestal.h"
#include "pedestal/TACMAP.h"
#include "runtime/KIVO_client.h"
#include "simlink/FlightDataRecord.h"

#include "tests/instruments/InstrumentTestSupport.h"

#include <cstring>
#include <filesystem>
#include <memory>

namespace {

// The cartridge belongs to the single KIVO_client and outlives a test, so TearDown empties it;
// otherwise the filler bytes written by one test would be read by the next. The base fixture is
// set up first and taken down last.
class MapPageTest : public InstrumentFixture {
protected:
    void SetUp() override {
        InstrumentFixture::SetUp();
        registerPedestal();
    }
    void TearDown() override {
        resetDataCartridge(KIVO_client::instance().dtc);
        KIVO_client::instance().dtc.steerpoints = {};
        InstrumentFixture::TearDown();
    }
};

TEST_F(MapPageTest, OwnshipTextsArePaddedToTheirWidths) {
    // The numbers are cut and not rounded, then padded with zeros to three and five digits: 85.9
    // becomes 085 and 950.5 becomes 00950.
    const struct {
        float kias, altitude;
        const char* speed;
        const char* alt;
    } cases[] = {{85.9f, 950.5f, "Speed: 085 knots", "Alt: 00950 feets"},
                 {412, 32150, "Speed: 412 knots", "Alt: 32150 feets"}};
    for (const auto& c : cases) {
        const auto texts = MapPage::ownshipTexts(c.kias, c.altitude);
        EXPECT_EQ(texts[0], c.speed);
        EXPECT_EQ(texts[1], c.alt);
    }
}

TEST_F(MapPageTest, SteerpointBoxReadsOnlyASlotTheCartridgeHas) {
    // Slots count from 0 and the text from 1, so index 4 is shown as steerpoint 5.
    DtcSteerpoint& slot = KIVO_client::instance().dtc.steerpoints[4];
    // a time from the network that fills its field, with no terminator before the bytes that follow it
    std::memset(static_cast<void*>(&slot), 'Z', sizeof slot);
    slot.action = 7;
    slot.altitude = 1500.7f;
    slot.briefingValue = 350.2f;
    std::memcpy(slot.time, "12:34:56X", sizeof slot.time);
    flightData.distanceToBeacon = 12.345f;
    flightData.bearingToBeacon = 7.9f;

    const auto listed = MapPage::steerpointTexts(4);
    // The distance and bearing come from the flight data, the rest from the slot. The distance is
    // rounded to two decimals, 12.345 to 12.35, while the bearing, speed and altitude are cut: 7.9
    // gives 007 and 1500.7 gives 1500.
    const std::array<std::string, 7> expected = {"    STPT: 5",    "Distance: 12.35",     " Bearing: 007\xB0",
                                                 "  Action: Land", "     TOS: 12:34:56X", "     IAS: 350",
                                                 "     Alt: 1500"};
    EXPECT_EQ(listed, expected);

    // Indices past the cartridge's slots still get their number, 24 as 25, but the fields that
    // would come from a slot stay blank.
    for (const int beyond : {24, 99}) {
        const auto texts = MapPage::steerpointTexts(beyond);
        EXPECT_EQ(texts[0], "    STPT: " + std::to_string(beyond + 1));
        EXPECT_EQ(texts[3], "  Action: ");
        EXPECT_EQ(texts[4], "     TOS: ");
    }
}

TEST_F(MapPageTest, TheRightBoxNeedsASteerpointAndTheOverlayDropsBothBoxes) {
    std::filesystem::copy(KIVO_PROGRAM_DIR "/images", folder.file("images"),
                          std::filesystem::copy_options::recursive);
    // At 264 x 380 the display has half its design size of 528 x 760, and the saved last page
    // makes it open on the map.
    loadLayoutFile(section("CP60", placed(100, 50, 264, 380), "<lastpage>2</lastpage>"));
    auto display = std::make_unique<CenterPedestal60>("CP60");
    ASSERT_TRUE(display->load());
    flightData.powerBits = 0x2 | 0x8;
    frame(*display);
    ASSERT_EQ(display->getPage(), CenterPedestal60::mapPage);
    auto* page = dynamic_cast<MapPage*>(display->getCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(display->getMap(), nullptr);

    // Looks 3 pixels inside the box, so that its edges do not affect the count.
    const auto greyIn = [](const sf::Image& image, const sf::RectangleShape& box) {
        const sf::FloatRect at = box.getGlobalBounds();
        return countNear(image,
                         {static_cast<int>(at.left) + 3, static_cast<int>(at.top) + 3,
                          static_cast<int>(at.width) - 6, static_cast<int>(at.height) - 6},
                         sf::Color(90, 90, 90), 40);
    };
    // A steerpoint of -1 means none and drops only the right box. Index 30 has no slot but still
    // gets its box, and the overlay removes both boxes even with a valid steerpoint.
    const struct {
        int steerpoint;
        bool overlay;
        bool left, right;
    } cases[] = {
        {-1, false, true, false}, {5, false, true, true}, {30, false, true, true}, {5, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steerpoint << (c.overlay ? " overlay" : ""));
        flightData.currentSteerpoint = c.steerpoint;
        display->getMap()->navOverlay = c.overlay;
        const sf::Image image = frame(*display);
        EXPECT_EQ(greyIn(image, page->getLeftBox()) > 0, c.left);
        EXPECT_EQ(greyIn(image, page->getRightBox()) > 0, c.right);
    }
}

} // namespace
