/*
 * Shows the recorded engine speed as a needle or a digital dial. The constructor installs the
 * default needle table, load swaps it when the look turns out to be "mlu", and needleDegrees reads
 * whichever table is in place.
 */
#include "instruments/RPM.h"

#include "simlink/FlightDataRecord.h"

#include <utility>

namespace {

const EnginePicture defaultAtlas{"ENGINE_DEF", "gauges/engine_def.png"};
const EnginePicture mluAtlas{"ENGINE_MLU", "gauges/engine_mlu.png"};

} // namespace

RPM::RPM(std::string gaugeName) : EngineGauge(std::move(gaugeName), 1.0f) {
    setNeedleTable({{65, 1.8f}, {90, 4.3f}, {105, 5.7f}, {150, 5.2f}}, 0.1f, 0);
}

void RPM::setMluTable() {
    setNeedleTable({{60, 2.1f}, {196, 5.2f}}, 1, -4);
}

bool RPM::load() {
    if (!loadLook(defaultAtlas, &mluAtlas, {318, 244, 136, 136}, {454, 244, 136, 136})) {
        return false;
    }
    // Asked after loadLook, which reads the look.
    if (isMlu()) {
        setMluTable();
    }
    return true;
}

float RPM::needleDegrees() const {
    return needleValueToAngle(flightData.rpm);
}

void RPM::drawDigital(KIVOWindow& target) {
    // 60 itself is green and 106 is already red.
    const float rpm = flightData.rpm;
    // written so that a value that is no number reads yellow, as an unlit engine would
    const sf::Color colour = !(rpm >= 60) ? sf::Color::Yellow
                             : rpm >= 106 ? sf::Color::Red
                                          : sf::Color::Green;
    drawDial(target, rpm / 100, 100, "RPM", colour);
    drawMark(target, 0.96f, 2, sf::Color::Red);
}
