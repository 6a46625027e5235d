/*
 * Checks how far the player runs in each game state and how the camera follows. Distances are
 * measured over counted frames, 60 to the second, after a first frame in which the base speed is
 * taken. The player moves only in InGame, at the base speed or at 0.6 of it while the laser slows
 * it.
 */
#include "tests/game/player_fixture.h"

using engine::RunFrames;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class PlayerMoveTest : public PlayerWorld {};

TEST_F(PlayerMoveTest, DistanceCoveredInOneSecondByStateSlowDownAndTimeScale) {
    struct Case {
        const char* name;
        GameState state;
        bool slowDown;
        float timeScale;
        float expected;
    };
    const Case cases[] = {
        {"running", GameState::InGame, false, 1.0f, 5.0f},
        {"laser slow-down", GameState::InGame, true, 1.0f, 3.0f},
        {"frozen time", GameState::InGame, false, 0.0f, 0.0f},
        {"home screen", GameState::Main, false, 1.0f, 0.0f},
        {"run ended", GameState::GameEnd, false, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        // Lets the base speed be taken before the state, slow-down and time scale are set.
        RunFrames(1);
        if (c.state != GameState::Main) gm->SetcurrentGameState(GameState::InGame);
        if (c.state == GameState::GameEnd) gm->SetcurrentGameState(GameState::GameEnd);
        move->SetLaserSlowDown(c.slowDown);
        engine::Time::SetTimeScale(c.timeScale);
        const float z0 = PlayerZ();
        RunFrames(60);
        EXPECT_NEAR(PlayerZ() - z0, c.expected, 1e-3f);
    }
}

TEST_F(PlayerMoveTest, SpeedIsTakenOnceBeforeTheFirstFrame) {
    move->moveSpeed = 8.0f;  // before the first frame: becomes the base speed
    RunFrames(1);
    move->moveSpeed = 20.0f;  // a later stage load: ignored
    gm->SetcurrentGameState(GameState::InGame);
    const float z0 = PlayerZ();
    RunFrames(30);
    // Half a second at 8 gives 4; had the later 20 been used, it would be 10.
    EXPECT_NEAR(PlayerZ() - z0, 4.0f, 1e-3f);
    EXPECT_FLOAT_EQ(move->baseMoveSpeed, 8.0f);
    move->SetLaserSlowDown(true);
    EXPECT_FLOAT_EQ(move->currentMoveSpeed, 8.0f * 0.6f);
    move->SetLaserSlowDown(false);
    EXPECT_FLOAT_EQ(move->currentMoveSpeed, 8.0f);
}

TEST_F(PlayerMoveTest, CameraKeepsItsZOffsetInEveryStateAndKeepsItsXY) {
    RunFrames(1);
    // Moved far off after the first frame, to show that the z offset of -4.2 is not measured again
    // and that the camera is back in place within one frame, at 7.8. Its x and y stay as set here.
    camera->transform().SetPosition({1.5f, 6.0f, 100.0f});
    // A stage load puts the player back while the home screen shows.
    player->transform().SetPosition({0.0f, 0.0f, 12.0f});
    RunFrames(1);
    EXPECT_EQ(CameraPos(), glm::vec3(1.5f, 6.0f, 12.0f - 4.2f));

    gm->SetcurrentGameState(GameState::InGame);
    RunFrames(20);
    EXPECT_NEAR(CameraPos().z, PlayerZ() - 4.2f, 1e-4f);
    gm->SetcurrentGameState(GameState::GameEnd);
    // The follow goes on after the run has ended: -3 less 4.2 gives -7.2.
    player->transform().SetPosition({0.0f, 0.0f, -3.0f});
    RunFrames(1);
    EXPECT_NEAR(CameraPos().z, -7.2f, 1e-4f);
}

}  // namespace
