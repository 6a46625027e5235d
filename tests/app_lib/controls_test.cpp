// The game as a player holds it: frozen while not in front, the pause panel,
// the settings, the keyboard and drag steering, in the real game scene.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "content/lane/PlayerObject.h"
#include "content/startup/StartupScreens.h"
#include "content/ui/Controls.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Gamepads.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/save/SaveStore.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/player/Player_Drag.h"
#include "game/settings/GameSettings.h"
#include "game/ui/GalleryPanelController.h"
#include "sdk/ad/SimulatedAdNetwork.h"
#include "sdk/consent/SimulatedConsentService.h"
#include "sdk/review/SimulatedReviewService.h"
#include "shell/ad/ADMob.h"
#include "shell/consent/GDPR.h"
#include "shell/review/StoreReview.h"
#include "tests/EngineTest.h"

namespace {

using engine::World;
using sdk::AdFormat;

// Loads the real game scene in the test process and drives it with queued input, frame by frame.
// SetUp starts each test on an empty save folder through Boot; a test calls Boot again to restart
// the game on the same save. Boot replaces the ad network and looks up the scene's objects anew,
// so pointers a test took before a second Boot must not be used after it.
class ControlsTest : public EngineTest {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep tests that run at the same time out of each
        // other's saves. Clearing the folder first removes what an earlier process with the same
        // id may have left.
        dir_ = std::filesystem::temp_directory_path() /
               ("beamrun_controls_" + std::to_string(::getpid()) + "_" + info->name());
        std::filesystem::remove_all(dir_);
        Boot(1080, 1920);
    }

    // The game scene as the game starts it, on a fresh or the kept save.
    void Boot(int width, int height) {
        // The reset comes first, then the settings, then the scene, so that the scene is built
        // with this screen size, assets root and save folder.
        engine::ResetEngine();
        engine::Log::SetQuiet(true);
        engine::Application::SetReachabilityOverride(true);
        engine::Screen::SetSize(width, height);
        engine::Resources::SetAssetsRoot(BEAMRUN_SOURCE_DIR "/assets");
        engine::SaveStore::SetDefaultDirectory(dir_);
        // check_ holds the id from the last Boot, or zero before the first. Removing the old check
        // keeps a restart from adding a second one.
        if (check_) World::Get().RemoveFullScreenCheck(check_);
        sim = std::make_shared<sdk::SimulatedAdNetwork>();
        shell::ADMob::UseService(sim);
        // Tells the world that an ad covers the game, which is what freezes the run. The weak
        // pointer keeps the check from holding the network alive; once a network has been replaced
        // and freed, its check reports no ad.
        check_ = World::Get().AddFullScreenCheck([n = std::weak_ptr<sdk::SimulatedAdNetwork>(sim)] {
            const auto s = n.lock();
            return s && s->ShownAd().showing;
        });
        content::RegisterScenes();
        engine::SceneManager::LoadScene(content::kGameSceneIndex);
        // The scene runs two frames before its objects are looked up.
        engine::RunFrames(2);
        gm = engine::GameObject::FindObjectOfType<GameManager>();
        store = DataManager::Instance();
        player = engine::GameObject::FindWithTag("Player");
        ads = shell::ADMob::Instance();
        // If one of these fails during SetUp, googletest skips the test body, so the tests use the
        // pointers without checking them.
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(store, nullptr);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(ads, nullptr);
        // Otherwise a timer could open an ad and freeze the run in the middle of a test.
        ads->EnableTimedInterstitalAds = false;
        // The ad network starts and its first loads complete.
        engine::RunSeconds(1.0f);
    }

    // Takes back what Boot registered outside the scene, the check and the ad service, and removes
    // the save folder last.
    void TearDown() override {
        EngineTest::TearDown();
        if (check_) World::Get().RemoveFullScreenCheck(check_);
        shell::ADMob::UseService(nullptr);
        std::filesystem::remove_all(dir_);
    }

    // Presses a button by its object's name and runs one frame, so that the result can be checked
    // right after the call. A name that nothing answers to fails the test, but the ASSERT leaves
    // only this helper.
    void Click(const char* name) {
        ASSERT_TRUE(engine::ui::ClickByName(name)) << name;
        engine::RunFrames(1);
    }
    // Key down and key up fall into separate frames, as with a real key. A press therefore costs
    // two frames, in which an unfrozen run moves on.
    void Press(engine::Key k) {
        engine::Input::QueueKey(k, true);
        engine::RunFrames(1);
        engine::Input::QueueKey(k, false);
        engine::RunFrames(1);
    }
    // False for a missing object as well as for one that is switched off, itself or through a
    // parent.
    bool Shown(const char* name) {
        engine::GameObject* o = engine::GameObject::Find(name);
        return o && o->activeInHierarchy();
    }
    // The run advances along z and steering moves the player along x. A growing Z is how the tests
    // tell that the game is running, an unchanged one that it is frozen.
    float Z() const { return player->transform().position().z; }
    float X() const { return player->transform().position().x; }

    std::filesystem::path dir_;
    int check_ = 0;
    std::shared_ptr<sdk::SimulatedAdNetwork> sim;
    GameManager* gm = nullptr;
    DataManager* store = nullptr;
    engine::GameObject* player = nullptr;
    shell::ADMob* ads = nullptr;
};

// What stays still while the game is frozen.
struct Still {
    float z;
    int gold;
    double time, unscaled;
};
// Both clocks are read as doubles and later compared for equality: a frozen frame must add nothing
// to them, not even a small step.
Still Snapshot(float z, int gold) {
    return {z, gold, engine::Time::timeD(), engine::Time::unscaledTimeD()};
}

// The two ways of losing the front go through the same checks; what differs is how the freeze
// begins and ends. The second pass boots again, because the first leaves its run in progress.
TEST_F(ControlsTest, FocusLossAndAFullScreenAdFreezeTheRunWhichGoesOnWhereItWas) {
    for (const bool byAd : {false, true}) {
        SCOPED_TRACE(byAd ? "full-screen ad" : "focus lost");
        if (byAd) Boot(1080, 1920);
        std::vector<bool> notified;
        // The callback writes to a local vector, so it has to be unsubscribed before the pass
        // ends.
        const auto token = World::Get().onApplicationPause.Subscribe(
            [&](bool paused) { notified.push_back(paused); });
        Click("StartButton");
        engine::RunFrames(60);
        ASSERT_EQ(gm->currentGameState(), GameState::InGame);
        const double adClockBefore = sim->Now();
        if (byAd) {
            ads->ShowInterstitialAd();
            ASSERT_TRUE(sim->ShownAd().showing);
        } else {
            // Leaving the front takes two calls here, the focus flag and the world's pause, and
            // the return below undoes both.
            engine::Application::SetFocused(false);
            World::Get().SetPaused(true);
        }
        engine::RunFrames(1);  // the frame the ad opened in still ran
        const Still before = Snapshot(Z(), store->Gold());
        // With the frame before it this makes 121 frames. The ad network's clock keeps running
        // through them and has to gain 121 / 60, about 2.02 seconds, while the game's clocks stand
        // still.
        engine::RunFrames(120);
        EXPECT_TRUE(World::Get().frozen());
        EXPECT_FLOAT_EQ(Z(), before.z);
        EXPECT_EQ(store->Gold(), before.gold);
        EXPECT_EQ(engine::Time::timeD(), before.time);
        EXPECT_EQ(engine::Time::unscaledTimeD(), before.unscaled);
        // The services' own clocks and the main-thread queue went on.
        EXPECT_NEAR(sim->Now() - adClockBefore, 121.0 / 60.0, 0.05);
        EXPECT_EQ(engine::MainThreadQueue::Pending(), 0u);
        auto untilTheAdIsGone = [&] {
            // Gives up after 600 frames, ten seconds of play, so an ad that never closes fails the
            // test and doesn't hang it. The extra frame afterwards lets the world notice that the
            // ad has gone before frozen() is checked.
            for (int f = 0; f < 10 * 60 && sim->ShownAd().showing; ++f) engine::RunFrames(1);
            ASSERT_FALSE(sim->ShownAd().showing);
            engine::RunFrames(1);
        };
        if (byAd) {
            untilTheAdIsGone();  // it ends by itself after its length
        } else {
            engine::Application::SetFocused(true);
            World::Get().SetPaused(false);
            // Back in front, the app-open rule shows its ad, and the run stays
            // frozen beneath it until it closes.
            engine::RunFrames(1);
            EXPECT_TRUE(sim->ShownAd().showing);
            EXPECT_EQ(sim->ShownAd().format, AdFormat::AppOpen);
            EXPECT_TRUE(World::Get().frozen());
            untilTheAdIsGone();
        }
        EXPECT_FALSE(World::Get().frozen());
        // The frame after the ad closed may already move the player a little, hence the 0.2. The
        // check below expects more than 1.0 from 30 frames, so catching up on the 120 frozen ones
        // would overshoot this by far.
        EXPECT_NEAR(Z(), before.z, 0.2f) << "no time passed while frozen";
        engine::RunFrames(30);
        EXPECT_GT(Z(), before.z + 1.0f);
        // An ad gives one pause and one resume. After a loss of focus there are two pairs: the
        // first for leaving and returning, the second for the app-open ad that the return brings
        // up.
        const std::vector<bool> phoneOrder =
            byAd ? std::vector<bool>{true, false} : std::vector<bool>{true, false, true, false};
        EXPECT_EQ(notified, phoneOrder);
        // Coming back from an ad of the game's own shows no app-open ad.
        EXPECT_FALSE(sim->ShownAd().showing);
        World::Get().onApplicationPause.Unsubscribe(token);
    }
}

// The same return with a click is played twice. With an app-open ad at hand the ad opens and the
// game stays on the home screen; without one the click reaches the Start button.
TEST_F(ControlsTest, AnAppOpenAdOnResumeTakesTheClickThatBroughtTheGameBack) {
    // The Start button's middle, in screen pixels (origin bottom-left).
    const glm::vec2 start(540, 935);
    for (const bool appOpenReady : {true, false}) {
        SCOPED_TRACE(appOpenReady ? "app-open ad ready" : "no app-open ad");
        Boot(1080, 1920);
        if (!appOpenReady) {
            // NoFill is set before the held ad is shown, so no new one can be loaded in its place.
            // The seven seconds let that ad run to its end, which the next ASSERT confirms.
            sim->SetMode(AdFormat::AppOpen, sdk::AdMode::NoFill);
            ads->ShowAppOpenAd();  // spends the one held from the first load
            engine::RunSeconds(7.0f);
        }
        ASSERT_FALSE(sim->ShownAd().showing);
        World::Get().SetPaused(true);
        engine::RunFrames(10);
        // The click arrives with the return to the front, in one frame.
        World::Get().SetPaused(false);
        engine::Input::QueueMouseButton(0, true, start);
        // Press and release queued for the same frame still have to count as a full click: the
        // pass without an ad starts the run with it.
        engine::Input::QueueMouseButton(0, false, start);
        engine::RunFrames(3);
        EXPECT_EQ(sim->ShownAd().showing, appOpenReady);
        EXPECT_EQ(gm->currentGameState(), appOpenReady ? GameState::Main : GameState::InGame);
        if (appOpenReady) {
            // Once the ad has gone, the next click is the game's.
            engine::RunSeconds(6.0f);
            ASSERT_FALSE(sim->ShownAd().showing);
            EXPECT_EQ(gm->currentGameState(), GameState::Main);
            engine::Input::QueueMouseButton(0, true, start);
            engine::Input::QueueMouseButton(0, false, start);
            engine::RunFrames(2);
            EXPECT_EQ(gm->currentGameState(), GameState::InGame);
        }
    }
}

TEST_F(ControlsTest, PauseFreezesTheRunAndHomeAsksThenEndsItAsALossWithoutPayout) {
    std::vector<GameState> states;
    // Records the order of the states, which the final state alone would not show.
    const auto token =
        GameManager::onGameStateChanged.Subscribe([&](GameState s) { states.push_back(s); });
    // Kept from before the run, to compare with after it: a run ended through Home changes
    // neither.
    const int gold = store->Gold(), stage = store->CurrentStage();
    Click("StartButton");
    engine::RunFrames(30);
    Click(content::kPauseButtonName);
    EXPECT_TRUE(Shown("PausePanel"));
    // The world keeps its reasons for freezing apart. If the player's pause also counted as the
    // phone's, resuming would look like a return to the front, which can bring up an app-open ad.
    EXPECT_TRUE(World::Get().frozenFor(engine::FreezeReason::Player));
    EXPECT_FALSE(World::Get().paused()) << "the player's pause is no phone pause";
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the time scale is the network's";
    const float z = Z();
    engine::RunFrames(60);
    EXPECT_FLOAT_EQ(Z(), z);

    // Home asks first; staying keeps the run.
    Click(content::kPauseHomeButtonName);
    EXPECT_TRUE(Shown("PauseHomeConfirm"));
    Click(content::kPauseHomeCancelButtonName);
    EXPECT_FALSE(Shown("PauseHomeConfirm"));
    EXPECT_EQ(gm->currentGameState(), GameState::InGame);
    Click(content::kPauseHomeButtonName);
    Click(content::kPauseHomeConfirmButtonName);
    EXPECT_EQ(gm->currentGameState(), GameState::Main);
    EXPECT_FALSE(World::Get().frozen());
    EXPECT_FALSE(Shown("PausePanel"));
    EXPECT_FALSE(Shown("EndPanel"));
    // The run still passes through GameEnd on its way home, so whatever listens for the end of a
    // run is told, though the end panel stays hidden. Each state has to come exactly once and in
    // this order.
    EXPECT_EQ(states,
              (std::vector<GameState>{GameState::InGame, GameState::GameEnd, GameState::Main}));
    EXPECT_EQ(store->Gold(), gold);
    EXPECT_EQ(store->CurrentStage(), stage);
    // Two more seconds of play, so that a payout started at GameEnd and delivered late would still
    // be caught.
    engine::RunFrames(120);
    EXPECT_EQ(store->Gold(), gold) << "no roulette pays later";
    GameManager::onGameStateChanged.Unsubscribe(token);
}

// What a key does depends on what is in front: Escape asks about quitting at home, pauses during a
// run and does nothing behind an ad. The steps build on each other, so their order matters.
TEST_F(ControlsTest, EscapePausesARunAndAsksBeforeQuittingFromHome) {
    using engine::Key;
    Press(Key::Escape);
    EXPECT_TRUE(Shown("QuitConfirm"));
    EXPECT_FALSE(engine::Application::quitRequested());
    Press(Key::Escape);  // Escape again: the question goes, the game stays
    EXPECT_FALSE(Shown("QuitConfirm"));

    Press(Key::Enter);  // the home screen's main button: Start
    ASSERT_EQ(gm->currentGameState(), GameState::InGame);
    Press(Key::Escape);
    EXPECT_TRUE(Shown("PausePanel"));
    // Taken after the pause has opened, since the two frames of the key press can still move the
    // player.
    const float z = Z();
    engine::RunFrames(30);
    EXPECT_FLOAT_EQ(Z(), z);
    Press(Key::P);
    EXPECT_FALSE(Shown("PausePanel"));
    engine::RunFrames(10);
    EXPECT_GT(Z(), z);
    Press(Key::P);
    EXPECT_TRUE(Shown("PausePanel"));
    Press(Key::Space);  // the pause panel's main button: Resume
    EXPECT_FALSE(World::Get().frozen());

    // Behind a full-screen ad the keys are not the game's.
    ads->ShowInterstitialAd();
    // The frame an ad opens in still runs the game, so the key is pressed only after the world has
    // had time to freeze.
    engine::RunFrames(2);
    Press(Key::Escape);
    EXPECT_FALSE(Shown("PausePanel"));
    EXPECT_FALSE(engine::Application::quitRequested());
}

// One arrow key and one letter key, one for each side. The second key starts at the right bound,
// where the first pass ended, and so has the whole lane to cross.
TEST_F(ControlsTest, HeldKeysSteerAtASteadySpeedAndStopAtTheDragBounds) {
    Click("StartButton");
    // The bounds are read from the component, so changing the lane's limits there needs no change
    // here.
    const auto* drag = player->GetComponent<Player_Drag>();
    for (const auto& [key, bound] : {std::pair{engine::Key::Right, drag->maxXRange},
                                     std::pair{engine::Key::A, drag->minXRange}}) {
        SCOPED_TRACE(std::string(engine::KeyName(key)));
        // Turns a move to the left into a positive number, so that one comparison serves both
        // directions.
        const float sign = bound > 0 ? 1.0f : -1.0f;
        engine::Input::QueueKey(key, true);
        // The frame that takes in the key press is left out of the measurement.
        engine::RunFrames(1);
        const float x0 = X();
        engine::RunFrames(6);
        const float step = (X() - x0) / 6.0f;
        EXPECT_GT(step * sign, 0.05f);
        engine::RunFrames(6);
        // The average over 12 frames has to match the one over the first 6. Steering that sped up
        // while the key is held would make the two differ.
        EXPECT_NEAR((X() - x0) / 12.0f, step, 1e-4f) << "steady";
        // Long enough to reach the bound and go on pushing against it. The exact comparison shows
        // that the position is held at the bound and doesn't overshoot or tremble.
        engine::RunFrames(120);
        EXPECT_FLOAT_EQ(X(), bound);
        engine::Input::QueueKey(key, false);
        engine::RunFrames(5);
        EXPECT_FLOAT_EQ(X(), bound) << "released, it stays";
    }
}

TEST_F(ControlsTest, AGamepadSteersAsTheKeysDoAndItsButtonsPressAsTheirKeys) {
    using engine::Gamepads;
    using engine::PadControl;
    // Presses and releases a control in separate frames, as Press does for keys. The 7 is the
    // pad's id, and Connected has to announce it first.
    auto pad = [](PadControl c) {
        Gamepads::Control(7, c, true);
        engine::RunFrames(1);
        Gamepads::Control(7, c, false);
        engine::RunFrames(1);
    };
    Gamepads::Connected(7, "test pad");
    pad(PadControl::A);  // the home screen's main button
    ASSERT_EQ(gm->currentGameState(), GameState::InGame);

    // Sideways speed per frame: the keyboard's, then the pad's ways of steering.
    auto speed = [&](const std::function<void(bool)>& hold) {
        // Leaves out the frame in which the hold begins and averages the next four. The hold is
        // released before returning, so the next measurement starts from rest.
        hold(true);
        engine::RunFrames(1);
        const float x0 = X();
        engine::RunFrames(4);
        const float v = (X() - x0) / 4.0f;
        hold(false);
        engine::RunFrames(1);
        return v;
    };
    // The keyboard's speed to the left is the yardstick, and it is negative. The ASSERT makes sure
    // there is movement to compare with; if it were zero, each case would pass with a pad that
    // does nothing.
    const float keys = speed([](bool on) { engine::Input::QueueKey(engine::Key::Left, on); });
    ASSERT_LT(keys, -0.05f);
    struct Case {
        const char* name;
        std::function<void(bool)> hold;
        float share;  // of the keyboard's speed
    };
    // As the yardstick points left, a share of -1 is full speed to the right. The stick at 0.6 has
    // to give 0.5, not 0.6, which fits a linear scale that begins at a dead zone of 0.2: (0.6 -
    // 0.2) / (1 - 0.2) = 0.5. The order keeps the player near the middle: left for the keyboard,
    // right twice, then half a step left. A bound would cut the measured speed.
    const Case cases[] = {
        {"D-pad", [](bool on) { Gamepads::Control(7, PadControl::DpadRight, on); }, -1.0f},
        {"full stick", [](bool on) { Gamepads::StickX(7, on ? 1.0f : 0.0f); }, -1.0f},
        {"stick at 0.6", [](bool on) { Gamepads::StickX(7, on ? -0.6f : 0.0f); }, 0.5f},
        {"stick in its dead zone", [](bool on) { Gamepads::StickX(7, on ? 0.15f : 0.0f); }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(speed(c.hold), keys * c.share, 1e-4f);
    }

    // Unplugged while steering, the pad lets go.
    Gamepads::Control(7, PadControl::DpadLeft, true);
    // The pad is steering when it disappears, and no release is sent for its button; the
    // disconnect alone has to end the steering.
    engine::RunFrames(2);
    Gamepads::Disconnected(7);
    engine::RunFrames(1);
    const float x = X();
    engine::RunFrames(5);
    EXPECT_FLOAT_EQ(X(), x);
    EXPECT_EQ(engine::Input::steerAxis(), 0.0f);

    // Start pauses and resumes; B goes back out of the pause.
    Gamepads::Connected(8, "second pad");
    // The first helper is tied to pad 7, which is gone. The new pad has another id and has to work
    // from its first press.
    auto pad8 = [](PadControl c) {
        Gamepads::Control(8, c, true);
        engine::RunFrames(1);
        Gamepads::Control(8, c, false);
        engine::RunFrames(1);
    };
    pad8(PadControl::Start);
    EXPECT_TRUE(Shown("PausePanel"));
    pad8(PadControl::Start);
    EXPECT_FALSE(Shown("PausePanel"));
    // During a run B opens the pause, as Escape does; the second press closes it.
    pad8(PadControl::B);
    EXPECT_TRUE(Shown("PausePanel"));
    pad8(PadControl::B);
    EXPECT_FALSE(Shown("PausePanel"));

    // At the end of a run B is No thanks, not the quit question.
    gm->SetcurrentGameState(GameState::GameEnd);
    // The No thanks button appears some time after the run has ended, so the test waits for it
    // before pressing B.
    engine::RunSeconds(4.0f);
    ASSERT_TRUE(Shown("NoThanksButton"));
    std::vector<std::string> clicks;
    // Listens to the names of clicked objects, which shows what B was turned into: exactly one
    // click, on that button. The subscription ends before the checks, as the callback writes to a
    // local vector.
    const auto token = engine::ui::EventSystem::onClick.Subscribe(
        [&](const std::string& target) { clicks.push_back(target); });
    pad8(PadControl::B);
    engine::ui::EventSystem::onClick.Unsubscribe(token);
    EXPECT_EQ(clicks, std::vector<std::string>{"NoThanksButton"});
    EXPECT_FALSE(Shown("QuitConfirm"));
}

TEST_F(ControlsTest, CrossingTheWholeLaneTakesTwoThirdsOfTheScreenWidthAtAnySize) {
    // Boot rebuilds the scene for each size, so the drag component has to be fetched inside the
    // loop.
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1080, 1920)}) {
        SCOPED_TRACE(size.x);
        Boot(size.x, size.y);
        Click("StartButton");
        const auto* drag = player->GetComponent<Player_Drag>();
        const float lane = drag->maxXRange - drag->minXRange;
        // Measured: drag from the left bound until the right one is reached.
        auto dragBy = [&](float pixels) {
            // Starts at a tenth of the width, so a drag of two thirds to the right ends at about
            // 0.77 of it, still on the screen. The drag back to the left ends beyond the edge,
            // which doesn't matter because the distance moved is what steers.
            const glm::vec2 from(float(size.x) * 0.1f, float(size.y) * 0.3f);
            engine::Input::QueueMouseButton(0, true, from);
            engine::RunFrames(1);
            engine::Input::QueueMouseMove(from + glm::vec2(pixels, 0));
            engine::RunFrames(1);
            // Read while the button is still down; the release follows so that the next drag
            // starts anew.
            const float x = X();
            engine::Input::QueueMouseButton(0, false, from + glm::vec2(pixels, 0));
            engine::RunFrames(1);
            return x;
        };
        dragBy(-float(size.x));  // to the left bound
        ASSERT_FLOAT_EQ(X(), drag->minXRange);
        const float share = 2.0f / 3.0f;
        // Nine tenths of the needed distance must cross nine tenths of the lane: 324 pixels on the
        // screen 540 wide, 648 on the one 1080 wide. Stopping short of the bound shows the actual
        // ratio, which a drag held at the bound would hide.
        EXPECT_NEAR(dragBy(float(size.x) * share * 0.9f) - drag->minXRange, lane * 0.9f, 0.01f);
        dragBy(-float(size.x));
        // One pixel more than the full distance, so that rounding can't leave the player just
        // short. The bound takes up the surplus, which allows the exact comparison.
        EXPECT_FLOAT_EQ(dragBy(float(size.x) * share + 1.0f), drag->maxXRange);
    }
}

TEST_F(ControlsTest, EverySettingSurvivesARestartAndResetKeepsTheOldSave) {
    // A tab of the home tab bar: it takes the home panel's place, and closing
    // it, by its button or Escape, brings the home panel back. (No
    // interstitial on the tabs here: it would take the keys while it plays.)
    sim->SetMode(AdFormat::Interstitial, sdk::AdMode::NoFill);
    for (const bool byEscape : {false, true}) {
        Click(content::kSettingsTabButtonName);
        ASSERT_TRUE(Shown("SettingsPanel"));
        EXPECT_FALSE(Shown("HomePanel"));
        if (byEscape)
            Press(engine::Key::Escape);
        else
            Click(content::kSettingsCloseButtonName);
        EXPECT_FALSE(Shown("SettingsPanel"));
        EXPECT_TRUE(Shown("HomePanel"));
    }
    Click(content::kSettingsTabButtonName);
    // Each press moves a volume by 10, so three take the music down by 30. After the restart its
    // row reads 50, which puts the default at 80 and the effects, one step up, at 90.
    for (int i = 0; i < 3; ++i) Click(content::kMusicDownButtonName);
    Click(content::kEffectsUpButtonName);
    // Muting leaves the volume number as it is: after the restart volume and mute are checked
    // separately, and both have to have survived.
    Click(content::kMusicMuteButtonName);
    Click(content::kEffectsMuteButtonName);
    Click(content::kHapticsButtonName);
    Click(content::kReducedMotionButtonName);
    EXPECT_FALSE(engine::Haptics::enabled());
    // Progress that has to survive the restart and the cancelled reset, and be gone after the
    // confirmed one.
    store->SetGold(500);
    store->SetCurrentStage(3);

    Boot(1080, 1920);  // a restart on the same save
    // Boot has made a new ad network, so the mode has to be set again.
    sim->SetMode(AdFormat::Interstitial, sdk::AdMode::NoFill);
    EXPECT_EQ(GameSettings::MusicVolume(), GameSettings::kDefaultVolume - 30);
    EXPECT_EQ(GameSettings::EffectsVolume(), GameSettings::kDefaultVolume + 10);
    EXPECT_TRUE(GameSettings::MusicMuted());
    EXPECT_TRUE(GameSettings::EffectsMuted());
    EXPECT_FALSE(GameSettings::Haptics());
    EXPECT_TRUE(GameSettings::ReducedMotion());
    EXPECT_FALSE(engine::Haptics::enabled()) << "applied at start";
    Click(content::kSettingsTabButtonName);
    const auto* music = engine::GameObject::Find("MusicRow")->transform().Find("Track/Value");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->gameObject().GetComponent<engine::ui::Text>()->text(), "50");
    EXPECT_EQ(store->Gold(), 500);
    // A muted bar is greyed, and its mute switch reads MUTED on the off look.
    const auto* fill = engine::GameObject::Find("MusicRow")->transform().Find("Track/Fill");
    const auto* mute = engine::GameObject::Find(content::kMusicMuteButtonName);
    ASSERT_TRUE(fill && mute);
    // The colour is copied, because the click below changes it on the same component. The sprite
    // pointer serves only for comparison and is not followed.
    const engine::Color mutedBar = fill->gameObject().GetComponent<engine::ui::Image>()->color();
    const auto* mutedLook = mute->GetComponent<engine::ui::Image>()->sprite().get();
    Click(content::kMusicMuteButtonName);
    EXPECT_NE(fill->gameObject().GetComponent<engine::ui::Image>()->color(), mutedBar);
    EXPECT_NE(mute->GetComponent<engine::ui::Image>()->sprite().get(), mutedLook)
        << "on and off look different";
    // Mutes the music again, so the reset below starts from the saved settings.
    Click(content::kMusicMuteButtonName);

    // Reset asks first, then starts afresh with the old save kept beside.
    Click(content::kResetProgressButtonName);
    Click(content::kResetCancelButtonName);
    EXPECT_EQ(store->Gold(), 500);
    store->SetIngameGirlGetCount(2, 3);
    auto album = store->AlbumProgress();
    // One picture gets progress and another, under a different index, only its unlock. The reset
    // has to notice both kinds of change.
    album[4][0] = 2;
    store->SetAlbumProgress(album);
    auto unlocked = store->AlbumUnlockStatus();
    unlocked[5][0] = true;
    store->SetAlbumUnlockStatus(unlocked);
    std::vector<std::pair<int, int>> held;
    std::vector<std::vector<int>> pictures;  // index, picture, progress, unlocked
    // Subscribed after the values above were set, so the lists hold only what the reset itself
    // announces.
    const auto heldToken = DataManager::onIngameGirlGetCountChanged.Subscribe(
        [&](int index, int value) { held.emplace_back(index, value); });
    const auto albumToken = GalleryPanelController::onAlbumChanged.Subscribe(
        [&](int index, int picture, int progress, bool open) {
            pictures.push_back({index, picture, progress, int(open)});
        });
    Click(content::kResetProgressButtonName);
    Click(content::kResetConfirmButtonName);
    DataManager::onIngameGirlGetCountChanged.Unsubscribe(heldToken);
    GalleryPanelController::onAlbumChanged.Unsubscribe(albumToken);
    EXPECT_EQ(store->Gold(), 0);
    EXPECT_EQ(store->CurrentStage(), 1);
    // What the reset emptied is told as every other change to it is.
    EXPECT_EQ(held, (std::vector<std::pair<int, int>>{{2, 0}}));
    // Just the two changed pictures are announced, in index order: 4 had progress 2 and 5 was
    // unlocked, and both now report progress 0 and locked. Pictures that were empty before are not
    // mentioned.
    EXPECT_EQ(pictures, (std::vector<std::vector<int>>{{4, 0, 0, 0}, {5, 0, 0, 0}}));
    EXPECT_FALSE(GameSettings::Haptics()) << "settings are not progress";
    // A result of 0 from find means that the name begins with the prefix. The cancelled reset must
    // not have made a copy, so exactly one is expected.
    std::vector<std::filesystem::path> kept;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        if (e.path().filename().string().find("save.db.reset-") == 0) kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    // Opens the kept file as a store of its own and reads the gold set before the reset. The -1
    // stands for a missing entry, so an empty copy fails as well.
    engine::SaveStore old(kept[0]);
    EXPECT_EQ(old.GetInt("gold").value_or(-1), 500);
}

TEST_F(ControlsTest, AFormInFrontTakesItsOwnButtonsWhileTheRunBeneathStaysStill) {
    // Where a pointer presses a button: its middle, in screen pixels.
    auto tap = [](const char* name) {
        const auto* rect =
            engine::GameObject::Find(name)->GetComponent<engine::ui::RectTransform>();
        // Corners 0 and 2 lie opposite each other, so their mean is the middle of the button.
        const auto c = rect->GetWorldCorners();
        const glm::vec2 p((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
        engine::Input::QueueMouseButton(0, true, p);
        engine::RunFrames(1);
        engine::Input::QueueMouseButton(0, false, p);
        engine::RunFrames(1);
    };
    // Declared outside the loop because the case functions capture them by reference, while each
    // pass puts new services into them.
    std::shared_ptr<sdk::SimulatedConsentService> consent;
    std::shared_ptr<sdk::SimulatedReviewService> review;
    struct Case {
        const char* name;
        const char* button;            // the form's own
        bool byName;                   // pressed as a script does, else by the pointer
        std::optional<bool> accepted;  // the consent answer after it
        std::function<void()> open;
        std::function<bool()> showing;
    };
    // Between them the cases cover both ways of pressing: the consent button by pointer position,
    // the review button by name. The review pass expects no consent answer, since nobody answers
    // that form there.
    const Case cases[] = {
        {"consent form", content::kConsentAcceptButtonName, false, true,
         [&] {
             consent->Update({}, [&](std::optional<sdk::FormError>) {
                 consent->LoadAndShowConsentFormIfRequired(nullptr);
             });
         },
         [&] { return consent->FormOnScreen() != sdk::ConsentForm::None; }},
        {"review sheet", content::kReviewSubmitButtonName, true, std::nullopt,
         [] { shell::StoreReview::LaunchReview(); }, [&] { return review->FlowShowing(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(1080, 1920);
        // Follows Boot, which resets the engine, and comes before the overlays are built, so that
        // these find the services of this pass.
        consent = std::make_shared<sdk::SimulatedConsentService>("", sdk::ConsentMode::Required);
        shell::GDPR::UseService(consent);
        sdk::SimulatedReviewSettings slow;
        slow.flowSeconds = 600;  // only its buttons close it here
        review = std::make_shared<sdk::SimulatedReviewService>(sdk::ReviewMode::Ok, slow);
        shell::StoreReview::UseService(review);
        content::BuildServiceOverlays();
        Click("StartButton");
        engine::RunFrames(30);
        ASSERT_EQ(gm->currentGameState(), GameState::InGame);
        c.open();
        // The forms may take a while to appear, so the test waits up to 120 frames, two seconds.
        // The further frame lets the world notice the form and freeze.
        for (int f = 0; f < 120 && !c.showing(); ++f) engine::RunFrames(1);
        ASSERT_TRUE(c.showing());
        engine::RunFrames(1);
        EXPECT_TRUE(World::Get().frozenFor(engine::FreezeReason::FullScreenContent));
        const Still before = Snapshot(Z(), store->Gold());

        // Nothing beneath answers, by pointer or by name.
        tap(content::kPauseButtonName);
        {
            engine::LogCapture quiet;
            EXPECT_FALSE(engine::ui::ClickByName(content::kPauseButtonName));
        }
        // A whole second, so that a late answer from the button beneath would show too.
        engine::RunFrames(60);
        EXPECT_FALSE(Shown("PausePanel"));
        EXPECT_FALSE(World::Get().frozenFor(engine::FreezeReason::Player));
        EXPECT_FLOAT_EQ(Z(), before.z);
        EXPECT_EQ(store->Gold(), before.gold);
        EXPECT_EQ(engine::Time::timeD(), before.time);
        EXPECT_EQ(engine::Time::unscaledTimeD(), before.unscaled);

        // Its own button does, and the run goes on from where it was.
        if (c.byName)
            EXPECT_TRUE(engine::ui::ClickByName(c.button));
        else
            tap(c.button);
        engine::RunFrames(1);
        EXPECT_FALSE(c.showing());
        // Shows that the press gave the form's own answer and didn't merely close it.
        EXPECT_EQ(consent->Accepted(), c.accepted);
        EXPECT_FALSE(World::Get().frozen());
        EXPECT_FALSE(sim->ShownAd().showing) << "no app-open ad: that return is the game's own";
        // The same tolerance as after an ad: the frame that closed the form may have moved the
        // player a little, but the frozen time must not be caught up.
        EXPECT_NEAR(Z(), before.z, 0.2f);
        engine::RunFrames(30);
        EXPECT_GT(Z(), before.z + 1.0f);
    }
    // TearDown detaches only the ad service, so the two services put in here are taken out by
    // hand, or the next test would find them.
    shell::GDPR::UseService(nullptr);
    shell::StoreReview::UseService(nullptr);
}

}  // namespace
