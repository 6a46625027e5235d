// Stages played headless with scripted drags: a careful run wins, a run
// straight down the middle loses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "game/gate/Gate.h"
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
    Drag(-1080.0f * 2.5f / content::kDragUnitsPerScreenWidth);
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

// A careful player for any stage: before each row it steers to the weaker
// target, the better gate, the free slot beside obstacles, the edge beside a
// moving obstacle, or the item.
class CarefulPilot {
  public:
    explicit CarefulPilot(const StageData& data) {
        for (const StageObjectData& o : data.objects) {
            if (rows_.empty() || rows_.back().z != o.position.z)
                rows_.push_back({o.position.z, {}});
            rows_.back().objects.push_back(&o);
        }
    }

    // Steers for the first row the player has not yet passed.
    void Steer(engine::GameObject* player, GameManager* gm) {
        const glm::vec3 p = player->transform().position();
        while (next_ < rows_.size() && rows_[next_].z < p.z - 1.0f) ++next_;
        if (next_ >= rows_.size() || next_ == steered_) return;
        steered_ = next_;
        const float x = Choose(rows_[next_], p.x, gm->CurrentGameLevel());
        if (std::abs(x - p.x) > 0.01f)
            Drag((x - p.x) * 1080.0f / content::kDragUnitsPerScreenWidth);
    }

  private:
    struct Row {
        float z;
        std::vector<const StageObjectData*> objects;
    };

    static float Choose(const Row& row, float x, int level) {
        const StageObjectData* weakest = nullptr;
        const StageObjectData* bestGate = nullptr;
        const StageObjectData* item = nullptr;
        std::vector<float> blocked;
        bool mover = false;
        for (const StageObjectData* o : row.objects) {
            if (o->objectType == "Woman" && (!weakest || o->girlLevel < weakest->girlLevel))
                weakest = o;
            if (o->objectType == "Gate" &&
                (!bestGate || Gate::Apply(o->gateOperator, o->gateValue, level) >
                                  Gate::Apply(bestGate->gateOperator, bestGate->gateValue, level)))
                bestGate = o;
            if (o->objectType == "Obstacle") blocked.push_back(o->position.x);
            if (o->objectType == "MovingGate" && !o->prefabPath.empty()) mover = true;
            if (o->objectType == "Item") item = o;
        }
        if (weakest) return weakest->position.x;
        if (bestGate) return bestGate->position.x < 0 ? -2.5f : 2.5f;
        if (mover) return x < 0 ? -3.5f : 3.5f;
        if (item) return item->position.x;
        if (!blocked.empty()) {
            float best = x;
            float bestDistance = 1e9f;
            for (float slot : {-2.5f, 0.0f, 2.5f}) {
                bool free = std::none_of(blocked.begin(), blocked.end(),
                                         [&](float b) { return std::abs(b - slot) < 0.1f; });
                if (free && std::abs(slot - x) < bestDistance) {
                    best = slot;
                    bestDistance = std::abs(slot - x);
                }
            }
            return best;
        }
        return x;
    }

    std::vector<Row> rows_;
    std::size_t next_ = 0;
    std::size_t steered_ = static_cast<std::size_t>(-1);
};

using PlayedStages = LaneScene;

TEST_F(PlayedStages, EveryStageIsWonCarefullyAndLostStraight) {
    BuildScene();
    DataManager* store = DataManager::instance.get();
    StageDataManager* loader = StageDataManager::Instance();
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE("stage " + std::to_string(n));
        auto data = loader->LoadStageData(n);
        ASSERT_NE(data, nullptr);
        for (bool careful : {true, false}) {
            // Back home from the end screen: the stage is loaded afresh.
            store->SetCurrentStage(n);
            gm->SetcurrentGameState(GameState::GameEnd);
            gm->SetcurrentGameState(GameState::Main);
            engine::RunFrames(1);
            gm->SetcurrentGameState(GameState::InGame);
            CarefulPilot pilot(*data);
            for (int f = 0; f < 120 * 60 && gm->currentGameState() == GameState::InGame; ++f) {
                if (careful) pilot.Steer(player, gm);
                engine::RunFrames(1);
            }
            ASSERT_EQ(gm->currentGameState(), GameState::GameEnd) << careful;
            EXPECT_EQ(gm->IsGameOver(), !careful)
                << "careful " << careful << " at z " << player->transform().position().z;
        }
    }
}
