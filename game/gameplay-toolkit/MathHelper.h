#pragma once
// Small numeric helpers for placement code: linear range mapping and integer powers.

#include <cstdint>

class MathHelper {
public:
    // `value` mapped linearly from [inMin, inMax] to [outMin, outMax], not
    // clamped. inMin equal to inMax divides by zero (an infinite or
    // not-a-number result).
    static float MapFloatUnclamped(float value, float inMin, float inMax, float outMin,
                                   float outMax);
    // The same, kept within the output range (for a reversed range too: it
    // is the span between outMin and outMax that bounds it). A not-a-number
    // result passes through.
    static float MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax);
    // A to the power n with 64-bit wrap-around; n = 0 gives 1.
    static int64_t LongPower(int64_t A, uint64_t n);
};
