// The round engine instruments at idle and in flight, in each of their looks; the digital ring dials also
// unpowered, where only the arcs and empty boxes remain.

#include "GalleryCase.h"

namespace {

// Drives a whole set of round dials from three engine states. Each state holds a reading for every
// dial here, and flying turns it into a closure that writes all of them to the record, so a case
// only picks the section, the look and the state. A dial therefore shares its state with the
// others: a value changed for one picture also moves the other needles that use that state, and
// may leave a case name such as 8000ft or 40pct untrue.
struct Engine {
    float rpm, ftit, nozzle, oil, hydA, hydB, cabin, epu;
};

const Engine idle{70, 5.5f, 0.9f, 20, 2900, 3050, 50, 100};
// CABINPRESS 8000ft depends on the 8000 here. Both hydraulic systems sit at 3000, though only
// HYDPRESSA takes its normal picture from this state; HYDPRESSB takes it from idle, at 3050.
const Engine cruise{92, 7.8f, 0.15f, 45, 3000, 3000, 8000, 95};
// Pushes the dials towards their ends in one state. The two hydraulic systems go opposite ways on
// purpose of the cases: 2700 gives HYDPRESSA its low picture and 3300 gives HYDPRESSB its high
// one. The 24000 and 40 are quoted in the CABINPRESS and EPUFUEL case names.
const Engine hot{105, 9.9f, 0.05f, 85, 2700, 3300, 24000, 40};

auto flying(Engine e, bool powered = true) {
    return [e, powered](FlightDataRecord& data) {
        data.rpm = e.rpm;
        data.ftit = e.ftit;
        data.nozzlePos = e.nozzle;
        data.oilPressure = e.oil;
        data.hydPressureA = e.hydA;
        data.hydPressureB = e.hydB;
        data.cabinAltitude = e.cabin;
        data.epuFuel = e.epu;
        // Only the power word changes with the flag; the readings are written either way. OILPRESS
        // digital_off thus still carries the oil pressure of 45 that digital_cruise shows, and any
        // difference between the two pictures comes from power alone.
        data.powerBits = powered ? 0x7 : 0;
        data.dataValid = true;
    };
}

} // namespace

// Names carry the look as a prefix, such as mlu_ or digital_, because idle or cruise recurs under
// one section and the pair of section and name is what tells the cases apart.
static GalleryCases cases{
    {.section = "OILPRESS", .name = "idle", .fly = flying(idle)},
    {.section = "OILPRESS", .name = "cruise", .fly = flying(cruise)},
    {.section = "OILPRESS", .name = "mlu_idle", .type = "mlu", .fly = flying(idle)},
    {.section = "OILPRESS", .name = "mlu_high", .type = "mlu", .fly = flying(hot)},
    {.section = "OILPRESS", .name = "digital_cruise", .type = "digital", .fly = flying(cruise)},
    {.section = "OILPRESS", .name = "digital_high", .type = "digital", .fly = flying(hot)},
    {.section = "OILPRESS", .name = "digital_off", .type = "digital", .fly = flying(cruise, false)},
    {.section = "NOZZLE", .name = "idle", .fly = flying(idle)},
    {.section = "NOZZLE", .name = "cruise", .fly = flying(cruise)},
    {.section = "NOZZLE", .name = "digital_idle", .type = "digital", .fly = flying(idle)},
    {.section = "NOZZLE", .name = "digital_cruise", .type = "digital", .fly = flying(cruise)},
    {.section = "RPM", .name = "idle", .fly = flying(idle)},
    {.section = "RPM", .name = "max", .fly = flying(hot)},
    {.section = "RPM", .name = "mlu_idle", .type = "mlu", .fly = flying(idle)},
    {.section = "RPM", .name = "mlu_cruise", .type = "mlu", .fly = flying(cruise)},
    {.section = "RPM", .name = "digital_idle", .type = "digital", .fly = flying(idle)},
    {.section = "RPM", .name = "digital_cruise", .type = "digital", .fly = flying(cruise)},
    {.section = "RPM", .name = "digital_off", .type = "digital", .fly = flying(cruise, false)},
    {.section = "FTIT", .name = "idle", .fly = flying(idle)},
    {.section = "FTIT", .name = "cruise", .fly = flying(cruise)},
    {.section = "FTIT", .name = "mlu_cruise", .type = "mlu", .fly = flying(cruise)},
    {.section = "FTIT", .name = "mlu_hot", .type = "mlu", .fly = flying(hot)},
    {.section = "FTIT", .name = "digital_cruise", .type = "digital", .fly = flying(cruise)},
    {.section = "FTIT", .name = "digital_hot", .type = "digital", .fly = flying(hot)},
    {.section = "HYDPRESSA", .name = "normal", .fly = flying(cruise)},
    {.section = "HYDPRESSA", .name = "low", .fly = flying(hot)},
    {.section = "HYDPRESSA", .name = "mlu_normal", .type = "mlu", .fly = flying(cruise)},
    {.section = "HYDPRESSA", .name = "mlu_low", .type = "mlu", .fly = flying(hot)},
    {.section = "HYDPRESSA", .name = "digital_normal", .type = "digital", .fly = flying(cruise)},
    {.section = "HYDPRESSA", .name = "digital_low", .type = "digital", .fly = flying(hot)},
    {.section = "HYDPRESSB", .name = "normal", .fly = flying(idle)},
    {.section = "HYDPRESSB", .name = "high", .fly = flying(hot)},
    {.section = "HYDPRESSB", .name = "mlu_normal", .type = "mlu", .fly = flying(idle)},
    {.section = "HYDPRESSB", .name = "mlu_high", .type = "mlu", .fly = flying(hot)},
    {.section = "HYDPRESSB", .name = "digital_high", .type = "digital", .fly = flying(hot)},
    {.section = "HYDPRESSB", .name = "digital_off", .type = "digital", .fly = flying(hot, false)},
    {.section = "CABINPRESS", .name = "ground", .fly = flying(idle)},
    {.section = "CABINPRESS", .name = "8000ft", .fly = flying(cruise)},
    {.section = "CABINPRESS", .name = "24000ft", .fly = flying(hot)},
    {.section = "EPUFUEL", .name = "full", .fly = flying(idle)},
    {.section = "EPUFUEL", .name = "40pct", .fly = flying(hot)},
    {.section = "EPUFUEL", .name = "digital_full", .type = "digital", .fly = flying(idle)},
    {.section = "EPUFUEL", .name = "digital_40pct", .type = "digital", .fly = flying(hot)},
};
