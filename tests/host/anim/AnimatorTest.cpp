// The animator: playing states from a normalized time, state info,
// cross-fades, exit-time transitions, speed, enabling and disabling, manual
// and per-frame advance, and the listeners that run after the pose is written.

#include <gtest/gtest.h>

#include <cmath>

#include "AnimTestTypes.h"
#include "host/core/Log.h"
#include "host/data/Assets.h"
#include "host/data/SceneFile.h"
#include "support/ExpectCheck.h"
#include "support/TestSupport.h"

namespace {

using host::AnimatedProperty;

// Most tests step the animator by hand with Update, in seconds, then compare the state info with
// the x position the clip wrote, which shows time and pose separately. With the two-second slide,
// normalized time is seconds divided by 2 and x is ten times that fraction. Blend tests add a
// second state and check the mix between the two, and the frame tests let the engine do the
// stepping. Setting a controller enters its default state at once, so a test can start stepping
// straight after Use.
class AnimatorPlay : public animtest::AnimatorFixture {
protected:
    // "Slide" moves x from 0 to 10 over two seconds; "Still" holds x at -1 for one.
    void UseSlide(bool loop = false) {
        Use({animtest::State("Slide", animtest::LineClip(AnimatedProperty::PositionX, 0, 10, 2),
                             loop),
             animtest::State("Still", animtest::LineClip(AnimatedProperty::PositionX, -1, -1))});
    }
};

TEST_F(AnimatorPlay, ControllerEntersItsDefaultState) {
    UseSlide();
    EXPECT_EQ(animator->CurrentStateName(), "Slide");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Slide"));
}

// A quarter of two seconds is 0.5 seconds, where x is 2.5. Another 0.5 seconds brings the clip to
// its middle, where x is 5.
TEST_F(AnimatorPlay, PlaysFromANormalizedTime) {
    UseSlide();
    animator->Play("Slide", 0, 0.25f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
    EXPECT_FLOAT_EQ(X(), 0) << "the pose is written at the next advance";
    // A step of zero leaves the time alone and still writes the pose.
    animator->Update(0);
    EXPECT_FLOAT_EQ(X(), 2.5f);
    animator->Update(0.5f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(X(), 5);
}

// Three seconds of a two-second clip is 1.5 passes. The time is reported whole, but the pose is
// sampled one second into the second pass.
TEST_F(AnimatorPlay, StateInfoTellsHashTimeLengthAndLoop) {
    UseSlide(true);
    animator->Update(3);
    host::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.shortNameHash, host::StringToHash("Slide"));
    EXPECT_FLOAT_EQ(info.length, 2);
    EXPECT_TRUE(info.loop);
    EXPECT_FLOAT_EQ(info.normalizedTime, 1.5f) << "counts passes";
    EXPECT_FLOAT_EQ(X(), 5) << "a looping state samples inside its pass";
    EXPECT_TRUE(animator->HasState(0, host::StringToHash("Still")));
    EXPECT_FALSE(animator->HasState(0, host::StringToHash("Nope")));
}

// Same three seconds as the looping test, but here the sample time stops at the clip's end while
// the reported time runs on past 1.
TEST_F(AnimatorPlay, OnceStateHoldsItsLastPoseAndKeepsCounting) {
    UseSlide();
    animator->Update(3);
    EXPECT_FLOAT_EQ(X(), 10);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.5f);
}

// Use isn't called, so there is no controller. Callers get empty values rather than a failure.
TEST_F(AnimatorPlay, NothingPlayingGivesAZeroInfo) {
    host::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo();
    EXPECT_EQ(info.shortNameHash, 0);
    EXPECT_EQ(info.length, 0);
    EXPECT_EQ(animator->CurrentStateName(), "");
    EXPECT_EQ(animator->CurrentClip(), nullptr);
}

// With a length of 0 the time can't be worked out as a fraction. It reads 0 on entry and 1 after a
// step, so code waiting for the state to reach 1 doesn't wait forever.
TEST_F(AnimatorPlay, ZeroLengthStateReadsFinishedOnceAdvanced) {
    Use({animtest::State("Empty", nullptr)});
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0);
    animator->Update(0.016f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().length, 0);
}

// A wrong state name is an error in data and is logged, while a wrong layer fails a host check.
// Neither may disturb what is playing: Slide is still at 0.25, which is 0.5 of its 2 seconds.
TEST_F(AnimatorPlay, UnknownStatesAreLoggedAndOtherLayersFailHostChecks) {
    UseSlide();
    animator->Update(0.5f);
    {
        // The capture has its own block, so the count covers these three calls alone.
        host::LogCapture log;
        animator->Play("Nope");
        animator->CrossFade("Nope", 0.5f);
        animator->Play(host::StringToHash("Nope"));
        EXPECT_EQ(log.Count(host::LogLevel::Error), 3);
    }
    // Layers are chosen by code, and there is only one.
    EXPECT_HOST_CHECK_FAILS(animator->Play("Still", 1), "Animator.Play: layer 1 does not exist");
    EXPECT_HOST_CHECK_FAILS(animator->CrossFade("Still", 0.5f, 2),
                            "Animator.CrossFade: layer 2 does not exist");
    EXPECT_EQ(animator->CurrentStateName(), "Slide");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
}

// The two speeds multiply: 0.2 seconds at 2 times 1.5 is 0.6 seconds of clip, or 0.3 of its
// length. A negative speed is logged and the old one kept, but 0 is allowed and pauses.
TEST_F(AnimatorPlay, SpeedMultipliesStateSpeedAndRefusesNegatives) {
    Use({animtest::State("Fast", animtest::LineClip(AnimatedProperty::PositionX, 0, 10, 2), false,
                         2)});
    animator->SetSpeed(1.5f);
    animator->Update(0.2f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.3f);
    host::LogCapture log;
    animator->SetSpeed(-1);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "SetSpeed"), 1);
    EXPECT_FLOAT_EQ(animator->Speed(), 1.5f);
    animator->SetSpeed(0);
    animator->Update(1);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.3f) << "paused";
}

// ---- cross-fades and transitions

class AnimatorBlend : public animtest::AnimatorFixture {
protected:
    // "A" holds x at 0; "B" holds x at 10 and y at 4, both for one second.
    void UseTwoStates() {
        // Both states loop and hold constant values, so what a test reads depends on the blend
        // weight and not on how far the clips have run.
        auto b = animtest::LineClip(AnimatedProperty::PositionX, 10, 10);
        b->AddCurve("", AnimatedProperty::PositionY, host::AnimationCurve::Constant(0, 1, 4));
        Use({animtest::State("A", animtest::LineClip(AnimatedProperty::PositionX, 0, 0), true),
             animtest::State("B", b, true)});
    }
};

// Until the fade ends, A stays the current state and B is the next one. B's clock runs from the
// start of the fade, so it is already at 0.5 when it takes over.
TEST_F(AnimatorBlend, CrossFadeBlendsFromTheSourceIntoTheDestination) {
    UseTwoStates();
    // A doesn't animate y, so this 2 is the value the fade starts from: halfway to B's 4 is 3.
    root->GetTransform().SetLocalPosition({0, 2, 0});
    animator->Update(0.1f);
    animator->CrossFade("B", 0.5f);  // half of B's one second
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("A"));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo().IsName("B"));

    animator->Update(0.25f);
    EXPECT_FLOAT_EQ(animator->TransitionWeight(), 0.5f);
    EXPECT_NEAR(X(), 5, 1e-4f);
    // y is animated by B only: it blends from where it was when the fade began.
    EXPECT_NEAR(root->GetTransform().LocalPosition().y, 3, 1e-4f);

    animator->Update(0.25f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("B"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(X(), 10);
    EXPECT_FLOAT_EQ(root->GetTransform().LocalPosition().y, 4);
}

// Neither change needs an Update to show: the fade is gone as soon as Play returns, and with no
// duration B becomes current inside the CrossFade call.
TEST_F(AnimatorBlend, PlayCancelsAFadeAndZeroDurationSwitchesAtOnce) {
    UseTwoStates();
    animator->CrossFade("B", 0.5f);
    animator->Play("A");
    EXPECT_FALSE(animator->IsInTransition());
    animator->CrossFade("B", 0);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("B"));
}

// At speed 2, 0.4 seconds is 0.8 of the clip and 0.5 seconds is its end. The slide's final pose
// has to be written before the switch, because "On" leaves x alone and x would otherwise stay
// short of 10. The same step then writes the alpha of "On".
TEST_F(AnimatorBlend, TransitionLeavesAfterItsExitTime) {
    auto controller = host::Assets::Load<host::AnimatorController>("anim/Toggle");
    ASSERT_TRUE(controller);
    animator->SetController(controller);
    EXPECT_EQ(animator->CurrentStateName(), "Off");
    animator->Play("SlideOn");  // one-second clip at speed 2, then "On"
    animator->Update(0.4f);
    EXPECT_EQ(animator->CurrentStateName(), "SlideOn");
    animator->Update(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "On");
    EXPECT_FLOAT_EQ(X(), 10) << "the last pose of the slide stays";
    EXPECT_FLOAT_EQ(graphic->colour.a, 0.5f) << "the destination's pose is written at once";
}

TEST_F(AnimatorBlend, TransitionWithDurationCrossFades) {
    auto controller = std::make_shared<host::AnimatorController>();
    auto a = animtest::State("A", animtest::LineClip(AnimatedProperty::PositionX, 0, 0));
    // Both numbers are 0.5 and both clips last one second: the fade starts halfway through A and
    // takes half a second. After 0.25 seconds of it x is 4, midway between 0 and 8.
    a.transitions.push_back({"B", 0.5f, 0.5f});
    controller->AddState(a);
    controller->AddState(
        animtest::State("B", animtest::LineClip(AnimatedProperty::PositionX, 8, 8)));
    animator->SetController(controller);
    animator->Update(0.5f);
    EXPECT_TRUE(animator->IsInTransition());
    animator->Update(0.25f);
    EXPECT_NEAR(X(), 4, 1e-4f);
    animator->Update(0.25f);
    EXPECT_EQ(animator->CurrentStateName(), "B");
}

// ---- advancing with the engine, enabling and disabling

class AnimatorFrames : public animtest::AnimatorFixture {
protected:
    void SetUp() override {
        Use({animtest::State("Slide", animtest::LineClip(AnimatedProperty::PositionX, 0, 10, 2))});
    }
    float Normalized() const { return animator->GetCurrentAnimatorStateInfo().normalizedTime; }
};

// Thirty frames move the two-second clip by 0.25, so they make up half a second. At half time
// scale the next thirty add 0.125.
TEST_F(AnimatorFrames, AdvancesOncePerFrameByGameTime) {
    testing_support::RunFrames(engine, 30);
    EXPECT_NEAR(Normalized(), 0.25f, 1e-4f);
    EXPECT_NEAR(X(), 2.5f, 1e-3f);
    host::Time::SetTimeScale(0.5f);
    testing_support::RunFrames(engine, 30);
    EXPECT_NEAR(Normalized(), 0.375f, 1e-4f);
    // The time scale is set through a static call and isn't owned by this fixture, so it is put
    // back for whatever runs next.
    host::Time::SetTimeScale(1);
}

TEST_F(AnimatorFrames, UnscaledModeIgnoresTheTimeScale) {
    animator->SetUpdateMode(host::AnimatorUpdateMode::UnscaledTime);
    // With game time stopped, progress can come from unscaled time alone.
    host::Time::SetTimeScale(0);
    testing_support::RunFrames(engine, 30);
    EXPECT_NEAR(Normalized(), 0.25f, 1e-4f);
    host::Time::SetTimeScale(1);
}

// Twelve frames add 0.1, and the manual half second adds 0.25 although the animator is disabled.
// Switching back on resumes from there and doesn't restart: after twelve more frames the time is
// 0.35 past the first reading.
TEST_F(AnimatorFrames, DisabledOrInactiveAnimatorDoesNotAdvanceButManualUpdateDoes) {
    testing_support::RunFrames(engine, 12);
    const float before = Normalized();
    animator->SetEnabled(false);
    testing_support::RunFrames(engine, 30);
    EXPECT_FLOAT_EQ(Normalized(), before);
    EXPECT_EQ(animator->CurrentStateName(), "Slide") << "disabling keeps the state";

    animator->Update(0.5f);
    EXPECT_FLOAT_EQ(Normalized(), before + 0.25f);
    EXPECT_NEAR(X(), (before + 0.25f) * 10, 1e-3f);

    animator->SetEnabled(true);
    root->SetActive(false);
    testing_support::RunFrames(engine, 30);
    EXPECT_FLOAT_EQ(Normalized(), before + 0.25f);
    root->SetActive(true);
    testing_support::RunFrames(engine, 12);
    EXPECT_NEAR(Normalized(), before + 0.35f, 1e-4f);
}

// Refused steps must leave the time untouched, since one NaN added to it would spoil all later
// times. The trace names the step that failed.
TEST_F(AnimatorFrames, ManualUpdateRefusesNegativeSteps) {
    for (float step : {-1.0f, std::nanf(""), INFINITY}) {
        SCOPED_TRACE(step);
        EXPECT_HOST_CHECK_FAILS(animator->Update(step),
                                "Animator.Update: expected a finite time step");
    }
    EXPECT_FLOAT_EQ(Normalized(), 0);
}

// A component that corrects the animated pose, as a screen animator does.
class PoseReader : public host::Component {
public:
    // The x position at each call, which shows whether the listener ran before or after the pose
    // was written.
    std::vector<float> seen;
};

// Steps to 1 and 1.5 seconds give 5 and 7.5, so listeners see the new pose and not the previous
// one. A listener ends in two ways here: by resetting its subscription, or by the death of its
// owner while the subscription is still held.
TEST_F(AnimatorFrames, AppliedListenersSeeThePoseWhileTheirOwnerLives) {
    auto* reader = root->AddComponent<PoseReader>();
    int recorderCalls = 0;
    host::Subscription readerListener =
        animator->AddAppliedListener(*reader, [this, reader] { reader->seen.push_back(X()); });
    host::Subscription recorderListener =
        animator->AddAppliedListener(*recorder, [&recorderCalls] { ++recorderCalls; });
    animator->Update(1);
    animator->Update(0.5f);
    EXPECT_EQ(reader->seen, (std::vector<float>{5, 7.5f}));
    EXPECT_EQ(recorderCalls, 2);

    recorderListener.Reset();
    host::DestroyImmediate(reader);
    animator->Update(0.1f);  // must not call into the destroyed owner
    EXPECT_EQ(recorderCalls, 2);
}

// The template's speed field must reach the copy: fifteen frames are a quarter second, doubled to
// half a second, which is half of "Off".
TEST_F(AnimatorFrames, AnimatorInATemplateFileRunsItsControllersDefaultState) {
    host::LogCapture log;
    auto prototype = host::SceneFiles::Read("anim/Screen.json", R"({"objects": [
        {"name": "Screen", "components": [
            {"type": "Animator", "fields": {"m_controller": "anim/Toggle", "m_speed": 2}}],
         "children": [{"name": "Child", "components": [{"type": "AnimTestGraphic"}]}]}]})");
    ASSERT_TRUE(prototype);
    // The copy goes into the engine's active scene, so running frames advances it without any call
    // to Update.
    auto copies = host::SceneFiles::Instantiate(*prototype, *engine.ActiveScene());
    ASSERT_EQ(copies.size(), 1u);
    auto* screenAnimator = copies[0]->GetComponent<host::Animator>();
    ASSERT_TRUE(screenAnimator);
    EXPECT_EQ(screenAnimator->CurrentStateName(), "Off");
    testing_support::RunFrames(engine, 15);
    EXPECT_NEAR(screenAnimator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-4f);
    auto* screenGraphic = copies[0]
                              ->GetTransform()
                              .Find("Child")
                              ->GetGameObject()
                              .GetComponent<animtest::TestGraphic>();
    EXPECT_FLOAT_EQ(screenGraphic->colour.a, 0.5f);
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0);
}

}  // namespace
