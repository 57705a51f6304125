// The swipe detector on scripted pointer drags: speed and distance limits,
// the angle limits around each axis, and the horizontal mapping the scenes
// are bound for (a drag to the left raises the right event).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ToolkitFixture.h"
#include "game/gameplay-toolkit/input/SwipeDetector.h"
#include "host/core/Log.h"
#include "host/platform/PointerInput.h"

namespace {

using toolkit_test::ToolkitTest;

// Drives one detector with a scripted pointer, frame by frame, and collects the events it raises
// as words in a string. The constructor ties the four events to that string and runs a frame
// before the first press; Drag then plays a press, the moves and a release. Speed follows from the
// number of frames, since each lasts 1/60 s. The table of drags covers the default limits, and the
// single tests after it cover holding, an unseen press, a press and release within one frame, and
// changed limits.
class SwipeDetectorTest : public ToolkitTest {
protected:
    SwipeDetectorTest() {
        detector = engine.CreateGameObject("Swipes")->AddComponent<SwipeDetector>();
        detector->OnSwipeUp().AddListener([this] { fired += "up "; });
        detector->OnSwipeDown().AddListener([this] { fired += "down "; });
        detector->OnSwipeLeft().AddListener([this] { fired += "left "; });
        detector->OnSwipeRight().AddListener([this] { fired += "right "; });
        Frames(1);
    }
    // Presses at `from`, moves by `d` over `frames` frames of 1/60 s and releases there.
    void Drag(host::Vector2 from, host::Vector2 d, int frames) {
        // The press takes a frame of its own, so the release comes exactly `frames` frames after
        // it. With 6 there are five moves, at 1/6 to 5/6 of the way, and the release at the full
        // distance 0.1 s after the press; with 1 the loop is skipped.
        engine.Pointer().Press(from);
        Frames(1);
        for (int i = 1; i < frames; ++i) {
            engine.Pointer().Move(from + d * (static_cast<float>(i) / static_cast<float>(frames)));
            Frames(1);
        }
        engine.Pointer().Release(from + d);
        Frames(1);
    }

    SwipeDetector* detector = nullptr;
    // Grows by one word and a space per event and is not reset between drags, so one comparison
    // checks which events came, how many and in what order.
    std::string fired;
};

struct DragCase {
    const char* what;
    float dx, dy;  // pixels
    int frames;    // from the press to the release, 1/60 s each
    const char* fired;
};

class SwipeDragTest : public SwipeDetectorTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(SwipeDragTest, RaisesTheEventOfTheDrag) {
    const DragCase& c = GetParam();
    Drag({360, 640}, {c.dx, c.dy}, c.frames);
    EXPECT_EQ(fired, c.fired) << c.what;
}

float Sin(float degrees) {
    return std::sin(degrees / 57.29578f);
}
float Cos(float degrees) {
    return std::cos(degrees / 57.29578f);
}

// Each case leaves one limit to decide. 50 px in one frame is 3000 px/s, so it fails on distance
// alone, and 60 px still fails where 61 passes. The 44 degree drags are about 139 by 144 px, still
// 200 px long at 2000 px/s, so only the angle matters; at 45 degrees neither axis wins.
INSTANTIATE_TEST_SUITE_P(
    Drags, SwipeDragTest,
    ::testing::Values(DragCase{"200 px left in 0.1 s", -200, 0, 6, "right "},
                      DragCase{"200 px left in 0.2 s: 1000 px/s", -200, 0, 12, ""},
                      DragCase{"200 px right in 0.1 s", 200, 0, 6, "left "},
                      DragCase{"200 px up in 0.1 s", 0, 200, 6, "up "},
                      DragCase{"200 px down in 0.1 s", 0, -200, 6, "down "},
                      DragCase{"44 degrees from up", 200 * Sin(44), 200 * Cos(44), 6, "up "},
                      DragCase{"44 degrees from down", -200 * Sin(44), -200 * Cos(44), 6, "down "},
                      DragCase{"44 degrees from left", -200 * Cos(44), 200 * Sin(44), 6, "right "},
                      DragCase{"exactly 45 degrees up and right", 200, 200, 6, ""},
                      DragCase{"exactly 45 degrees down and left", -200, -200, 6, ""},
                      DragCase{"fast but only 50 px", -50, 0, 1, ""},
                      DragCase{"just over 60 px, fast", -61, 0, 1, "right "},
                      DragCase{"exactly 60 px, fast", -60, 0, 1, ""},
                      DragCase{"1400 px/s", -140, 0, 6, ""}));

TEST_F(SwipeDetectorTest, EachDragRaisesOneEventAndHeldFramesRaiseNone) {
    Drag({360, 640}, {-300, 0}, 6);
    Drag({360, 640}, {0, 300}, 6);
    EXPECT_EQ(fired, "right up ");
    engine.Pointer().Press({100, 100});
    Frames(30);
    EXPECT_EQ(fired, "right up ") << "holding is no swipe";
    engine.Pointer().Release({100, 100});
    Frames(1);
    EXPECT_EQ(fired, "right up ") << "nor is a release where it went down";
}

TEST_F(SwipeDetectorTest, AReleaseWhosePressItDidNotSeeIsNoSwipe) {
    // Pressed before the detector existed: measured from its untouched start,
    // the screen's corner, the release would be a long fast drag.
    engine.Pointer().Press({600, 900});
    Frames(1);
    auto* late = engine.CreateGameObject("Late")->AddComponent<SwipeDetector>();
    int count = 0;
    for (host::EventList* list :
         {&late->OnSwipeUp(), &late->OnSwipeDown(), &late->OnSwipeLeft(), &late->OnSwipeRight()})
        list->AddListener([&count] { ++count; });
    Frames(1);
    engine.Pointer().Release({600, 900});
    Frames(1);
    EXPECT_EQ(count, 0);
}

TEST_F(SwipeDetectorTest, ThePressAndReleaseInOneFrameIsNoSwipe) {
    // All three calls come before a single frame step, so 260 px are covered with no frame between
    // press and release.
    engine.Pointer().Press({360, 640});
    engine.Pointer().Move({100, 640});
    engine.Pointer().Release({100, 640});
    Frames(1);
    EXPECT_EQ(fired, "");
}

TEST_F(SwipeDetectorTest, TheLimitsAreSettings) {
    detector->SetMinDist(10);
    detector->SetMinSpeed(100);
    detector->SetMaxAngleDiff(10);
    // 30 px in 0.2 s is 150 px/s, which passes only because both limits were lowered first.
    Drag({360, 640}, {-30, 0}, 12);
    EXPECT_EQ(fired, "right ");
    fired.clear();
    Drag({360, 640}, {-30, 10}, 12);  // some 18 degrees off the axis
    EXPECT_EQ(fired, "");
}

}  // namespace
