#include <gtest/gtest.h>

#include <climits>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/autoplay/AutoPlayer.h"
#include "content/Scenes.h"
#include "content/core/GameCore.h"
#include "content/lane/Lane.h"
#include "content/lane/PlayerObject.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Application.h"
#include "engine/resources/Resources.h"
#include "engine/save/SaveStore.h"
#include "game/gate/Gate.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/stage/StageDataManager.h"
#include "sdk/ad/SimulatedAdNetwork.h"
#include "shell/ad/ADMob.h"
#include "tests/EngineTest.h"

using engine::GameObject;

namespace {

class AutoPlayTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetQuiet(true);
        engine::Application::SetReachabilityOverride(true);
        shell::ADMob::UseService(std::make_shared<sdk::SimulatedAdNetwork>());
    }
    void TearDown() override {
        EngineTest::TearDown();
        shell::ADMob::UseService(nullptr);
        for (const auto& d : dirs_) std::filesystem::remove_all(d);
    }

    void FreshSave() {
        engine::World::Get().Reset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dirs_.push_back(std::filesystem::temp_directory_path() /
                        ("beamrun_autoplay_" + std::to_string(::getpid()) + "_" + info->name() +
                         "_" + std::to_string(dirs_.size())));
        engine::SaveStore::SetDefaultDirectory(dirs_.back());
    }

    struct Outcome {
        app::AutoPlayer::Summary summary;
        bool finished = false;
        int wins = 0;    // as the game saw them: the state change to GameEnd after a clear
        int losses = 0;  // and after a fatal contact
        std::vector<float> playerX;  // sampled once a second during runs
    };

    // The whole game scene, driven by the bot the way the headless runner does.
    Outcome Play(int runs, std::uint32_t seed, long maxFrames) {
        FreshSave();
        // Seeded before the scene loads, so random draws made while loading follow the seed too.
        engine::Random::InitState(seed);
        content::RegisterScenes();
        engine::SceneManager::LoadScene(content::kGameSceneIndex);
        Outcome out;
        // Counts results from the game's own events, independently of the bot, so the two tallies
        // can be compared.
        const auto token = GameManager::onGameStateChanged.Subscribe([&out](GameState s) {
            if (s != GameState::GameEnd) return;
            const GameManager* gm = GameObject::FindObjectOfType<GameManager>();
            // The conditional picks which counter to increment, since both are of the same type
            // and yield a reference.
            ++(gm->IsGameOver() ? out.losses : out.wins);
        });
        app::AutoPlayer bot(runs);
        // The frame limit stops a bot that does not finish; callers then see finished as false
        // instead of a hanging test.
        for (long frame = 1; frame <= maxFrames && !bot.Finished(); ++frame) {
            bot.BeforeFrame(frame);
            engine::World::Get().Tick(engine::kHeadlessStep);
            const GameManager* gm = GameObject::FindObjectOfType<GameManager>();
            // Samples on frames 60, 120 and so on, skipping menus and end screens where the player
            // is not being steered.
            if (frame % 60 == 0 && gm && gm->currentGameState() == GameState::InGame)
                out.playerX.push_back(GameObject::FindWithTag("Player")->transform().position().x);
        }
        // The handler refers to the local result, so it must be removed before this function
        // returns.
        GameManager::onGameStateChanged.Unsubscribe(token);
        out.summary = bot.summary();
        out.finished = bot.Finished();
        return out;
    }

  private:
    std::vector<std::filesystem::path> dirs_;
};

// 60 frames times 60 seconds times 10 minutes, or 36000 frames.
constexpr long kTenMinutes = 60L * 60 * 10;

TEST_F(AutoPlayTest, PlaysTheRequestedLoopsAndCountsThemAsTheGameDoes) {
    const Outcome o = Play(3, 7, kTenMinutes);
    ASSERT_TRUE(o.finished);
    EXPECT_EQ(o.summary.runs, 3);
    EXPECT_EQ(o.summary.wins, o.wins);
    EXPECT_EQ(o.summary.losses, o.losses);
    // Ties the game's own count to the number of runs asked for, so a run that ended twice or not
    // at all would show.
    EXPECT_EQ(o.wins + o.losses, 3);
    EXPECT_EQ(o.summary.stuck, 0);
    // The gentle first stage is won by a bot that steers.
    EXPECT_GE(o.summary.wins, 1);
    const GameManager* gm = GameObject::FindObjectOfType<GameManager>();
    // The bot leaves the game on the main screen after the last run, not on the result screen.
    EXPECT_EQ(gm->currentGameState(), GameState::Main);
}

TEST_F(AutoPlayTest, SameSeedPlaysTheSameGame) {
    // Each call resets the world and uses a new save folder, so the second game cannot inherit
    // progress from the first.
    const Outcome a = Play(2, 11, kTenMinutes);
    const Outcome b = Play(2, 11, kTenMinutes);
    ASSERT_TRUE(a.finished);
    EXPECT_EQ(a.summary.wins, b.summary.wins);
    EXPECT_EQ(a.summary.losses, b.summary.losses);
    // Compared exactly, without a tolerance: with the same seed and fixed steps even the smallest
    // drift counts as a difference.
    EXPECT_EQ(a.playerX, b.playerX);
    // It does steer: the player leaves the centre at some point.
    bool moved = false;
    for (float x : a.playerX) moved = moved || x != 0.0f;
    EXPECT_TRUE(moved);
}

// A run that cannot end (no player, no lane: nothing ever finishes it) is
// ended by the guard as a lost, stuck run, and the bot goes on to the next.
TEST_F(AutoPlayTest, ARunThatNeverEndsIsCountedStuckAndTheNextOneStarts) {
    FreshSave();
    // Builds the managers without a lane or player, which is what keeps a run from ending by
    // itself.
    content::BuildGameCore();
    engine::LogCapture log;
    const float limit = 2.0f;
    app::AutoPlayer bot(2, limit);
    std::vector<GameState> seen;
    const auto token =
        GameManager::onGameStateChanged.Subscribe([&](GameState s) { seen.push_back(s); });
    long frame = 0;
    // A minute of frames is only a backstop; the tighter bound is checked after the loop.
    while (!bot.Finished() && frame < 60L * 60) {
        bot.BeforeFrame(++frame);
        engine::World::Get().Tick(engine::kHeadlessStep);
    }
    GameManager::onGameStateChanged.Unsubscribe(token);
    ASSERT_TRUE(bot.Finished());
    // Two runs of 2 seconds with half a second to spare each: fewer than 300 frames in total.
    EXPECT_LT(frame, long(2 * (limit + 0.5f) * 60));
    const app::AutoPlayer::Summary s = bot.summary();
    EXPECT_EQ(s.runs, 2);
    EXPECT_EQ(s.stuck, 2);
    EXPECT_EQ(s.losses, 2);
    EXPECT_EQ(s.wins, 0);
    // One error for each of the two runs, so the guard reports a stuck run once and not on every
    // frame.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "stuck in InGame after 2 s of game time"), 2);
    // Each stuck run was started and then sent home.
    EXPECT_EQ(seen, (std::vector<GameState>{GameState::InGame, GameState::Main, GameState::InGame,
                                            GameState::Main}));
}

// While something is in front of the game (here the review sheet's pause) the
// bot waits like a player would, and that wait is not held against the run.
TEST_F(AutoPlayTest, WaitingBehindSomethingInFrontIsNotCountedAsStuck) {
    FreshSave();
    content::BuildGameCore();
    engine::LogCapture log;
    app::AutoPlayer bot(1, 2.0f);
    long frame = 0;
    // Advances by a number of frames but stops early when the bot is done. The frame counter
    // carries on between calls, so the bot sees one unbroken sequence.
    auto run = [&](long frames) {
        for (long end = frame + frames; frame < end && !bot.Finished();) {
            bot.BeforeFrame(++frame);
            engine::World::Get().Tick(engine::kHeadlessStep);
        }
    };
    engine::World::Get().SetPaused(true);
    // Four seconds, twice the guard's limit, so a guard that counted paused time would have
    // reported by now.
    run(60L * 4);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "stuck in"), 0);
    const GameManager* gm = GameObject::FindObjectOfType<GameManager>();
    EXPECT_EQ(gm->currentGameState(), GameState::Main) << "nothing was pressed meanwhile";
    engine::World::Get().SetPaused(false);
    // Six seconds leave the bot time to start a run and exceed the 2-second limit.
    run(60L * 6);
    ASSERT_TRUE(bot.Finished());
    EXPECT_EQ(bot.summary().stuck, 1) << "the guard runs again once the game is back";
}

// The window comes back on every frame of the payout that it can: each return
// asks for the app-open ad before the bot's turn, as a focus-flipping player
// does. The bot waits for the ad instead of pressing Claim under it, so no
// rewarded show fails behind it and the run ends with its payout.
TEST_F(AutoPlayTest, ClaimWaitsForTheAppOpenAdAReturnBrings) {
    FreshSave();
    engine::Random::InitState(7);
    content::RegisterScenes();
    engine::SceneManager::LoadScene(content::kGameSceneIndex);
    engine::LogCapture log;
    app::AutoPlayer bot(2);
    int returnsWithAnAd = 0;
    for (long frame = 1; frame <= kTenMinutes && !bot.Finished(); ++frame) {
        const GameManager* gm = GameObject::FindObjectOfType<GameManager>();
        shell::ADMob* ads = shell::ADMob::Instance();
        if (gm && ads && gm->currentGameState() == GameState::GameEnd && ads->CanShowAppOpenAd() &&
            !ads->isADShowing && !engine::World::Get().paused()) {
            engine::World::Get().SetPaused(true);
            engine::World::Get().SetPaused(false);
            returnsWithAnAd += ads->isADShowing ? 1 : 0;
        }
        bot.BeforeFrame(frame);
        engine::World::Get().Tick(engine::kHeadlessStep);
    }
    ASSERT_TRUE(bot.Finished());
    EXPECT_GE(returnsWithAnAd, 2) << "each payout met an app-open ad";
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Another ad is already showing"), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No reward arrived"), 0);
    EXPECT_EQ(bot.summary().stuck, 0);
}

// A save that can pay for every upgrade there is (an edited one) does not keep
// the bot at the shop: it buys a bounded few per visit and plays on.
TEST_F(AutoPlayTest, ARichSaveBuysAFewUpgradesAndPlaysOn) {
    FreshSave();
    engine::Random::InitState(7);
    content::RegisterScenes();
    engine::SceneManager::LoadScene(content::kGameSceneIndex);
    engine::RunFrames(1);
    ASSERT_NE(DataManager::Instance(), nullptr);
    DataManager::Instance()->SetGold(INT_MAX);
    int bought = 0;
    const auto token = DataManager::onStartLevelChanged.Subscribe([&](int) { ++bought; });
    const auto token2 = DataManager::onUpgradeIncomeLevelChanged.Subscribe([&](int) { ++bought; });
    app::AutoPlayer bot(1, 60.0f);
    for (long frame = 1; frame <= kTenMinutes && !bot.Finished(); ++frame) {
        bot.BeforeFrame(frame);
        engine::World::Get().Tick(engine::kHeadlessStep);
    }
    DataManager::onStartLevelChanged.Unsubscribe(token);
    DataManager::onUpgradeIncomeLevelChanged.Unsubscribe(token2);
    ASSERT_TRUE(bot.Finished());
    EXPECT_EQ(bot.summary().stuck, 0);
    EXPECT_GE(bought, 2);
    EXPECT_LE(bought, 10);
}

// The bot alone on a lane with a few objects placed by hand.
class AutoSteerTest : public AutoPlayTest {
  protected:
    // Builds the lane and player, then empties the stage. The tests with case tables call this
    // again for each case, which works because FreshSave resets the world and the bot and frame
    // counter are cleared below.
    void SetUp() override {
        AutoPlayTest::SetUp();
        FreshSave();
        content::RegisterLaneTemplates();
        content::BuildGameCore();
        content::BuildLane();
        content::BuildPlayer();
        // Frames run before the stage objects are cleared, so what the start of the scene places
        // is removed too, and one more runs before the test adds its own.
        engine::RunFrames(2);
        StageDataManager::Instance()->ClearStageObjects();
        engine::RunFrames(1);
        gm = GameObject::FindObjectOfType<GameManager>();
        player = GameObject::FindWithTag("Player");
        ASSERT_TRUE(gm && player);
        // Back to the origin, because the frames above may have moved the player and the tests
        // place objects by absolute z.
        player->transform().SetPosition({0, 0, 0});
        bot_.reset();
        frame_ = 0;
    }
    GameObject* Place(const char* path, float x, float z) {
        // glm takes w first, so this quaternion is the identity: no rotation.
        GameObject* o = engine::Instantiate(engine::Resources::LoadTemplate(path), {x, 0, z},
                                            glm::quat(1, 0, 0, 0));
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    void PlaceGate(float x, float z, GateOperator op, int value) {
        Gate* g = Place(content::kGateTemplate, x, z)->GetComponent<Gate>();
        g->Operator = op;
        g->Value = value;
        // The label does not follow the fields by itself here, so it is refreshed after both are
        // set.
        g->UpdateGateText();
    }
    // Runs (on from where the last call stopped) with the bot for `frames`
    // and returns the player's x.
    float Drive(int frames) {
        // Created on the first call and kept, so a second Drive continues the same run with the
        // bot's memory intact.
        if (!bot_) bot_ = std::make_unique<app::AutoPlayer>(1);
        // Set directly, so the drive begins in play without the bot having to get through the main
        // screen.
        gm->SetcurrentGameState(GameState::InGame);
        for (int f = 0; f < frames; ++f) {
            bot_->BeforeFrame(++frame_);
            engine::World::Get().Tick(engine::kHeadlessStep);
        }
        return player->transform().position().x;
    }

    GameManager* gm = nullptr;
    GameObject* player = nullptr;

  private:
    std::unique_ptr<app::AutoPlayer> bot_;
    long frame_ = 0;
};

TEST_F(AutoSteerTest, DodgesAnObstacleDeadAhead) {
    Place(content::kObstacleTemplate, 0.0f, 9.0f);
    // The absolute value accepts a dodge to either side; after 90 frames, 1.5 seconds, the player
    // must be more than 1.2 units off centre.
    EXPECT_GT(std::abs(Drive(90)), 1.2f);
    EXPECT_EQ(gm->currentGameState(), GameState::InGame);
    EXPECT_TRUE(engine::Input::GetMouseButton(0));  // steering by a held drag
}

TEST_F(AutoSteerTest, GetsPastSweepingObstacles) {
    struct Case {
        const char* name;
        float x;
        bool carriesGate;  // the stage loader gives a swept obstacle a gate
    };
    const Case cases[] = {{"centre", 0.0f, false},
                          {"centre, with a gate", 0.0f, true},
                          {"left", -1.5f, true},
                          {"right", 1.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the world for each case, so obstacles of the previous one do not stay on the
        // lane.
        SetUp();
        // Two in a row, so the bot also has to recover from the first dodge; the z check below,
        // past 26, proves both were passed.
        for (float z : {12.0f, 24.0f}) {
            GameObject* mover = Place(content::kMovingObstacleTemplate, c.x, z);
            // The gate goes on the mover's first child, not on the mover itself.
            if (c.carriesGate) mover->transform().GetChild(0)->gameObject().AddComponent<Gate>();
        }
        Drive(60 * 7);
        EXPECT_EQ(gm->currentGameState(), GameState::InGame);
        EXPECT_GT(player->transform().position().z, 26.0f);
    }
}

TEST_F(AutoSteerTest, PicksTheBetterOfTwoGates) {
    struct Case {
        const char* name;
        GateOperator left, right;
        int leftValue, rightValue;
        bool expectRight;
    };
    const Case cases[] = {
        {"add beats subtract", GateOperator::Subtract, GateOperator::Add, 3, 3, true},
        {"multiply beats add", GateOperator::Multiply, GateOperator::Add, 3, 1, false},
        {"add beats divide", GateOperator::Add, GateOperator::Divide, 2, 2, false},
        // 1 + INT_MAX holds at the highest level instead of wrapping to the lowest.
        {"a gate that reaches the int limit is taken", GateOperator::Add, GateOperator::Add,
         INT_MAX, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        PlaceGate(-2.5f, 12.0f, c.left, c.leftValue);
        PlaceGate(2.5f, 12.0f, c.right, c.rightValue);
        const int level0 = gm->CurrentGameLevel();
        const float x = Drive(60);
        EXPECT_EQ(x > 0.5f, c.expectRight);
        EXPECT_EQ(x < -0.5f, !c.expectRight);
        Drive(120);  // through the gate
        const int best = std::max(Gate::Apply(c.left, c.leftValue, level0),
                                  Gate::Apply(c.right, c.rightValue, level0));
        EXPECT_EQ(gm->CurrentGameLevel(), best);
    }
}

}  // namespace
