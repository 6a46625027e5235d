/*
 * Drives the flow controller through its states and levels with a real save store, stack counter
 * and sprite renderer around it. The fixture builds that scene and runs one frame, so that
 * start-up has happened before a test acts. Tests then change state or level and compare raised
 * events, captured log lines and the model's sprite and scale. The events are static, so listeners
 * have to be removed before the objects they write to go away.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/Frames.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/manager/GameManager.h"
#include "game/manager/StackManager.h"
#include "game/manager/UI_Manager.h"

using engine::LogLevel;

namespace {

// The first argument is null, so these sprites can be told apart only by pointer or by name.
// Renderer checks compare pointers, the table test compares names.
engine::SpritePtr NamedSprite(const std::string& name) {
    return std::make_shared<engine::Sprite>(nullptr, 100.0f, name);
}

// Records the flow controller's events as lines, in raise order.
class FlowTrace {
  public:
    // Events raised before construction are not recorded. Most tests create the trace after Build
    // and so leave the start-up events out.
    explicit FlowTrace(GameManager* game) : game_(game) {
        stateToken_ = GameManager::onGameStateChanged.Subscribe([this](GameState s) {
            // The flag is read while the event is being raised, so " over" shows what a listener
            // sees at that moment, not the flag's value after the setter returns.
            lines.push_back(std::string("state ") + GameStateName(s) +
                            (game_->IsGameOver() ? " over" : ""));
        });
        levelToken_ = GameManager::onCurrentGameLevelChanged.Subscribe(
            [this](int level) { lines.push_back("level " + std::to_string(level)); });
    }
    // The handlers hold this object's address, and the static events outlive it. Without this, a
    // later raise would write into a destroyed trace.
    ~FlowTrace() {
        GameManager::onGameStateChanged.Unsubscribe(stateToken_);
        GameManager::onCurrentGameLevelChanged.Unsubscribe(levelToken_);
    }
    std::vector<std::string> lines;

  private:
    // Borrowed: the handler reads it on each state change, so the controller must live as long as
    // events can be raised.
    GameManager* game_;
    engine::Event<GameState>::Token stateToken_ = 0;
    engine::Event<int>::Token levelToken_ = 0;
};

// The game core on its own: the store, a player with its "Model", the stack
// counter with a holder, and the flow controller, after its first frame.
class GameManagerTest : public CoreWorld {
  protected:
    // Stage and level go into the store before the controller exists, so its first frame starts
    // from them.
    void Build(int stage = 1, int startLevel = 1) {
        store = MakeStore();
        store->SetCurrentStage(stage);
        store->SetStartLevel(startLevel);

        player = engine::GameObject::Create("Player");
        player->SetTag("Player");
        model = engine::GameObject::Create("Model", &player->transform());
        // A scale other than 1 shows whether a punch returns to the recorded scale or merely to
        // the default.
        model->transform().SetLocalScale({2, 2, 2});
        renderer = model->AddComponent<engine::SpriteRenderer>();
        // This sprite is in no table row, so finding A to D on the renderer later proves that the
        // controller replaced it.
        renderer->SetSprite(sceneSprite);

        stack = engine::GameObject::Create("StackManager")->AddComponent<StackManager>();
        stack->player_stack = engine::GameObject::Create("Holder", &player->transform());

        {
            // The scope covers both creating the controller and filling its table, so the rows are
            // in place before the first frame runs.
            engine::BuildScope scope;
            game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
            game->levelImageSettings = {{1, a}, {5, b}, {5, c}, {10, d}};
        }
        engine::RunFrames(1);
    }

    engine::SpritePtr sceneSprite = NamedSprite("scene");
    engine::SpritePtr a = NamedSprite("A"), b = NamedSprite("B"), c = NamedSprite("C"),
                      d = NamedSprite("D");
    // The world owns these objects. After a World reset they dangle until Build assigns them
    // again.
    DataManager* store = nullptr;
    engine::GameObject* player = nullptr;
    engine::GameObject* model = nullptr;
    engine::SpriteRenderer* renderer = nullptr;
    StackManager* stack = nullptr;
    GameManager* game = nullptr;
};

TEST(LevelImageTable, HighestQualifyingRowFirstAmongEquals) {
    const auto a = NamedSprite("A"), b = NamedSprite("B"), c = NamedSprite("C"),
               d = NamedSprite("D"), e = NamedSprite("E");
    // Level 9 qualifies for rows 1, 5 and 5. The highest threshold is 5 and B comes before C, so B
    // wins. Level 3 passes over the row without an image and falls back to A. Level 0 gets
    // nothing, although -1 is below it, so the negative row is not used.
    const std::vector<LevelImageData> rows = {{1, a},  {5, b},       {5, c},
                                              {10, d}, {3, nullptr}, {-1, e}};
    const struct {
        int level;
        const char* image;  // nullptr: no row
    } cases[] = {{4, "A"}, {5, "B"}, {9, "B"}, {30, "D"}, {3, "A"}, {0, nullptr}, {-5, nullptr}};
    for (const auto& c : cases) {
        const LevelImageData* row = GameManager::ChooseLevelImage(rows, c.level);
        if (!c.image) {
            EXPECT_EQ(row, nullptr) << c.level;
        } else {
            ASSERT_NE(row, nullptr) << c.level;
            EXPECT_EQ(row->image->name(), c.image) << c.level;
        }
    }
}

TEST_F(GameManagerTest, FirstFrameShowsTheSavedLevelAndLoadsTheSavedStage) {
    Build(/*stage=*/4, /*startLevel=*/6);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(game->CurrentGameLevel(), 6);
    EXPECT_EQ(game->currentGameState(), GameState::Main);
    EXPECT_TRUE(log->Contains("[GameManager] current stage : 4"));
    EXPECT_NE(engine::GameObject::Find("Stage_4"), nullptr);
    // Level 6 lies between rows 5 and 10, and b is the first of the two rows at 5.
    EXPECT_EQ(renderer->sprite(), b);
    EXPECT_EQ(game->playerModelObject.get(), model);
    EXPECT_FLOAT_EQ(game->originalScale.x, 2.0f);
}

TEST_F(GameManagerTest, StateAndLevelSettersActOnlyOnChangesAndOnlyInGame) {
    Build(1, 3);
    FlowTrace trace(game);
    game->SetcurrentGameState(GameState::Main);  // already Main
    game->SetCurrentGameLevel(9);                // not in a run
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(game->CurrentGameLevel(), 3);

    // Entering a run resets the level and raises it although it is unchanged.
    game->SetcurrentGameState(GameState::InGame);
    // Entering the run has already raised "level 3", so this equal value adds no second line.
    game->SetCurrentGameLevel(3);
    game->SetCurrentGameLevel(8);
    game->SetCurrentGameLevel(-2);  // no bounds of its own
    // A repeated InGame is no change: it neither raises an event nor resets the level, or another
    // "level 3" would follow "level -2".
    game->SetcurrentGameState(GameState::InGame);
    game->SetcurrentGameState(GameState::GameEnd);
    game->SetCurrentGameLevel(4);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"state InGame", "level 3", "level 8",
                                                     "level -2", "state GameEnd"}));
    EXPECT_EQ(game->CurrentGameLevel(), -2);
}

TEST_F(GameManagerTest, RunResetsCountsAndReturnToMainClearsAndReloads) {
    Build(2, 2);
    // No templates are registered here, so this collection raises only the count, from 0 to 1.
    stack->Instantiate_stack(0);  // left over from loading, say
    game->SetcurrentGameState(GameState::InGame);
    EXPECT_EQ(stack->StackCount(), 0);

    FlowTrace trace(game);
    // Clearing the log makes sure that the stage line expected below comes from the return to Main
    // and not from Build.
    log->Clear();
    // The failure is set before the state change, which is why the GameEnd line already carries "
    // over".
    game->GameOver();
    game->SetcurrentGameState(GameState::GameEnd);
    game->SetcurrentGameState(GameState::Main);
    // Listeners see the failed run before the reset.
    EXPECT_EQ(trace.lines,
              (std::vector<std::string>{"state GameEnd over", "state Main over", "level 2"}));
    EXPECT_FALSE(game->IsGameOver());
    EXPECT_TRUE(log->Contains("[StackManager] ClearAllStacks"));
    EXPECT_TRUE(log->Contains("[GameManager] current stage : 2"));
}

TEST_F(GameManagerTest, StartLevelChangesFollowOnlyOnTheHomeScreen) {
    Build(1, 1);
    FlowTrace trace(game);
    store->SetStartLevel(2);  // both of the store's events: two level events
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"level 2", "level 2"}));

    game->SetcurrentGameState(GameState::InGame);
    trace.lines.clear();
    // The store now holds 3, but a run keeps its own level until the controller returns to Main.
    store->SetStartLevel(3);
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(game->CurrentGameLevel(), 2);
}

TEST_F(GameManagerTest, LevelChangesSwapTheImageAndPunch) {
    Build(1, 1);
    ASSERT_EQ(renderer->sprite(), a);
    game->SetcurrentGameState(GameState::InGame);

    game->SetCurrentGameLevel(5);
    EXPECT_EQ(renderer->sprite(), b);
    EXPECT_EQ(game->currentAppliedSprite, b);
    // Three frames leave the punch under way: x is above its resting 2 while z stays untouched.
    engine::RunFrames(3);
    EXPECT_GT(model->transform().localScale().x, 2.0f);  // swelling
    EXPECT_FLOAT_EQ(model->transform().localScale().z, 2.0f);

    // Same image: the punch still replays from the recorded scale.
    engine::RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(model->transform().localScale().x, 2.0f);
    log->Clear();
    game->SetCurrentGameLevel(6);
    EXPECT_EQ(renderer->sprite(), b);
    EXPECT_TRUE(game->punchScaleTween.IsPlaying());
    EXPECT_TRUE(log->Contains("[GameManager] UpdatePlayerModelImage: punch at level 6"));
    engine::RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(model->transform().localScale().x, 2.0f);

    // No row: a warning, no punch, image kept.
    game->SetCurrentGameLevel(0);
    EXPECT_EQ(log->Count(LogLevel::Warning, "no image for level 0"), 1);
    EXPECT_EQ(renderer->sprite(), b);
    EXPECT_FALSE(game->punchScaleTween.IsPlaying());
}

TEST_F(GameManagerTest, ModelLookupFailuresAreWarnedAndSkipped) {
    const struct {
        const char* what;
        void (*breakIt)(engine::GameObject* player, engine::GameObject* model, GameManager* game);
        const char* warning;
    } cases[] = {
        {"no player",
         [](engine::GameObject* p, engine::GameObject*, GameManager*) { p->SetTag("Untagged"); },
         "no object tagged \"Player\""},
        {"no model",
         [](engine::GameObject*, engine::GameObject* m, GameManager*) { m->SetName("Body"); },
         "no \"Model\" child"},
        {"empty table",
         [](engine::GameObject*, engine::GameObject*, GameManager* g) {
             g->levelImageSettings.clear();
         },
         "levelImageSettings is empty"},
    };
    for (const auto& c : cases) {
        // Each case damages the scene, so the next one needs a fresh world.
        engine::World::Get().Reset();
        Build(1, 1);
        c.breakIt(player, model, game);
        // Dropping the cached renderer forces a new search for the player and its model when the
        // run starts. The local renderer pointer still reaches the component to check its sprite.
        game->playerModelSpriteRenderer.reset();
        log->Clear();
        game->SetcurrentGameState(GameState::InGame);
        EXPECT_EQ(log->Count(LogLevel::Warning, c.warning), 1) << c.what;
        EXPECT_EQ(renderer->sprite(), a) << c.what;
    }
}

TEST_F(GameManagerTest, CountsAreCommittedOnlyAfterAClearedRun) {
    Build(1, 1);
    game->SetcurrentGameState(GameState::InGame);
    stack->Instantiate_stack(3);
    stack->Instantiate_stack(3);

    // Both refused calls leave the store's slot 3 at 0 and log one warning each, hence the count
    // of 2.
    game->SaveStackCountsToDataManager();  // still InGame
    game->GameOver();
    game->SetcurrentGameState(GameState::GameEnd);
    game->SaveStackCountsToDataManager();  // failed run
    EXPECT_EQ(store->IngameGirlsGetCount()[3], 0);
    EXPECT_EQ(log->Count(LogLevel::Warning, "[GameManager] SaveStackCountsToDataManager"), 2);

    // The state is still GameEnd, and clearing now replaces the earlier failure. The two collected
    // figures of id 3 then reach slot 3.
    game->GameClear();
    game->SaveStackCountsToDataManager();
    EXPECT_EQ(store->IngameGirlsGetCount()[3], 2);
}

TEST_F(GameManagerTest, StageThreeOpensTheReviewPromptEveryTime) {
    engine::GameObject* prompt = nullptr;
    {
        engine::BuildScope scope;
        auto* ui = engine::GameObject::Create("UI_Manager")->AddComponent<UI_Manager>();
        ui->SetEnabled(false);  // only its review panel matters here
        prompt = engine::GameObject::Create("ReviewPanel");
        prompt->SetActive(false);
        ui->reviewPanel = prompt;
    }
    Build(3, 1);
    EXPECT_TRUE(prompt->activeSelf());

    // The panel is closed by hand, so finding it active again proves that it was reopened.
    prompt->SetActive(false);
    game->GameOver();
    game->SetcurrentGameState(GameState::GameEnd);
    game->SetcurrentGameState(GameState::Main);  // failed: the same stage again
    EXPECT_TRUE(prompt->activeSelf());

    prompt->SetActive(false);
    store->SetCurrentStage(4);
    // The controller is already in Main, so it has to leave and come back for stage 4 to be
    // loaded.
    game->SetcurrentGameState(GameState::InGame);
    game->SetcurrentGameState(GameState::GameEnd);
    game->SetcurrentGameState(GameState::Main);
    EXPECT_FALSE(prompt->activeSelf());
}

TEST_F(GameManagerTest, WithoutAStoreNothingIsResetOrLoaded) {
    {
        // Build is not used because it would create a store.
        engine::BuildScope scope;
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    }
    // Subscribed before the first frame, so a level raised during start-up would show up in the
    // list too.
    FlowTrace trace(game);
    engine::RunFrames(1);
    game->SetcurrentGameState(GameState::InGame);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"state InGame"});
    // The two warnings are the total for the first frame and the start of the run.
    EXPECT_EQ(log->Count(LogLevel::Warning, "DataManager.instance"), 2);
    EXPECT_EQ(engine::GameObject::Find("StageDataManager"), nullptr);
}

}  // namespace
