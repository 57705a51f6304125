// The content players meet first: every animal of the shipped roster (a
// clean template with its body, aim line, glow and a controller whose states
// really squash, stretch and hop the picture), and the start ground of the
// boot scene, from which the first press lands on the first gate of level 0.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "app/GameSession.h"
#include "game/core-gameplay/Animal.h"
#include "game/core-gameplay/Character.h"
#include "game/core-gameplay/DottedLineRender.h"
#include "game/core-gameplay/GameManager.h"
#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/Gate.h"
#include "game/core-gameplay/ThrowAim.h"
#include "game/framework/boot/SingletonRegistry.h"
#include "game/level-streaming/ScenarioManager.h"
#include "host/anim/Animator.h"
#include "host/anim/AnimatorController.h"
#include "host/anim/StringHash.h"
#include "host/core/Log.h"
#include "host/data/SceneFile.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/render/MeshRenderer.h"
#include "host/render/SpriteRenderer.h"
#include "host/ui/Sprite.h"

namespace gameplay_test {
namespace {

using host::Vector3;

// Every state an animal's controller must hold: the ones the animal plays and
// the crouch loop that follows the crouch.
const std::vector<std::string>& StateNames() {
    static const std::vector<std::string> names = {
        "BouncyIdle",     "BouncyPreJump",         "BouncyPreJumpLoop",
        "BouncyJump",     "BouncyLoseSquish",      "BouncyLoseHittingHead",
        "BouncyJumpLeft", "BouncyJumpRighttoLeft", "BouncyIdleRight"};
    return names;
}

// The roster as the shipped boot scene gives it to the game flow.
std::vector<std::string> ShippedRoster() {
    // Built from the compiled-in assets directory, not the host's assets root, because the roster
    // is read while tests are being registered, before a fixture has set that root.
    std::ifstream in(std::string(GATEHOP_DEFAULT_ASSETS_DIR) + "/scenes/Boot.json");
    // The last argument turns exceptions off, so a missing or malformed file gives a discarded
    // value and then an empty roster. RosterLooksTest fails on that, since it wants at least four
    // names.
    const nlohmann::json boot = nlohmann::json::parse(in, nullptr, false);
    if (boot.is_discarded() || !boot.contains("objects"))
        return {};
    for (const auto& object : boot["objects"]) {
        for (const auto& component : object.value("components", nlohmann::json::array())) {
            if (component.value("type", "") == "GameManager")
                return component["fields"].value("m_characters", std::vector<std::string>{});
        }
    }
    return {};
}

// Tests for a prefix, as rfind may match at position 0 alone: "EyeLeft" and "PupilLeft" count,
// "LeftEye" does not. The glow test decides by this name which parts must keep their material.
bool IsEye(const std::string& name) {
    return name.rfind("Eye", 0) == 0 || name.rfind("Pupil", 0) == 0;
}

// The parameter is an animal's resources path. Tests of stored data read the template itself;
// tests that run or change the animal work on a copy from Spawn().
class RosterTest : public GameplayTest, public ::testing::WithParamInterface<std::string> {
protected:
    RosterTest() {
        host::SetAssetsRoot(GATEHOP_DEFAULT_ASSETS_DIR);
        OBCore::SingletonRegistry::ResetForNewRun();
        scenes.LoadSceneNow("Empty");
    }
    // The template, loaded with nothing but info logged.
    const host::GameObject* Template() {
        // The capture must exist before the load to collect its messages. ADD_FAILURE does not
        // stop the loop, so one run lists all the bad entries.
        host::LogCapture log;
        const host::GameObject* t = host::Resources::Load(GetParam());
        for (const host::LogEntry& e : log.Entries()) {
            if (e.level != host::LogLevel::Info)
                ADD_FAILURE() << GetParam() << " logged: " << e.message;
        }
        return t;
    }
    // A live copy standing still in the air (gravity off), as the game makes one.
    Animal* Spawn() {
        // A missing template comes back as null for the caller to assert on, because the fatal
        // ASSERT macros need a function that returns void.
        const host::GameObject* t = Template();
        if (!t)
            return nullptr;
        Animal* animal = host::Instantiate(*t->GetComponent<Animal>());
        animal->GetGameObject().GetComponent<host::Rigidbody>()->SetUseGravity(false);
        return animal;
    }
    static host::Transform* Part(const Character& c, const std::string& path) {
        return c.GetTransform().Find(path);
    }
    // The true takes in inactive children too; the marker sits under the aim line, which is
    // inactive at rest.
    static std::vector<host::MeshRenderer*> Renderers(const Character& c) {
        std::vector<host::MeshRenderer*> out;
        c.GetGameObject().GetComponentsInChildren(out, true);
        return out;
    }
};

TEST_P(RosterTest, LoadsCleanlyWithAOneUnitBodyStandingOnDoorTops) {
    const host::GameObject* t = Template();
    ASSERT_TRUE(t) << GetParam();
    ASSERT_TRUE(t->GetComponent<Animal>());
    const auto* body = t->GetComponent<host::Rigidbody>();
    ASSERT_TRUE(body);
    // The body may not slide along x or turn, so the sideways hops have to come from the clips
    // moving "Rig" under a root that stays in place.
    EXPECT_TRUE(body->FreezePositionX() && body->FreezeRotation() && body->IsContinuous());
    EXPECT_FALSE(body->IsKinematic());
    const auto* box = t->GetComponent<host::BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->IsTrigger());
    EXPECT_NEAR(box->Size().x, 1.0f, 0.05f);
    EXPECT_NEAR(box->Size().y, 1.0f, 0.05f);
    // Its feet at a door top (0.2 above the doors' centre), clear by the physics skin.
    const float feet = t->GetTransform().LocalPosition().y + box->Center().y - box->Size().y / 2;
    // With a box of height 1 centred on the root, a root at y 0.72 puts the feet at 0.72 - 0.5 =
    // 0.22, inside the range. Below 0.2 the box would reach into the door top.
    EXPECT_GE(feet, 0.2f);
    EXPECT_LT(feet, 0.25f);
}

TEST_P(RosterTest, TheControllerHoldsEveryStateWithAShortRealClip) {
    const host::GameObject* t = Template();
    ASSERT_TRUE(t);
    const auto* animator = t->GetComponent<host::Animator>();
    ASSERT_TRUE(animator);
    const host::AnimatorController* controller = animator->Controller().get();
    ASSERT_TRUE(controller) << GetParam();
    for (const std::string& name : StateNames()) {
        const host::AnimatorState* state = controller->FindState(name);
        ASSERT_TRUE(state) << GetParam() << " lacks " << name;
        // Finding the state is not enough, since a state with an empty clip would be found as
        // well.
        EXPECT_GT(state->Length(), 0.05f) << name;
        EXPECT_LE(state->Length(), 1.5f) << name;
    }
}

// What each state does to the picture, `at` seconds in: the feet-pivoted
// "Squash" part is scaled (width, height) and the "Rig" moved sideways.
struct Pose {
    const char* state;
    float at;
    // Both ends of a range count as inside.
    float minWidth, maxWidth, minHeight, maxHeight;
    float minX, maxX;
};

TEST_P(RosterTest, EveryStateSquashesStretchesOrHopsThePicture) {
    Animal* animal = Spawn();
    ASSERT_TRUE(animal);
    // Stays open until the end of the test, so a warning from a curve in whichever state is caught
    // by the final count.
    host::LogCapture log;
    Frames(1);
    // A crouch is wide and low, a jump narrow and tall. BouncyJumpRighttoLeft has two rows: at 0 s
    // the picture stands to the right, with a scale range of 0 to 9 that leaves the squash open,
    // and at 0.45 s it has arrived at the centre. BouncyJumpLeft goes from the centre to the left,
    // and BouncyIdleRight stays on the right.
    const Pose poses[] = {
        {"BouncyIdle", 0.6f, 0.95f, 1.1f, 0.9f, 1.05f, -0.01f, 0.01f},
        {"BouncyPreJump", 0.12f, 1.1f, 1.4f, 0.5f, 0.8f, -0.01f, 0.01f},
        {"BouncyPreJumpLoop", 0.15f, 1.1f, 1.4f, 0.5f, 0.8f, -0.01f, 0.01f},
        {"BouncyJump", 0.06f, 0.6f, 0.9f, 1.2f, 1.5f, -0.01f, 0.01f},
        {"BouncyLoseSquish", 0.25f, 1.3f, 2.0f, 0.1f, 0.4f, -0.01f, 0.01f},
        {"BouncyLoseHittingHead", 0.6f, 1.05f, 1.4f, 0.6f, 0.9f, -0.01f, 0.01f},
        {"BouncyJumpLeft", 0.45f, 0.95f, 1.05f, 0.95f, 1.05f, -2.0f, -1.2f},
        {"BouncyJumpRighttoLeft", 0.0f, 0.0f, 9.0f, 0.0f, 9.0f, 1.2f, 2.0f},
        {"BouncyJumpRighttoLeft", 0.45f, 0.95f, 1.05f, 0.95f, 1.05f, -0.01f, 0.01f},
        {"BouncyIdleRight", 0.3f, 0.95f, 1.1f, 0.9f, 1.05f, 1.2f, 2.0f},
    };
    auto* animator = animal->GetGameObject().GetComponent<host::Animator>();
    host::Transform* rig = Part(*animal, "Rig");
    host::Transform* squash = Part(*animal, "Rig/Squash");
    ASSERT_TRUE(rig && squash);
    for (const Pose& p : poses) {
        // The animator is advanced by hand, without engine frames, so the pose is sampled at the
        // row's own time and an `at` of 0 shows the start of the clip.
        animator->Play(p.state);
        animator->Update(p.at);
        const Vector3 scale = squash->LocalScale();
        const float x = rig->LocalPosition().x;
        EXPECT_TRUE(scale.x >= p.minWidth && scale.x <= p.maxWidth)
            << p.state << " at " << p.at << ": width " << scale.x;
        EXPECT_TRUE(scale.y >= p.minHeight && scale.y <= p.maxHeight)
            << p.state << " at " << p.at << ": height " << scale.y;
        EXPECT_TRUE(x >= p.minX && x <= p.maxX) << p.state << " at " << p.at << ": x " << x;
    }
    // The crouch holds in its loop until the release.
    animator->Play("BouncyPreJump");
    // The two updates add up to 0.25 s with no Play between them, so the move from the crouch to
    // its loop has to come from the controller itself.
    animator->Update(0.2f);
    animator->Update(0.05f);
    EXPECT_EQ(animator->CurrentStateName(), "BouncyPreJumpLoop");
    EXPECT_EQ(log.Count(host::LogLevel::Error) + log.Count(host::LogLevel::Warning), 0)
        << "every curve finds its part";
}

TEST_P(RosterTest, TheGlowReddensEveryBodyPartButTheEyesAndGoesBack) {
    Animal* animal = Spawn();
    ASSERT_TRUE(animal);
    Frames(1);
    std::vector<host::MeshRenderer*> renderers = Renderers(*animal);
    // Runs parallel to renderers: before[i] is the material of renderers[i]. Both lists are filled
    // once, ahead of the glow, and must keep their order for the comparisons below.
    std::vector<host::MaterialPtr> before;
    size_t eyes = 0;
    for (host::MeshRenderer* r : renderers) {
        before.push_back(r->SharedMaterial());
        eyes += IsEye(r->GetGameObject().GetName()) ? 1 : 0;
    }
    // Pupils count too, so one "Eye" part with one "Pupil" part is enough.
    EXPECT_GE(eyes, 2u) << GetParam() << " has eyes";

    animal->MakeCharacterRed();
    const host::Transform* squash = Part(*animal, "Rig/Squash");
    size_t red = 0;
    for (size_t i = 0; i < renderers.size(); ++i) {
        host::MeshRenderer* r = renderers[i];
        const std::string name = r->GetGameObject().GetName();
        if (!r->GetTransform().IsChildOf(*squash))
            continue;  // the aim marker keeps its look
        if (IsEye(name)) {
            EXPECT_EQ(r->SharedMaterial(), before[i]) << name << " keeps its look";
            continue;
        }
        ASSERT_TRUE(r->SharedMaterial()) << name;
        const host::Color c = r->SharedMaterial()->GetColor();
        EXPECT_TRUE(c.r > 0.9f && c.g < 0.3f && c.b < 0.3f) << name << " is not glowing red";
        ++red;
    }
    // Also keeps the loop from passing without having checked a single body part.
    EXPECT_GE(red, 3u) << "a body of several parts";
    animal->ResetCharacterMaterials();
    // Goes over all the renderers again, marker and eyes included, and wants the very material
    // from before, not another one of the same colour.
    for (size_t i = 0; i < renderers.size(); ++i)
        EXPECT_EQ(renderers[i]->SharedMaterial(), before[i])
            << renderers[i]->GetGameObject().GetName();
}

TEST_P(RosterTest, TheAimLineIsHiddenAtRestAndDrawsRoundDotsUpToItsMarker) {
    Animal* animal = Spawn();
    ASSERT_TRUE(animal);
    Frames(1);
    host::Transform* line = Part(*animal, "AimLine");
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->GetGameObject().ActiveSelf()) << "shown only while charging";
    auto* dotted = line->GetGameObject().GetComponent<DottedLineRender>();
    ASSERT_TRUE(dotted);
    host::Transform* marker = Part(*animal, "AimLine/Marker");
    ASSERT_TRUE(marker && marker->GetGameObject().GetComponent<ThrowAim>());
    std::vector<host::MeshRenderer*> markerParts;
    marker->GetGameObject().GetComponentsInChildren(markerParts, true);
    EXPECT_FALSE(markerParts.empty()) << "the marker can be seen";

    line->GetGameObject().SetActive(true);
    const Vector3 p = line->Position();
    dotted->DrawDottedLine(p, p + Vector3(0, 5, 0));
    // Dots start at the start and stop short of the end, so three of them on a 5 unit line lie at
    // 0, d and 2d with 2d < 5: the spacing must be under 2.5.
    ASSERT_GE(dotted->Dots().size(), 3u) << "dots close enough to read as a line";
    for (const auto& dot : dotted->Dots()) {
        auto* sprite = dot->GetComponent<host::SpriteRenderer>();
        ASSERT_TRUE(sprite && sprite->GetSprite());
        EXPECT_EQ(sprite->GetSprite()->texture, "builtin/Disc");
        // The world scale counts the parents in. A dot with a local scale of 2.5, for example,
        // needs a line scaled below 0.2.
        EXPECT_LT(dot->GetTransform().LossyScale().x, 0.5f) << "a dot, not a blob";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, RosterTest, ::testing::ValuesIn(ShippedRoster()),
                         [](const auto& info) {
                             // Keeps what follows the last slash, as test names may not contain
                             // one. Without a slash, rfind gives npos, npos + 1 wraps to 0 and the
                             // whole name is used. The names must differ, or the registration
                             // fails.
                             return info.param.substr(info.param.rfind('/') + 1);
                         });

// Not parameterized, because its test compares the animals with one another.
class RosterLooksTest : public GameplayTest {
protected:
    RosterLooksTest() { host::SetAssetsRoot(GATEHOP_DEFAULT_ASSETS_DIR); }
};

TEST_F(RosterLooksTest, AtLeastFourAnimalsEachWithItsOwnShapeAndColour) {
    const std::vector<std::string> roster = ShippedRoster();
    EXPECT_GE(roster.size(), 4u);
    std::set<std::string> shapes, colours;
    for (const std::string& path : roster) {
        const host::GameObject* t = host::Resources::Load(path);
        ASSERT_TRUE(t) << path;
        std::vector<host::MeshRenderer*> parts;
        t->GetComponentsInChildren(parts, true);
        std::string shape;
        for (const host::MeshRenderer* r : parts) {
            const Vector3 s = r->GetTransform().LocalScale();
            // One entry per part, in child order: primitive 3 scaled to (0.5, 0.25) adds
            // "3:50x25;". Rounding to hundredths keeps tiny float differences from making two
            // shapes look distinct. Depth and position are left out.
            shape += std::to_string(static_cast<int>(r->Primitive())) + ":" +
                     std::to_string(std::lround(s.x * 100)) + "x" +
                     std::to_string(std::lround(s.y * 100)) + ";";
        }
        shapes.insert(shape);
        const host::Transform* body = t->GetTransform().Find("Rig/Squash/Body");
        ASSERT_TRUE(body) << path;
        const host::Color c =
            body->GetGameObject().GetComponent<host::MeshRenderer>()->SharedMaterial()->GetColor();
        // The colour in steps of 1/255, so (1, 0.5, 0) becomes "255,128,0". It is taken from
        // "Body" alone.
        colours.insert(std::to_string(std::lround(c.r * 255)) + "," +
                       std::to_string(std::lround(c.g * 255)) + "," +
                       std::to_string(std::lround(c.b * 255)));
    }
    // A set drops duplicates, so the sizes match only if all entries differ: four animals with two
    // alike would give 3.
    EXPECT_EQ(shapes.size(), roster.size()) << "no two animals built alike";
    EXPECT_EQ(colours.size(), roster.size()) << "no two animals of one colour";
}

// Start-up reads the template of the animal it shows; the rest of the roster is read over
// the next frames, so a later change of animal never waits for a file.
TEST(RosterReadingTest, StartUpReadsTheFirstAnimalAndTheRestOverTheNextFrames) {
    const std::vector<std::string> roster = ShippedRoster();
    ASSERT_GE(roster.size(), 2u);
    testing_support::TempDir dir;
    gatehop::SessionConfig config;
    // A fresh directory holds no saved choice of animal, which makes roster[0] the one shown.
    config.dataDir = dir.Path();
    auto session = std::make_unique<gatehop::GameSession>(config);
    // The cache is asked with the session's engine made current by the Scope. The test relies on
    // Cached answering null for an unread file instead of reading it.
    auto read = [&](const std::string& path) {
        host::Engine::Scope running(session->GetEngine());
        return host::SceneFiles::Cached("resources/" + path + ".json") != nullptr;
    };
    EXPECT_TRUE(read(roster[0])) << "the first animal (none saved yet)";
    for (size_t i = 1; i < roster.size(); ++i)
        EXPECT_FALSE(read(roster[i])) << roster[i] << " is not read before the first frame";
    // Half a second of game time is an upper limit; the test does not fix how many files one frame
    // reads.
    for (int frame = 0; frame < 30; ++frame)
        session->Step(1.0f / 60.0f);
    for (const std::string& path : roster)
        EXPECT_TRUE(read(path)) << path;
}

// The real game booted headless: the animal stands on the start ground and
// the first press, held as a player would, lands it on the first gate.
class StartGroundTest : public ::testing::TestWithParam<bool> {
protected:
    // HoldFrames counts 60 frames to the second, so the two must change together.
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        gatehop::SessionConfig config;
        config.dataDir = dir.Path();
        session = std::make_unique<gatehop::GameSession>(config);
        GameplayEvents::LandedEvent.Subscribe(this, &StartGroundTest::OnLanded);
    }
    void TearDown() override {
        // The event is static and outlives the fixture, so the handler has to go before this
        // object does.
        GameplayEvents::LandedEvent.Unsubscribe(this, &StartGroundTest::OnLanded);
        session.reset();
    }
    // Collects all landings instead of the last one, so that a second landing shows up in the
    // count.
    void OnLanded(Gate* gate) { landed.push_back(gate); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            session->Step(kDt);
    }
    // Null when level 0 has no chunks or its first entry is empty; the caller asserts on it.
    Gate* FirstGateOfLevelZero() {
        const auto& chunks = OBGameplay::ScenarioManager::Instance()->GetChunksForLevel(0);
        if (chunks.empty() || !chunks.front())
            return nullptr;
        return chunks.front()->GetGameObject().GetComponentInChildren<Gate>(true);
    }
    // Held frames for a climb: the least launch speed that lifts the body into
    // the gate's trigger, a tenth of a second more, and the first held frame.
    static int HoldFrames(float climb) {
        // From v * v = 2 * g * h: the speed at which a body rises by exactly climb before it
        // turns.
        const float speed = std::sqrt(2 * Character::AIM_GRAVITY * climb);
        // The charge starts at MIN_JUMP_VELOCITY and grows by CHARGE_RATE per second. If the
        // minimum already covers the climb, max() gives 0, and 0.1 s makes 6 frames, plus one: 7.
        const float seconds =
            std::max(0.0f, speed - Character::MIN_JUMP_VELOCITY) / Character::CHARGE_RATE + 0.1f;
        return static_cast<int>(std::ceil(seconds * 60)) + 1;
    }

    // Declared before session, so the directory is still there when the session is destroyed.
    testing_support::TempDir dir;
    std::unique_ptr<gatehop::GameSession> session;
    std::vector<Gate*> landed;
};

TEST_P(StartGroundTest, TheFirstPressFromTheGroundLandsOnceOnTheFirstGate) {
    Frames(40);  // levels built, the first gate open, the animal settled
    GameManager* game = GameManager::ExistingInstance();
    ASSERT_TRUE(game);
    Character* animal = game->CurrentCharacter();
    ASSERT_TRUE(animal) << "the roster's first animal was created";
    Gate* gate = FirstGateOfLevelZero();
    ASSERT_TRUE(gate);
    ASSERT_FALSE(gate->Closed()) << "the first gate opens at boot";

    // The ground's top is a door top, and the animal rests on it.
    host::GameObject* ground = nullptr;
    for (host::GameObject* go : session->GetEngine().AllGameObjects())
        if (go->GetName() == "StartGround")
            ground = go;
    ASSERT_TRUE(ground) << "the boot scene's start ground";
    const auto* groundBox = ground->GetComponent<host::BoxCollider>();
    const auto* doorBox =
        gate->GetTransform().Find("DoorLeft")->GetGameObject().GetComponent<host::BoxCollider>();
    ASSERT_TRUE(groundBox && doorBox);
    const float groundTop = groundBox->WorldBounds().Max().y;
    // The ground is level with the doors of a gate whose centre is at y 0. A gate at y 5 with its
    // door top at 5.2 asks for a ground top of 0.2.
    EXPECT_NEAR(groundTop, doorBox->WorldBounds().Max().y - gate->GetTransform().Position().y,
                1e-4f);
    // Half of the one unit body lies below its centre.
    EXPECT_NEAR(animal->GetTransform().Position().y, groundTop + 0.5f, 0.03f) << "standing";
    EXPECT_FALSE(animal->IsJumping());

    // For a gate at y 5 the climb is 5.15: feet that start at 0.2 rise to 5.35, which is 0.15
    // above a door top at 5.2.
    const float climb = gate->GetTransform().Position().y + 0.15f;
    // The long hold is a full second; it must end on the same gate as the shortest one.
    const int held = GetParam() ? 60 : HoldFrames(climb);
    host::PointerInput& pointer = session->GetEngine().Pointer();
    pointer.Press({360, 640});
    Frames(held);
    pointer.Release({360, 640});
    // Waits at most 3 s and stops at the first landing or death.
    for (int i = 0; i < 180 && landed.empty() && !animal->IsKilled(); ++i)
        Frames(1);
    // Half a second more, in which a second landing or a late death would still be noticed.
    Frames(30);
    EXPECT_FALSE(animal->IsKilled());
    ASSERT_EQ(landed.size(), 1u) << "held " << held << " frames";
    EXPECT_EQ(landed[0], gate);
    EXPECT_EQ(game->CurrentGate(), 1);
}

INSTANTIATE_TEST_SUITE_P(Holds, StartGroundTest, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? "FullCharge" : "LeastHoldAndATenth";
                         });

}  // namespace
}  // namespace gameplay_test
