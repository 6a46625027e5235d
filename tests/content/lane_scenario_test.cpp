// Stages played headless with scripted drags: a careful run wins, a run
// straight down the middle loses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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
    DataManager* store = DataManager::Instance();
    ASSERT_EQ(store->CurrentStage(), 1);
    const int gold = store->Gold();
    gm->SetcurrentGameState(GameState::InGame);
    // Over to the left (-2.5): the money trail, the good gate, round the obstacle.
    Drag(-1080.0f * 2.5f / content::kDragUnitsPerScreenWidth);
    EXPECT_NEAR(player->transform().position().x, -2.5f, 0.05f);

    PlayUntilEnd(gm, 60);
    ASSERT_EQ(gm->currentGameState(), GameState::GameEnd);
    EXPECT_FALSE(gm->IsGameOver());
    EXPECT_GT(player->transform().position().z, 130.0f);
    // Four collectable targets, the three left-hand coins and the +2 gate;
    // the item and the right-hand coins are missed, the strong one left alone.
    EXPECT_EQ(stack->StackCount(), 4);
    EXPECT_EQ(store->Gold(), gold + 30);
    EXPECT_EQ(gm->CurrentGameLevel(), 7);
}

TEST_F(ScenarioStage1, RunningStraightHitsTheMiddleObstacleAndLoses) {
    BuildScene();
    gm->SetcurrentGameState(GameState::InGame);
    PlayUntilEnd(gm, 60);
    ASSERT_EQ(gm->currentGameState(), GameState::GameEnd);
    EXPECT_TRUE(gm->IsGameOver());
    const float z = player->transform().position().z;
    EXPECT_GT(z, 85.0f);
    EXPECT_LT(z, 89.0f);
    // The laser still drains what it can reach: the two weak targets ahead;
    // the level-4 one is drained above the level (3: no gate between the two
    // of the pair) and vanishes.
    EXPECT_EQ(stack->StackCount(), 2);
}

}  // namespace

using PlayedStages = LaneScene;

// Straight down the middle every stage is lost (each blocks the middle), and
// on the way no frame takes two gates at once.
TEST_F(PlayedStages, EveryStageIsLostStraightWithOneGateAtATime) {
    BuildScene();
    DataManager* store = DataManager::Instance();
    long frame = 0;
    std::vector<long> levelFrames;
    const auto token = GameManager::onCurrentGameLevelChanged.Subscribe(
        [&](int) { levelFrames.push_back(frame); });
    for (int n = 1; n <= 30; ++n) {
        SCOPED_TRACE("stage " + std::to_string(n));
        // Back home from the end screen: the stage is loaded afresh.
        store->SetCurrentStage(n);
        gm->SetcurrentGameState(GameState::GameEnd);
        gm->SetcurrentGameState(GameState::Main);
        engine::RunFrames(1);
        gm->SetcurrentGameState(GameState::InGame);
        levelFrames.clear();
        for (int f = 0; f < 120 * 60 && gm->currentGameState() == GameState::InGame; ++f) {
            ++frame;
            engine::RunFrames(1);
        }
        ASSERT_EQ(gm->currentGameState(), GameState::GameEnd);
        EXPECT_TRUE(gm->IsGameOver()) << "won at z " << player->transform().position().z;
        EXPECT_NEAR(player->transform().position().x, 0.0f, 1e-4f);
        // The run's start resets the level once; every later change has its own frame.
        for (std::size_t i = 1; i < levelFrames.size(); ++i)
            EXPECT_NE(levelFrames[i], levelFrames[i - 1]) << "two level changes in one frame";
    }
    GameManager::onCurrentGameLevelChanged.Unsubscribe(token);
}
