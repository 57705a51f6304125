/*
 * Feeds short sequences of presses, releases and moves to a PointerInput and checks what it
 * reports at the end of each frame. Every case is a table: each Frame lists the calls to make
 * after BeginFrame and the State expected once they are done. The pointer lives for the whole
 * case, so a frame's result also depends on the frames before it.
 */
#include "host/platform/PointerInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

// One call fed to the pointer within a frame.
struct Op {
    // ReleaseHere calls the Release overload that takes no position, so pos is not used and the
    // tables leave it as {}.
    enum Kind { Press, Release, ReleaseHere, Move } kind;
    Vector2 pos;
};

// What the pointer reports at the end of a frame.
struct State {
    // Down and up record that something happened during the frame, while held is the state at its
    // end, so all three can be true together.
    bool down, held, up;
    Vector2 pos;
};

struct Frame {
    // May be empty: such a frame shows that BeginFrame alone clears down and up but keeps held and
    // the position.
    std::vector<Op> ops;
    State expected;
};

struct PointerCase {
    const char* name;
    std::vector<Frame> frames;
};

class PointerInputTest : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerInputTest, ReportsDownHeldUpPerFrame) {
    PointerInput pointer;
    int index = 0;
    for (const Frame& frame : GetParam().frames) {
        pointer.BeginFrame();
        for (const Op& op : frame.ops) {
            switch (op.kind) {
                case Op::Press:
                    pointer.Press(op.pos);
                    break;
                case Op::Release:
                    pointer.Release(op.pos);
                    break;
                case Op::ReleaseHere:
                    pointer.Release();
                    break;
                case Op::Move:
                    pointer.Move(op.pos);
                    break;
            }
        }
        // The index is raised here, after the calls, so a failure names its zero-based frame
        // within the case.
        SCOPED_TRACE("frame " + std::to_string(index++));
        EXPECT_EQ(pointer.GetDown(), frame.expected.down);
        EXPECT_EQ(pointer.GetHeld(), frame.expected.held);
        EXPECT_EQ(pointer.GetUp(), frame.expected.up);
        EXPECT_EQ(pointer.Position(), frame.expected.pos);
    }
}

// The three points differ in both coordinates, so a position taken from the wrong call cannot
// match by chance.
constexpr Vector2 A{10, 20};
constexpr Vector2 B{300, 400};
constexpr Vector2 C{5, 1270};

// Ignored calls must leave the position alone too: a second press at B while held keeps A. A
// release and a new press in one held frame set all three flags.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PointerInputTest,
    ::testing::Values(
        PointerCase{"PressHoldRelease",
                    {{{{Op::Press, A}}, {true, true, false, A}},
                     {{}, {false, true, false, A}},
                     {{{Op::Release, B}}, {false, false, true, B}},
                     {{}, {false, false, false, B}}}},
        PointerCase{"PressAndReleaseInOneFrame",
                    {{{{Op::Press, A}, {Op::Release, B}}, {true, false, true, B}},
                     {{}, {false, false, false, B}}}},
        PointerCase{"ReleasePressWithinOneFrameWhileHeld",
                    {{{{Op::Press, A}}, {true, true, false, A}},
                     {{{Op::Release, B}, {Op::Press, C}}, {true, true, true, C}}}},
        PointerCase{"PressReleasePressInOneFrame",
                    {{{{Op::Press, A}, {Op::Release, B}, {Op::Press, C}}, {true, true, true, C}},
                     {{}, {false, true, false, C}}}},
        PointerCase{"SecondPressWhileHeldIsIgnored",
                    {{{{Op::Press, A}}, {true, true, false, A}},
                     {{{Op::Press, B}}, {false, true, false, A}},
                     {{{Op::Press, C}, {Op::Press, B}}, {false, true, false, A}}}},
        PointerCase{"ReleaseWhileNotHeldIsIgnored",
                    {{{{Op::Release, A}}, {false, false, false, {}}},
                     {{{Op::Press, B}, {Op::Release, C}, {Op::Release, A}}, {true, false, true, C}},
                     {{{Op::ReleaseHere, {}}}, {false, false, false, C}}}},
        PointerCase{"ReleaseWithoutPositionUsesTheLastOne",
                    {{{{Op::Press, A}, {Op::Move, B}}, {true, true, false, B}},
                     {{{Op::Move, C}}, {false, true, false, C}},
                     {{{Op::ReleaseHere, {}}}, {false, false, true, C}}}},
        PointerCase{"MoveWithoutPressOnlyMoves",
                    {{{{Op::Move, A}}, {false, false, false, A}},
                     {{{Op::Move, B}, {Op::Press, C}}, {true, true, false, C}}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host
