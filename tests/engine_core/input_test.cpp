/*
 * Feeds touches through the input queue and checks which ones are visible after each frame. A
 * queued event shows up once the next frame has run, so the tests queue, run a frame and then
 * read.
 */
#include <gtest/gtest.h>

#include "engine/core/Frames.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "tests/EngineTest.h"

using namespace engine;

namespace {

using InputTest = EngineTest;

TEST_F(InputTest, TouchLivesFromItsBeginUntilTheFrameAfterItsEnd) {
    Input::QueueTouch(3, TouchPhase::Began, {10, 10});
    RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::QueueTouch(3, TouchPhase::Moved, {14, 10});
    RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // From x = 10 to 14 with y unchanged gives (4, 0).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(4, 0));
    Input::QueueTouch(3, TouchPhase::Ended, {14, 10});
    RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // No event is queued here: the ended touch leaves by itself after being readable for one
    // frame.
    RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, EndOfAnUnknownFingerIsIgnored) {
    // A finger that went down before a reset lifts after it: no touch may be left held.
    for (TouchPhase phase : {TouchPhase::Ended, TouchPhase::Canceled}) {
        Input::QueueTouch(7, phase, {5, 5});
        RunFrames(1);
        EXPECT_EQ(Input::touchCount(), 0);
        RunFrames(3);
        EXPECT_EQ(Input::touchCount(), 0);
    }
}

}  // namespace
