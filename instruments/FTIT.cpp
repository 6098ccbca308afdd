/*
 * Gives the shared engine gauge a needle table, two atlases with the same cut-outs, and a digital
 * dial whose full ring stands for 10.
 */
#include "instruments/FTIT.h"

#include "simlink/FlightDataRecord.h"

#include <utility>

namespace {

// The default face shares the engine atlas, registered under that picture's own key.
const EnginePicture defaultAtlas{"ENGINE", "gauges/engine.png"};
const EnginePicture mluAtlas{"ENGINE_MLU", "gauges/engine_mlu.png"};

} // namespace

FTIT::FTIT(std::string gaugeName) : EngineGauge(std::move(gaugeName), 0.75f) {
    // The angle reaches about 17 degrees at 1.9, 117 at 6.9 and 297 at 9.9.
    setNeedleTable({{1.9f, 9}, {6.9f, 20}, {9.9f, 60}, {50, 18}}, 0.01f, 0);
}

bool FTIT::load() {
    return loadLook(defaultAtlas, &mluAtlas, {0, 0, 138, 138}, {138, 0, 244, 244});
}

float FTIT::needleDegrees() const {
    return needleValueToAngle(flightData.ftit);
}

void FTIT::drawDigital(KIVOWindow& target) {
    const float ftit = flightData.ftit;
    drawDial(target, ftit / 10, 100, "FTIT", ftit >= 9.8f ? sf::Color::Red : sf::Color::Green);
    // The mark lies at a reading of 9.35.
    drawMark(target, 0.935f, 1, sf::Color::Red);
}
