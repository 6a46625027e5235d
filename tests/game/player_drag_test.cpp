/*
 * Steers the player with queued mouse and touch events and checks where the player and camera end
 * up. Each event is queued and then a frame is run, since input is read per frame. With the
 * fixture's sensitivity of 0.01, 100 pixels of travel move the player by 1. Changes of game state
 * decide whether input counts, and they also move the camera.
 */
#include "tests/game/player_fixture.h"

using engine::Input;
using engine::RunFrames;
using engine::TouchPhase;

namespace {

class PlayerDragTest : public PlayerWorld {
  protected:
    // Starts a run with the player standing still at the lane's centre.
    void StartRun() {
        // Without forward speed the player stays put, so position changes come from dragging. The
        // frame before the state change lets the components have their first frame outside a run.
        move->moveSpeed = 0.0f;
        RunFrames(1);
        gm->SetcurrentGameState(GameState::InGame);
        RunFrames(1);
    }
    void MouseDrag(glm::vec2 from, glm::vec2 to, bool release = true) {
        // Press, move and release get a frame each, so the drag has a start point before the
        // pointer moves.
        Input::QueueMouseButton(0, true, from);
        RunFrames(1);
        Input::QueueMouseMove(to);
        RunFrames(1);
        if (release) {
            Input::QueueMouseButton(0, false, to);
            RunFrames(1);
        }
    }
};

TEST_F(PlayerDragTest, PlayerXIsClampedAndCameraFollowsByHalf) {
    struct Case {
        const char* name;
        float sensitivity;
        glm::vec2 delta;  // pixels
        float playerX;
        float cameraX;
    };
    // The player moves by pixels times sensitivity, held between -4 and 4: 250 pixels left give
    // -2.5, while 5000 would give 50 and stop at 4. The camera takes half of the clamped value.
    const Case cases[] = {
        {"right", 0.01f, {100, 0}, 1.0f, 0.5f},
        {"left", 0.01f, {-250, 0}, -2.5f, -1.25f},
        {"far right clamps", 0.01f, {5000, 0}, 4.0f, 2.0f},
        {"far left clamps", 0.01f, {-5000, 0}, -4.0f, -2.0f},
        {"vertical only", 0.01f, {0, 700}, 0.0f, 0.0f},
        {"field default: one pixel reaches a bound", 10000.0f, {1, 0}, 4.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case at x 0. It also replaces the components, so the sensitivity has to be
        // set afterwards.
        Build();
        drag->dragSensitivity = c.sensitivity;
        StartRun();
        const glm::vec2 from{540, 500};
        MouseDrag(from, from + c.delta, /*release=*/false);
        EXPECT_FLOAT_EQ(PlayerX(), c.playerX);
        EXPECT_FLOAT_EQ(CameraPos().x, c.cameraX);
        EXPECT_TRUE(drag->isDragging);
        // Holding still holds the player still.
        RunFrames(3);
        EXPECT_FLOAT_EQ(PlayerX(), c.playerX);
        Input::QueueMouseButton(0, false, from + c.delta);
        RunFrames(1);
        EXPECT_FALSE(drag->isDragging);
        EXPECT_FLOAT_EQ(PlayerX(), c.playerX);
    }
}

TEST_F(PlayerDragTest, SecondDragContinuesFromWhereTheFirstLeftThePlayer) {
    StartRun();
    MouseDrag({500, 400}, {700, 400});
    EXPECT_FLOAT_EQ(PlayerX(), 2.0f);
    // Travel counts from the new press point and adds to where the player stands: 100 pixels left
    // take 2.0 down to 1.0.
    MouseDrag({100, 400}, {0, 400});
    EXPECT_FLOAT_EQ(PlayerX(), 1.0f);
    EXPECT_FLOAT_EQ(CameraPos().x, 0.5f);
}

TEST_F(PlayerDragTest, FirstTouchSteersAndASecondFingerIsIgnored) {
    StartRun();
    Input::QueueTouch(0, TouchPhase::Began, {500, 300});
    RunFrames(1);
    Input::QueueTouch(1, TouchPhase::Began, {900, 300});
    Input::QueueTouch(0, TouchPhase::Moved, {650, 300});
    RunFrames(1);
    EXPECT_FLOAT_EQ(PlayerX(), 1.5f);
    // This finger moves 800 pixels left, which would push the player to the left bound if it were
    // followed.
    Input::QueueTouch(1, TouchPhase::Moved, {100, 300});
    RunFrames(1);  // first finger stationary
    EXPECT_FLOAT_EQ(PlayerX(), 1.5f);
    Input::QueueTouch(0, TouchPhase::Canceled, {650, 300});
    RunFrames(1);
    EXPECT_FALSE(drag->isDragging);
    EXPECT_FLOAT_EQ(PlayerX(), 1.5f);
}

TEST_F(PlayerDragTest, InputIsReadOnlyDuringARun) {
    move->moveSpeed = 0.0f;
    RunFrames(1);
    // Home screen: the flow controller is set, so input is off.
    MouseDrag({500, 400}, {800, 400});
    EXPECT_FLOAT_EQ(PlayerX(), 0.0f);

    gm->SetcurrentGameState(GameState::InGame);
    MouseDrag({500, 400}, {600, 400}, /*release=*/false);
    EXPECT_FLOAT_EQ(PlayerX(), 1.0f);
    // The run ends mid-drag: the drag is over and further moves do nothing.
    gm->SetcurrentGameState(GameState::GameEnd);
    // No frame has run since the state change, so the change itself ends the drag.
    EXPECT_FALSE(drag->isDragging);
    Input::QueueMouseMove({900, 400});
    RunFrames(1);
    EXPECT_FLOAT_EQ(PlayerX(), 1.0f);
}

TEST_F(PlayerDragTest, WithoutFlowControllerInputIsReadFromTheStart) {
    // Build reads this flag, so it must be set before the rebuild to have an effect.
    linkDragToFlowController = false;
    Build();
    move->moveSpeed = 0.0f;
    RunFrames(1);
    MouseDrag({500, 400}, {800, 400});
    EXPECT_FLOAT_EQ(PlayerX(), 3.0f);
}

TEST_F(PlayerDragTest, CameraIsPutBackWhenARunStartsAndRecentredAtHome) {
    StartRun();
    MouseDrag({500, 400}, {800, 400});
    // Moves the camera off its start on all three axes, to tell the resets apart: the end of a run
    // leaves it alone, home sets x to 0 and keeps y and z, and a new run restores the whole
    // position.
    camera->transform().SetPosition({1.5f, 7.0f, 30.0f});
    gm->SetcurrentGameState(GameState::GameEnd);
    EXPECT_FLOAT_EQ(CameraPos().x, 1.5f);
    gm->SetcurrentGameState(GameState::Main);
    EXPECT_EQ(CameraPos(), glm::vec3(0.0f, 7.0f, 30.0f));
    gm->SetcurrentGameState(GameState::InGame);
    EXPECT_EQ(CameraPos(), kCameraStart);
}

}  // namespace
