/*
 * Replays the scenario flight and checks that the aircraft visits the mission's steerpoints in
 * order. Position, heading and current steerpoint come from the converted record rather than
 * straight from the scenario, so the conversion is tested along with the flight. While one
 * steerpoint stays current, the distance to it must not grow and, once the turn is over, the
 * heading must point at it.
 */
#include "Mission.h"
#include "Scenario.h"

#include "simlink/FlightDataRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float theaterFeet = 3358700;
constexpr float feetPerMile = 6076.12f;

float distance(float north, float east, const simdouble::MissionSteerpoint& point) {
    return std::hypot(point.north - north, point.east - east);
}

bool insideTheater(float north, float east) {
    return north > 0 && north < theaterFeet && east > 0 && east < theaterFeet;
}

// The shipped flight as the suite reads it: every quarter second through the flight-data conversion, so
// the current steerpoint is the one the DED shows.
TEST(SimDoubleFlight, FliesTheMissionRouteOneSteerpointAfterAnother) {
    simdouble::Scenario scenario;
    std::string error;
    ASSERT_TRUE(scenario.load(std::string(KIVO_SIMDOUBLE_SCENARIOS) + "/flight.txt", error)) << error;
    const auto& route = simdouble::missionRoute;
    for (const auto& point : route) {
        EXPECT_TRUE(insideTheater(point.north, point.east));
    }
    for (const auto& threat : simdouble::missionThreats) {
        EXPECT_TRUE(insideTheater(threat.north, threat.east)) << threat.name;
    }

    // Kept outside the loop because the conversion takes its scrape state from one frame to the
    // next.
    DedScrapeState ded;
    std::vector<int> order;
    float previousDistance = 0;
    double reachedAt = 0;
    // 0.25 is exact in binary, so t gathers no rounding error over the steps.
    for (double t = 0; t <= scenario.length(); t += 0.25) {
        const simdouble::SimFrame frame = scenario.frameAt(t);
        FlightDataRecord record;
        convertFlightData(record, frame.area1, frame.area2, ded);
        ASSERT_TRUE(insideTheater(record.posNorth, record.posEast)) << "at " << t;
        const int current = record.currentSteerpoint;
        ASSERT_GE(current, 0) << "at " << t;
        ASSERT_LT(current, static_cast<int>(route.size())) << "at " << t;
        const float toGo = distance(record.posNorth, record.posEast, route[current]);
        if (order.empty() || order.back() != current) {
            if (!order.empty()) {
                // order still ends with the old steerpoint here, so this measures how near the
                // aircraft is to the one it just left; the limit is one mile.
                EXPECT_LT(distance(record.posNorth, record.posEast, route[order.back()]), feetPerMile)
                    << "steerpoint " << order.back() + 1 << " left behind before it was reached, at " << t;
            }
            order.push_back(current);
            reachedAt = t;
        } else {
            // One foot of slack covers float rounding: above 2097152 ft neighbouring floats lie
            // 0.25 ft apart. The check is skipped when the steerpoint changes, as previousDistance
            // then belongs to another point.
            EXPECT_LE(toGo, previousDistance + 1)
                << "moving away from steerpoint " << current + 1 << " at " << t;
        }
        previousDistance = toGo;
        // the turn onto the next leg takes a second
        if (toGo > 2 * feetPerMile && t - reachedAt > 1) {
            // With east as the first argument the angle runs clockwise from north, as a heading
            // does.
            const float bearing =
                std::atan2(route[current].east - record.posEast, route[current].north - record.posNorth) *
                180 / 3.14159265f;
            // remainder folds the difference into -180 to 180: heading 350 and bearing -8 differ
            // by 358, which becomes -2.
            const float off = std::remainder(record.currentHeading - bearing, 360.0f);
            EXPECT_LT(std::fabs(off), 10) << "heading " << record.currentHeading << " towards steerpoint "
                                          << current + 1 << " at " << t;
        }
    }
    std::vector<int> expected;
    for (int i = 0; i < static_cast<int>(route.size()); ++i) {
        expected.push_back(i);
    }
    EXPECT_EQ(order, expected) << "every steerpoint becomes the current one in turn";
}

} // namespace
