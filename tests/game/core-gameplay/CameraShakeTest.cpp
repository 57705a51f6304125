// The death shake's wobble: short, bounded, decaying, and the same every time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/core-gameplay/CameraShake.h"

namespace {

// Samples the shake's offset across its whole length and just outside it, with no engine, since
// OffsetAt is static and takes only the time. The loop checks the bounds as it goes and gathers
// peaks that are compared afterwards.
TEST(CameraShakeTest, TheWobbleIsBoundedDecaysAndEndsAfterItsDuration) {
    const float step = 1.0f / 60.0f;
    float early = 0, late = 0, sideways = 0;
    // Steps of a quarter frame, 1/240 s, also catch peaks that fall between frames.
    for (float t = 0; t < CameraShake::DURATION_SECONDS; t += step / 4) {
        const host::Vector3 o = CameraShake::OffsetAt(t);
        EXPECT_LE(std::fabs(o.x), CameraShake::AMPLITUDE + 1e-6f) << "at " << t;
        EXPECT_LE(std::fabs(o.y), CameraShake::AMPLITUDE + 1e-6f) << "at " << t;
        EXPECT_EQ(o.z, 0.0f) << "the picture never zooms";
        const float m = o.Magnitude();
        if (t < CameraShake::DURATION_SECONDS / 3)
            early = std::max(early, m);
        if (t > CameraShake::DURATION_SECONDS * 2 / 3)
            late = std::max(late, m);
        sideways = std::max(sideways, std::fabs(o.x));
    }
    EXPECT_GT(sideways, CameraShake::AMPLITUDE / 2) << "a shake that can be seen";
    EXPECT_LT(late, early / 2) << "it dies down";
    // The end is exclusive: at exactly the full duration the offset is already zero.
    for (float t : {-0.1f, CameraShake::DURATION_SECONDS, CameraShake::DURATION_SECONDS + 1.0f})
        EXPECT_EQ(CameraShake::OffsetAt(t), host::Vector3()) << "at " << t;
    EXPECT_EQ(CameraShake::OffsetAt(0.1f), CameraShake::OffsetAt(0.1f)) << "no random numbers";
}

}  // namespace
