/*
 * Stands the player still, puts one tagged object on top of it, runs a few frames and reads what
 * the contact did to the run, the gold, the level and the object. In the tables each row builds a
 * new world, and Prepare then brings the flow to the wanted state before the object is added. A
 * subscription to the state event, renewed by Prepare and removed in TearDown, notes whether the
 * loss flag was already set when the state changed.
 */
#include "tests/game/player_fixture.h"

#include <optional>

using engine::HapticPattern;
using engine::RunFrames;

namespace {

// Won and Lost both end in GameEnd; they differ only in the GameOver() call that comes first for a
// loss.
enum class Before { Home, Running, Won, Lost };

class PlayerHitTest : public PlayerWorld {
  protected:
    void Prepare(Before setup) {
        // The objects are placed at z 0, so the player must not run away from them.
        move->moveSpeed = 0.0f;
        // The player's components do their first-frame set-up here, before the run starts;
        // Player_Hit finds the flow controller in this frame.
        RunFrames(1);
        if (setup != Before::Home) gm->SetcurrentGameState(GameState::InGame);
        if (setup == Before::Won) gm->SetcurrentGameState(GameState::GameEnd);
        if (setup == Before::Lost) {
            gm->GameOver();
            gm->SetcurrentGameState(GameState::GameEnd);
        }
        GameManager::onGameStateChanged.Unsubscribe(token_);
        // Cleared and subscribed only after the state changes above, so a value here can come only
        // from the contact under test.
        seenGameOver.reset();
        token_ = GameManager::onGameStateChanged.Subscribe(
            [this](GameState) { seenGameOver = gm->IsGameOver(); });
    }
    void TearDown() override {
        // The handler uses this fixture and `gm`, so it goes before the base class tears the world
        // down.
        GameManager::onGameStateChanged.Unsubscribe(token_);
        PlayerWorld::TearDown();
    }

    std::optional<bool> seenGameOver;

  private:
    engine::Event<GameState>::Token token_ = 0;
};

// Once the run has ended, nothing is picked up and a win or loss is not overturned. At home money
// still pays, but an item vanishes without raising the level. For a loss the event must already
// see IsGameOver() as true, so the flag has to be set before the state changes.
TEST_F(PlayerHitTest, ContactsByTagAndState) {
    struct Case {
        const char* name;
        const char* tag;
        Before setup;
        GameState state;
        bool gameOver;
        std::optional<bool> seenGameOver;  // IsGameOver while the state event ran
        int gold;
        int level;
        bool vanished;
    };
    using S = GameState;
    const std::optional<bool> none;
    const Case cases[] = {
        {"finish line wins", "FinishLine", Before::Running, S::GameEnd, false, false, 0, 0, false},
        {"finish line after a loss", "FinishLine", Before::Lost, S::GameEnd, true, none, 0, 0,
         false},
        {"finish line after a win", "FinishLine", Before::Won, S::GameEnd, false, none, 0, 0,
         false},
        {"live target loses", "Woman", Before::Running, S::GameEnd, true, true, 0, 0, false},
        {"obstacle loses", "Obstacle", Before::Running, S::GameEnd, true, true, 0, 0, false},
        {"obstacle after the end", "Obstacle", Before::Won, S::GameEnd, false, none, 0, 0, false},
        {"money", "Money", Before::Running, S::InGame, false, none, 10, 0, true},
        {"money at home", "Money", Before::Home, S::Main, false, none, 10, 0, true},
        {"money after the finish", "Money", Before::Won, S::GameEnd, false, none, 0, 0, false},
        {"item", "Item", Before::Running, S::InGame, false, none, 0, 1, true},
        {"item at home", "Item", Before::Home, S::Main, false, none, 0, 0, true},
        {"item after a loss", "Item", Before::Lost, S::GameEnd, true, none, 0, 0, false},
        {"gate is not ours", "Gate", Before::Running, S::InGame, false, none, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        Prepare(c.setup);
        const int gold0 = store->Gold();
        const int level0 = gm->CurrentGameLevel();
        // A Ref turns empty once its object is destroyed, so it can be tested after the frames,
        // where a raw pointer would dangle.
        engine::Ref<engine::GameObject> other = AddLaneObject(c.tag, 0.0f);
        if (std::string(c.tag) == "Woman") {
            engine::BuildScope scope;
            other->AddComponent<Woman>();
        }
        RunFrames(4);
        EXPECT_EQ(gm->currentGameState(), c.state);
        EXPECT_EQ(gm->IsGameOver(), c.gameOver);
        EXPECT_EQ(seenGameOver, c.seenGameOver);
        EXPECT_EQ(store->Gold() - gold0, c.gold);
        EXPECT_EQ(gm->CurrentGameLevel() - level0, c.level);
        EXPECT_EQ(!other, c.vanished);
        // Exactly one pulse for each pickup and none for other contacts, the losing ones included.
        EXPECT_EQ(engine::Haptics::PlayedCount(HapticPattern::MediumImpact), c.vanished ? 1 : 0);
    }
}

TEST_F(PlayerHitTest, DrainedTargetOnItsWayIsHarmless) {
    Prepare(Before::Running);
    engine::GameObject* o = AddLaneObject("Woman", 0.0f);
    Woman* w = nullptr;
    {
        engine::BuildScope scope;
        w = o->AddComponent<Woman>();
    }
    // Drained before any frame runs, so the first contact already finds it at 0. The same contact
    // with a live target ends the run in the table above.
    w->SetCurrentHp(0);
    RunFrames(4);
    EXPECT_EQ(gm->currentGameState(), GameState::InGame);
    EXPECT_FALSE(gm->IsGameOver());
}

// A coin is worth ten times the income, held at the largest int (as the
// gold it adds to is) when a huge level makes it worth more.
TEST_F(PlayerHitTest, MoneyPaysTenTimesIncome) {
    constexpr int kMax = 2147483647;
    struct Case {
        int incomeLevel;
        int goldBefore;
        int goldAfter;
    };
    // The rows fit 10 plus the level, except that level 1 pays a plain 10: level 2 gives 12 and
    // level 10 gives 20. Both limits are covered: a coin too large for an int, and a small coin on
    // gold that is 3 short of the largest.
    const Case cases[] = {
        {1, 0, 10},      {2, 0, 12},         {3, 0, 13},          {10, 0, 20},
        {kMax, 0, kMax}, {kMax, kMax, kMax}, {kMax - 1, 5, kMax}, {1, kMax - 3, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.incomeLevel) + " from " + std::to_string(c.goldBefore));
        Build();
        store->SetUpgradeIncomeLevel(c.incomeLevel);
        store->SetGold(c.goldBefore);
        Prepare(Before::Running);
        AddLaneObject("Money", 0.0f);
        RunFrames(4);
        EXPECT_EQ(store->Gold(), c.goldAfter);
    }
}

TEST_F(PlayerHitTest, StartSwitchesHapticsOnAtTheOutputLevel) {
    // Switched off first, so that finding it on afterwards must be the work of the first frame.
    // The output level is likewise set before that frame, where it is read.
    engine::Haptics::SetEnabled(false);
    hit->hapticOutputLevel = 0.25f;
    RunFrames(1);
    EXPECT_TRUE(engine::Haptics::initialized());
    EXPECT_TRUE(engine::Haptics::enabled());
    EXPECT_FLOAT_EQ(engine::Haptics::outputLevel(), 0.25f);
    // The fixture never sets these two, so the component has found them itself, the disabled flow
    // controller included.
    EXPECT_EQ(hit->playerMove.get(), move);
    EXPECT_EQ(hit->gameManager.get(), gm);
}

}  // namespace
