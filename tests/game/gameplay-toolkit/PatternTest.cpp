// Chained pattern movements: the order of play with and without ping-pong,
// the start offset that skips movements (forward, backward, negative and far
// past a whole cycle), speed, leftover time carried on, stopping, chains that
// cannot play, and a pattern that goes away while its movement runs.

#include <string>
#include <utility>
#include <vector>

#include "ToolkitFixture.h"
#include "game/gameplay-toolkit/Pattern.h"
#include "game/gameplay-toolkit/PatternMovement.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"

namespace toolkit_test {
namespace {

using OBGameplay::Pattern;
using OBGameplay::PatternMovement;
using Type = PatternMovement::TYPE;

// A sixteenth of a second is exact in binary, so sums of frames carry no rounding: 0.25 s is 4
// frames and 1 s is 16.
constexpr float kFrame = 1.0f / 16;

// One entry of a played sequence. Equality lets whole vectors be compared, and GoogleTest finds
// PrintTo by argument lookup, so a failure prints movement 2 played backwards as 2B.
struct Step {
    int index;
    bool backwards;
    bool operator==(const Step&) const = default;
    friend void PrintTo(const Step& s, std::ostream* os) {
        *os << s.index << (s.backwards ? "B" : "F");
    }
};

class PatternTest : public ToolkitTest {
protected:
    // A pattern over movements of the given durations, configured before it is created.
    Pattern* MakePattern(const std::vector<float>& durations, bool pingpong, float offset = 0,
                         bool playOnStart = true, Type type = Type::DELAY) {
        object = engine.CreateGameObject("Chain");
        // The object stays inactive until the last setter has run, so that activating it starts a
        // pattern whose movements, offset and play-on-start flag are already in place.
        object->SetActive(false);
        for (float d : durations) {
            auto* m = object->AddComponent<PatternMovement>();
            m->SetPatternType(type);
            m->SetDuration(d);
            m->SetCurve(host::AnimationCurve::Linear(0, 0, 1, 1));
        }
        auto* pattern = object->AddComponent<Pattern>();
        pattern->SetPingPong(pingpong);
        pattern->SetTimeOffset(offset);
        pattern->SetPlayOnStart(playOnStart);
        object->SetActive(true);
        // The owning object is left in `object`, which the next call overwrites. A test that
        // builds several chains destroys each one before making the next.
        return pattern;
    }
    // Neither the index nor the entry is checked, so i must lie within the list and the movement
    // must still exist.
    PatternMovement& Movement(Pattern* p, int i) { return *p->Movements()[i].Get(); }
    int ActiveCount(Pattern* p) {
        int n = 0;
        // An entry that reads as null counts as inactive. The condition groups as (m &&
        // m->IsActive()) ? 1 : 0.
        for (const auto& m : p->Movements())
            n += m && m->IsActive() ? 1 : 0;
        return n;
    }
    // The movements played, in order, over `frames` frames (each change of index or direction).
    std::vector<Step> Sequence(Pattern* p, int frames) {
        // Equal neighbours are merged, so a movement that repeats in the same direction would show
        // as one step. Durations must also be no shorter than a frame, or a movement could come
        // and go between two samples.
        std::vector<Step> steps;
        for (int i = 0; i < frames; ++i) {
            Frames(1, kFrame);
            // Checked after every frame, hand-overs included: there is no gap with nothing playing
            // and no overlap of two movements.
            EXPECT_EQ(ActiveCount(p), 1) << "frame " << i;
            const Step now{p->Current(), p->IsBackwards()};
            if (steps.empty() || !(steps.back() == now))
                steps.push_back(now);
        }
        return steps;
    }

    host::GameObject* object = nullptr;
};

TEST_F(PatternTest, PingPongPlaysForwardThenBackEachEndMovementTwice) {
    Pattern* p = MakePattern({0.25f, 0.25f, 0.25f}, true);
    // 32 frames are 2 s, enough for eight movements of 0.25 s. A full ping-pong cycle is six of
    // them, so the list also shows the turn back to forward at index 0.
    const std::vector<Step> steps = Sequence(p, 16 * 2);
    const std::vector<Step> expected{{0, false}, {1, false}, {2, false}, {2, true},
                                     {1, true},  {0, true},  {0, false}, {1, false}};
    // This must be fatal: the next line forms begin() + expected.size(), which is out of bounds if
    // fewer steps were seen.
    ASSERT_GE(steps.size(), expected.size());
    EXPECT_EQ(std::vector<Step>(steps.begin(), steps.begin() + expected.size()), expected);
}

TEST_F(PatternTest, WithoutPingPongTheSequenceStartsOver) {
    Pattern* p = MakePattern({0.25f, 0.25f, 0.25f}, false);
    const std::vector<Step> steps = Sequence(p, 16 * 2);
    // The cycle is three movements long, so the fourth and seventh entries are index 0 again,
    // still forward. Steps after the seventh are not compared.
    const std::vector<Step> expected{{0, false}, {1, false}, {2, false}, {0, false},
                                     {1, false}, {2, false}, {0, false}};
    ASSERT_GE(steps.size(), expected.size());
    EXPECT_EQ(std::vector<Step>(steps.begin(), steps.begin() + expected.size()), expected);
}

TEST_F(PatternTest, AStartOffsetPassesOverTheMovementsItCovers) {
    // Movements last 1 s each, so a cycle is 3 s, or 6 s with ping-pong. 3.25 leaves 0.25 in
    // movement 0; ping-pong at 4 has passed 0, 1, 2 and 2 backwards, so 1 starts backwards. 1e6
    // leaves 1 after whole cycles, the start of movement 1. A small negative rest counts back from
    // the end of the first movement: -0.25 gives 0.75, and -999999.75 leaves -0.75, which gives
    // 0.25.
    const struct {
        const char* name;
        float offset;
        bool pingpong;
        int current;
        bool backwards;
        float into;  // seconds into that movement when it starts
    } cases[] = {
        {"None", 0, false, 0, false, 0},
        {"SkipsTheFirst", 1.5f, false, 1, false, 0.5f},
        {"PastTheEndWraps", 3.25f, false, 0, false, 0.25f},
        {"PingPongTurnsBack", 4, true, 1, true, 0},
        {"NegativeTakesTheFirstsLastPart", -0.25f, false, 0, false, 0.75f},
        {"FarPastAWholeCycle", 1e6f, false, 1, false, 0},
        {"FarBeforeTheStart", -999999.75f, false, 0, false, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pattern* p = MakePattern({1, 1, 1}, c.pingpong, c.offset);
        Frames(1, kFrame);
        EXPECT_EQ(p->Current(), c.current);
        EXPECT_EQ(p->IsBackwards(), c.backwards);
        EXPECT_EQ(ActiveCount(p), 1);
        // One frame has run since the start, hence the added kFrame. The timer counts up in a
        // backwards movement too, as the ping-pong case shows.
        EXPECT_NEAR(Movement(p, c.current).Timer(), c.into + kFrame, 1e-5f);
        engine.DestroyImmediate(object);
    }
}

TEST_F(PatternTest, MovementsOfNoDurationArePassedOver) {
    // Zero and negative durations are both skipped, which leaves movement 1 as both ends of the
    // chain. It therefore alternates forward and back, four times in the 16 frames.
    Pattern* p = MakePattern({0, 0.25f, -1}, true);
    const std::vector<Step> steps = Sequence(p, 16);
    const std::vector<Step> expected{{1, false}, {1, true}, {1, false}, {1, true}};
    ASSERT_GE(steps.size(), expected.size());
    EXPECT_EQ(std::vector<Step>(steps.begin(), steps.begin() + expected.size()), expected);
}

TEST_F(PatternTest, TheSpeedFactorGoesToEveryMovementAndTheLeftoverIntoTheNext) {
    Pattern* p = MakePattern({0.3f, 0.3f}, false);
    // The factor is set after the pattern has been activated, so it has to reach movements that
    // already exist.
    p->SetSpeedMultiplier(2);
    Frames(1, kFrame);
    EXPECT_EQ(Movement(p, 0).SpeedMultiplier(), 2.0f);
    Frames(2, kFrame);  // 3 frames at double speed: 0.375 s of a 0.3 s movement
    EXPECT_EQ(p->Current(), 1);
    EXPECT_NEAR(p->TimeOffset(), 0.075f, 1e-5f) << "the overshoot is carried";
    EXPECT_EQ(Movement(p, 1).SpeedMultiplier(), 2.0f);
    // Only a lower bound, because the new movement may already have advanced within the hand-over
    // frame in addition to the 0.075 s carried into it.
    EXPECT_GE(Movement(p, 1).Timer(), 0.075f - 1e-5f);
}

TEST_F(PatternTest, AChainOfPositionsMovesTheObjectFromOneToTheNext) {
    object = engine.CreateGameObject("Walker");
    object->SetActive(false);
    // Movement i runs from corner i to corner i + 1, so one movement ends exactly where the next
    // begins: first 2 units along x, then 2 units along y.
    const Vector3 corners[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
    for (int i = 0; i < 2; ++i) {
        auto* m = object->AddComponent<PatternMovement>();
        m->SetPatternType(Type::POSITION);
        m->SetPositionInitial(corners[i]);
        m->SetPositionEnd(corners[i + 1]);
        m->SetDuration(1);
        m->SetCurve(host::AnimationCurve::Linear(0, 0, 1, 1));
    }
    auto* p = object->AddComponent<Pattern>();
    p->SetPingPong(true);
    object->SetActive(true);
    host::Transform& t = object->GetTransform();
    // A hand-over may show the next movement a frame early or late (2 units a second).
    const float kTwoFrames = 2 * 2 * kFrame + 1e-5f;
    // 8 frames are half of the first movement, so x is 1. No hand-over has happened yet, which is
    // why the tight tolerance is enough here.
    Frames(8, kFrame);
    EXPECT_TRUE(VecNear(t.LocalPosition(), {1, 0, 0}, 1e-5f));
    // 24 frames make 1.5 s: the first movement is done and the second is half way, at y = 1. Its x
    // is 2 at both ends, so x needs no allowance for the hand-over.
    Frames(16, kFrame);
    EXPECT_EQ(p->Current(), 1);
    EXPECT_NEAR(t.LocalPosition().x, 2, 1e-5f);
    EXPECT_NEAR(t.LocalPosition().y, 1, kTwoFrames);
    // Back along the same path: the second movement backwards, then the first.
    Frames(16, kFrame);
    EXPECT_TRUE(p->IsBackwards());
    EXPECT_NEAR(t.LocalPosition().x, 2, 1e-5f);
    EXPECT_NEAR(t.LocalPosition().y, 1, kTwoFrames);
    // 56 frames make 3.5 s: after two movements forward and the second one back, the first is half
    // way back, at x = 1.
    Frames(16, kFrame);
    EXPECT_EQ(p->Current(), 0);
    EXPECT_NEAR(t.LocalPosition().x, 1, kTwoFrames);
    EXPECT_NEAR(t.LocalPosition().y, 0, 1e-5f);
}

TEST_F(PatternTest, StopHaltsTheSequenceAndPlayGoesOnWithTheNext) {
    Pattern* p = MakePattern({0.25f, 0.25f, 0.25f}, false, 0, false);
    p->StopPattern();  // nothing has started: nothing to stop
    Frames(4, kFrame);
    // -1 stands for a pattern that has not started any movement; it is not a valid index for
    // Movement().
    EXPECT_EQ(p->Current(), -1);
    EXPECT_EQ(ActiveCount(p), 0);
    p->PlayPattern();
    EXPECT_EQ(p->Current(), 0);
    Frames(2, kFrame);
    p->StopPattern();
    EXPECT_EQ(ActiveCount(p), 0);
    EXPECT_EQ(Movement(p, 0).Timer(), 0.0f) << "rewound";
    Frames(16, kFrame);
    // Stopping keeps the current index although the movement itself is rewound. The next
    // PlayPattern counts on from that index, so it starts movement 1 rather than repeating 0.
    EXPECT_EQ(p->Current(), 0) << "nothing moves on by itself";
    p->PlayPattern();
    EXPECT_EQ(p->Current(), 1);
    EXPECT_EQ(ActiveCount(p), 1);
}

TEST_F(PatternTest, AChainThatCannotPlaySaysSoOnce) {
    const struct {
        const char* name;
        std::vector<float> durations;
        const char* message;
    } cases[] = {
        {"NoMovements", {}, "has no PatternMovement"},
        {"NoDuration", {0, 0, -2}, "no PatternMovement of the object has a duration above 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture spans both ping-pong settings, so the count of 2 below is one message from
        // each of the two patterns.
        host::LogCapture log;
        for (bool pingpong : {false, true}) {
            Pattern* p = MakePattern(c.durations, pingpong);
            Frames(3, kFrame);
            // Repeated requests after the start already failed must not add messages, and stopping
            // a chain that never ran must leave it with nothing active.
            p->PlayPattern();
            p->PlayPattern();
            p->StopPattern();
            EXPECT_EQ(ActiveCount(p), 0);
            engine.DestroyImmediate(object);
        }
        EXPECT_EQ(log.Count(host::LogLevel::Error, c.message), 2) << "once per pattern";
        EXPECT_TRUE(log.Contains("Pattern on \"Chain\""));
    }
}

TEST_F(PatternTest, AMovementOutlivingItsPatternEndsQuietly) {
    Pattern* p = MakePattern({0.25f, 0.25f}, false);
    Frames(1, kFrame);
    PatternMovement& first = Movement(p, 0);
    // Destroys the Pattern component alone. The movements belong to the object, so the reference
    // to the first one stays valid.
    engine.DestroyImmediate(p);
    // 8 frames cover the 3 that the first movement still needs, and would also have shown a second
    // movement running.
    Frames(8, kFrame);
    EXPECT_FALSE(first.IsActive());
    std::vector<PatternMovement*> all;
    object->GetComponents(all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_FALSE(all[1]->IsActive()) << "nobody started the next one";
}

TEST_F(PatternTest, FieldsAreReadFromASceneFile) {
    // The offset of 1.25 s covers the first movement and 0.25 s of the second, which is still on
    // the forward half of the ping-pong.
    WriteAsset("scenes/Chains.json", R"({"objects": [{"name": "Chain", "components": [
        {"type": "PatternMovement", "fields": {"m_type": "DELAY", "m_duration": 1}},
        {"type": "PatternMovement", "fields": {"m_type": "DELAY", "m_duration": 1}},
        {"type": "Pattern", "fields": {"m_speedMultiplier": 0.5, "m_timeOffset": 1.25,
                                       "m_pingpong": true, "m_playOnStart": true}}]}]})");
    host::LogCapture log;
    ASSERT_TRUE(scenes.LoadSceneNow("Chains"));
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0);
    auto* p = engine.FindObjectOfType<Pattern>();
    ASSERT_TRUE(p);
    ASSERT_EQ(p->Movements().size(), 2u);
    Frames(1, kFrame);
    EXPECT_EQ(p->Current(), 1);
    EXPECT_EQ(Movement(p, 1).SpeedMultiplier(), 0.5f);
    // The speed factor scales the time that passes, not the offset: 0.25 + 0.0625 * 0.5 = 0.28125.
    EXPECT_NEAR(Movement(p, 1).Timer(), 0.25f + kFrame * 0.5f, 1e-6f);
    EXPECT_FALSE(p->IsBackwards());
}

}  // namespace
}  // namespace toolkit_test
