/*
 * Checks the whole life of an input script: JSON text is parsed into events sorted by frame, Apply
 * plays one frame's events into a PointerInput and returns its keys and back presses, and Add
 * builds a script that ToJson and SaveFile write out for reading back. Positions in a script are
 * fractions from 0 to 1 and become pixels when Apply multiplies them by the screen size it is
 * given. Bad input must give an empty result plus a message that names the source, the event index
 * and the field.
 */
#include "host/platform/InputScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "host/core/Log.h"
#include "host/platform/PointerInput.h"
#include "support/TestSupport.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using Type = InputEvent::Type;

using testing_support::TempDir;

// A bad document and the pieces its error message must name.
struct BadScript {
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // only letters, digits and underscores, as GoogleTest requires.
    const char* name;
    std::string json;
    // Each piece may sit anywhere in the message and in any order, so the wording around the
    // pieces can change without breaking a case.
    std::vector<std::string> expected;
};

// Carries no fixture state: one test instance runs per BadScript, so a failing document does not
// hide the results of the others.
class InputScriptErrorTest : public ::testing::TestWithParam<BadScript> {};

// The source name given to Parse must come back as the start of the message, followed by a colon
// and a space. The remaining pieces are looked up by substring, and each miss prints the full
// message.
TEST_P(InputScriptErrorTest, NamesTheSourceEventAndField) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(GetParam().json, "level1.json", &error).has_value());
    EXPECT_TRUE(error.starts_with("level1.json: ")) << error;
    for (const auto& piece : GetParam().expected) {
        EXPECT_NE(error.find(piece), std::string::npos)
            << "missing \"" << piece << "\" in: " << error;
    }
}

// The events before the bad one in the "LaterEvent" case are fine.
const std::string kTwoGood =
    R"({"frame": 1, "type": "down", "x": 0.5, "y": 0.5}, {"frame": 2, "type": "up"}, )";

// The cases go from the document's outer shape to single fields. An index in an expected piece
// counts from zero: "FramesBackwards" blames events[1] because 5 comes after 10, and "LaterEvent"
// blames events[2] because kTwoGood supplies events 0 and 1 and ends with the comma that joins the
// bad one. "UpWithHalfAPosition" exists because "up" may omit its position, but only as a whole.
// "FrameTooBig" uses 3000000000, which is above the 2147483647 a 32-bit int can hold.
INSTANTIATE_TEST_SUITE_P(
    Documents, InputScriptErrorTest,
    ::testing::Values(
        BadScript{"NotJson", "{\"events\": [", {"not valid JSON"}},
        BadScript{"Empty", "", {"not valid JSON"}},
        BadScript{"TopLevelArray", "[]", {"expected a JSON object", "\"events\""}},
        BadScript{"MissingEvents", "{}", {"missing \"events\""}},
        BadScript{"EventsNotArray", R"({"events": {}})", {"\"events\"", "expected an array"}},
        BadScript{"EventNotObject", R"({"events": [3]})", {"events[0]", "expected an object"}},
        BadScript{"FrameMissing",
                  R"({"events": [{"type": "up"}]})",
                  {"events[0].frame", "missing", "non-negative integer"}},
        BadScript{"FrameNegative",
                  R"({"events": [{"frame": -1, "type": "up"}]})",
                  {"events[0].frame", "non-negative integer", "-1"}},
        BadScript{"FrameFraction",
                  R"({"events": [{"frame": 1.5, "type": "up"}]})",
                  {"events[0].frame", "non-negative integer", "1.5"}},
        BadScript{"FrameString",
                  R"({"events": [{"frame": "30", "type": "up"}]})",
                  {"events[0].frame", "non-negative integer"}},
        BadScript{"FrameTooBig",
                  R"({"events": [{"frame": 3000000000, "type": "up"}]})",
                  {"events[0].frame", "non-negative integer"}},
        BadScript{"FramesBackwards",
                  R"({"events": [{"frame": 10, "type": "up"}, {"frame": 5, "type": "up"}]})",
                  {"events[1].frame", "5", "before", "10"}},
        BadScript{"TypeMissing",
                  R"({"events": [{"frame": 1}]})",
                  {"events[0].type", "missing",
                   "\"down\", \"up\", \"move\", \"back\", \"away\" or \"key\""}},
        BadScript{
            "TypeUnknown",
            R"({"events": [{"frame": 1, "type": "tap"}]})",
            {"events[0].type", "\"down\", \"up\", \"move\", \"back\", \"away\" or \"key\"", "tap"}},
        BadScript{"TypeNotString",
                  R"({"events": [{"frame": 1, "type": 2}]})",
                  {"events[0].type", "\"down\", \"up\", \"move\", \"back\", \"away\" or \"key\""}},
        BadScript{"DownWithoutX",
                  R"({"events": [{"frame": 1, "type": "down", "y": 0.5}]})",
                  {"events[0].x", "missing"}},
        BadScript{"MoveWithoutY",
                  R"({"events": [{"frame": 1, "type": "move", "x": 0.5}]})",
                  {"events[0].y", "missing"}},
        BadScript{"UpWithHalfAPosition",
                  R"({"events": [{"frame": 1, "type": "up", "x": 0.5}]})",
                  {"events[0].y", "both x and y or neither"}},
        BadScript{"XAboveOne",
                  R"({"events": [{"frame": 1, "type": "down", "x": 1.5, "y": 0}]})",
                  {"events[0].x", "[0, 1]", "1.5"}},
        BadScript{"YBelowZero",
                  R"({"events": [{"frame": 1, "type": "move", "x": 0, "y": -0.25}]})",
                  {"events[0].y", "[0, 1]"}},
        BadScript{"XNotNumber",
                  R"({"events": [{"frame": 1, "type": "down", "x": "0.5", "y": 0}]})",
                  {"events[0].x", "number"}},
        BadScript{"UpPositionOutOfRange",
                  R"({"events": [{"frame": 1, "type": "up", "x": 0.5, "y": 2}]})",
                  {"events[0].y", "[0, 1]"}},
        BadScript{"KeyWithoutName",
                  R"({"events": [{"frame": 1, "type": "key"}]})",
                  {"events[0].key", "\"submit\"", "nothing"}},
        BadScript{"KeyUnknown",
                  R"({"events": [{"frame": 1, "type": "key", "key": "escape"}]})",
                  {"events[0].key", "\"up\", \"down\"", "escape"}},
        BadScript{"KeyWithAPosition",
                  R"({"events": [{"frame": 1, "type": "key", "key": "up", "x": 0.5}]})",
                  {"events[0].x", "\"key\" event has no position"}},
        BadScript{"LaterEvent",
                  R"({"events": [)" + kTwoGood + R"({"frame": 3, "type": "jump"}]})",
                  {"events[2].type", "jump"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two events may share a frame and keep their file order, as both events at frame 30 do. An "up"
// without coordinates gives zeros with hasPosition false, which is how it differs from an "up"
// really placed at 0, 0.
TEST(InputScriptTest, ParsesTheDocumentedForm) {
    std::string error;
    auto script = InputScript::Parse(R"({"events": [
        {"frame": 30, "type": "down", "x": 0.5, "y": 0.25},
        {"frame": 30, "type": "move", "x": 1, "y": 0, "note": "extra members are ignored"},
        {"frame": 75, "type": "up"},
        {"frame": 80, "type": "up", "x": 0.125, "y": 1.0}]})",
                                     "inline", &error);
    // Stops the test here on a failed parse, since the next check dereferences the optional.
    ASSERT_TRUE(script) << error;
    // The fractions 0.5, 0.25 and 0.125 are exact in binary, so comparing floats for equality is
    // reliable here.
    const std::vector<InputEvent> expected = {
        {30, Type::Down, 0.5f, 0.25f, true},
        {30, Type::Move, 1.0f, 0.0f, true},
        {75, Type::Up, 0.0f, 0.0f, false},
        {80, Type::Up, 0.125f, 1.0f, true},
    };
    EXPECT_EQ(script->Events(), expected);

    // An empty array is a valid script with nothing to play, while a document without "events" is
    // an error.
    auto empty = InputScript::Parse(R"({"events": []})", "inline", &error);
    ASSERT_TRUE(empty) << error;
    EXPECT_TRUE(empty->Events().empty());
}

// Keys and back presses leave through Apply's return value, whereas presses, moves and releases
// change the pointer passed in.
TEST(InputScriptTest, MenuKeysComeBackInScriptOrderAndReadBackExactly) {
    std::string error;
    auto script = InputScript::Parse(R"({"events": [
        {"frame": 4, "type": "key", "key": "down"},
        {"frame": 4, "type": "key", "key": "submit"},
        {"frame": 6, "type": "key", "key": "previous"},
        {"frame": 6, "type": "back"}]})",
                                     "inline", &error);
    ASSERT_TRUE(script) << error;
    PointerInput pointer;
    // Frame 3 comes just before the first event, so the result is empty rather than an early
    // delivery of frame 4.
    EXPECT_TRUE(script->Apply(3, pointer, {100, 100}).keys.empty());
    EXPECT_EQ(script->Apply(4, pointer, {100, 100}).keys,
              (std::vector<host::NavKey>{host::NavKey::Down, host::NavKey::Submit}));
    // Frame 6 mixes a key with a back press. Keeping the one result lets both be checked from a
    // single Apply call.
    const host::ScriptedAppEvents six = script->Apply(6, pointer, {100, 100});
    EXPECT_EQ(six.keys, std::vector<host::NavKey>{host::NavKey::Previous});
    EXPECT_EQ(six.backPresses, 1);
    EXPECT_FALSE(pointer.GetHeld()) << "keys never touch the pointer";

    // Every key survives a round trip through the recorded form.
    InputScript recorded;
    for (host::NavKey key :
         {host::NavKey::Up, host::NavKey::Down, host::NavKey::Left, host::NavKey::Right,
          host::NavKey::Next, host::NavKey::Previous, host::NavKey::Submit}) {
        // The event is given a position on purpose: Add must strip it, since the parser rejects a
        // "key" event that has x or y and the recorded text would then fail to read back.
        InputEvent e{3, Type::Key, 0.5f, 0.5f, true};
        e.key = key;
        // All seven events use frame 3, so the equality check below also needs Add and Parse to
        // keep insertion order within a frame.
        recorded.Add(e);
    }
    auto parsed = InputScript::Parse(recorded.ToJson(), "recorded", &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->Events(), recorded.Events());
    ASSERT_EQ(recorded.Events().size(), 7u);
    EXPECT_FALSE(recorded.Events()[0].hasPosition) << "a key carries no position";
}

TEST(InputScriptTest, ErrorsGoToTheLogWithoutAnOutParameter) {
    // Must exist before Parse runs, because it can count only the messages logged during its
    // lifetime.
    LogCapture log;
    EXPECT_FALSE(InputScript::Parse("{}", "run.json", nullptr));
    // With no string to receive the message, the same text goes to the log, exactly once and at
    // error level.
    EXPECT_EQ(log.Count(LogLevel::Error, "run.json: missing \"events\""), 1);
}

// One pointer lives through frames 0 to 10, including the frames without events, so the table
// shows both what an event changes and what carries over.
TEST(InputScriptTest, ApplyFeedsEachFrameInFileOrder) {
    std::string error;
    auto script = InputScript::Parse(R"({"events": [
        {"frame": 1, "type": "down", "x": 0.5, "y": 0.25},
        {"frame": 3, "type": "move", "x": 1, "y": 1},
        {"frame": 5, "type": "up"},
        {"frame": 7, "type": "down", "x": 0, "y": 0},
        {"frame": 7, "type": "up", "x": 1, "y": 0},
        {"frame": 8, "type": "up", "x": 0.5, "y": 0.5},
        {"frame": 9, "type": "down", "x": 0.25, "y": 0.75}]})",
                                     "inline", &error);
    ASSERT_TRUE(script) << error;

    // Down and up are true only in the frame where they happen, while held and the position last
    // until another event changes them.
    struct Expect {
        bool down, held, up;
        Vector2 pos;
    };
    // Frame 7 has a press then a release: both flags, not held. Frame 8's release finds the
    // pointer up and is ignored.
    const std::vector<Expect> frames = {
        {false, false, false, {0, 0}},      {true, true, false, {360, 320}},
        {false, true, false, {360, 320}},   {false, true, false, {720, 1280}},
        {false, true, false, {720, 1280}},  {false, false, true, {720, 1280}},
        {false, false, false, {720, 1280}}, {true, false, true, {720, 0}},
        {false, false, false, {720, 0}},    {true, true, false, {180, 960}},
        {false, true, false, {180, 960}},
    };
    PointerInput pointer;
    // Scales fractions to pixels: the press at 0.5, 0.25 lands on 0.5 * 720 = 360 and 0.25 * 1280
    // = 320. The ignored release in frame 8 would have moved the pointer to 360, 640, so the
    // unchanged 720, 0 shows that its position is dropped too.
    const Vector2 screen{720, 1280};
    for (int frame = 0; frame < static_cast<int>(frames.size()); ++frame) {
        // Must come before Apply: it clears the down and up flags of the previous frame, and
        // calling it afterwards would wipe what the script has just fed in.
        pointer.BeginFrame();
        script->Apply(frame, pointer, screen);
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(pointer.GetDown(), frames[frame].down);
        EXPECT_EQ(pointer.GetHeld(), frames[frame].held);
        EXPECT_EQ(pointer.GetUp(), frames[frame].up);
        EXPECT_EQ(pointer.Position(), frames[frame].pos);
    }
}

// Apply plays the events of exactly the frame asked for, so a caller may jump forwards or
// backwards in the same script.
TEST(InputScriptTest, ApplySkipsUnaskedFramesAndSeeksBack) {
    InputScript script;
    script.Add({2, Type::Down, 0.5f, 0.5f, true});
    script.Add({4, Type::Up, 0, 0, false});
    script.Add({6, Type::Down, 0.25f, 0.25f, true});

    PointerInput pointer;
    script.Apply(5, pointer, {100, 100});  // frames 2 and 4 were never asked
    EXPECT_FALSE(pointer.GetHeld());
    script.Apply(6, pointer, {100, 100});
    EXPECT_TRUE(pointer.GetDown());
    EXPECT_EQ(pointer.Position(), Vector2(25, 25));

    // Going back (a restarted run) finds the earlier events again.
    PointerInput rerun;
    // The script has already been played up to frame 6, yet frame 2 must be found again: 0.5 * 100
    // puts the pointer at 50, 50.
    script.Apply(2, rerun, {100, 100});
    EXPECT_TRUE(rerun.GetDown());
    EXPECT_EQ(rerun.Position(), Vector2(50, 50));
    // Clears the down flag but leaves the pointer held, which the release at frame 4 needs,
    // because a release of a pointer that is not held is ignored.
    rerun.BeginFrame();
    script.Apply(4, rerun, {100, 100});
    EXPECT_TRUE(rerun.GetUp());
}

TEST(InputScriptTest, AddKeepsFrameOrderAndClampsToTheScreen) {
    InputScript script;
    script.Add({5, Type::Down, 0.5f, 0.5f, true});
    script.Add({3, Type::Move, -0.5f, 2.0f, false});  // a move always has a position
    script.Add({5, Type::Up, 0.7f, 0.7f, false});     // no position: coordinates dropped
    // NaN compares false with every number, so a clamp built on less-than alone would let it
    // through, and JSON has no way to write it. It must end up as 0.
    script.Add({-4, Type::Move, std::nanf(""), 0.5f, true});
    const std::vector<InputEvent> expected = {
        {0, Type::Move, 0.0f, 0.5f, true},
        {3, Type::Move, 0.0f, 1.0f, true},
        {5, Type::Down, 0.5f, 0.5f, true},
        {5, Type::Up, 0.0f, 0.0f, false},
    };
    EXPECT_EQ(script.Events(), expected);
}

// Recorded runs must replay identically, so floats are compared for exact equality after a trip
// through text and through a file.
TEST(InputScriptTest, SavedScriptsReadBackExactly) {
    InputScript script;
    // Values that lose bits if written with too few digits, along with both ends of the range: the
    // largest float below 1 must not be rounded up to 1, nor the smallest subnormal down to 0. All
    // lie within 0 to 1, so 1.0f - v does too and Add's clamping changes nothing.
    const std::vector<float> awkward = {0.0f,
                                        1.0f,
                                        0.1f,
                                        1.0f / 3.0f,
                                        std::nextafter(1.0f, 0.0f),
                                        std::numeric_limits<float>::denorm_min(),
                                        std::numeric_limits<float>::min(),
                                        0.7071068f};
    int frame = 0;
    for (float v : awkward) {
        script.Add({frame, Type::Down, v, 1.0f - v, true});
        script.Add({frame, Type::Move, 1.0f - v, v, true});
        script.Add({frame + 1, Type::Up, v, v, true});
        script.Add({frame + 2, Type::Down, v, 0.5f, true});
        script.Add({frame + 2, Type::Up, 0, 0, false});
        // Each value uses three frames, 0 to 2 for the first and 3 to 5 for the next, so frames
        // never go backwards.
        frame += 3;
    }
    // The largest frame an int can hold must still be written and accepted.
    script.Add({std::numeric_limits<int>::max(), Type::Move, 0.5f, 0.5f, true});

    std::string error;
    const std::string json = script.ToJson();
    auto parsed = InputScript::Parse(json, "recorded", &error);
    ASSERT_TRUE(parsed) << error << "\n" << json;
    EXPECT_EQ(parsed->Events(), script.Events());
    // Writing the parsed script again must give the same text, so saving a loaded script does not
    // alter it.
    EXPECT_EQ(parsed->ToJson(), json);

    TempDir dir;
    const fs::path file = dir.Path() / "runs" / "input.json";  // the folder is created
    ASSERT_TRUE(script.SaveFile(file, &error)) << error;
    // No file with the ".tmp" suffix may remain beside the target after a successful save.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    auto loaded = InputScript::LoadFile(file, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->Events(), script.Events());

    // Even a script without events must write its "events" array, since Parse treats a missing one
    // as an error.
    auto empty = InputScript::Parse(InputScript().ToJson(), "empty", &error);
    ASSERT_TRUE(empty) << error;
    EXPECT_TRUE(empty->Events().empty());
}

// A message from a file operation must hold the full path, and for system failures also the
// system's reason. "No such file" and "Not a directory" are the POSIX texts for ENOENT and
// ENOTDIR.
TEST(InputScriptTest, FileErrorsNameTheFile) {
    TempDir dir;
    std::string error;

    const fs::path missing = dir.Path() / "missing.json";
    EXPECT_FALSE(InputScript::LoadFile(missing, &error));
    EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;

    const fs::path bad = dir.Path() / "bad.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // LoadFile opens it.
    std::ofstream(bad) << R"({"events": [{"frame": 1, "type": "down"}]})";
    EXPECT_FALSE(InputScript::LoadFile(bad, &error));
    // LoadFile passes the path on as the source name, so parse errors take the same form as those
    // from Parse.
    EXPECT_TRUE(error.starts_with(bad.string() + ": events[0].x")) << error;

    // A plain file in the place of a parent folder makes the save fail whatever the user's
    // permissions, which a read-only folder would not do for root.
    const fs::path blocker = dir.Path() / "blocker";
    std::ofstream(blocker) << "a file where the folder should be";
    const fs::path target = blocker / "input.json";
    EXPECT_FALSE(InputScript().SaveFile(target, &error));
    EXPECT_NE(error.find(target.string()), std::string::npos) << error;
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
}

}  // namespace
}  // namespace host
