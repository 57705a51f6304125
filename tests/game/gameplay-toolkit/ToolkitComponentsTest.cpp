// The toolkit's small scene components: an object that removes itself after
// a delay, callbacks fired on a trigger contact or on request, the
// box-fitting marker, and the placement tool's settings as files give them.
#include <gtest/gtest.h>

#include <string>

#include "ToolkitFixture.h"
#include "game/gameplay-toolkit/EventPropagator.h"
#include "game/gameplay-toolkit/ExecuteOnTrigger.h"
#include "game/gameplay-toolkit/KillMePlease.h"
#include "game/gameplay-toolkit/MatchBoxCollider.h"
#include "game/gameplay-toolkit/PrefabPainter.h"
#include "game/gameplay-toolkit/ToolkitHelperTypes.h"
#include "host/core/Log.h"
#include "host/physics/Rigidbody.h"

namespace {

using OBGameplay::ExecuteOnTrigger;
using OBGameplay::KillMePlease;
using toolkit_test::ToolkitTest;

// Checks the components in two ways: built in code, or loaded from a small scene written as JSON.
// LoadScene writes and loads the file, and Find then fetches its objects by name, so a test looks
// up objects only after the load. The timing tests count frames of 1/60 s and watch the object
// through a Ref, which turns false once the object is gone. The event tests add listeners that
// count or record calls, and the last test compares plain fields.
class ToolkitComponentsTest : public ToolkitTest {
protected:
    // Runs before every test body, so the types are registered before a scene names them; it is
    // called again for each test in the same process.
    ToolkitComponentsTest() { OBGameplay::RegisterToolkitHelperTypes(); }
    // Writes a scene of `objects` and loads it at once.
    host::Scene* LoadScene(const std::string& name, const std::string& objects) {
        // `objects` is the inside of the JSON array: one or more objects separated by commas,
        // without the brackets. The file name must match the name passed to the load below.
        WriteAsset("scenes/" + name + ".json", R"({"objects": [)" + objects + "]}");
        return scenes.LoadSceneNow(name);
    }
    // Returns the first object of that name, or null if there is none, so names within a test
    // should be unique.
    host::GameObject* Find(const std::string& name) {
        for (host::GameObject* go : engine.AllGameObjects())
            if (go->GetName() == name)
                return go;
        return nullptr;
    }
};

TEST_F(ToolkitComponentsTest, KillMePleaseRemovesItsObjectAfterItsTime) {
    struct Case {
        float killTime;
        int framesAlive;  // whole frames of 1/60 s it outlives its creation
    };
    // 0.5 s is 30 frames: the object outlives 29 and goes in the 30th. Zero and negative times do
    // not remove it at once on activation; it goes in the first frame after.
    for (const Case c : {Case{0.5f, 29}, Case{1, 59}, Case{0, 0}, Case{-2, 0}}) {
        SCOPED_TRACE(c.killTime);
        host::GameObject* go = engine.CreateGameObject("Spark");
        // Switched off while it is set up, so the kill time is in place before the component first
        // becomes active.
        go->SetActive(false);
        go->AddComponent<KillMePlease>()->SetKillTime(c.killTime);
        go->SetActive(true);
        // The raw pointer must not be used once the object is destroyed; the Ref can still be
        // asked.
        host::Ref<host::GameObject> ref(go);
        Frames(c.framesAlive);
        EXPECT_TRUE(ref) << "still there";
        Frames(1);
        EXPECT_FALSE(ref) << "gone";
    }
}

TEST_F(ToolkitComponentsTest, KillMePleaseStillRemovesAnObjectSwitchedOffMeanwhile) {
    host::GameObject* go = engine.CreateGameObject("Spark");
    go->SetActive(false);
    go->AddComponent<KillMePlease>()->SetKillTime(0.5f);
    go->SetActive(true);
    host::Ref<host::GameObject> ref(go);
    Frames(10);
    go->SetActive(false);
    Frames(10);
    go->SetActive(true);
    // 10 frames on, 10 off and 9 on make 29 of the 30 frames in 0.5 s. The frames spent switched
    // off count towards the time, so the next frame removes the object.
    Frames(9);
    EXPECT_TRUE(ref) << "only the time left is waited";
    Frames(1);
    EXPECT_FALSE(ref);

    host::GameObject* late = engine.CreateGameObject("Late");
    late->SetActive(false);
    late->AddComponent<KillMePlease>()->SetKillTime(0.1f);
    late->SetActive(true);
    // Switched off before any frame has run. The 0.1 s, 6 frames, pass long before the 30 are
    // over, yet the object stays until it is active again.
    late->SetActive(false);
    host::Ref<host::GameObject> lateRef(late);
    Frames(30);
    EXPECT_TRUE(lateRef) << "inactive, it waits";
    late->SetActive(true);
    Frames(1);
    EXPECT_FALSE(lateRef) << "overdue when it comes back on";
}

TEST_F(ToolkitComponentsTest, KillMePleaseTakesItsTimeFromTheFile) {
    ASSERT_TRUE(LoadScene("Sparks", R"({"name": "Spark", "components": [
        {"type": "KillMePlease", "fields": {"m_killTime": 0.25}}]})"));
    host::Ref<host::GameObject> spark(Find("Spark"));
    ASSERT_TRUE(spark);
    EXPECT_FLOAT_EQ(spark->GetComponent<KillMePlease>()->KillTime(), 0.25f);
    // 0.25 s is 15 frames, so the object must still be there after 14; the two frames that follow
    // leave one to spare.
    Frames(14);
    EXPECT_TRUE(spark);
    Frames(2);
    EXPECT_FALSE(spark);
}

TEST_F(ToolkitComponentsTest, ATriggerEntryFiresTheCallbacksOnceEachTime) {
    // The zone's trigger calls PropagateEvent on the zone's own EventPropagator, whose listener
    // does the counting. By the collider sizes the zone's top is at 0.5 and a block reaches half
    // its 0.5 height below its centre, so the first block falls 2.25 units before contact and the
    // second 11.25. That gap keeps the two entries in separate checks.
    ASSERT_TRUE(LoadScene("Zone", R"(
        {"name": "Zone", "transform": {"position": [0, 0, 0]},
         "components": [
           {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 1, 1]}},
           {"type": "ExecuteOnTrigger", "fields": {"m_events": [
              {"target": "Zone", "component": "EventPropagator", "method": "PropagateEvent"}]}},
           {"type": "EventPropagator"}]},
        {"name": "Block", "transform": {"position": [0, 3, 0]},
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 1]}}]},
        {"name": "Later", "transform": {"position": [0, 12, 0]},
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 1]}}]})"));
    host::GameObject* zone = Find("Zone");
    ASSERT_TRUE(zone);
    int fired = 0;
    zone->GetComponent<EventPropagator>()->Event().AddListener([&fired] { ++fired; });
    Frames(10);
    EXPECT_EQ(fired, 0) << "still falling";
    Frames(20);
    EXPECT_EQ(fired, 1) << "the first block fell through the zone once";
    Frames(60);
    EXPECT_EQ(fired, 2) << "then the second";
}

TEST_F(ToolkitComponentsTest, PropagateEventRunsEveryBoundCallInOrder) {
    // Relay is bound to two objects that stand after it in the file, so this also needs bindings
    // to reach objects listed later. A and B have listeners added in code, which shows the order
    // of the calls.
    ASSERT_TRUE(LoadScene("Relay", R"(
        {"name": "Relay", "components": [
           {"type": "EventPropagator", "fields": {"m_event": [
              {"target": "A", "component": "EventPropagator", "method": "PropagateEvent"},
              {"target": "B", "component": "EventPropagator", "method": "PropagateEvent"}]}}]},
        {"name": "A", "components": [{"type": "EventPropagator"}]},
        {"name": "B", "components": [{"type": "EventPropagator"}]})"));
    std::string order;
    Find("A")->GetComponent<EventPropagator>()->Event().AddListener([&order] { order += "A"; });
    Find("B")->GetComponent<EventPropagator>()->Event().AddListener([&order] { order += "B"; });
    auto* relay = Find("Relay")->GetComponent<EventPropagator>();
    relay->PropagateEvent();
    EXPECT_EQ(order, "AB");
    // Nothing bound: nothing happens.
    Find("A")->GetComponent<EventPropagator>()->Event().Clear();
    Find("A")->GetComponent<EventPropagator>()->PropagateEvent();
    EXPECT_EQ(order, "AB");
}

TEST_F(ToolkitComponentsTest, ThePainterHoldsItsDefaultsAndWhatAFileSets) {
    const PrefabPainter& defaults =
        *engine.CreateGameObject("Fresh")->AddComponent<PrefabPainter>();
    EXPECT_TRUE(defaults.prefabToSpawn.empty());
    EXPECT_EQ(defaults.mask, -1);
    EXPECT_EQ(defaults.layersToCheckContact, -1);
    EXPECT_FLOAT_EQ(defaults.spawnTime, 0.1f);
    EXPECT_EQ(defaults.maxSpawnAttempts, 10);
    // The outer parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(defaults.handleColour, (host::Color{1, 0, 0, 1}));
    EXPECT_EQ(defaults.handleType, PrefabPainter::HandleType::CIRCLE);
    EXPECT_EQ(defaults.spawnOrigin, PrefabPainter::SpawnOrigin::CENTRE);
    EXPECT_EQ(defaults.rotationDirection, PrefabPainter::RotationDirection::UP);
    EXPECT_TRUE(defaults.editorOptions);
    EXPECT_TRUE(defaults.spawnOptions);
    EXPECT_FALSE(defaults.rotationOptions);
    EXPECT_EQ(defaults.maxIterations, 50);
    EXPECT_FLOAT_EQ(defaults.size, 1);
    EXPECT_FLOAT_EQ(defaults.sizeIncrease, 0.1f);
    EXPECT_EQ(defaults.density, 1);
    // Pins the numeric values, so reordering the enumerators or inserting one before these fails
    // here.
    EXPECT_EQ(static_cast<int>(PrefabPainter::RotationDirection::RIGHT), 4);
    EXPECT_EQ(static_cast<int>(PrefabPainter::RotationDirection::LEFT), 5);

    // Capturing starts before the load, so an error logged for a field or type in the file is
    // counted.
    host::LogCapture log;
    ASSERT_TRUE(LoadScene("Painting", R"(
        {"name": "Painter", "components": [
           {"type": "PrefabPainter", "fields": {
              "prefabToSpawn": ["Prefabs/Rock", "Prefabs/Bush"], "randomWeights": [0.7, 0.3],
              "spawnParent": "Painter", "handleType": "SPHERE", "spawnOrigin": "BOTTOM",
              "rotationDirection": "LEFT", "density": 4, "randomRotationY": [0, 360],
              "handleColour": "#00FF00"}},
           {"type": "MatchBoxCollider"}]})"));
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0);
    host::GameObject* go = Find("Painter");
    ASSERT_TRUE(go);
    const auto* painter = go->GetComponent<PrefabPainter>();
    ASSERT_TRUE(painter);
    EXPECT_EQ(painter->prefabToSpawn, (std::vector<std::string>{"Prefabs/Rock", "Prefabs/Bush"}));
    EXPECT_EQ(painter->randomWeights, (std::vector<float>{0.7f, 0.3f}));
    // The file gives the parent as a name, here that of the painter's own object, and it must
    // resolve to that object.
    EXPECT_EQ(painter->spawnParent.Get(), go);
    EXPECT_EQ(painter->handleType, PrefabPainter::HandleType::SPHERE);
    EXPECT_EQ(painter->spawnOrigin, PrefabPainter::SpawnOrigin::BOTTOM);
    EXPECT_EQ(painter->rotationDirection, PrefabPainter::RotationDirection::LEFT);
    EXPECT_EQ(painter->density, 4);
    EXPECT_EQ(painter->randomRotationY, (host::Vector2{0, 360}));
    // The file's colour has no alpha part, and the loaded one must come out opaque, with alpha 1.
    EXPECT_EQ(painter->handleColour, (host::Color{0, 1, 0, 1}));
    EXPECT_EQ(painter->maxIterations, 50) << "fields the file leaves out keep their defaults";
    EXPECT_NE(go->GetComponent<OBGameplay::MatchBoxCollider>(), nullptr);
}

}  // namespace
