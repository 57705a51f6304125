// UIAnimator: the finished callback once, a second play dropping the first
// callback, an empty clip, the playing check, an inactive object, the
// position handling after each animator advance, and a state list that
// shrinks while a state plays.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "UiFrameworkRig.h"
#include "host/data/AnimationCurve.h"

namespace {

using OBCore::UIAnimator;

class UIAnimatorTest : public ui_framework_test::UiFrameworkTest {
protected:
    UIAnimatorTest() {
        object = host::GameObject::Create("Animated");
        animator = object->AddComponent<host::Animator>();
        animator->SetController(Controller({{"Idle", 1.0f},  // the default state, 60 frames
                                            {"Pop", 0.1f},   // 6 frames
                                            {"Long", 1.0f},
                                            {"Empty", 0.0f}}));
        ui = object->AddComponent<UIAnimator>();
        for (const char* name : {"Pop", "Long", "Empty"})
            ui->AddState(name);
    }

    // A counter callback.
    std::function<void()> Count(int& n) {
        return [&n] { ++n; };
    }

    host::GameObject* object = nullptr;
    host::Animator* animator = nullptr;
    UIAnimator* ui = nullptr;
};

TEST_F(UIAnimatorTest, TheFinishedCallbackRunsOnceWhenTheStateEnds) {
    int finished = 0;
    ASSERT_TRUE(ui->PlayAnimation("Pop", Count(finished)));
    Frames(4);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(ui->GetCurrentAnim(), "Pop");
    Frames(4);  // 0.1 s reached in the sixth advance, seen in the next frame
    EXPECT_EQ(finished, 1);
    Frames(30);
    EXPECT_EQ(finished, 1) << "once";
}

TEST_F(UIAnimatorTest, ASecondPlayDropsTheFirstCallback) {
    int first = 0, second = 0;
    ui->PlayAnimation("Long", Count(first));
    Frames(3);
    ui->PlayAnimation("Pop", Count(second));
    Frames(30);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(UIAnimatorTest, AnEmptyClipFinishesOnTheFirstFrameAfterItBecomesActive) {
    int finished = 0;
    ui->PlayAnimation("Empty", Count(finished));
    Frames(1);  // becomes the active state
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(ui->GetCurrentAnim(), "Empty");
    Frames(1);
    EXPECT_EQ(finished, 1);
}

TEST_F(UIAnimatorTest, CheckIsPlayingFirstLeavesAPlayingStateAndItsCallback) {
    int first = 0, second = 0;
    ui->PlayAnimation("Long", Count(first));
    Frames(20);
    const float before = animator->GetCurrentAnimatorStateInfo().normalizedTime;
    EXPECT_FALSE(ui->PlayAnimation("Long", Count(second), 0, /*checkIsPlayingFirst=*/true));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, before) << "not restarted";
    Frames(60);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(UIAnimatorTest, NothingPlaysOnAnInactiveObjectOrForAnUnlistedState) {
    int finished = 0;
    object->SetActive(false);
    EXPECT_FALSE(ui->PlayAnimation("Pop", Count(finished)));
    object->SetActive(true);
    EXPECT_FALSE(ui->PlayAnimation("Idle", Count(finished))) << "Idle is not listed";
    Frames(30);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
}

TEST_F(UIAnimatorTest, DisablingStopsTheAnimatorAndEnablingResumesTheActiveState) {
    int finished = 0;
    ui->PlayAnimation("Long", Count(finished));
    Frames(10);
    ui->SetEnabled(false);
    EXPECT_FALSE(animator->IsEnabled());
    EXPECT_FALSE(ui->PlayAnimation("Pop", Count(finished))) << "a disabled animator plays nothing";
    ui->SetEnabled(true);
    EXPECT_TRUE(animator->IsEnabled());
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Long"));
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.1f)
        << "resumed, not restarted";
}

TEST_F(UIAnimatorTest, StatesTheAnimatorEntersByItselfBecomeActiveWhenListed) {
    // Pop moves on to Long by itself.
    auto controller = std::make_shared<host::AnimatorController>();
    for (auto [name, seconds] : {std::pair{"Pop", 0.1f}, std::pair{"Long", 1.0f}}) {
        host::AnimatorState state;
        state.name = name;
        auto clip = std::make_shared<host::AnimationClip>();
        clip->SetLength(seconds);
        state.clip = clip;
        if (std::string(name) == "Pop")
            state.transitions.push_back({"Long", 1, 0});
        controller->AddState(std::move(state));
    }
    animator->SetController(controller);
    int finished = 0;
    ui->PlayAnimation("Pop", Count(finished));
    Frames(15);
    EXPECT_EQ(finished, 1) << "leaving the state ends the play";
    EXPECT_EQ(ui->GetCurrentAnim(), "Long");
}

TEST_F(UIAnimatorTest, RelativeStatesMoveFromWhereThePlayBegan) {
    auto controller = std::make_shared<host::AnimatorController>();
    host::AnimatorState slide;
    slide.name = "Slide";
    auto clip = std::make_shared<host::AnimationClip>();
    clip->AddCurve("", host::AnimatedProperty::PositionX,
                   host::AnimationCurve::Linear(0, 0, 0.1f, 100));
    slide.clip = clip;
    controller->AddState(slide);
    host::AnimatorState still;  // a relative state whose clip does not move the object
    still.name = "Still";
    auto stillClip = std::make_shared<host::AnimationClip>();
    stillClip->SetLength(0.1f);
    still.clip = stillClip;
    controller->AddState(still);
    animator->SetController(controller);
    ui->AddState("Slide");
    ui->AddState("Still");
    for (auto& s : ui->GetAnimationList())
        s.isPositionRelative = true;

    object->GetTransform().SetLocalPosition({50, 7, 0});
    ui->PlayAnimation("Slide");
    Frames(20);
    EXPECT_NEAR(object->GetTransform().LocalPosition().x, 150, 1e-3f);
    EXPECT_NEAR(object->GetTransform().LocalPosition().y, 7, 1e-5f) << "unanimated axes stay";

    ui->PlayAnimation("Still");
    Frames(20);
    EXPECT_NEAR(object->GetTransform().LocalPosition().x, 150, 1e-3f)
        << "no drift without a position curve";
}

TEST_F(UIAnimatorTest, AnimationFinishedReleasesThePendingCallbackOnce) {
    int finished = 0;
    ui->PlayAnimation("Long", Count(finished));
    ui->AnimationFinished();
    ui->AnimationFinished();
    EXPECT_EQ(finished, 1);
}

// The list is handed out, so it can shrink under a play: nothing reads past
// it, a play whose state left the list ends there (its callback runs once),
// one whose state only moved up goes on, and playing goes on afterwards.
TEST_F(UIAnimatorTest, AStateListThatShrinksWhileAStatePlaysIsFollowed) {
    using List = std::vector<UIAnimator::UIAnimState>;
    struct Case {
        const char* what;
        int framesBefore;  // 0: changed before the animator is seen to reach the state
        std::function<void(List&)> shrink;
        bool playEnds;  // false: "Long" is still listed and plays to its end
    };
    const Case cases[] = {
        {"emptied while it plays", 3, [](List& l) { l.clear(); }, true},
        {"cut below it while it plays", 3, [](List& l) { l.resize(1); }, true},
        {"emptied before it is reached", 0, [](List& l) { l.clear(); }, true},
        {"cut below it before it is reached", 0, [](List& l) { l.resize(1); }, true},
        {"an earlier state removed while it plays", 3, [](List& l) { l.erase(l.begin()); }, false},
        {"an earlier state removed before it is reached", 0, [](List& l) { l.erase(l.begin()); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        List& list = ui->GetAnimationList();
        list.clear();
        for (const char* name : {"Pop", "Long", "Empty"})
            ui->AddState(name);
        int finished = 0;
        ASSERT_TRUE(ui->PlayAnimation("Long", Count(finished)));
        Frames(c.framesBefore);
        EXPECT_EQ(finished, 0);
        c.shrink(list);
        list.shrink_to_fit();  // the old storage is gone, not merely unused
        Frames(3);
        EXPECT_EQ(finished, c.playEnds ? 1 : 0);
        EXPECT_EQ(ui->GetCurrentAnim(), c.playEnds ? "" : "Long");
        ui->SetEnabled(false);
        ui->SetEnabled(true);  // resumes only a state that is still listed
        Frames(70);
        EXPECT_EQ(finished, 1) << "once, at the end of the play or of its state's listing";

        ui->AddState("Long");
        int again = 0;
        ASSERT_TRUE(ui->PlayAnimation("Long", Count(again)));
        Frames(70);
        EXPECT_EQ(again, 1) << "a listed state plays to its end";
    }
}

}  // namespace
