// Scene and template files: every field kind, templates inside templates with
// overrides, creation calls seeing their data, and bad input of every sort.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/core/Log.h"
#include "host/data/Assets.h"
#include "host/data/Resources.h"
#include "host/data/SceneFile.h"
#include "host/data/TestTypes.h"
#include "support/ExpectCheck.h"

namespace {

using host::GameObject;
using host::LogCapture;
using host::LogLevel;
using testtypes::ComponentAt;
using testtypes::FindPath;
using testtypes::Probe;

// The engine member is built before the constructor body runs, so the types are registered and the
// assets root is set with an engine already running. Each test gets its own fixture object and so
// its own engine.
class SceneFileTest : public ::testing::Test {
protected:
    SceneFileTest() { testtypes::UseTestData(); }

    // The objects returned are the prototype's own and not copies, so tests should only read them.
    // A failed load gives an empty list, which the path lookups turn into nullptr, so a test stops
    // at its ASSERT instead of dereferencing a missing prototype.
    std::vector<GameObject*> Roots(const char* label) {
        const host::FilePrototype* proto = host::SceneFiles::Load(label);
        return proto ? proto->Roots() : std::vector<GameObject*>{};
    }

    host::Engine engine;
};

// The tolerance is absolute, which suits the small values compared here. The exact comparisons in
// the tables are kept for values that must arrive unrounded.
bool Near(float a, float b) {
    return std::fabs(a - b) < 1e-5f;
}
// The dot product alone is not enough: a quaternion longer than 1 and tilted away from b could
// still give a dot of 1. The second condition rules that out by checking the length of a, the
// value that was read.
bool Near(host::Quaternion a, host::Quaternion b) {
    // The same rotation (q or -q), and both of unit length.
    return std::fabs(std::fabs(host::Quaternion::Dot(a, b)) - 1) < 1e-5f &&
           std::fabs(host::Quaternion::Dot(a, a) - 1) < 1e-5f;
}

TEST_F(SceneFileTest, ReadsEveryFieldKind) {
    LogCapture log;
    auto roots = Roots("scenes/AllKinds.json");
    // The streamed message is evaluated only when the count is not 0, so front() is not called on
    // an empty list.
    ASSERT_EQ(log.Count(LogLevel::Error), 0) << log.Entries().front().message;
    Probe* main = ComponentAt<Probe>(roots, "Main");
    GameObject* other = FindPath(roots, "Other");
    GameObject* child = FindPath(roots, "Main/Child");
    ASSERT_TRUE(main && other && child);
    // Other carries two Probes. The first holds the alternative spellings of the field values, and
    // the second is the disabled one that the indexed reference must find.
    std::vector<Probe*> probes;
    other->GetComponents(probes);
    ASSERT_EQ(probes.size(), 2u);
    const Probe& o = *probes[0];
    const Probe& m = *main;
    // Loaded a second time by name so that the pointer can be compared with the one in the field.
    // Equal pointers show that both uses share one asset.
    auto palette = host::Assets::Load<testtypes::Palette>("palettes/Main");

    // The lambdas capture by reference and run only in the loop below, after the ASSERTs above
    // have ruled out null pointers.
    struct Case {
        const char* kind;
        std::function<bool()> holds;
    };
    // The int64 value is 2^53 + 1. A reader that went through a double would deliver
    // 9007199254740992 and fail that row. Rows using m read the Probe on Main, and rows using o
    // read the first Probe on Other.
    const Case cases[] = {
        {"bool", [&] { return m.flag; }},
        {"int32", [&] { return m.count == -7; }},
        {"int32 from an integral number", [&] { return o.count == 3; }},
        {"int64 beyond double precision", [&] { return m.big == 9007199254740993LL; }},
        {"float", [&] { return m.speed == 2.5f; }},
        {"double", [&] { return m.precise == 0.1; }},
        {"string", [&] { return m.label == "main"; }},
        {"vector2", [&] { return m.size2 == host::Vector2(1, 2); }},
        {"vector3 as array", [&] { return m.offset == host::Vector3(1, 2, 3); }},
        {"vector3 as object", [&] { return o.offset == host::Vector3(4, 5, 6); }},
        {"quaternion as Euler degrees",
         [&] { return Near(m.turn, host::Quaternion::Euler(0, 90, 0)); }},
        {"quaternion as xyzw, normalised",
         [&] {
             // Near also demands unit length, so components stored as written, without scaling,
             // would fail here if the file's four numbers are not already a unit quaternion.
             return Near(o.turn, host::Quaternion::AngleAxis(90, {0, 0, 1}));
         }},
        {"colour as array, alpha defaulting to 1",
         [&] { return m.tint == host::Color(0.5f, 0.25f, 1, 1); }},
        {"colour as hex with alpha",
         [&] { return o.tint == host::Color(1, 128 / 255.0f, 0, 64 / 255.0f); }},
        {"enum by name", [&] { return m.mood == testtypes::Mood::Angry; }},
        {"enum by number", [&] { return o.mood == testtypes::Mood::Angry; }},
        {"curve of key objects",
         [&] { return m.curve.Length() == 2 && Near(m.curve.Evaluate(0.5f), 5); }},
        {"curve of key arrays",
         [&] { return o.curve.Length() == 2 && o.curve.Keys()[1].inTangent == 1; }},
        {"record, unnamed fields keeping their defaults",
         [&] { return m.hinge.width == 4 && m.hinge.count == 2 && m.hinge.anchor == other; }},
        {"list of ints",
         [&] {
             // The values are out of numeric order, so this also checks that the file's order is
             // kept.
             return m.numbers == std::vector<int32_t>{3, 1, 2};
         }},
        {"list of records",
         [&] {
             // The size is tested first because && then skips the indexing when the list is too
             // short. The second record's anchor shows that references inside list elements are
             // resolved too.
             return m.hinges.size() == 2 && m.hinges[0].count == 5 && m.hinges[1].width == 0.5f &&
                    m.hinges[1].anchor == child;
         }},
        {"object reference by path", [&] { return m.target == child; }},
        {"component reference by path and type", [&] { return m.peer == probes[0]; }},
        {"component reference with an index", [&] { return o.peer == probes[1]; }},
        {"transform reference", [&] { return m.anchor == &child->GetTransform(); }},
        {"asset reference, shared",
         [&] { return palette && m.palette == palette && palette->label == "main palette"; }},
        {"event list",
         [&] {
             // Only the stored call is checked: its target, its method name and its typed
             // argument. Nothing is invoked, and "Add" is one of the methods that Probe registers
             // in Reflect.
             return m.onPing.Calls().size() == 1 && m.onPing.Calls()[0].target == other &&
                    m.onPing.Calls()[0].method == "Add" &&
                    m.onPing.Calls()[0].arg == host::EventArg::Int(3);
         }},
        {"private field", [&] { return m.Secret() == 42; }},
        {"component enabled flag",
         [&] { return probes[0]->IsEnabled() && !probes[1]->IsEnabled(); }},
    };
    // EXPECT rather than ASSERT, so one run names every field kind that is broken.
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds()) << c.kind;
}

// These checks read the loaded prototype without instantiating it, so they cover how templates are
// merged at load time. GateA takes the scene's overrides, while GateB acts as the control that
// must keep the template's values.
TEST_F(SceneFileTest, NestedTemplatesTakeOverridesAtEveryLevel) {
    LogCapture log;
    auto roots = Roots("scenes/Nested.json");
    ASSERT_EQ(log.Count(LogLevel::Error), 0) << log.Entries().front().message;
    auto probe = [&](const char* path) { return ComponentAt<Probe>(roots, path); };
    ASSERT_TRUE(probe("GateA") && probe("GateA/DoorLeft/Hinge") && probe("GateB/DoorRight"));

    // The scene's override of the template root, and the template's default elsewhere.
    EXPECT_EQ(probe("GateA")->label, "A");
    // Both gates come from one template, so this would read "A" if the override had been written
    // into the shared template instead of GateA's copy.
    EXPECT_EQ(probe("GateB")->label, "gate");
    // Gate's override of its Door, then the scene's override of the same Door.
    EXPECT_EQ(probe("GateA/DoorLeft")->count, 2);
    EXPECT_EQ(probe("GateA/DoorLeft")->label, "A-left");
    // The override of GateA's left door must not reach the same door in the other gate.
    EXPECT_EQ(probe("GateB/DoorLeft")->label, "door");
    // The C++ default of count is 0, so the 1 must come from file data. Together with the 2 on the
    // left door it shows that the gate's override touches one placement only.
    EXPECT_EQ(probe("GateA/DoorRight")->count, 1);
    // The scene overrides a child of the template nested in the template; its
    // reference resolves from the scene's top level.
    EXPECT_EQ(probe("GateA/DoorLeft/Hinge")->speed, 7);
    EXPECT_EQ(probe("GateA/DoorLeft/Hinge")->target, FindPath(roots, "Plain"));
    // Again not the C++ default, which is 0: the nested template's own speed survives where
    // nothing overrides it.
    EXPECT_EQ(probe("GateB/DoorLeft/Hinge")->speed, 1);
    // References inside each template point into the same copy.
    EXPECT_EQ(probe("GateA")->target, FindPath(roots, "GateA/DoorLeft/Hinge"));
    // GateB must point at its own hinge. Resolving the reference once for the template and sharing
    // the result would leave both gates pointing at the same object.
    EXPECT_EQ(probe("GateB")->target, FindPath(roots, "GateB/DoorLeft/Hinge"));
    EXPECT_EQ(probe("GateB")->peer, probe("GateB/DoorRight"));
    EXPECT_EQ(probe("GateB/DoorRight")->target, FindPath(roots, "GateB/DoorRight/Hinge"));
    // Object values from the template and from the placements.
    GameObject* right = FindPath(roots, "GateA/DoorRight");
    EXPECT_FALSE(right->ActiveSelf());
    EXPECT_EQ(right->Tag(), "Door");
    EXPECT_EQ(right->Layer(), 3);
    EXPECT_EQ(right->GetTransform().LocalPosition(), host::Vector3(1, 0, 0));
    EXPECT_EQ(FindPath(roots, "GateB")->GetTransform().LocalPosition(), host::Vector3(0, 10, 0));
}

// Probe::OnCreate copies speed, target and the peer's label into `seen` at the moment it runs.
// Checking `seen` instead of the fields therefore proves that the data was in place during the
// call and not just afterwards.
TEST_F(SceneFileTest, CreationCallsSeeFieldsAndReferencesOfTheCopy) {
    auto proto = host::SceneFiles::Load("scenes/Creation.json");
    ASSERT_TRUE(proto);
    for (GameObject* root : proto->Roots()) {
        // Roots without a Probe pass, because the && stops at the null component.
        EXPECT_FALSE(root->GetComponent<Probe>() && root->GetComponent<Probe>()->seen.created)
            << "prototype objects never run";
    }
    host::Scene* scene = engine.CreateScene("Creation");
    // The fixture's engine read the file and also owns this scene, which Instantiate requires.
    auto copies = host::SceneFiles::Instantiate(*proto, *scene);
    ASSERT_EQ(copies.size(), 3u);

    Probe* root = ComponentAt<Probe>(copies, "Root");
    ASSERT_TRUE(root && root->seen.created);
    EXPECT_EQ(root->seen.speed, 3);
    // The lookup goes through the copies, so a reference still pointing into the prototype would
    // fail.
    EXPECT_EQ(root->seen.target, FindPath(copies, "Root/Child"));
    // The label belongs to another component, so that component's fields must be filled before the
    // root's creation call runs. A null peer would have left an empty string.
    EXPECT_EQ(root->seen.peerLabel, "child");
    Probe* door = ComponentAt<Probe>(copies, "PlacedDoor");
    ASSERT_TRUE(door && door->seen.created);
    EXPECT_EQ(door->seen.target, FindPath(copies, "PlacedDoor/Hinge"));
    // An inactive root is built but does not run.
    auto* sleeping = ComponentAt<testtypes::Counter>(copies, "Sleeping");
    ASSERT_TRUE(sleeping);
    EXPECT_FALSE(sleeping->HasCreated());
    // The scene lists the same objects, in the same order, as the call returned.
    EXPECT_EQ(scene->roots, copies);
}

// Prototypes belong to the engine that read them; using one elsewhere is a
// programmer error, as is reading a file before any engine exists.
TEST_F(SceneFileTest, APrototypeOfAnotherEngineFailsAHostCheck) {
    // Read takes the JSON text directly, and the name passed with it is the one that appears in
    // messages.
    auto proto = host::SceneFiles::Read("scenes/Mine.json", R"({"objects": [{"name": "Mine"}]})");
    ASSERT_TRUE(proto);
    host::Engine second;  // the running engine from here on
    host::Scene* scene = second.CreateScene("Theirs");
    // Locals are destroyed in reverse order, so `second` goes before the prototype, and the
    // fixture's engine, which read the prototype, outlives both.
    std::vector<GameObject*> copies;
    EXPECT_HOST_CHECK_FAILS(copies = host::SceneFiles::Instantiate(*proto, *scene),
                            "scenes/Mine.json: the file was read by another engine");
    // A failed check must leave nothing behind, neither in the result nor in the scene.
    EXPECT_TRUE(copies.empty());
    EXPECT_TRUE(scene->roots.empty());
}

// A plain TEST, because the fixture would already have built an engine.
TEST(SceneFileWithoutEngineTest, ReadingBeforeAnyEngineExistsFailsAHostCheck) {
    testtypes::UseTestData();
    // Guards the premise: an engine left alive by an earlier test would make the check below
    // meaningless.
    ASSERT_EQ(host::Engine::Current(), nullptr);
    std::unique_ptr<host::FilePrototype> proto;
    EXPECT_HOST_CHECK_FAILS(
        proto = host::SceneFiles::Read("scenes/Early.json", R"({"objects": []})"),
        "scenes/Early.json: there is no running engine to load into");
    EXPECT_EQ(proto, nullptr);
}

TEST_F(SceneFileTest, BadInputIsReportedWithFileObjectAndField) {
    // Wraps a leaf in the given number of parents. With 70 the JSON is 143 deep: two for the outer
    // object and list, two for each parent and one for the leaf. That stays under the JSON limit
    // of 192, so the hierarchy limit of 64 is the one reported.
    auto nested = [](int levels) {
        std::string inner = "{\"name\": \"Leaf\"}";
        for (int i = 0; i < levels; ++i)
            inner = "{\"name\": \"N\", \"children\": [" + inner + "]}";
        return "{\"objects\": [" + inner + "]}";
    };
    // The fields are pasted in as raw text, so a case can hold numbers that no C++ value could
    // carry.
    auto probeWith = [](const std::string& fields) {
        return "{\"objects\": [{\"name\": \"R\", \"components\": [{\"type\": \"Probe\", "
               "\"fields\": " +
               fields + "}]}]}";
    };
    // Makes 70001 elements, above the limit of 65536.
    std::string manyNumbers = "[0";
    for (int i = 0; i < 70000; ++i)
        manyNumbers += ",0";
    manyNumbers += "]";

    struct Case {
        const char* what;
        std::string resource;  // loaded with Resources::Load, else `text` is read
        std::string text;
        // Requiring all parts in a single entry ensures that the place and the reason are reported
        // together.
        std::vector<std::string> expect;  // all in one logged error
    };
    // The numeric rows sit just outside, or far outside, their types: 1e300 fits a double but not
    // a float, 4294967296 is 2^32 and 18446744073709551616 is 2^64. The cycle is entered through
    // CycleA but must be reported at the placement in CycleB that closes it.
    const Case cases[] = {
        {"missing file", "Bad/Missing", "", {"resources/Bad/Missing.json", "file not found"}},
        {"not JSON", "Bad/NotJson", "", {"resources/Bad/NotJson.json", "not valid JSON"}},
        {"unknown component type",
         "Bad/UnknownType",
         "",
         {"resources/Bad/UnknownType.json: object \"Root/Child\", component \"Nope\"",
          "unknown component type"}},
        {"unknown field",
         "Bad/UnknownField",
         "",
         {"resources/Bad/UnknownField.json: object \"Root/Child\", component \"Probe\", field "
          "\"m_nope\"",
          "unknown field"}},
        {"wrong type",
         "Bad/WrongType",
         "",
         {"resources/Bad/WrongType.json: object \"Root/Child\", component \"Probe\", field "
          "\"offset\": expected an array of 3 numbers"}},
        {"dangling reference",
         "Bad/Dangling",
         "",
         {"resources/Bad/Dangling.json: object \"Root/Child\", component \"Probe\", field "
          "\"target\"",
          "no object at path \"Root/Ghost\""}},
        {"template cycle",
         "Bad/CycleA",
         "",
         {"resources/Bad/CycleB.json: object \"B/ToA\", field \"template\"", "contains itself",
          "resources/Bad/CycleA.json -> resources/Bad/CycleB.json -> resources/Bad/CycleA.json"}},
        {"unknown template",
         "Bad/UnknownTemplate",
         "",
         {"resources/Bad/UnknownTemplate.json: object \"Root/Ghost\"",
          "template \"Prefabs/Nope\""}},
        {"template path escaping the resources folder",
         "Bad/EscapeTemplate",
         "",
         {"resources/Bad/EscapeTemplate.json: object \"Root/Out\", field \"template\"", "refused"}},
        {"resource path escaping the resources folder",
         "../scenes/Nested",
         "",
         {"resource path \"../scenes/Nested\" refused"}},
        {"number too large for JSON",
         "",
         probeWith("{\"speed\": 1e999}"),
         {"scenes/Inline.json", "not valid JSON"}},
        {"number too large for a float",
         "",
         probeWith("{\"speed\": 1e300}"),
         {"object \"R\", component \"Probe\", field \"speed\": expected a finite number"}},
        {"int32 overflow",
         "",
         probeWith("{\"count\": 4294967296}"),
         {"field \"count\"", "fits 32 bits"}},
        {"int64 overflow",
         "",
         probeWith("{\"big\": 18446744073709551616}"),
         {"field \"big\"", "fits 64 bits"}},
        {"bad list element",
         "",
         probeWith("{\"hinges\": [{}, {\"width\": \"wide\"}]}"),
         {"field \"hinges[1].width\"", "expected a finite number"}},
        {"huge array",
         "",
         probeWith("{\"numbers\": " + manyNumbers + "}"),
         {"field \"numbers\"", "more than 65536 elements"}},
        {"deep JSON",
         "",
         std::string(300, '[') + std::string(300, ']'),
         {"scenes/Inline.json", "nested deeper than 192"}},
        {"deep hierarchy",
         "",
         nested(70),
         {"scenes/Inline.json: object \"N/N/N", "deeper than 64"}},
        {"not an object", "", "[]", {"scenes/Inline.json", "must be an object"}},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so an error from an earlier case cannot satisfy this one.
        LogCapture log;
        if (!c.resource.empty()) {
            host::Resources::Load(c.resource);
        } else {
            host::SceneFiles::Read("scenes/Inline.json", c.text);
        }
        bool found = false;
        for (const host::LogEntry& e : log.Entries()) {
            // Starts from the level, so a warning with the right words does not count.
            bool all = e.level == LogLevel::Error;
            for (const std::string& part : c.expect)
                all = all && e.message.find(part) != std::string::npos;
            found = found || all;
        }
        // Gathers what was logged, so a failure shows the actual messages beside the case name.
        std::string logged;
        for (const host::LogEntry& e : log.Entries())
            logged += "\n  " + e.message;
        EXPECT_TRUE(found) << c.what << "; logged:" << logged;
    }
}

// The counterpart of the test above: the same kind of broken files must still yield a usable
// object. One set of expectations serves all four files, with good data kept and rejected fields
// left at their defaults.
TEST_F(SceneFileTest, BadPartsAreSkippedAndTheRestLoads) {
    struct Case {
        const char* file;
        int errors;
    };
    const Case cases[] = {
        {"Bad/UnknownType", 1}, {"Bad/UnknownField", 1}, {"Bad/WrongType", 2}, {"Bad/Dangling", 1}};
    for (const auto& [file, errors] : cases) {
        LogCapture log;
        // The load must return an object even though errors are logged.
        GameObject* root = host::Resources::Load(file);
        ASSERT_TRUE(root) << file;
        Probe* probe = ComponentAt<Probe>({root}, "Root/Child");
        ASSERT_TRUE(probe) << file;
        EXPECT_EQ(probe->label, "kept") << file;
        EXPECT_EQ(probe->offset, host::Vector3()) << file;
        EXPECT_TRUE(probe->numbers.empty()) << file << ": a bad element rejects the whole list";
        EXPECT_FALSE(probe->target) << file;
        // An exact count, so neither a lost message nor a repeated one passes.
        EXPECT_EQ(log.Count(LogLevel::Error), errors) << file;
    }
    // A cycle loses only the placement that closes it.
    LogCapture log;
    GameObject* a = host::Resources::Load("Bad/CycleA");
    ASSERT_TRUE(a);
    // The first step of the cycle, B placed inside A, is kept. Only the nested return to A is
    // dropped, which also ends the recursion.
    EXPECT_TRUE(FindPath({a}, "A/ToB"));
    EXPECT_FALSE(FindPath({a}, "A/ToB/ToA"));
}

}  // namespace
