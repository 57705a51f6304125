#include "game/autoplay/JumpPlanner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "game/core-gameplay/Character.h"

namespace autoplay {

namespace {

// Extra frames of hold above the least that lands: about half a unit of rise,
// so the doors close well below the animal.
constexpr int kPreferredExtraFrames = 3;
constexpr int kSpareFrames = 2;

// Whether a press held `hold` frames lands on the target.
bool Foresee(FlightForesight& foresight, int hold, float dt, float shift) {
    // Pressed in the next frame, held `hold` frames, released in the frame after them.
    return foresight.Lands(LaunchSpeedAfter(hold, dt), static_cast<float>(hold + 1) * dt, shift);
}

}  // namespace

float LaunchSpeedAfter(int heldFrames, float dt) {
    if (heldFrames <= 0)
        return 0;
    const float v = Character::MIN_JUMP_VELOCITY +
                    static_cast<float>(heldFrames - 1) * dt * Character::CHARGE_RATE;
    return std::min(v, Character::MAX_JUMP_VELOCITY);
}

JumpPlan PlanJump(const FlightQuery& base, float dt, bool relaxed) {
    JumpPlan plan;
    if (dt <= 0)
        return plan;
    // Holds past a full charge launch no faster.
    const int full =
        2 +
        static_cast<int>(std::ceil((Character::MAX_JUMP_VELOCITY - Character::MIN_JUMP_VELOCITY) /
                                   (dt * Character::CHARGE_RATE)));
    FlightForesight q(base);
    std::vector<char> landing(static_cast<size_t>(full + 1), 0);
    int least = 0;
    for (int n = 1; n <= full; ++n) {
        landing[static_cast<size_t>(n)] = Foresee(q, n, dt, 0);
        if (!least && landing[static_cast<size_t>(n)])
            least = n;
    }
    if (!least)
        return plan;
    auto lands = [&](int n) {
        n = std::clamp(n, 1, full);
        return landing[static_cast<size_t>(n)] != 0;
    };
    std::vector<int> order;
    for (int n = least; n <= full; ++n)
        if (lands(n))
            order.push_back(n);
    const int preferred = least + kPreferredExtraFrames;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return std::abs(a - preferred) < std::abs(b - preferred);
    });
    for (int n : order) {
        const bool roomy = (n - kSpareFrames >= 1 && lands(n - kSpareFrames)) &&
                           lands(n + kSpareFrames) && Foresee(q, n, dt, dt) &&
                           Foresee(q, n, dt, -dt);
        if (roomy || relaxed) {
            plan.holdFrames = n;
            plan.launchSpeed = LaunchSpeedAfter(n, dt);
            plan.relaxed = !roomy;
            return plan;
        }
    }
    return plan;
}

}  // namespace autoplay
