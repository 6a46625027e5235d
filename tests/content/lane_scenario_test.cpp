// Stage 1 played headless with scripted drags: a careful run that keeps to the
// left lane wins, a run straight down the middle hits the obstacle and loses.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "lane_fixture.h"

namespace {

using ScenarioStage1 = LaneScene;

// Drags the pointer sideways by `dx` screen pixels over a few frames.
void Drag(float dx) {
    const glm::vec2 from{540, 900};
    engine::Input::QueueMouseButton(0, true, from);
    engine::RunFrames(1);
    for (int i = 1; i <= 5; ++i) {
        engine::Input::QueueMouseMove(from + glm::vec2(dx * i / 5.0f, 0));
        engine::RunFrames(1);
    }
    engine::Input::QueueMouseButton(0, false, from + glm::vec2(dx, 0));
    engine::RunFrames(1);
}

// Runs until the run ends or `seconds` pass.
void PlayUntilEnd(GameManager* gm, float seconds) {
    for (int f = 0; f < int(seconds * 60) && gm->currentGameState() == GameState::InGame; ++f)
        engine::RunFrames(1);
}

TEST_F(ScenarioStage1, KeepingLeftCollectsEveryTargetAndWins) {
    BuildScene();
    DataManager* store = DataManager::instance.get();
    ASSERT_EQ(store->CurrentStage(), 1);
    const int gold = store->Gold();
    gm->SetcurrentGameState(GameState::InGame);
    // A third of the screen's width to the left: the left lane (-2.5).
    Drag(-1080.0f * 2.5f / 14.0f);
    EXPECT_NEAR(player->transform().position().x, -2.5f, 0.05f);

    PlayUntilEnd(gm, 60);
    ASSERT_EQ(gm->currentGameState(), GameState::GameEnd);
    EXPECT_FALSE(gm->IsGameOver());
    EXPECT_GT(player->transform().position().z, 110.0f);
    // Four collectable targets, both left-hand money stacks, the good gate and the item.
    EXPECT_EQ(stack->StackCount(), 4);
    EXPECT_EQ(store->Gold(), gold + 20);
    EXPECT_EQ(gm->CurrentGameLevel(), 8);
}

TEST_F(ScenarioStage1, RunningStraightHitsTheMiddleObstacleAndLoses) {
    BuildScene();
    gm->SetcurrentGameState(GameState::InGame);
    PlayUntilEnd(gm, 60);
    ASSERT_EQ(gm->currentGameState(), GameState::GameEnd);
    EXPECT_TRUE(gm->IsGameOver());
    const float z = player->transform().position().z;
    EXPECT_GT(z, 80.0f);
    EXPECT_LT(z, 90.0f);
    // The laser still drains what it can reach: the two targets ahead and the
    // weaker one of the first pair (both gates together leave level 4).
    EXPECT_EQ(stack->StackCount(), 3);
}

}  // namespace
