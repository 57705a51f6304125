#pragma once
// The shared seedable pseudo-random generator.
//
// Algorithm: xorshift128 (Marsaglia, shifts 11/8/19) over four 32-bit words,
// seeded as s0 = seed, s(i) = 1812433253 * s(i-1) + 1 (32-bit wrap). It uses
// only 32-bit integer arithmetic, so the same seed and the same calls give the
// same values on every machine and compiler.
//   Range(int min, int max): min + (next % (max - min)) for max > min, over
//     the 64-bit difference; an empty range (max <= min) yields min and does
//     not advance the generator.
//   Value(): (next & 0x7FFFFF) / 8388607.0f, in [0, 1] with both ends possible.
//   Range(float min, float max): min + (max - min) * Value().
//   InsideUnitSphere(): three Range(-1, 1) draws, repeated until the point
//     lies within the unit sphere.

#include <array>
#include <cstdint>

#include "host/core/Math.h"

namespace host {

class Random {
public:
    static void Seed(int32_t seed);
    static int32_t Range(int32_t min, int32_t max);
    static float Range(float min, float max);
    static float Value();
    static Vector3 InsideUnitSphere();
    // Raw 32-bit output; advances the generator.
    static uint32_t NextUInt();

    using State = std::array<uint32_t, 4>;
    static State GetState();
    static void SetState(const State& state);
    // Back to the state a fresh process starts with (an unseeded run's sequence).
    static void ResetToBuiltInState();
};

}  // namespace host
