/*
 * Draws numbers from one process-wide state that is shared without locking, so each draw shifts
 * what later callers get. Seed, SetState and ResetToBuiltInState replace that state, while the
 * drawing functions advance it through NextUInt.
 */
#include "host/core/Random.h"

namespace host {

namespace {
// What a process starts with before anything seeds it.
constexpr Random::State kBuiltInState = {0x12345678u, 0x9ABCDEF1u, 0x0FEDCBA9u, 0x87654321u};
Random::State g_state = kBuiltInState;
}  // namespace

void Random::ResetToBuiltInState() {
    g_state = kBuiltInState;
}

void Random::Seed(int32_t seed) {
    g_state[0] = static_cast<uint32_t>(seed);
    for (int i = 1; i < 4; ++i)
        g_state[i] = 1812433253u * g_state[i - 1] + 1u;
    // From four zero words NextUInt would return zero forever.
    if ((g_state[0] | g_state[1] | g_state[2] | g_state[3]) == 0)
        g_state[3] = 1;  // never all zero
}

uint32_t Random::NextUInt() {
    uint32_t t = g_state[0] ^ (g_state[0] << 11);
    g_state[0] = g_state[1];
    g_state[1] = g_state[2];
    g_state[2] = g_state[3];
    g_state[3] = g_state[3] ^ (g_state[3] >> 19) ^ t ^ (t >> 8);
    return g_state[3];
}

int32_t Random::Range(int32_t min, int32_t max) {
    if (max <= min)
        return min;
    // Widened first, because the difference can exceed int32_t: the full range spans 4294967295.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int32_t>(min + static_cast<int64_t>(NextUInt() % span));
}

float Random::Value() {
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        // Braces fix the evaluation order, so x, y and z take successive draws. Rejected points
        // make the number of draws vary, in steps of three.
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f)
            return p;
    }
}

Random::State Random::GetState() {
    return g_state;
}
void Random::SetState(const State& state) {
    g_state = state;
}

}  // namespace host
