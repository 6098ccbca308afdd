#pragma once

#include <cstddef>

// One segment of a needle gauge's scale: values from `from` up to `to` turn the needle by `slope` degrees per
// unit, beginning at angle `start`.
struct NeedleSegment {
    float from = 0;
    float to = 0;
    float slope = 0;
    float start = 0;
};

// The needle angle of value: the first of the count segments whose `to` is not below value maps it; a value
// above the last `to` gives the angle of the scale's end, one below the first `from` is extrapolated along
// the first segment. No segments, or a value that is no number, give 0.
float needleAngle(const NeedleSegment* table, std::size_t count, float value);

// Fills count segments from their bounds and slopes: each segment after the first begins step above the
// previous bound, at the angle the previous one ends. The first segment's from and start are left as set.
void fillNeedleRun(NeedleSegment* run, const float* to, const float* slope, int count, float step);
