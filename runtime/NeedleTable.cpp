/*
 * Turns an instrument reading into a needle angle through a table of straight segments, and builds
 * such tables so that neighbouring segments join without a jump in angle.
 */
#include "runtime/NeedleTable.h"

#include <cmath>

float needleAngle(const NeedleSegment* table, std::size_t count, float value) {
    for (std::size_t i = 0; i < count; ++i) {
        const NeedleSegment& segment = table[i];
        // NaN fails this test for every segment and so reaches the final 0.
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

void fillNeedleRun(NeedleSegment* run, const float* to, const float* slope, int count, float step) {
    for (int i = 0; i < count; ++i) {
        run[i].to = to[i];
        run[i].slope = slope[i];
        if (i > 0) {
            run[i].from = run[i - 1].to + step;
            // A previous segment from 0 to 10 with slope 2 and start 5 gives 25.
            run[i].start = (run[i - 1].to - run[i - 1].from) * run[i - 1].slope + run[i - 1].start;
        }
    }
}
