// The 22 chunk scenes as players meet them: each loads cleanly with its gate,
// markers and hazards, is passable in principle (every climb within the
// jump's reach with a hold window to spare, moving hazards clear of a
// standing animal), the plain ones are passed by a real jump, and a full
// charge is never a trap where the easy buckets can place them.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "GameplayFixture.h"
#include "game/core-gameplay/Animal.h"
#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/Gate.h"
#include "game/core-gameplay/GateChunk.h"
#include "game/core-gameplay/GateColour.h"
#include "game/core-gameplay/GateFake.h"
#include "game/core-gameplay/Hazard.h"
#include "game/framework/boot/SingletonRegistry.h"
#include "game/level-streaming/Chunk.h"
#include "game/level-streaming/Chunks.h"
#include "host/core/Log.h"
#include "host/path/PathFollower.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"

namespace gameplay_test {
namespace {

using host::Vector3;

constexpr float kAnimalSize = 1.0f;
// Hold (s) that reaches a launch speed, counting the first held frame's minimum.
float HoldSeconds(float speed) {
    return 1.0f / 60 +
           std::max(0.0f, speed - Character::MIN_JUMP_VELOCITY) / Character::CHARGE_RATE;
}
float SpeedForRise(float rise) {
    return std::sqrt(2 * Character::AIM_GRAVITY * rise);
}

class ChunkContentTest : public GameplayTest, public ::testing::WithParamInterface<std::string> {
protected:
    ChunkContentTest() {
        host::SetAssetsRoot(GATEHOP_DEFAULT_ASSETS_DIR);
        OBCore::SingletonRegistry::ResetForNewRun();
        scenes.LoadSceneNow("Empty");
    }
    void Load() {
        host::LogCapture log;
        host::Scene* scene = scenes.LoadSceneNow(GetParam(), host::LoadSceneMode::Additive);
        ASSERT_TRUE(scene);
        for (const host::LogEntry& e : log.Entries()) {
            if (e.level != host::LogLevel::Info)
                ADD_FAILURE() << GetParam() << " logged: " << e.message;
        }
        ASSERT_EQ(scene->roots.size(), 1u);
        chunk = scene->roots[0]->GetComponent<OBGameplay::Chunk>();
        ASSERT_TRUE(chunk);
        std::vector<Gate*> gates;
        scene->roots[0]->GetComponentsInChildren(gates, true);
        ASSERT_EQ(gates.size(), 1u);
        gate = gates[0];
        scene->roots[0]->GetComponentsInChildren(decoys, true);
        scene->roots[0]->GetComponentsInChildren(hazards, true);
        spacing = chunk->EndPoint().y;
        origin = chunk->GetTransform().Position().y;
    }
    // Rise of the animal's origin needed to enter the trigger of doors at `doorsY`
    // from doors (or a floor of the same build) at `fromY`.
    float RiseToPass(const host::GameObject& owner, float fromY) const {
        const auto* trigger = owner.GetComponent<host::BoxCollider>();
        const float bottom = trigger->Center().y - trigger->Size().y / 2;
        const float doorTop = 0.2f;
        return owner.GetTransform().Position().y - fromY + bottom - doorTop - kAnimalSize;
    }

    OBGameplay::Chunk* chunk = nullptr;
    Gate* gate = nullptr;
    std::vector<GateFake*> decoys;
    std::vector<Hazard*> hazards;
    float spacing = 0, origin = 0;
};

std::vector<std::string> AllChunkScenes() {
    std::set<std::string> names = {std::string(OBGameplay::Chunks::StarterChunk)};
    for (const auto& bucket : OBGameplay::Chunks::ChunksByDifficulty)
        names.insert(bucket.begin(), bucket.end());
    return {names.begin(), names.end()};
}

std::string Family(const std::string& name) {
    return name.substr(0, 3);
}

TEST_P(ChunkContentTest, LoadsWithItsMarkersAndEveryClimbIsWithinReach) {
    Load();
    if (HasFatalFailure())
        return;
    const std::string name = GetParam();
    auto* marker = chunk->GetGameObject().GetComponent<GateChunk>();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->GetGate(), gate);
    EXPECT_EQ(marker->EndPoint(), chunk->EndPoint());
    EXPECT_TRUE(chunk->GetGameObject().GetComponent<GateColour>());
    EXPECT_NEAR(gate->GetTransform().Position().y - origin, spacing, 1e-4f);

    // The climbs: from the chunk's start to each decoy, between them, to the gate.
    std::vector<const host::GameObject*> steps;
    for (GateFake* d : decoys)
        steps.push_back(&d->GetGameObject());
    steps.push_back(&gate->GetGameObject());
    float from = origin;
    for (const host::GameObject* step : steps) {
        const float rise = RiseToPass(*step, from);
        const float needed = HoldSeconds(SpeedForRise(rise));
        const float full = HoldSeconds(Character::MAX_JUMP_VELOCITY);
        EXPECT_GT(rise, 0.0f) << name;
        EXPECT_GE(full - needed, 0.1f - 1e-4f)
            << name << ": a climb of " << rise << " leaves too small a hold window";
        from = step->GetTransform().Position().y;
    }
    const bool decoyFamily = name[2] >= '2' && name[2] <= '5' && name[1] == '0';
    EXPECT_EQ(!decoys.empty(), decoyFamily) << name << ": decoys belong to M02 to M05";
}

TEST_P(ChunkContentTest, MovingHazardsRunAtTheirTierSpeedAndNeverTouchAStandingAnimal) {
    Load();
    if (HasFatalFailure())
        return;
    const std::string name = GetParam();
    std::vector<host::PathFollower*> movers;
    for (Hazard* h : hazards) {
        if (auto* f = h->GetGameObject().GetComponent<host::PathFollower>())
            movers.push_back(f);
    }
    const bool hazardFamily = Family(name) >= "M06";
    EXPECT_EQ(!movers.empty(), hazardFamily) << name;
    EXPECT_EQ(gate->Hazards().size(), movers.size()) << "the gate starts every mover of its chunk";
    const std::map<std::string, float> tiers = {{"Slow", 2.0f}, {"Med", 3.5f}, {"Fast", 5.0f}};
    for (host::PathFollower* f : movers) {
        const std::string tier = name.substr(name.find('-') + 1);
        ASSERT_TRUE(tiers.count(tier)) << name;
        EXPECT_FLOAT_EQ(f->Speed(), tiers.at(tier)) << name;
        EXPECT_FALSE(f->IsPlaying()) << "movers wait for their gate";
        const float r = f->GetGameObject().GetComponent<host::SphereCollider>()->WorldRadius();
        // Where a standing animal is: on the chunk's start and on its gate.
        for (float stand : {origin, origin + spacing}) {
            for (int i = 0; i <= 200; ++i) {
                const Vector3 p = f->PointAt(f->Length() * static_cast<float>(i) / 200) +
                                  f->GetTransform().Parent()->Position();
                const bool overlapsX = std::fabs(p.x) < 0.5f + r;
                const bool overlapsY = p.y + r > stand + 0.2f && p.y - r < stand + 1.2f;
                EXPECT_FALSE(overlapsX && overlapsY) << name << " at " << p.x << ", " << p.y;
            }
        }
    }
}

TEST_P(ChunkContentTest, OnlyDoorOpenGatesCycleByThemselves) {
    Load();
    if (HasFatalFailure())
        return;
    Frames(1);
    GameplayEvents::SendOpenGateEvent(gate->GateNumber());
    bool closedAgain = false;
    for (int i = 0; i < 240 && !closedAgain; ++i) {
        Frames(1);
        closedAgain = gate->Closed();
    }
    const bool cycling = GetParam().find("-DoorOpen") != std::string::npos;
    EXPECT_EQ(closedAgain, cycling) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(AllScenes, ChunkContentTest, ::testing::ValuesIn(AllChunkScenes()),
                         [](const auto& info) {
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

// A real jump through each plain chunk: the animal starts on a floor at the
// chunk's origin, the gate is ordered open, and a hold 0.1 s longer than the
// least that reaches it passes the gate (and any decoy) and lands on it.
class PlainChunkJumpTest : public ChunkContentTest {};

TEST_P(PlainChunkJumpTest, TheLeastHoldPlusATenthOfASecondLandsOnTheGate) {
    Load();
    if (HasFatalFailure())
        return;
    host::GameObject* floor = host::GameObject::Create("Floor");
    floor->GetTransform().SetPosition({0, origin - 0.3f, 0});
    floor->AddComponent<host::BoxCollider>()->SetSize({12, 1, 1});
    host::GameObject* go = host::GameObject::Create("Animal");
    go->SetActive(false);
    go->GetTransform().SetPosition({0, origin + 0.72f, 0});
    auto* body = go->AddComponent<host::Rigidbody>();
    body->SetFreezeRotation(true);
    body->SetFreezePositionX(true);
    body->SetContinuous(true);
    go->AddComponent<host::BoxCollider>();
    auto* animal = go->AddComponent<Animal>();
    go->SetActive(true);
    std::vector<Gate*> landed;
    struct Listener {
        std::vector<Gate*>* out;
        void On(Gate* g) { out->push_back(g); }
    } listener{&landed};
    GameplayEvents::LandedEvent.Subscribe(&listener, &Listener::On);
    Frames(20);
    GameplayEvents::SendOpenGateEvent(gate->GateNumber());
    Frames(20);

    // Long enough for the gate, the hold clears any decoy on the way in the same jump.
    const float rise = RiseToPass(gate->GetGameObject(), origin);
    const int held = static_cast<int>(std::ceil((HoldSeconds(SpeedForRise(rise)) + 0.1f) * 60));
    GameplayTest::HoldFor(std::min(held, 60));
    for (int i = 0; i < 240 && landed.empty() && !animal->IsKilled(); ++i)
        Frames(1);
    GameplayEvents::LandedEvent.Unsubscribe(&listener, &Listener::On);
    EXPECT_FALSE(animal->IsKilled()) << GetParam();
    ASSERT_EQ(landed.size(), 1u) << GetParam();
    EXPECT_EQ(landed[0], gate);
    for (GateFake* d : decoys)
        EXPECT_TRUE(d->Triggered()) << "passed decoys close behind";
}

INSTANTIATE_TEST_SUITE_P(Plain, PlainChunkJumpTest,
                         ::testing::Values("M01", "M02", "M03", "M04", "M05"));

// A full charge is never a trap in the easy buckets: from anything the animal
// can stand on in one chunk, the highest reach of a full charge stays clear of
// whatever waits in the centre column of the chunk after it (its closed gate,
// a decoy's trigger that would close the decoy above an animal that never
// landed on the gate below, a hazard at rest), for every pair of chunks that
// can follow each other in levels built from buckets 0 and 1 and in the fixed
// first levels.
class FullChargeTest : public GameplayTest {
protected:
    // Heights above the chunk's origin.
    struct Profile {
        float spacing = 0;
        std::vector<float> stands;     // tops of what the animal can stand on
        std::vector<float> obstacles;  // bottoms of what a rising animal must not reach
    };
    static constexpr float kMargin = 0.29f;

    FullChargeTest() {
        host::SetAssetsRoot(GATEHOP_DEFAULT_ASSETS_DIR);
        OBCore::SingletonRegistry::ResetForNewRun();
        scenes.LoadSceneNow("Empty");
    }
    static bool InColumn(const host::Collider& c) {
        const host::Bounds b = c.WorldBounds();
        return b.Min().x < kAnimalSize / 2 && b.Max().x > -kAnimalSize / 2;
    }
    const Profile& ProfileOf(const std::string& name) {
        auto it = profiles.find(name);
        if (it != profiles.end())
            return it->second;
        Profile& p = profiles[name];
        host::Scene* scene = scenes.LoadSceneNow(name, host::LoadSceneMode::Additive);
        if (!scene || scene->roots.empty()) {
            ADD_FAILURE() << name << " did not load";
            return p;
        }
        host::GameObject& root = *scene->roots[0];
        const auto* chunk = root.GetComponent<OBGameplay::Chunk>();
        const Gate* gate = root.GetComponentInChildren<Gate>(true);
        if (!chunk || !gate) {
            ADD_FAILURE() << name << " has no chunk or no gate";
            return p;
        }
        const float origin = chunk->GetTransform().Position().y;
        p.spacing = chunk->EndPoint().y;
        std::vector<host::Collider*> doors;
        gate->GetGameObject().GetComponentsInChildren(doors, true);
        for (const host::Collider* door : doors) {
            if (door->IsTrigger() || !InColumn(*door))
                continue;
            p.obstacles.push_back(door->WorldBounds().Min().y - origin);
            // The same doors are the stand at the start of the chunk above.
            if (p.stands.empty())
                p.stands.push_back(door->WorldBounds().Max().y - gate->GetTransform().Position().y);
        }
        std::vector<GateFake*> fakes;
        root.GetComponentsInChildren(fakes, true);
        for (const GateFake* fake : fakes) {
            std::vector<host::Collider*> parts;
            fake->GetGameObject().GetComponentsInChildren(parts, true);
            for (const host::Collider* part : parts) {
                if (part->IsTrigger())
                    p.obstacles.push_back(part->WorldBounds().Min().y - origin);
                else
                    p.stands.push_back(part->WorldBounds().Max().y - origin);
            }
        }
        std::vector<Hazard*> dangers;
        root.GetComponentsInChildren(dangers, true);
        for (const Hazard* hazard : dangers) {
            if (const auto* c = hazard->GetGameObject().GetComponent<host::Collider>())
                if (InColumn(*c))
                    p.obstacles.push_back(c->WorldBounds().Min().y - origin);
        }
        return p;
    }
    std::map<std::string, Profile> profiles;
};

TEST_F(FullChargeTest, ClearsEverythingOfTheNextChunkForEveryPairOfTheEasyBuckets) {
    using OBGameplay::Chunks;
    std::set<std::pair<std::string, std::string>> pairs;
    std::vector<std::string> easy = {std::string(Chunks::StarterChunk)};
    for (int bucket : {0, 1})
        easy.insert(easy.end(), Chunks::ChunksByDifficulty[bucket].begin(),
                    Chunks::ChunksByDifficulty[bucket].end());
    for (const std::string& a : easy)
        for (const std::string& b : easy)
            pairs.insert({a, b});
    for (const auto& body : Chunks::LevelOverride) {
        std::vector<std::string> level = {std::string(Chunks::StarterChunk)};
        level.insert(level.end(), body.begin(), body.end());
        level.push_back(std::string(Chunks::StarterChunk));  // the next level's start
        for (size_t i = 0; i + 1 < level.size(); ++i)
            pairs.insert({level[i], level[i + 1]});
    }
    ASSERT_GT(pairs.size(), 81u) << "every easy pair and the fixed levels' pairs";

    for (const auto& [lower, upper] : pairs) {
        const Profile& a = ProfileOf(lower);
        const Profile& b = ProfileOf(upper);
        ASSERT_FALSE(a.stands.empty()) << lower;
        ASSERT_FALSE(b.obstacles.empty()) << upper;
        for (float stand : a.stands) {
            const float reach = stand + kAnimalSize + Character::MAX_APEX_HEIGHT;
            for (float obstacle : b.obstacles) {
                const float clearance = a.spacing + obstacle - reach;
                EXPECT_GE(clearance, kMargin - 1e-3f)
                    << "a full charge from " << stand << " up in " << lower << " reaches "
                    << obstacle << " up in " << upper << " (short by " << kMargin - clearance
                    << ")";
            }
        }
    }
}

}  // namespace
}  // namespace gameplay_test
