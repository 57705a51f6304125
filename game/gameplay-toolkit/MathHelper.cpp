#include "game/gameplay-toolkit/MathHelper.h"

#include <algorithm>

float MathHelper::MapFloatUnclamped(float value, float inMin, float inMax, float outMin,
                                    float outMax) {
    return (value - inMin) * (outMax - outMin) / (inMax - inMin) + outMin;
}

float MathHelper::MapFloatClamped(float value, float inMin, float inMax, float outMin,
                                  float outMax) {
    const float mapped = MapFloatUnclamped(value, inMin, inMax, outMin, outMax);
    const float lo = std::min(outMin, outMax), hi = std::max(outMin, outMax);
    if (mapped < lo)
        return lo;
    if (mapped > hi)
        return hi;
    return mapped;
}

int64_t MathHelper::LongPower(int64_t A, uint64_t n) {
    // Squaring gives the same wrapped product as n multiplications (arithmetic
    // modulo 2^64 is associative), in log n steps, so no exponent can stall a frame.
    uint64_t base = static_cast<uint64_t>(A), result = 1;
    while (n) {
        if (n & 1)
            result *= base;
        base *= base;
        n >>= 1;
    }
    return static_cast<int64_t>(result);
}
