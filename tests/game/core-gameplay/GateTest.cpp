// Gates, decoys, the flag, hazards and chunk colouring: numbering, OpenGate
// matching, slide and cycle timing, the trigger, and what each marks.

#include <cmath>

#include "GameplayFixture.h"
#include "game/core-gameplay/Animal.h"
#include "game/core-gameplay/Flag.h"
#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/Gate.h"
#include "game/core-gameplay/GateColour.h"
#include "game/core-gameplay/GateFake.h"
#include "game/core-gameplay/Hazard.h"
#include "host/anim/Animator.h"
#include "host/path/PathFollower.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/render/MeshRenderer.h"

namespace gameplay_test {
namespace {

using host::Vector3;

// Records the numbers announced by GateCreated.
struct CreatedNumbers {
    CreatedNumbers() { GameplayEvents::GateCreated.Subscribe(this, &CreatedNumbers::On); }
    // Unsubscribing needs the same object and function pair as subscribing. Without it the static
    // event would go on calling a recorder that has left its scope.
    ~CreatedNumbers() { GameplayEvents::GateCreated.Unsubscribe(this, &CreatedNumbers::On); }
    void On(int32_t n) { numbers.push_back(n); }
    std::vector<int32_t> numbers;
};

// Loads the GateRig scene, which holds two chunks with a gate each and a decoy, and finds their
// components. Tests then open gates by number through the event hub or directly, step frames, and
// compare door positions with the gate's own open and closed positions.
class GateTest : public GameplayTest {
protected:
    // Returns void because ASSERT_TRUE leaves the function with a plain return; a failure here
    // therefore doesn't stop the calling test by itself.
    void Load() {
        rig = scenes.LoadSceneNow("GateRig", host::LoadSceneMode::Additive);
        ASSERT_TRUE(rig);
        a = Find(*rig, "ChunkA/Gate")->GetComponent<Gate>();
        b = Find(*rig, "ChunkB/Gate")->GetComponent<Gate>();
        decoy = Find(*rig, "Decoy")->GetComponent<GateFake>();
        ASSERT_TRUE(a && b && decoy);
        Frames(1);
    }
    // World x of the gate's left door, found through the name of the gate's parent chunk, since
    // both chunks use the same names below it. Opening moves this door toward smaller x.
    float LeftX(const Gate& gate) {
        return Find(*rig,
                    gate.GetTransform().Parent()->GetGameObject().GetName() + "/Gate/DoorLeft")
            ->GetTransform()
            .Position()
            .x;
    }
    bool TriggerOn(const Gate& gate) {
        return gate.GetGameObject().GetComponent<host::BoxCollider>()->IsEnabled();
    }
    // Drops a body into the trigger above `y`: the test animal, or a plain box.
    host::GameObject* DropInto(float y, bool animal) {
        host::GameObject* go;
        if (animal) {
            go = host::Instantiate(*host::Resources::Load("Test/Animal"));
        } else {
            go = host::GameObject::Create("Crate");
            go->AddComponent<host::Rigidbody>();
            go->AddComponent<host::BoxCollider>();
        }
        // The tests pass 0 for ChunkA's gate, 10 for ChunkB's and 20 for the decoy. The body
        // starts 1.85 above that, so callers run two or three frames before they look for an
        // effect.
        go->GetTransform().SetPosition({0, y + 1.85f, 0});
        return go;
    }

    host::Scene* rig = nullptr;
    Gate* a = nullptr;
    Gate* b = nullptr;
    GateFake* decoy = nullptr;
};

TEST_F(GateTest, GatesDrawRisingNumbersAnnouncedAtCreationThatNeverRestart) {
    CreatedNumbers created;
    // The sequence is never reset between tests, so the expected numbers are relative to the next
    // one at this point. Asking for it does not use it up: gate a still gets exactly this number.
    const int32_t first = Gate::NextGateNumber();
    Load();
    EXPECT_EQ(a->GateNumber(), first);
    EXPECT_EQ(b->GateNumber(), first + 1) << "the decoy draws no number";
    EXPECT_EQ(created.numbers, (std::vector<int32_t>{first, first + 1}));
    // A level loaded again (a restart) continues the sequence.
    host::Scene* again = scenes.LoadSceneNow("GateRig", host::LoadSceneMode::Additive);
    ASSERT_TRUE(again);
    EXPECT_EQ(Find(*again, "ChunkA/Gate")->GetComponent<Gate>()->GateNumber(), first + 2);
    // The second load announced its two gates as well, so the recorder holds first to first + 3.
    EXPECT_EQ(created.numbers.size(), 4u);
}

TEST_F(GateTest, OpenGateOpensOnlyTheGateOfThatNumberAndStartsItsChunksHazards) {
    Load();
    auto* saw = Find(*rig, "ChunkA/Saw")->GetComponent<host::PathFollower>();
    ASSERT_EQ(a->Hazards().size(), 1u);
    EXPECT_EQ(a->Hazards()[0].Get(), saw);
    EXPECT_TRUE(b->Hazards().empty()) << "hazards of another chunk are not this gate's";
    EXPECT_FALSE(TriggerOn(*a)) << "a waiting gate's trigger is off";

    const float closed = LeftX(*a);
    // A number neither gate has. Forty frames would be enough for a 0.5 s slide of 30 frames, so a
    // door still in place shows that the order was ignored.
    GameplayEvents::SendOpenGateEvent(b->GateNumber() + 100);
    Frames(40);
    EXPECT_FLOAT_EQ(LeftX(*a), closed);
    EXPECT_FALSE(saw->IsPlaying());

    GameplayEvents::SendOpenGateEvent(a->GateNumber());
    // The trigger and the saw are checked before a frame runs: the raise itself arms the gate and
    // starts its hazards, while only the doors need time.
    EXPECT_TRUE(TriggerOn(*a));
    EXPECT_TRUE(saw->IsPlaying());
    EXPECT_FALSE(TriggerOn(*b));
    Frames(40);
    EXPECT_NEAR(LeftX(*a), closed - 1.5f, 1e-4f);
    EXPECT_FALSE(b->Triggered());
}

TEST_F(GateTest, SlidesFollowTheCurveOverTheirDurationAndSetTheClosedFlagAtTheEnd) {
    Load();
    const Vector3 closedLeft = a->ClosedPositionLeft();
    EXPECT_EQ(a->OpenPositionLeft(), closedLeft - Vector3(1.5f, 0, 0));
    EXPECT_EQ(a->OpenPositionRight(), a->ClosedPositionRight() + Vector3(1.5f, 0, 0));

    a->Open(true);  // 0.5 s, linear: the first frame's step runs at once
    // One of the slide's 30 frames has run, so the door has moved 1.5 / 30 = 0.05 already; the 14
    // frames below make it 15, which is half of 1.5.
    EXPECT_NEAR(LeftX(*a), closedLeft.x - 1.5f * (1.0f / 30), 1e-4f);
    Frames(14);  // 15 frames of 1/60 s: half the slide
    EXPECT_NEAR(LeftX(*a), closedLeft.x - 0.75f, 1e-3f);
    EXPECT_FALSE(a->Closed());
    Frames(17);
    EXPECT_FLOAT_EQ(LeftX(*a), a->OpenPositionLeft().x);
    EXPECT_FALSE(a->Closed());

    // This slide takes 15 frames. Eight leave it about halfway, and nine more bring it to 17, past
    // the end.
    a->Close(true);  // 0.25 s
    Frames(8);
    EXPECT_FALSE(a->Closed()) << "closed only once the slide ends";
    Frames(9);
    EXPECT_TRUE(a->Closed());
    EXPECT_FLOAT_EQ(LeftX(*a), closedLeft.x);

    a->Open(false);
    EXPECT_FLOAT_EQ(LeftX(*a), a->OpenPositionLeft().x) << "no animation: at once";
    a->Close(false);
    EXPECT_TRUE(a->Closed());
    EXPECT_FLOAT_EQ(LeftX(*a), closedLeft.x);
}

TEST_F(GateTest, CyclingGateStartsClosingOpenTimePlusWaitOpenAfterTheOrder) {
    Load();
    // ChunkB's gate: open 0.5 s, wait open 1.0 s, close 0.5 s, wait closed 0.5 s.
    GameplayEvents::SendOpenGateEvent(b->GateNumber());
    const int64_t ordered = Frame();
    const float open = b->OpenPositionLeft().x;
    int64_t closingStarted = -1, reopened = -1;
    bool wasClosed = false;
    // The limit of 200 frames keeps the loop finite if the gate never reopens; the expected cycle
    // needs about 150.
    for (int i = 0; i < 200 && reopened < 0; ++i) {
        Frames(1);
        const float x = LeftX(*b);
        // During the opening slide the door is also to the right of its open place, until about
        // frame 30. Skipping the first 31 frames keeps that from being taken for the start of
        // closing.
        if (closingStarted < 0 && x > open + 1e-4f && Frame() - ordered > 31)
            closingStarted = Frame() - ordered;
        if (b->Closed())
            wasClosed = true;
        // A reopening counts only after the gate was seen closed, because Closed() is false during
        // the first opening too.
        if (wasClosed && !b->Closed() && reopened < 0)
            reopened = Frame() - ordered;
    }
    EXPECT_EQ(closingStarted, 90) << "0.5 s slide + 1.0 s wait, in frames";
    EXPECT_TRUE(wasClosed);
    // Closing takes 0.5 s, then the doors stay shut 0.5 s before opening again.
    EXPECT_NEAR(static_cast<double>(reopened), 150.0, 1.0);
}

TEST_F(GateTest, TheAnimalPassingMidCycleStopsTheCycleAndClosesTheGateForGood) {
    Load();
    GameplayEvents::SendOpenGateEvent(b->GateNumber());
    // The cycle closes the doors at about frame 120 (90 + 30) and reopens them at about 150, so
    // frame 125 falls inside the shut wait.
    Frames(125);  // the cycle's doors are shut now
    ASSERT_TRUE(b->Closed());
    DropInto(10, true);
    Frames(2);
    ASSERT_TRUE(b->Triggered());
    EXPECT_FALSE(TriggerOn(*b));
    // The close snaps the doors open and slides them shut over m_closeTime.
    EXPECT_FALSE(b->Closed());
    EXPECT_LT(LeftX(*b), b->ClosedPositionLeft().x - 0.5f);
    Frames(16);
    EXPECT_TRUE(b->Closed());
    // One full cycle is 0.5 + 1.0 + 0.5 + 0.5 s, or 150 frames, so 200 frames would show at least
    // one reopening if the cycle were still running.
    Frames(200);
    EXPECT_TRUE(b->Closed()) << "the cycle never resumes";
    EXPECT_FLOAT_EQ(LeftX(*b), b->ClosedPositionLeft().x);
}

TEST_F(GateTest, OnlyACharacterArmsTheTriggerAndOnlyOnce) {
    Load();
    GameplayEvents::SendOpenGateEvent(a->GateNumber());
    // Lets the 30-frame opening slide finish, so the later closing is not mixed up with it.
    Frames(31);
    host::GameObject* crate = DropInto(0, false);
    Frames(3);
    EXPECT_FALSE(a->Triggered()) << "a body without a Character neither closes nor disarms";
    EXPECT_TRUE(TriggerOn(*a));
    // The crate goes away before the animal comes, so what follows is the animal's doing alone.
    host::Destroy(crate);
    DropInto(0, true);
    Frames(2);
    EXPECT_TRUE(a->Triggered());
    Frames(20);
    EXPECT_TRUE(a->Closed());
    // Re-arming by hand shows that a second entry changes nothing either.
    a->GetGameObject().GetComponent<host::BoxCollider>()->SetEnabled(true);
    // Opened without animation, the doors stand at a known place at once, and a second close would
    // show as a move away from it.
    a->Open(false);
    DropInto(0, true);
    Frames(3);
    EXPECT_FLOAT_EQ(LeftX(*a), a->OpenPositionLeft().x) << "a passed gate does not close again";
}

TEST_F(GateTest, EndOfLevelGateShowsItsFlagWhichHidesWhenSomethingPasses) {
    Load();
    host::GameObject* flagObject = Find(*rig, "ChunkA/Gate/Flag");
    EXPECT_FALSE(flagObject->ActiveSelf());
    EXPECT_FALSE(a->IsEndOfLevel());
    a->SetAsEndOfLevelGate();
    EXPECT_TRUE(flagObject->ActiveSelf());
    EXPECT_TRUE(a->IsEndOfLevel());
    EXPECT_FALSE(b->IsEndOfLevel());

    // Unlike the gate's own trigger, which needs a Character, the flag reacts to the plain crate:
    // it plays its hide state and switches its collider off.
    DropInto(0, false);  // any collider
    Frames(2);
    auto* animator = flagObject->GetComponent<host::Animator>();
    EXPECT_EQ(animator->CurrentStateName(), Flag::HIDE_STATE);
    EXPECT_FALSE(flagObject->GetComponent<host::BoxCollider>()->IsEnabled());
}

TEST_F(GateTest, DecoyStartsOpenAndClosesBehindTheAnimalOnly) {
    Load();
    // Looks the door up and reads its position at each call, so the same lambda serves before and
    // after the close. The decoy's doors sit directly under it, which is why LeftX does not fit
    // here.
    const auto left = [&] { return Find(*rig, "Decoy/DoorLeft")->GetTransform().Position().x; };
    EXPECT_FLOAT_EQ(left(), decoy->OpenPositionLeft().x) << "authored to start open";
    EXPECT_FLOAT_EQ(decoy->ClosedPositionLeft().x, -1.1f);
    host::GameObject* crate = DropInto(20, false);
    Frames(3);
    EXPECT_FALSE(decoy->Triggered());
    host::Destroy(crate);
    const int32_t next = Gate::NextGateNumber();
    DropInto(20, true);
    Frames(2);
    EXPECT_TRUE(decoy->Triggered());
    Frames(16);
    EXPECT_FLOAT_EQ(left(), decoy->ClosedPositionLeft().x);
    EXPECT_EQ(Gate::NextGateNumber(), next) << "a decoy is never numbered";
}

TEST_F(GateTest, HazardSpinsItsVisualsEightyDegreesPerSecond) {
    Load();
    host::Transform& blade = Find(*rig, "ChunkA/Saw/Blade")->GetTransform();
    const host::Quaternion before = blade.LocalRotation();
    Frames(60);
    // Sixty frames are one second. Angle gives only the size of the turn, so the check of the z
    // angle below adds its axis and direction.
    EXPECT_NEAR(host::Quaternion::Angle(before, blade.LocalRotation()), 80.0f, 0.5f);
    EXPECT_NEAR(blade.LocalEulerAngles().z, 80.0f + before.EulerAngles().z, 0.5f);
}

TEST_F(GateTest, ChunkColoursComeFromThePaletteOfTheLevelBeingLoaded) {
    // The fake flow answers this as the level being loaded, and the palette source must then be
    // asked for 3.
    flow.level = 3;
    std::vector<int32_t> asked;
    const auto floor = std::make_shared<host::Material>(host::Color(0.1f, 0.2f, 0.3f));
    const auto door = std::make_shared<host::Material>(host::Color(0.9f, 0.8f, 0.7f));
    GateColour::SetPaletteSource([&](int32_t level) -> std::optional<GateColour::Colours> {
        asked.push_back(level);
        return GateColour::Colours{floor, door};
    });
    host::Scene* scene = scenes.LoadSceneNow("Colours", host::LoadSceneMode::Additive);
    // The source is static and the lambda holds references to locals of this test, so it is
    // cleared as soon as the load is over and before the first assertion that could leave the
    // test.
    GateColour::SetPaletteSource(nullptr);
    ASSERT_TRUE(scene);
    EXPECT_EQ(asked, std::vector<int32_t>{3});
    const auto colour = [&](const char* path) {
        return Find(*scene, path)->GetComponent<Swatch>()->colour;
    };
    EXPECT_EQ(colour("Chunk/FloorLeft"), floor->GetColor());
    EXPECT_EQ(colour("Chunk/FloorRight"), floor->GetColor());
    EXPECT_EQ(colour("Chunk/Gate/DoorLeft/Mesh"), door->GetColor())
        << "the first colour target under the piece";
    EXPECT_EQ(colour("Chunk/Gate/DoorRight"), door->GetColor());
    EXPECT_EQ(colour("Chunk/Wall"), host::Color::White()) << "pieces not listed keep theirs";
    // Renderers take the material itself.
    auto* mesh = Find(*scene, "Chunk/FloorMesh/Cube")->GetComponent<host::MeshRenderer>();
    // Compares the pointers, not the colours: the renderer has to share the palette's material
    // instead of holding a copy of it.
    EXPECT_EQ(mesh->SharedMaterial(), floor);
}

}  // namespace
}  // namespace gameplay_test
