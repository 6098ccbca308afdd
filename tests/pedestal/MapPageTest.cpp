#include "pedestal/MapPage.h"
#include "runtime/KIVO_client.h"
#include "simlink/FlightDataRecord.h"

#include "tests/instruments/InstrumentTestSupport.h"

#include <cstring>

namespace {

class MapPageTest : public InstrumentFixture {
protected:
    void TearDown() override {
        resetDataCartridge(KIVO_client::instance().dtc);
        KIVO_client::instance().dtc.steerpoints = {};
        InstrumentFixture::TearDown();
    }
};

TEST_F(MapPageTest, OwnshipTextsArePaddedToTheirWidths) {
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
    DtcSteerpoint& slot = KIVO_client::instance().dtc.steerpoints[4];
    slot.action = 7;
    slot.altitude = 1500.7f;
    slot.briefingValue = 350.2f;
    // a time from the network that fills its field without a terminator
    std::memcpy(slot.time, "12:34:56X", sizeof slot.time);
    flightData.distanceToBeacon = 12.345f;
    flightData.bearingToBeacon = 7.9f;

    const auto listed = MapPage::steerpointTexts(4);
    const std::array<std::string, 7> expected = {"    STPT: 5",    "Distance: 12.35",     " Bearing: 007\xB0",
                                                 "  Action: Land", "     TOS: 12:34:56X", "     IAS: 350",
                                                 "     Alt: 1500"};
    EXPECT_EQ(listed, expected);

    for (const int beyond : {24, 99}) {
        const auto texts = MapPage::steerpointTexts(beyond);
        EXPECT_EQ(texts[0], "    STPT: " + std::to_string(beyond + 1));
        EXPECT_EQ(texts[3], "  Action: ");
        EXPECT_EQ(texts[4], "     TOS: ");
    }
}

} // namespace
