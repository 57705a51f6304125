// The scene manager: when loads and unloads happen within the frame, their
// order, several instances of one scene, persistent objects, bad names.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/Log.h"
#include "host/core/Routine.h"
#include "host/core/Time.h"
#include "host/data/DataFiles.h"
#include "host/data/TestTypes.h"
#include "host/scene/SceneManager.h"
#include "support/ExpectCheck.h"
#include "support/TestSupport.h"

namespace {

using host::GameObject;
using host::LoadSceneMode;
using host::LogCapture;
using host::LogLevel;
using host::Scene;
using testtypes::Counter;

// Looks through the whole engine, not one scene, so two instances of a scene give a count of 2 for
// their root's name.
int CountNamed(const host::Engine& engine, const std::string& name) {
    int n = 0;
    for (GameObject* go : engine.AllGameObjects())
        n += go->GetName() == name ? 1 : 0;
    return n;
}

// Runs test code in a chosen frame's step, and records in every routine phase
// how many objects of a name exist.
class Driver : public host::Component {
public:
    // May be left empty. A test's lambda usually captures its locals by reference, so frames must
    // be run while those locals are alive.
    std::function<void(int64_t frame)> onUpdate;
    std::vector<std::pair<int64_t, int>> seen;  // (frame, count) in the routine phase

    // The name is taken by value because the coroutine outlives the call that starts it; a
    // reference to the temporary string would dangle after the first wait. The engine is held by
    // pointer and has to stay alive as long as the routine runs.
    host::Routine Watch(const host::Engine* engine, std::string name) {
        for (;;) {
            // The first entry is made as soon as the routine is started, before any frame has run,
            // which is why the expected lists begin with frame 0.
            seen.emplace_back(host::Time::FrameCount(), CountNamed(*engine, name));
            co_await host::next_frame();
        }
    }

protected:
    void OnUpdate() override {
        // Calling an empty std::function throws, so a driver without test code skips the call.
        if (onUpdate)
            onUpdate(host::Time::FrameCount());
    }
};

class SceneManagerTest : public ::testing::Test {
protected:
    SceneManagerTest() {
        // Has to come before the load, which looks Boot up among the test data.
        testtypes::UseTestData();
        boot = scenes.LoadSceneNow("Boot");
        driverObject = GameObject::Create("Driver");
        driver = driverObject->AddComponent<Driver>();
        // Keeps the driver alive through a single load, which clears away the objects that are not
        // persistent.
        host::MarkPersistent(driverObject);
    }
    void Frames(int n) {
        // Frames are numbered from 1, so after the constructor Frames(3) runs frames 1, 2 and 3.
        for (int i = 0; i < n; ++i)
            engine.RunFrame(1.0f / 60);
    }
    std::vector<std::string> Names() const { return scenes.LoadedSceneNames(); }

    host::Engine engine;
    // A reference taken from engine, so it must be declared after it.
    host::SceneManager& scenes = *engine.Scenes();
    Scene* boot = nullptr;
    GameObject* driverObject = nullptr;
    Driver* driver = nullptr;
};

TEST_F(SceneManagerTest, AdditiveLoadsRunAtTheNextFrameStartInRequestOrder) {
    ASSERT_TRUE(boot);
    EXPECT_EQ(engine.Scenes(), &scenes);
    driver->StartRoutine(driver->Watch(&engine, "ChunkRoot"));
    driver->onUpdate = [&](int64_t frame) {
        // The update runs every frame; without this test the loads would be asked for again in
        // each one.
        if (frame != 2)
            return;
        EXPECT_TRUE(scenes.LoadScene("Chunk", LoadSceneMode::Additive));
        EXPECT_TRUE(scenes.LoadScene("Chunk", LoadSceneMode::Additive));
        EXPECT_TRUE(scenes.LoadScene("Other", LoadSceneMode::Additive));
    };
    Frames(3);

    // Asked for in frame 2: absent in frame 2's routine phase, there in frame 3's.
    const std::vector<std::pair<int64_t, int>> expected = {{0, 0}, {1, 0}, {2, 0}, {3, 2}};
    // Two chunk roots appear together in frame 3, so both requests were carried out at the same
    // frame start. The third request loads a differently named root and does not add to this
    // count.
    EXPECT_EQ(driver->seen, expected);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Boot", "Chunk", "Chunk", "Other"}));
    std::vector<Scene*> loaded = scenes.LoadedScenes();
    ASSERT_EQ(loaded.size(), 4u);
    // Handles grow in load order. They are what tells the two scenes named Chunk apart.
    EXPECT_LT(loaded[1]->handle, loaded[2]->handle);
    EXPECT_LT(loaded[2]->handle, loaded[3]->handle);
    EXPECT_EQ(scenes.GetActiveScene(), boot) << "additive loads keep the active scene";

    // Their components were created and started at the start of frame 3.
    for (Scene* s : {loaded[1], loaded[2]}) {
        ASSERT_EQ(s->roots.size(), 1u);
        Counter* c = s->roots[0]->GetComponent<Counter>();
        ASSERT_TRUE(c);
        EXPECT_EQ(c->id, 1);
        // Both values are 3: the components were created and started within one frame, not started
        // a frame later.
        EXPECT_EQ(c->createdFrame, 3);
        EXPECT_EQ(c->startedFrame, 3);
        EXPECT_EQ(s->roots[0]->GetScene(), s);
    }
    // Two loads of the same file must give separate objects, not one shared root.
    EXPECT_NE(loaded[1]->roots[0], loaded[2]->roots[0]);
    EXPECT_EQ(loaded[3]->roots[0]->GetName(), "OtherRoot");
}

TEST_F(SceneManagerTest, UnloadRemovesTheOldestInstanceAtTheEndOfTheFrame) {
    Scene* first = scenes.LoadSceneNow("Chunk", LoadSceneMode::Additive);
    Scene* second = scenes.LoadSceneNow("Chunk", LoadSceneMode::Additive);
    ASSERT_TRUE(first && second);
    // Copied now because the checks after the unload identify the survivor by handle, without
    // reading through a Scene pointer that might be gone.
    const int secondHandle = second->handle;
    // The counter is static and carries over from earlier tests, so the check below uses the
    // difference.
    const int destroyedBefore = Counter::totalDestroyed;
    driver->onUpdate = [&](int64_t frame) {
        if (frame == 1) {
            EXPECT_TRUE(scenes.UnloadScene("Chunk"));
        }
    };
    driver->StartRoutine(driver->Watch(&engine, "ChunkRoot"));
    Frames(2);

    // The unload is asked for in frame 1's update, yet that frame's routine phase still sees two
    // roots. The count drops to 1 in frame 2, so the removal falls between those two points.
    const std::vector<std::pair<int64_t, int>> expected = {{0, 2}, {1, 2}, {2, 1}};
    EXPECT_EQ(driver->seen, expected);
    // Two counters went: the chunk root's and the one in its door template's hinge.
    EXPECT_EQ(Counter::totalDestroyed, destroyedBefore + 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Boot", "Chunk"}));
    ASSERT_TRUE(scenes.GetSceneByName("Chunk"));
    EXPECT_EQ(scenes.GetSceneByName("Chunk")->handle, secondHandle);

    LogCapture log;
    // Other exists as a file but is not loaded here, so the refusal is about the scene's state and
    // not about its name.
    EXPECT_FALSE(scenes.UnloadScene("Other"));
    EXPECT_EQ(log.Count(LogLevel::Error, "scene \"Other\" is not loaded"), 1);
}

TEST_F(SceneManagerTest, UnloadByHandleRemovesThatInstanceAndNoOther) {
    Scene* first = scenes.LoadSceneNow("Chunk", LoadSceneMode::Additive);
    Scene* second = scenes.LoadSceneNow("Chunk", LoadSceneMode::Additive);
    ASSERT_TRUE(first && second);
    const int firstHandle = first->handle;
    const int secondHandle = second->handle;
    // A Ref turns false once its object is destroyed, so it can be tested after the unload where a
    // raw pointer could not be.
    host::Ref<GameObject> firstRoot(first->roots.at(0));
    host::Ref<GameObject> secondRoot(second->roots.at(0));

    EXPECT_TRUE(scenes.UnloadSceneByHandle(secondHandle));
    // The queued scene leaves the list straight away although its objects live on until the frame
    // ends. The next two calls rely on this: a second request for the same handle finds no loaded
    // scene.
    EXPECT_EQ(scenes.LoadedScenes(), (std::vector<Scene*>{boot, first})) << "queued at once";
    LogCapture log;
    EXPECT_FALSE(scenes.UnloadSceneByHandle(secondHandle)) << "already queued";
    EXPECT_FALSE(scenes.UnloadSceneByHandle(secondHandle + 100)) << "never loaded";
    EXPECT_EQ(log.Count(LogLevel::Error, "no loaded scene has handle"), 2);
    EXPECT_TRUE(secondRoot) << "nothing goes before the end of the frame";
    Frames(1);

    EXPECT_FALSE(secondRoot);
    EXPECT_TRUE(firstRoot) << "the older instance of the name stays";
    EXPECT_EQ(Names(), (std::vector<std::string>{"Boot", "Chunk"}));
    ASSERT_TRUE(scenes.GetSceneByName("Chunk"));
    EXPECT_EQ(scenes.GetSceneByName("Chunk")->handle, firstHandle);
    // The same capture is still recording, so it is emptied to let the next count start from zero.
    log.Clear();
    EXPECT_FALSE(scenes.UnloadSceneByHandle(secondHandle)) << "unloaded";
    EXPECT_EQ(log.Count(LogLevel::Error, "no loaded scene has handle"), 1);
}

TEST_F(SceneManagerTest, OnlyALoadedSceneBecomesTheActiveScene) {
    Scene* chunk = scenes.LoadSceneNow("Chunk", LoadSceneMode::Additive);
    ASSERT_TRUE(chunk);
    EXPECT_TRUE(scenes.SetActiveScene(chunk));
    EXPECT_EQ(scenes.GetActiveScene(), chunk);

    Scene stray;  // not one of the engine's scenes
    // The flag is set on purpose: a scene that claims to be loaded must still be refused when the
    // manager does not hold it.
    stray.isLoaded = true;
    // The cast gives both list entries the type Scene*, without which the loop's list type could
    // not be deduced from nullptr.
    for (Scene* wrong : {static_cast<Scene*>(nullptr), &stray}) {
        bool set = false;
        EXPECT_HOST_CHECK_FAILS(set = scenes.SetActiveScene(wrong),
                                "only a loaded scene can be the active scene");
        EXPECT_FALSE(set);
    }
    // A refused call must leave the earlier choice in place and not clear it.
    EXPECT_EQ(scenes.GetActiveScene(), chunk);
}

TEST_F(SceneManagerTest, SingleLoadKeepsOnlyPersistentObjects) {
    // Created with no scene named, it belongs to the active scene, Boot, and should go away with
    // it.
    GameObject* temp = GameObject::Create("Temp");
    host::Ref<GameObject> tempRef(temp);
    host::Ref<GameObject> bootRoot(boot->roots.at(0));
    scenes.LoadSceneNow("Chunk", LoadSceneMode::Additive);
    // With no mode given this is a single load, so it replaces both Boot and the additive Chunk.
    EXPECT_TRUE(scenes.LoadScene("Other"));
    EXPECT_TRUE(tempRef) << "nothing happens before the next frame";
    Frames(1);

    EXPECT_FALSE(tempRef);
    EXPECT_FALSE(bootRoot);
    EXPECT_EQ(CountNamed(engine, "ChunkRoot"), 0);
    EXPECT_EQ(CountNamed(engine, "OtherRoot"), 1);
    EXPECT_EQ(CountNamed(engine, "Driver"), 1) << "persistent";
    EXPECT_EQ(Names(), std::vector<std::string>{"Other"});
    ASSERT_TRUE(scenes.GetActiveScene());
    EXPECT_EQ(scenes.GetActiveScene()->name, "Other");
    // New objects go into the scene that is now active, so the active scene must have moved on
    // from the one that was unloaded.
    EXPECT_EQ(GameObject::Create("New")->GetScene(), scenes.GetActiveScene());
}

TEST_F(SceneManagerTest, BadNamesAndBadFilesLoadNothing) {
    struct Case {
        const char* name;
        const char* error;
    };
    const Case cases[] = {
        {"Nope", "scene \"Nope\" not found (scenes/Nope.json)"},
        {"../resources/Prefabs/Door", "refused"},
        {"Chunk/..", "refused"},
        {"C:Chunk", "refused"},
        {"", "refused"},
        {"Chunk.json", "refused"},
    };
    for (const Case& c : cases) {
        // A new capture per case keeps one name's errors out of the next count.
        LogCapture log;
        EXPECT_FALSE(scenes.LoadScene(c.name, LoadSceneMode::Additive)) << c.name;
        EXPECT_FALSE(scenes.LoadSceneNow(c.name)) << c.name;
        // Two errors because the name is tried twice, once through the queued load and once
        // through the immediate one.
        EXPECT_EQ(log.Count(LogLevel::Error, c.error), 2) << c.name;
    }
    EXPECT_TRUE(scenes.CanLoad("Chunk"));
    EXPECT_FALSE(scenes.CanLoad("Nope"));

    // The file exists, so the request is taken, but it cannot be read.
    LogCapture log;
    // Accepting the request proves only that the file is there. Its contents fail at the next
    // frame start, which logs one error for the parse and one for the load.
    EXPECT_TRUE(scenes.LoadScene("BadJson"));
    Frames(1);
    EXPECT_EQ(log.Count(LogLevel::Error, "scenes/BadJson.json: not valid JSON"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "scene \"BadJson\" could not be loaded"), 1);
    // The old scene may be dropped only after the new one has been read; unloading first would
    // leave no scene at all here.
    EXPECT_EQ(Names(), std::vector<std::string>{"Boot"}) << "a bad single load keeps the scene";
    EXPECT_EQ(CountNamed(engine, "BootRoot"), 1);
}

TEST_F(SceneManagerTest, SceneLoadedListenersHearEachLoadInTheOrderAdded) {
    std::vector<std::string> heard;
    // Builds a listener that notes its own name, the scene and the mode, for example
    // "first:Chunk:additive". The inner lambda copies who, since the outer call's argument is gone
    // by the time a scene loads.
    auto record = [&heard](std::string who) {
        return [&heard, who](Scene& s, LoadSceneMode mode) {
            heard.push_back(who + ":" + s.name +
                            (mode == LoadSceneMode::Additive ? ":additive" : ":single"));
        };
    };
    // Declared ahead of the first listener, whose lambda captures it by reference. It is filled in
    // below before any load can call that lambda.
    host::EventToken second;
    const host::EventToken first = scenes.AddSceneLoadedListener([&](Scene& s, LoadSceneMode mode) {
        record("first")(s, mode);
        // Removal takes effect after the running notification: second hears Chunk but not Other.
        // When Other loads, this line runs again for a listener that is already removed.
        scenes.RemoveSceneLoadedListener(second);  // still hears this load
    });
    second = scenes.AddSceneLoadedListener(record("second"));
    // An empty function is not added, and the invalid token tells the caller so.
    EXPECT_FALSE(scenes.AddSceneLoadedListener({}).IsValid());

    scenes.LoadSceneNow("Chunk", LoadSceneMode::Additive);
    EXPECT_TRUE(scenes.LoadScene("Other"));
    Frames(1);
    scenes.RemoveSceneLoadedListener(first);
    // By now both listeners are removed, so this load must leave no fourth entry in the list.
    scenes.LoadSceneNow("Chunk", LoadSceneMode::Additive);
    EXPECT_EQ(heard, (std::vector<std::string>{"first:Chunk:additive", "second:Chunk:additive",
                                               "first:Other:single"}));
}

TEST(SceneManagerPreloadTest, ReadsTheFileOnceAndCreatesNothing) {
    testtypes::UseTestData();
    testing_support::TempDir dir;
    auto write = [&](const std::string& text) {
        std::filesystem::create_directories(dir.Path() / "scenes");
        // The stream is a temporary that closes at the end of the statement, so the whole text is
        // on disk before the manager reads it.
        std::ofstream(dir.Path() / "scenes" / "Piece.json") << text;
    };
    write(R"({"objects": [{"name": "First"}]})");
    // Set after the test data call, so the temporary directory is the root in use when Preload
    // looks for the scene.
    host::SetAssetsRoot(dir.Path());
    host::Engine engine;
    host::SceneManager& scenes = *engine.Scenes();

    EXPECT_TRUE(scenes.Preload("Piece"));
    EXPECT_TRUE(scenes.LoadedSceneNames().empty()) << "a preload loads no scene";
    EXPECT_EQ(CountNamed(engine, "First"), 0) << "nor creates objects in a scene";

    // The changed name shows which text the load used: First means the preloaded copy, Second
    // would mean the file was read again.
    write(R"({"objects": [{"name": "Second"}]})");
    Scene* scene = scenes.LoadSceneNow("Piece", LoadSceneMode::Additive);
    ASSERT_TRUE(scene);
    EXPECT_EQ(CountNamed(engine, "First"), 1) << "the load copied what the preload read";
    EXPECT_EQ(CountNamed(engine, "Second"), 0);

    // A scene already read is asked for without touching the disk.
    std::filesystem::remove(dir.Path() / "scenes" / "Piece.json");
    // With the file deleted, both accepting the request and building the scene must work from what
    // was read before. The second instance brings the count of First to 2.
    EXPECT_TRUE(scenes.LoadScene("Piece", LoadSceneMode::Additive));
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(CountNamed(engine, "First"), 2);

    LogCapture log;
    EXPECT_FALSE(scenes.Preload("Nope"));
    EXPECT_FALSE(scenes.Preload("../Piece"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << "bad and missing names are reported";
    // The assets root is global, so it must not go on naming this test's temporary directory.
    testtypes::UseTestData();
}

// Scenes parsed ahead on the worker build the same objects, with the same errors, as
// scenes read at once; ending the prefetch drops what no scene took.
TEST(SceneManagerPrefetchTest, APrefetchedSceneBuildsAsOneReadAtOnce) {
    testtypes::UseTestData();
    // What a build leaves to compare: object names in the engine's order and error messages in the
    // order logged, so a difference in order fails as well.
    struct Built {
        std::vector<std::string> objects;
        std::vector<std::string> errors;
    };
    auto build = [](const char* name, bool prefetch) {
        // A new engine and manager for each build, so a scene cached by one run cannot serve the
        // other.
        host::Engine engine;
        host::SceneManager& scenes = *engine.Scenes();
        if (prefetch) {
            scenes.Prefetch({name});
            scenes.WaitForPrefetch();
            // Something must be waiting here, or the load below would simply read the file at once
            // and the comparison would prove nothing. That holds for BadJson too.
            EXPECT_GT(scenes.PrefetchPending(), 0u) << name;
        }
        // Capture starts after the prefetch has finished, so a parse error from the worker has to
        // be reported at the load to match the plain run.
        LogCapture log;
        Built out;
        // The result is ignored because BadJson is expected to fail; its error messages are what
        // gets compared.
        scenes.LoadSceneNow(name, LoadSceneMode::Additive);
        for (GameObject* go : engine.AllGameObjects())
            out.objects.push_back(go->GetName());
        for (const host::LogEntry& entry : log.Entries())
            out.errors.push_back(entry.message);
        scenes.EndPrefetch();
        EXPECT_EQ(scenes.PrefetchPending(), 0u) << name;
        return out;
    };
    for (const char* name : {"Nested", "AllKinds", "Chunk", "BadJson"}) {
        const Built atOnce = build(name, false);
        const Built ahead = build(name, true);
        EXPECT_EQ(ahead.objects, atOnce.objects) << name;
        EXPECT_EQ(ahead.errors, atOnce.errors) << name;
    }
    // Without this the two BadJson runs would also match if neither logged anything.
    EXPECT_FALSE(build("BadJson", false).errors.empty()) << "a bad file is still reported";

    host::Engine engine;
    host::SceneManager& scenes = *engine.Scenes();
    scenes.Prefetch({"../Chunk", ""});
    EXPECT_EQ(scenes.PrefetchPending(), 0u) << "refused names are not read";
}

}  // namespace

namespace {
// With two engines alive, a scene loaded at boot through the older engine's
// manager is made in that engine, not in the newest one.
TEST(SceneManagerEnginesTest, ASceneLoadsIntoItsManagersOwnEngine) {
    testtypes::UseTestData();
    host::Engine first;
    // Built last, which makes it the newest engine and the one that objects would wrongly land in
    // if the manager did not use its own.
    host::Engine second;
    // Compared as a before and after value, so the test does not depend on how many objects a new
    // engine starts with.
    const int before = second.LiveObjectCount();
    Scene* chunk = first.Scenes()->LoadSceneNow("Chunk", LoadSceneMode::Additive);
    ASSERT_NE(chunk, nullptr);
    // An empty list would let the loop below pass without checking a single root.
    ASSERT_FALSE(chunk->roots.empty());
    for (GameObject* root : chunk->roots)
        EXPECT_EQ(&root->GetEngine(), &first);
    EXPECT_EQ(second.LiveObjectCount(), before);
}
}  // namespace
