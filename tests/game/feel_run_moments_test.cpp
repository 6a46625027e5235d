// The moments around a run: stars by their rule with the best of each stage
// kept, the end-of-run beat's length (and reduced motion's shorter one), and
// the steer hint that stops once the player has steered in a few runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "game/feel/CrewView.h"
#include "game/feel/MotionSettings.h"
#include "game/feel/RunEndBeat.h"
#include "game/feel/RunSignals.h"
#include "game/feel/RunStars.h"
#include "game/feel/StageTutorial.h"
#include "game/gate/Gate.h"
#include "game/manager/GameManager.h"

namespace {

using engine::GameObject;

// Both components sit on objects in the shared world and are held by raw pointer, so a test that
// called Restart() would have to fetch them again.
class RunMomentsTest : public CoreWorld {
  protected:
    void SetUp() override {
        // Has to come first: it resets the engine and opens the scratch save, which the progress
        // store loads from as soon as it is made.
        CoreWorld::SetUp();
        store = MakeStore();
        // Stays open until SetUp returns, so the controller wakes only after `game` is set.
        engine::BuildScope scope;
        game = GameObject::Create("GameManager")->AddComponent<GameManager>();
    }
    DataManager* store = nullptr;
    GameManager* game = nullptr;
};

// The rows fit one star for clearing, one for taking no bad gate and one for draining at least
// three quarters of the targets. With 8 targets, 6 drained is exactly 0.75 and earns the third
// star, while 5 is 0.625 and does not. A loss gives 0 whatever the rest says. The rule is pure
// arithmetic, so no world is built for it.
TEST(RunStarsRule, StarsFollowTheirRule) {
    const struct {
        const char* what;
        bool cleared;
        int badGates, drained, targets, stars;
    } cases[] = {
        {"lost, however well it went", false, 0, 10, 10, 0},
        {"cleared, clean, everyone drained", true, 0, 8, 8, 3},
        {"cleared clean, three in four drained", true, 0, 6, 8, 3},
        {"cleared clean, just under three in four", true, 0, 5, 8, 2},
        {"cleared after a bad gate, everyone drained", true, 1, 8, 8, 2},
        {"cleared after two bad gates, few drained", true, 2, 1, 8, 1},
        {"a lane without targets misses none", true, 0, 0, 0, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunStars::Stars(c.cleared, c.badGates, c.drained, c.targets), c.stars) << c.what;
}

TEST_F(RunMomentsTest, TheBestOfEachStageIsKeptAndNeverLowered) {
    EXPECT_EQ(RunStars::BestOf(3), 0) << "nothing before the first finish";
    // RecordBest returns the best after recording, not the value passed in, which is why the worse
    // run on the next line still gives 2.
    EXPECT_EQ(RunStars::RecordBest(3, 2), 2);
    EXPECT_EQ(RunStars::RecordBest(3, 1), 2) << "a worse run keeps the best";
    EXPECT_EQ(RunStars::RecordBest(1, 3), 3);
    EXPECT_EQ(RunStars::BestOf(3), 2);
    EXPECT_EQ(RunStars::BestOf(2), 0) << "stages apart";
    // Stage n sits at index n - 1, and a stage without a finish is filled with 0. Recording stage
    // 3 and then stage 1 therefore leaves 3, 0, 2.
    const auto list = Save().GetIntList(RunStars::kSaveKey);
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, (std::vector<std::int32_t>{3, 0, 2}));
    EXPECT_EQ(store->CurrentStage(), 1) << "beside the progress, never in it";
}

// Plays two runs through the real state changes and collects each announced pair of stars and
// best. The first loses one star to its bad gate; the second takes no gate, so its 3 also shows
// that the bad-gate count does not carry over between runs.
TEST_F(RunMomentsTest, AFinishedRunAnnouncesItsStarsAndTheStagesBest) {
    GameObject::Create("Stars")->AddComponent<RunStars>();
    std::vector<std::pair<int, int>> heard;
    const auto token = RunSignals::onStars.Subscribe(
        [&](int value, int best) { heard.emplace_back(value, best); });
    auto* gate = GameObject::Create("Gate")->AddComponent<Gate>();

    game->SetcurrentGameState(GameState::InGame);
    // Raised by hand, so no player or trigger is needed to take a gate.
    Gate::onGateTaken.Invoke(*gate, 5, 3);  // a bad gate
    game->GameClear();
    game->SetcurrentGameState(GameState::GameEnd);
    game->SetcurrentGameState(GameState::Main);
    game->SetcurrentGameState(GameState::InGame);
    game->GameClear();
    game->SetcurrentGameState(GameState::GameEnd);
    // The handler writes to `heard` by reference, so it has to be gone before that vector is.
    RunSignals::onStars.Unsubscribe(token);
    // No targets on this lane: the third star is free.
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{2, 2}, {3, 3}}));
}

// Each row looks 0.1 s before the beat's end and again 0.05 s after it. For a loss, 0.8 s long,
// that is at 0.7 s with no panel and at 0.85 s with one. A further second shows that the callback
// does not fire again.
TEST_F(RunMomentsTest, TheEndBeatHoldsThePanelForItsTimeShorterUnderReducedMotion) {
    const struct {
        const char* what;
        bool reduced, lost;
        float seconds;
    } cases[] = {
        {"a loss", false, true, 0.8f},
        {"a win", false, false, 0.7f},
        {"a loss, reduced motion", true, true, 0.35f},
        {"a win, reduced motion", true, false, 0.3f},
    };
    auto* beat = GameObject::Create("Beat")->AddComponent<RunEndBeat>();
    int shown = 0;
    beat->showEndPanel = [&] { ++shown; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before Begin, so that the length read right after it follows this row's setting.
        MotionSettings::SetReducedMotion(c.reduced);
        shown = 0;
        beat->Begin(c.lost, 1, 12);
        EXPECT_FLOAT_EQ(beat->beatSeconds(), c.seconds);
        engine::RunSeconds(c.seconds - 0.1f);
        EXPECT_EQ(shown, 0) << "still the beat";
        engine::RunSeconds(0.15f);
        EXPECT_EQ(shown, 1) << "the panel after it, once";
        engine::RunSeconds(1.0f);
        EXPECT_EQ(shown, 1);
    }
    // Skipped: at once. Left for home: never.
    beat->Begin(true, 1, 1);
    // `shown` is still 1 from the last row, so 2 means that Skip() raised the panel without any
    // frame passing.
    beat->Skip();
    EXPECT_EQ(shown, 2);
    beat->Begin(true, 1, 1);
    // A new run followed by home drops the waiting beat. Reduced motion is still on from the last
    // row, so the second that follows is well past the 0.35 s a loss would take.
    game->SetcurrentGameState(GameState::InGame);
    game->SetcurrentGameState(GameState::Main);
    engine::RunSeconds(1.0f);
    EXPECT_EQ(shown, 2);
}

TEST_F(RunMomentsTest, TheSteerHintStopsAfterAFewSteeredRunsAndWaitsForTheLesson) {
    EXPECT_TRUE(StageTutorial::WillTeach()) << "a fresh save on stage 1";
    EXPECT_FALSE(StageTutorial::ShowSteerHint()) << "the lesson teaches steering itself";
    // Written straight to the save: WillTeach() follows the stored flag at once, with no tutorial
    // component in the world yet.
    Save().SetBool(StageTutorial::kDoneKey, true);
    EXPECT_FALSE(StageTutorial::WillTeach());
    GameObject* player = GameObject::Create("Player");
    player->SetTag("Player");
    GameObject::Create("Tutorial")->AddComponent<StageTutorial>();
    // Every run ends in a loss and moves 3 along the lane; only the sideways 1.5 differs. One
    // frame passes at the starting point and one after the move, so the steering shows as a change
    // between frames.
    auto run = [&](bool steer) {
        player->transform().SetPosition({0, 0, 0});
        game->SetcurrentGameState(GameState::InGame);
        engine::RunFrames(1);
        player->transform().SetPosition({steer ? 1.5f : 0.0f, 0, 3});
        engine::RunFrames(1);
        game->GameOver();
        game->SetcurrentGameState(GameState::GameEnd);
        game->SetcurrentGameState(GameState::Main);
    };
    // Runs straight down the lane do not count.
    for (bool steer : {true, false, true, false}) run(steer);
    EXPECT_EQ(StageTutorial::SteeredRuns(), 2);
    EXPECT_TRUE(StageTutorial::ShowSteerHint());
    run(true);
    // The third steered run reaches the limit. The hint still showed at 2, so it stops at the
    // limit itself, not one run after it.
    EXPECT_EQ(StageTutorial::SteeredRuns(), StageTutorial::kSteerHintRuns);
    EXPECT_FALSE(StageTutorial::ShowSteerHint());
}

// The crew is the level minus one, and at most 10 of it are drawn. The two stack figures come
// first, followers fill the rest, and the badge takes what is left: level 30 gives 29 crew, 10
// drawn as 2 figures and 8 followers, and 19 beyond.
TEST_F(RunMomentsTest, TheCrewGrowsAndShrinksWithTheRunLevelUpToItsCapAndABadge) {
    GameObject* player = GameObject::Create("Player");
    GameObject* stack = GameObject::Create("Stack", &player->transform());
    auto* crew = player->AddComponent<CrewView>();
    crew->stackHolder = &stack->transform();
    crew->looks = {std::make_shared<engine::Sprite>(nullptr, 100.0f, "follower")};
    // Two characters the stack counter placed: they are the first of the crew.
    GameObject::Create("Figure0", &stack->transform());
    GameObject::Create("Figure1", &stack->transform());
    // Counts followers only, as the two figures hang under the stack and not under this holder.
    auto plain = [&] { return crew->holder()->childCount(); };

    game->SetcurrentGameState(GameState::InGame);
    const struct {
        int level, crew, drawn, plain, beyond;
    } steps[] = {
        {1, 0, 0, 0, 0},      // the runner alone
        {5, 4, 4, 2, 0},      // two characters and two followers
        {30, 29, 10, 8, 19},  // a big gate: drawn up to the cap, the rest on the badge
        {3, 2, 2, 0, 0},      // a divider: the followers run off
    };
    for (const auto& s : steps) {
        SCOPED_TRACE("level " + std::to_string(s.level));
        game->SetCurrentGameLevel(s.level);
        // Leavers need time to run off before they are removed, so a single frame would be too
        // short for the step from 8 followers to none.
        engine::RunSeconds(1.0f);
        EXPECT_EQ(crew->crewCount(), s.crew);
        EXPECT_EQ(crew->drawnCount(), s.drawn);
        EXPECT_EQ(plain(), s.plain) << "leavers are gone once they ran off";
        EXPECT_EQ(crew->beyond(), s.beyond);
    }
    // Level 2 leaves a crew of one: the first figure stays and the second is switched off, not
    // destroyed.
    game->SetCurrentGameLevel(2);
    engine::RunFrames(2);
    EXPECT_FALSE(stack->transform().GetChild(1)->gameObject().activeSelf())
        << "a character beyond the crew's size is not drawn";
    EXPECT_LT(stack->transform().GetChild(0)->localPosition().z, 1.0f);
    game->GameOver();
    game->SetcurrentGameState(GameState::GameEnd);
    game->SetcurrentGameState(GameState::Main);
    engine::RunFrames(2);
    EXPECT_EQ(plain(), 0);
    EXPECT_EQ(crew->crewCount(), 0);
}

}  // namespace
