#include "runtime/NeedleTable.h"

#include <cmath>

float needleAngle(const NeedleSegment* table, std::size_t count, float value) {
    for (std::size_t i = 0; i < count; ++i) {
        const NeedleSegment& segment = table[i];
        if (value <= segment.to) {
            return (value - segment.from) * segment.slope + segment.start;
        }
    }
    // past the scale the needle rests against its end stop, as the real instrument's does
    if (count > 0 && !std::isnan(value)) {
        const NeedleSegment& last = table[count - 1];
        return (last.to - last.from) * last.slope + last.start;
    }
    return 0;
}
