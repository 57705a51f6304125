// The animal: charge speeds at 60 frames per second, the aim it feeds, the
// quick tap, and with physics the outcomes of a jump: landing on the gate
// above, falling back, dying under a closed gate or on a hazard.

#include <cmath>
#include <functional>

#include "GameplayFixture.h"
#include "game/core-gameplay/Animal.h"
#include "game/core-gameplay/DottedLineRender.h"
#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/Gate.h"
#include "game/core-gameplay/ThrowAim.h"
#include "host/anim/Animator.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Rigidbody.h"

namespace gameplay_test {
namespace {

constexpr float kRate = Character::CHARGE_RATE;

// Records every LandedEvent.
struct Landings {
    Landings() { GameplayEvents::LandedEvent.Subscribe(this, &Landings::On); }
    ~Landings() { GameplayEvents::LandedEvent.Unsubscribe(this, &Landings::On); }
    void On(Gate* gate) { gates.push_back(gate); }
    std::vector<Gate*> gates;
};

class CharacterTest : public GameplayTest {
protected:
    void SetUp() override {
        rig = scenes.LoadSceneNow("JumpRig", host::LoadSceneMode::Additive);
        ASSERT_TRUE(rig);
        low = Find(*rig, "Low")->GetComponent<Gate>();
        high = Find(*rig, "High")->GetComponent<Gate>();
        animal = Spawn({0, 0.72f, 0});
        Frames(20);  // settle on the ground
    }
    Animal* Spawn(host::Vector3 at) {
        host::GameObject* go = host::Instantiate(*host::Resources::Load("Test/Animal"));
        go->GetTransform().SetPosition(at);
        return go->GetComponent<Animal>();
    }
    float Y() const { return animal->GetTransform().Position().y; }
    host::Rigidbody& Body() const {
        return *animal->GetGameObject().GetComponent<host::Rigidbody>();
    }
    // Runs frames until a launch (a scheduled release may be frames away),
    // then until that jump ends or the animal dies; at most `limit` frames each.
    void UntilJumpEnds(int limit = 180) {
        for (int i = 0; i < limit && !animal->IsJumping() && !animal->IsKilled(); ++i)
            Frames(1);
        for (int i = 0; i < limit && animal->IsJumping() && !animal->IsKilled(); ++i)
            Frames(1);
    }

    host::Scene* rig = nullptr;
    Gate* low = nullptr;
    Gate* high = nullptr;
    Animal* animal = nullptr;
    Landings landings;
};

struct ChargeCase {
    int heldFrames;
    float speed;
};

class ChargeSpeedTest : public CharacterTest, public ::testing::WithParamInterface<ChargeCase> {};

TEST_P(ChargeSpeedTest, HeldFramesGiveTheLaunchSpeedAndTheAimShowsItsApex) {
    const ChargeCase& c = GetParam();
    HoldFor(c.heldFrames);
    Frames(c.heldFrames);
    if (c.heldFrames > 0) {
        // Still held: the marker and the line show the apex of this speed.
        const float h = c.speed * c.speed / 110.0f;
        EXPECT_NEAR(animal->JumpForce(), c.speed, 1e-3f);
        auto* marker = Find(*rig, "Animal(Clone)/AimLine/Marker");
        EXPECT_NEAR(marker->GetComponent<ThrowAim>()->GetTransform().LocalPosition().y, h, 1e-3f);
        auto* line = Find(*rig, "Animal(Clone)/AimLine")->GetComponent<DottedLineRender>();
        EXPECT_TRUE(line->GetGameObject().ActiveSelf());
        EXPECT_EQ(line->DotPositions().size(), static_cast<size_t>(std::ceil(h - 1e-4f)));
    }
    Frames(1);
    EXPECT_TRUE(animal->IsJumping());
    EXPECT_NEAR(animal->LastLaunchSpeed(), c.speed, 1e-3f);
    EXPECT_EQ(animal->JumpForce(), 0.0f);
    EXPECT_FALSE(Find(*rig, "Animal(Clone)/AimLine")->ActiveSelf()) << "the aim hides on release";
}

INSTANTIATE_TEST_SUITE_P(
    SixtyFramesPerSecond, ChargeSpeedTest,
    ::testing::Values(ChargeCase{0, 15.0f},  // a tap within one frame: the minimum hop
                      ChargeCase{1, 15.0f}, ChargeCase{6, 15.0f + 5 * kRate / 60},
                      ChargeCase{24, 15.0f + 23 * kRate / 60},
                      ChargeCase{51, 15.0f + 50 * kRate / 60}, ChargeCase{52, 34.0f},
                      ChargeCase{90, 34.0f}),
    [](const auto& info) { return "Held" + std::to_string(info.param.heldFrames); });

TEST_F(CharacterTest, AQuickTapHopsAndFallsBackAndTheAnimalCanJumpAgain) {
    const float start = Y();
    HoldFor(0);
    Frames(6);
    EXPECT_TRUE(animal->IsJumping());
    EXPECT_GT(Y(), start + 0.5f) << "the tap leaves the ground";
    UntilJumpEnds();
    EXPECT_FALSE(animal->IsJumping()) << "the hop lands";
    EXPECT_NEAR(Y(), start, 0.05f);
    EXPECT_TRUE(landings.gates.empty()) << "the ground is no gate";
    HoldFor(6);
    Frames(7);
    EXPECT_TRUE(animal->IsJumping());
    EXPECT_NEAR(animal->LastLaunchSpeed(), 15.0f + 5 * kRate / 60, 1e-3f);
}

TEST_F(CharacterTest, FullChargePassesTheOpenGateClosesItUnderItselfAndLandsOnIt) {
    GameplayEvents::SendOpenGateEvent(low->GateNumber());
    Frames(31);
    HoldFor(60);
    UntilJumpEnds(240);
    EXPECT_FALSE(animal->IsKilled());
    EXPECT_TRUE(low->Triggered());
    EXPECT_TRUE(low->Closed());
    ASSERT_EQ(landings.gates.size(), 1u);
    EXPECT_EQ(landings.gates[0], low);
    EXPECT_EQ(animal->LastLandedGate(), low);
    EXPECT_NEAR(Y(), 5 + 0.2f + 0.5f, 0.05f) << "standing on the doors";

    // A tap from the gate falls back onto it: no second landing.
    HoldFor(0);
    UntilJumpEnds();
    EXPECT_EQ(landings.gates.size(), 1u);
    EXPECT_NEAR(Y(), 5.7f, 0.05f);

    // The next gate is 8 above: a full charge reaches it too.
    GameplayEvents::SendOpenGateEvent(high->GateNumber());
    Frames(31);
    HoldFor(60);
    UntilJumpEnds(240);
    ASSERT_EQ(landings.gates.size(), 2u);
    EXPECT_EQ(landings.gates[1], high);
    EXPECT_NEAR(Y(), 13.7f, 0.05f);
}

TEST_F(CharacterTest, AnUnderChargeFallsBackThroughTheOpenGapWithNoLanding) {
    GameplayEvents::SendOpenGateEvent(low->GateNumber());
    Frames(31);
    const float start = Y();
    HoldFor(10);  // rise about 3.1 of the 5 needed
    UntilJumpEnds();
    EXPECT_FALSE(animal->IsJumping());
    EXPECT_FALSE(animal->IsKilled());
    EXPECT_FALSE(low->Triggered()) << "the gate stays open for the next try";
    EXPECT_TRUE(landings.gates.empty());
    EXPECT_NEAR(Y(), start, 0.05f);
}

TEST_F(CharacterTest, AClosedGateAboveKillsAndTheBodyFreezes) {
    HoldFor(60);  // the gate above was never ordered open
    UntilJumpEnds();
    ASSERT_TRUE(animal->IsKilled());
    EXPECT_EQ(flow.gameOvers, 1);
    EXPECT_TRUE(Body().IsKinematic());
    EXPECT_EQ(Body().Velocity(), host::Vector3::Zero());
    Frames(6);  // the head-hit state blends in over 0.05 of its length
    EXPECT_EQ(animal->GetGameObject().GetComponent<host::Animator>()->CurrentStateName(),
              "BouncyLoseHittingHead");
    EXPECT_TRUE(landings.gates.empty());
    const float where = Y();
    EXPECT_LT(where, 5.0f) << "stopped under the doors";
    HoldFor(30);  // a dead animal neither charges nor jumps
    Frames(60);
    EXPECT_FLOAT_EQ(Y(), where);
    EXPECT_EQ(animal->JumpForce(), 0.0f);
    EXPECT_EQ(flow.gameOvers, 1);
}

// The blends into the landing and death states last their fraction of the
// destination state's length, as named-animation plays do, not that many seconds.
TEST_F(CharacterTest, BlendsIntoTheLandingAndDeathStatesLastTheirFractionOfTheStateLength) {
    struct Case {
        const char* state;
        float fraction;
        std::function<void()> trigger;
        int advanced;  // animator advances since the blend began when `trigger` returns
    };
    const Case cases[] = {
        {"BouncyIdle", 0.125f,
         [&] {
             HoldFor(0);  // a hop that falls back onto the ground
             UntilJumpEnds();
         },
         1},
        {"BouncyLoseSquish", 0.075f, [&] { animal->Squished(); }, 0},
        {"BouncyLoseHittingHead", 0.05f,
         [&] {
             HoldFor(60);  // into the closed gate above
             UntilJumpEnds();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        host::Destroy(&animal->GetGameObject());
        Frames(1);
        animal = Spawn({0, 0.72f, 0});
        Frames(20);
        auto* animator = animal->GetGameObject().GetComponent<host::Animator>();
        c.trigger();
        int blended = c.advanced;
        while (animator->IsInTransition() && blended < 120) {
            Frames(1);
            ++blended;
        }
        EXPECT_EQ(animator->CurrentStateName(), c.state);
        const float length = animator->GetCurrentAnimatorStateInfo().length;
        ASSERT_GT(length, 0.0f);
        // The blend ends in the first advance that reaches its duration.
        EXPECT_EQ(blended, static_cast<int>(std::ceil(c.fraction * length * 60 - 1e-3f)))
            << "blended over " << blended << " frames of 1/60 s";
    }
}

TEST_F(CharacterTest, AHazardKillsOnTheFirstContactOfAJumpEvenBelowButNotWhileStanding) {
    animal = Spawn({20, 0.72f, 0});  // on the spikes
    Frames(30);
    EXPECT_FALSE(animal->IsKilled()) << "contacts while standing are not classified";
    GameplayTest::HoldFor(0);
    Frames(3);
    ASSERT_TRUE(animal->IsJumping());
    UntilJumpEnds();
    EXPECT_TRUE(animal->IsKilled()) << "falling back onto a hazard kills";
    EXPECT_EQ(flow.gameOvers, 1) << "the first animal hopped on the ground and lives";
}

TEST_F(CharacterTest, APressInFlightPlaysThePreJumpAtOnceButChargesOnlyAfterLanding) {
    HoldFor(1);
    Frames(5);
    ASSERT_TRUE(animal->IsJumping());
    auto* animator = animal->GetGameObject().GetComponent<host::Animator>();
    pointer.PressAt(Frame() + 1);  // held from here on
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "BouncyPreJump");
    EXPECT_EQ(animal->JumpForce(), 0.0f) << "no charge in the air";
    UntilJumpEnds();
    ASSERT_FALSE(animal->IsJumping());
    Frames(3);
    EXPECT_GT(animal->JumpForce(), 15.0f) << "charging resumes while the press is held";
    pointer.ReleaseAt(Frame() + 1);
    Frames(1);
    EXPECT_TRUE(animal->IsJumping());
}

TEST_F(CharacterTest, APuppetIgnoresTouchesUntilItsTakeOverAnimationEnds) {
    animal->Puppet();
    EXPECT_TRUE(animal->IsPuppet());
    EXPECT_TRUE(Body().IsKinematic());
    EXPECT_FALSE(animal->GetGameObject().GetComponent<host::BoxCollider>()->IsEnabled());
    HoldFor(5);
    Frames(8);
    EXPECT_FALSE(animal->IsJumping());
    EXPECT_FALSE(animal->IsChargingJump());

    animal->GoCenter();
    Frames(6);
    EXPECT_TRUE(animal->IsPuppet()) << "still a puppet during the 0.2 s animation";
    Frames(10);
    EXPECT_FALSE(animal->IsPuppet());
    EXPECT_FALSE(Body().IsKinematic());
    EXPECT_TRUE(animal->GetGameObject().GetComponent<host::BoxCollider>()->IsEnabled());
    HoldFor(5);
    Frames(7);
    EXPECT_TRUE(animal->IsJumping());
}

TEST_F(CharacterTest, TheAimLineAndMarkerShowAgainOnEveryCharge) {
    host::GameObject* line = Find(*rig, "Animal(Clone)/AimLine");
    host::GameObject* marker = Find(*rig, "Animal(Clone)/AimLine/Marker");
    for (int jump = 0; jump < 2; ++jump) {
        SCOPED_TRACE(jump);
        HoldFor(10);
        Frames(5);
        EXPECT_TRUE(line->ActiveInHierarchy());
        EXPECT_TRUE(marker->ActiveInHierarchy());
        UntilJumpEnds();
        EXPECT_FALSE(line->ActiveSelf());
        EXPECT_FALSE(marker->ActiveSelf());
    }
}

TEST_F(CharacterTest, TheReleaseRestoresTheBodyColoursTakenAtCreation) {
    Swatch* body = Find(*rig, "Animal(Clone)/Body")->GetComponent<Swatch>();
    body->colour = host::Color(1, 0, 0);
    HoldFor(3);
    Frames(4);
    EXPECT_EQ(body->colour, host::Color::White());
}

}  // namespace
}  // namespace gameplay_test
