#include "runtime/NeedleTable.h"

float needleAngle(const NeedleSegment* table, std::size_t count, float value) {
    for (std::size_t i = 0; i < count; ++i) {
        const NeedleSegment& segment = table[i];
        if (value <= segment.to) {
            return (value - segment.from) * segment.slope + segment.start;
        }
    }
    return 0;
}
