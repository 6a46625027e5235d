/*
 * Runs the whole interface, from the home screen through a finished run to its payout, against the
 * real ad manager on a simulated network. Build sets up one scene for a given screen and notch;
 * tests that need several shapes or ad modes call TearDown and Build again in their own loop.
 * EndRun takes the game to the end screen, clicks then choose a payout, and RunUntil steps frames
 * until the ad and the return home have played out. Gold, stage and collected counts are read from
 * DataManager to show that a payout happens once and in full. Layout tests compare world
 * rectangles or the items of the draw list.
 */
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/roster/Roster.h"
#include "content/startup/StartupScreens.h"
#include "content/ui/Interface.h"
#include "content/ui/NoticeView.h"
#include "content/ui/PortraitGrid.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/save/SaveStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/Notices.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/manager/StackManager.h"
#include "game/manager/UI_Manager.h"
#include "game/ui/AdService.h"
#include "game/ui/NoticeToast.h"
#include "game/ui/roulette/RouletteController.h"
#include "sdk/ad/SimulatedAdNetwork.h"
#include "sdk/consent/SimulatedConsentService.h"
#include "sdk/review/SimulatedReviewService.h"
#include "shell/ad/ADMob.h"
#include "shell/ad/AdTemplates.h"
#include "shell/consent/GDPR.h"
#include "shell/review/StoreReview.h"
#include "tests/EngineTest.h"

namespace {

using sdk::AdFormat;
using sdk::AdMode;

// The game scene's core, roster and interface with the real ad manager on
// the simulated network.
class InterfaceTest : public EngineTest {
  protected:
    // Build starts with the engine's reset.
    void SetUp() override { Build(1080, 1920, 0); }

    // Kept apart from SetUp so that a test can build more than one scene. Static settings, the
    // save directory and the ad service come before the managers, and the ad manager is created
    // last.
    void Build(int width, int height, float notch) {
        engine::ResetEngine();
        engine::Log::SetQuiet(true);
        engine::Screen::SetSize(width, height);
        // The top inset is the whole notch and the bottom one half of it: a notch of 120 leaves
        // 120 free above and 60 below.
        engine::Screen::SetSafeAreaInsets(notch, notch / 2);
        engine::Resources::SetAssetsRoot(BEAMRUN_SOURCE_DIR "/assets");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("beamrun_interface_" + std::to_string(::getpid()) + "_" + info->name());
        // Also matters between two builds in one test, which share this path: the second must not
        // find the first one's save.
        std::filesystem::remove_all(dir_);
        engine::SaveStore::SetDefaultDirectory(dir_);
        sim = std::make_shared<sdk::SimulatedAdNetwork>();
        shell::ADMob::UseService(sim);
        shell::RegisterAdTemplates();
        // The reward callback is static, so one left by an earlier scene is cleared before this
        // scene begins.
        shell::ADMob::AddMethodOnRewardAdComplete(nullptr);
        // Held to the end of Build, so the whole scene is created inside the scope.
        engine::BuildScope scope;
        store = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        flow = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        stacks = engine::GameObject::Create("StackManager")->AddComponent<StackManager>();
        stacks->player_stack = engine::GameObject::Create("StackHolder");
        engine::GameObject* player = engine::GameObject::Create("Player");
        player->SetTag("Player");
        engine::GameObject::Create("Model", &player->transform());
        content::RegisterRoster();
        content::BuildInterface();
        content::BuildNoticeView();
        ads = engine::GameObject::Create("ADMob")->AddComponent<shell::ADMob>();
        // With the timed ads off, no interstitial comes up by the clock in the middle of a test.
        ads->EnableTimedInterstitalAds = false;
    }

    // Also called from inside tests before another Build, so it has to undo all that Build
    // installs outside the scene.
    void TearDown() override {
        EngineTest::TearDown();
        AdService::Install(nullptr);
        shell::ADMob::UseService(nullptr);
        shell::ADMob::AddMethodOnRewardAdComplete(nullptr);
        std::filesystem::remove_all(dir_);
    }

    // The condition is checked before each frame, so one that already holds costs no frame. It is
    // asked once more at the end, which means it must be free of side effects. The frame limit
    // turns a condition that never comes true into a failed check instead of a hang.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 1500) {
        for (int i = 0; i < maxFrames && !done(); ++i) engine::RunFrames(1);
        return done();
    }
    // Null when no object has the name. The cast is unchecked, so this is for interface objects,
    // whose transform is a RectTransform.
    static engine::ui::RectTransform* RectOf(const std::string& name) {
        engine::GameObject* o = engine::GameObject::Find(name);
        return o ? static_cast<engine::ui::RectTransform*>(&o->transform()) : nullptr;
    }
    // A run that ended on the current stage having collected stack ids 3, 0, 3.
    void EndRun(bool won) {
        // A loss is declared before the switch to GameEnd and a win after it. The two closing
        // frames let the end screen fill in.
        flow->SetcurrentGameState(GameState::InGame);
        for (int id : {3, 0, 3}) stacks->Instantiate_stack(id);
        if (!won) flow->GameOver();
        flow->SetcurrentGameState(GameState::GameEnd);
        if (won) flow->GameClear();
        engine::RunFrames(2);
    }
    RouletteController* Roulette() const {
        return engine::GameObject::FindObjectOfType<RouletteController>();
    }

    std::shared_ptr<sdk::SimulatedAdNetwork> sim;
    DataManager* store = nullptr;
    GameManager* flow = nullptr;
    StackManager* stacks = nullptr;
    shell::ADMob* ads = nullptr;

  private:
    std::filesystem::path dir_;
};

// Walks one run from start to finish without an ad. A refused click shows that a button of another
// screen is not live.
TEST_F(InterfaceTest, TheHomeScreenStartsARunAndTheEndScreenOffersBothChoices) {
    engine::RunFrames(2);
    UI_Manager* ui = engine::GameObject::FindObjectOfType<UI_Manager>();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->Girl_Sprites_Hit.size(), 20u);
    EXPECT_EQ(ui->Girl_Name_Count_TMPs.size(), std::size_t(content::kEarnedGirlSlots));

    // Home: start and both upgrades are live, the end screen's are not.
    using engine::ui::ClickByName;
    EXPECT_FALSE(ClickByName(content::kClaimButtonName));
    EXPECT_FALSE(ClickByName(content::kGalleryButtonName));  // stage 1
    // Exactly the price of the first upgrade: the level goes from 1 to 2 and the gold from 100 to
    // 0.
    store->SetGold(100);
    EXPECT_TRUE(ClickByName(content::kUpgradeStartLevelButtonName));
    EXPECT_EQ(store->StartLevel(), 2);
    EXPECT_EQ(store->Gold(), 0);
    EXPECT_EQ(ui->Upgrade_Start_Level_TMP->text(), "Lv. 2");
    EXPECT_TRUE(ClickByName(content::kStartButtonName));
    EXPECT_EQ(flow->currentGameState(), GameState::InGame);
    EXPECT_FALSE(ui->Main_Panel->activeSelf());

    // The level floats above the player.
    ASSERT_TRUE(ui->levelWorldText);
    EXPECT_EQ(ui->levelWorldText->text(), "Lv. 2");
    // The text hangs under the object tagged Player, so it moves along with it.
    EXPECT_EQ(ui->levelWorldText->transform().parent()->gameObject().tag(), "Player");

    for (int id : {3, 0, 3}) stacks->Instantiate_stack(id);
    flow->SetcurrentGameState(GameState::GameEnd);
    engine::RunFrames(2);
    EXPECT_TRUE(ui->GameClear_Panel->activeSelf());
    // Character 3 was collected twice and takes the first slot, character 0 the second: the slots
    // do not follow the id order.
    EXPECT_EQ(ui->Girl_Name_Count_TMPs[0]->text(), "x2");
    EXPECT_EQ(ui->Girl_Name_Count_TMPs[1]->text(), "x1");
    EXPECT_FALSE(ClickByName(content::kStartButtonName));
    RouletteController* roulette = Roulette();
    ASSERT_NE(roulette, nullptr);
    // The base payout is 50 on stage 1. The roulette multiplies it for Claim, and No thanks pays
    // it as it is.
    EXPECT_EQ(roulette->baseAmount, 50);
    EXPECT_FALSE(roulette->resultAmountText->text().empty());
}

TEST_F(InterfaceTest, ClaimPaysTheZoneAfterARealRewardedAdAndGoesHome) {
    // A request for a rewarded ad must have gone out first; the two seconds after it give the ad
    // time to load.
    ASSERT_TRUE(RunUntil([&] { return sim->LoadRequests(AdFormat::Rewarded) > 0; }));
    engine::RunSeconds(2);
    EndRun(true);
    RouletteController* roulette = Roulette();
    ASSERT_NE(roulette, nullptr);
    const int before = store->Gold();
    ASSERT_TRUE(engine::ui::ClickByName(content::kClaimButtonName));
    // Read while the ad is up, since this is the amount the player was shown and must receive.
    const int promised = roulette->pendingPayout;
    // The bounds are two and three times the base of 50.
    EXPECT_GE(promised, 100);
    EXPECT_LE(promised, 150);
    EXPECT_EQ(store->IngameGirlsGetCount()[3], 2);  // committed before the ad
    ASSERT_TRUE(RunUntil([&] { return flow->currentGameState() == GameState::Main; }));
    EXPECT_EQ(store->Gold(), before + promised);
    EXPECT_EQ(store->CurrentStage(), 2);
    // Time for a late second callback to arrive; the gold must not move again.
    engine::RunSeconds(3);
    EXPECT_EQ(store->Gold(), before + promised);
}

TEST_F(InterfaceTest, NoThanksSitsThroughARealInterstitialAndPaysTheBase) {
    ASSERT_TRUE(RunUntil([&] { return ads->CanShowInterstitialAd(); }));
    // A lost run, so the checks at the end can show that neither the stage nor the collection
    // moves.
    EndRun(false);
    const int before = store->Gold();
    ASSERT_TRUE(engine::ui::ClickByName(content::kNoThanksButtonName));
    EXPECT_TRUE(ads->isADShowing);
    // Two seconds in, the interstitial is still up and nothing may be paid yet.
    engine::RunSeconds(2);
    EXPECT_EQ(store->Gold(), before);
    ASSERT_TRUE(RunUntil([&] { return flow->currentGameState() == GameState::Main; }));
    EXPECT_EQ(store->Gold(), before + 50);
    EXPECT_EQ(store->CurrentStage(), 1);  // a failed run stays on its stage
    // Unlike the won run above, where character 3 went up by 2, a lost run adds no copies.
    EXPECT_EQ(store->IngameGirlsGetCount()[3], 0);
}

TEST_F(InterfaceTest, ARewardedAdThatNeverPaysLeavesTheChoiceOpen) {
    for (AdMode mode : {AdMode::NoFill, AdMode::CloseEarly}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // SetUp has already built a scene, so even the first round takes it down before building
        // its own.
        TearDown();
        Build(1080, 1920, 0);
        // Set before the first frame runs, so the first ad load already meets this mode.
        sim->SetMode(AdFormat::Rewarded, mode);
        engine::RunSeconds(2);
        EndRun(true);
        RouletteController* roulette = Roulette();
        ASSERT_NE(roulette, nullptr);
        ASSERT_TRUE(engine::ui::ClickByName(content::kClaimButtonName));
        // The first press locks the roulette until the ad is settled, so a second one is refused.
        EXPECT_FALSE(engine::ui::ClickByName(content::kClaimButtonName));
        ASSERT_TRUE(RunUntil([&] { return !roulette->isLocked; }));
        EXPECT_EQ(store->Gold(), 0);
        EXPECT_EQ(flow->currentGameState(), GameState::GameEnd);
        // The collected characters were saved when Claim was pressed, whether or not the ad pays.
        EXPECT_EQ(store->IngameGirlsGetCount()[3], 2);

        // The player takes the other way out: paid once, counted once.
        sim->SetMode(AdFormat::Interstitial, AdMode::NoFill);
        ASSERT_TRUE(engine::ui::ClickByName(content::kNoThanksButtonName));
        ASSERT_TRUE(RunUntil([&] { return flow->currentGameState() == GameState::Main; }));
        // Waits out late callbacks. A second payment would show as more than 50 gold, a second
        // commit as 4 copies of character 3 in place of 2.
        engine::RunSeconds(8);
        EXPECT_EQ(store->Gold(), 50);
        EXPECT_EQ(store->CurrentStage(), 2);
        EXPECT_EQ(store->IngameGirlsGetCount()[3], 2);
    }
}

// Loses the focus for one frame and regains it. The resume matters as much as the pause, since it
// can open an app-open ad.
void ToggleFocus() {
    engine::World::Get().SetPaused(true);
    engine::RunFrames(1);
    engine::World::Get().SetPaused(false);
}

// The text drawn last, on top of everything else.
std::string TopText() {
    std::string top;
    // The draw list runs from back to front, so the last text found is the topmost. With no text
    // on screen the result is empty.
    for (const auto& item : engine::ui::CollectDrawList())
        if (item.kind == engine::ui::DrawItem::Kind::Text) top = item.text;
    return top;
}

// Whichever way an ad of any format ends, with the focus lost and regained
// while it is up, the end screen stays usable: a rewarded no-fill Claim says
// why nothing happened and lets go, and the next Claim pays what it promised,
// in full and once, however the focus comes and goes while it plays. No thanks
// waits for the interstitial itself, not for the flag a resume clears.
TEST_F(InterfaceTest, EveryWayOutOfEveryAdLeavesClaimUsable) {
    ads->ShowRewardedInterstitialAd();  // its first request loads it
    // Every format has to be loaded, or at least requested, before the rounds begin; otherwise the
    // first ones would test an empty ad manager.
    ASSERT_TRUE(RunUntil([&] {
        return ads->CanShowInterstitialAd() && ads->CanShowAppOpenAd() &&
               sim->LoadRequests(AdFormat::RewardedInterstitial) > 0;
    }));
    engine::RunSeconds(3);
    // The scene is not rebuilt between rounds, so this running total follows the store's gold
    // through all twenty combinations of format and mode.
    int gold = store->Gold();
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded,
                            AdFormat::RewardedInterstitial, AdFormat::AppOpen}) {
        for (AdMode mode :
             {AdMode::Fill, AdMode::CloseEarly, AdMode::FailOpen, AdMode::NoFill, AdMode::Error}) {
            SCOPED_TRACE(std::string(sdk::AdFormatName(format)) + " " + sdk::AdModeName(mode));
            // Everything else fills, so the format under test is the one source of trouble in the
            // round.
            sim->SetModeAll(AdMode::Fill);
            sim->SetMode(format, mode);
            switch (format) {
                case AdFormat::Interstitial:
                    ads->ShowInterstitialAd();
                    break;
                case AdFormat::Rewarded:
                    ads->ShowRewardedAd();
                    break;
                case AdFormat::RewardedInterstitial:
                    ads->ShowRewardedInterstitialAd();
                    break;
                default:
                    break;  // the resume below opens it, as coming back to the game does
            }
            engine::RunFrames(1);
            // The focus goes one frame after the ad was asked for, while it is up.
            ToggleFocus();
            // Long enough for the ad to end in whichever way the mode dictates; the showing flag
            // must then be down.
            engine::RunSeconds(9);
            EXPECT_FALSE(ads->isADShowing);

            sim->SetModeAll(AdMode::Fill);
            engine::RunSeconds(3);  // whatever was reloading has loaded
            EndRun(true);
            RouletteController* roulette = Roulette();
            ASSERT_NE(roulette, nullptr);
            // The mode changes after the reloads have had time to fill, and Claim must still come
            // back with the notice and no gold.
            sim->SetMode(AdFormat::Rewarded, AdMode::NoFill);
            ASSERT_TRUE(engine::ui::ClickByName(content::kClaimButtonName));
            engine::RunFrames(3);
            EXPECT_FALSE(roulette->isLocked);
            EXPECT_EQ(TopText(), shell::ADMob::kNoAdNotice);
            EXPECT_EQ(store->Gold(), gold);

            // No wait follows: the next press has to work straight after the refusal.
            sim->SetMode(AdFormat::Rewarded, AdMode::Fill);
            ASSERT_TRUE(engine::ui::ClickByName(content::kClaimButtonName));
            const int promised = roulette->pendingPayout;
            // Won runs raise the stage and the base grows with it, so there is no fixed upper
            // bound as on stage 1.
            EXPECT_GT(promised, 50);
            // Three interruptions, a second apart, fall into the ad's playing time. The payout
            // must neither be lost nor doubled by them.
            for (int i = 0; i < 3; ++i) {
                engine::RunSeconds(1);
                ToggleFocus();
            }
            ASSERT_TRUE(RunUntil([&] { return flow->currentGameState() == GameState::Main; }));
            gold += promised;
            EXPECT_EQ(store->Gold(), gold);
            engine::RunSeconds(3);
        }
    }

    ASSERT_TRUE(RunUntil([&] { return ads->CanShowInterstitialAd(); }));
    EndRun(false);
    ASSERT_TRUE(engine::ui::ClickByName(content::kNoThanksButtonName));
    // Asks the network itself whether the ad is up, because the manager's own flag is cleared by a
    // resume.
    ASSERT_TRUE(sim->ShownAd().showing);
    for (int i = 0; i < 3; ++i) {
        engine::RunSeconds(1);
        ToggleFocus();
        EXPECT_EQ(store->Gold(), gold);
        EXPECT_EQ(flow->currentGameState(), GameState::GameEnd);
    }
    ASSERT_TRUE(RunUntil([&] { return flow->currentGameState() == GameState::Main; }));
    EXPECT_FALSE(sim->ShownAd().showing);
    engine::RunSeconds(3);
    // The base is 50 for each stage number, so stage 3 would pay 150. The run was lost, so the
    // stage read here is still the one that was paid for.
    EXPECT_EQ(store->Gold(), gold + 50 * store->CurrentStage());
}

// Every graphic lies on the screen and inside the safe area on phones of
// several shapes, and the buttons a thumb aims at never overlap.
TEST_F(InterfaceTest, LayoutFitsPortraitScreensAndItsSafeArea) {
    struct Screen {
        int width, height;
        float notch;
    };
    for (Screen s : {Screen{1080, 1920, 0}, Screen{1080, 2340, 120}, Screen{540, 960, 0},
                     Screen{900, 1200, 0}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        TearDown();
        Build(s.width, s.height, s.notch);
        store->SetCurrentStage(2);
        // One copy of a character is what brings up the badge on the gallery button.
        store->SetIngameGirlGetCount(1, 1);
        // Leaving home and coming back shows the screen with the stage and the copy count just
        // set.
        flow->SetcurrentGameState(GameState::InGame);
        flow->SetcurrentGameState(GameState::Main);  // home with gallery, badge and tutorial
        engine::RunFrames(2);
        // The y axis points up. For a height of 2340 and a notch of 120 the allowed band is 59.5
        // to 2220.5, with half a pixel given for rounding.
        const float top = s.height - s.notch + 0.5f, bottom = s.notch / 2 - 0.5f;
        auto checkOnScreen = [&] {
            for (const auto& item : engine::ui::CollectDrawList()) {
                // Faint items and those as wide as the screen are backdrops, which may reach under
                // the notch.
                if (item.color.a < 0.5f || item.size.x >= s.width) continue;  // full-screen dims
                SCOPED_TRACE(item.text);
                EXPECT_GE(item.position.x, -0.5f);
                EXPECT_LE(item.position.x + item.size.x, s.width + 0.5f);
                EXPECT_GE(item.position.y, bottom);
                EXPECT_LE(item.position.y + item.size.y, top);
            }
        };
        auto apart = [](const char* a, const char* b) {
            engine::ui::RectTransform* ra = RectOf(a);
            engine::ui::RectTransform* rb = RectOf(b);
            // A fatal check inside a lambda leaves the lambda alone, so the remaining pairs are
            // still compared.
            ASSERT_TRUE(ra && rb) << a << " / " << b;
            const engine::ui::Rect x = ra->worldRect(), y = rb->worldRect();
            // Two upright rectangles are clear of each other when one ends before the other begins
            // on either axis. Edges that touch count as clear.
            EXPECT_TRUE(x.max().x <= y.min().x || y.max().x <= x.min().x ||
                        x.max().y <= y.min().y || y.max().y <= x.min().y)
                << a << " overlaps " << b;
        };
        checkOnScreen();
        apart(content::kStartButtonName, content::kUpgradeStartLevelButtonName);
        apart(content::kStartButtonName, content::kUpgradeIncomeButtonName);
        apart(content::kUpgradeStartLevelButtonName, content::kUpgradeIncomeButtonName);
        apart(content::kGalleryButtonName, "GoldPill");
        apart(content::kGalleryButtonName, "StagePill");

        // The same scene goes on to the end screen, where a different set of controls has to fit.
        EndRun(true);
        checkOnScreen();
        apart(content::kClaimButtonName, content::kNoThanksButtonName);
        apart(content::kClaimButtonName, "Amount");
        apart("Scale", "EarnedGirls");
    }
}

// The home screen's top bar at the window shapes players use: the game's
// 9:16 picture inside each, with every top-bar control showing (stage 2 with
// the gallery's badge, the privacy icon while options are required).
TEST_F(InterfaceTest, TopBarControlsNeverOverlapAtAnyWindowShape) {
    struct Window {
        int width, height;
    };
    for (Window w : {Window{540, 960}, Window{1080, 1920}, Window{720, 1600}, Window{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
        // The picture the window driver fits into the window.
        const bool wide = w.width * 16 > w.height * 9;
        const int pw = wide ? w.height * 9 / 16 : w.width;
        const int ph = wide ? w.height : w.width * 16 / 9;
        TearDown();
        Build(pw, ph, 0);
        // Required mode is what makes the privacy icon appear, and the service is installed before
        // the controls that depend on it are built.
        auto consent =
            std::make_shared<sdk::SimulatedConsentService>("", sdk::ConsentMode::Required);
        shell::GDPR::UseService(consent);
        content::BuildConsentControls();
        store->SetCurrentStage(2);
        store->SetIngameGirlGetCount(1, 1);
        flow->SetcurrentGameState(GameState::InGame);
        flow->SetcurrentGameState(GameState::Main);
        // The icon does not have to be there at once: the consent service may need some frames to
        // report that options are required.
        ASSERT_TRUE(RunUntil([] {
            const engine::GameObject* icon =
                engine::GameObject::Find(content::kPrivacyOptionsButtonName);
            return icon && icon->activeInHierarchy();
        }));
        const std::vector<std::string> controls = {
            "GoldPill", "StagePill",         content::kGalleryButtonName,       "NeedUpgradeBadge",
            "TabBar",   "SettingsTabButton", content::kPrivacyOptionsButtonName};
        // A hidden control would make the overlap check below meaningless, so every one must be on
        // screen first.
        for (const std::string& name : controls) {
            const engine::GameObject* o = engine::GameObject::Find(name);
            ASSERT_TRUE(o && o->activeInHierarchy()) << name << " is not on screen";
        }
        // Starting j after i compares every pair once: 21 pairs for the seven controls, less the
        // one skipped below.
        for (std::size_t i = 0; i < controls.size(); ++i)
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                const std::string& a = controls[i];
                const std::string& b = controls[j];
                // The badge sits on the gallery button by design. The button comes first in the
                // list, so testing this one order is enough.
                if (a == content::kGalleryButtonName && b == "NeedUpgradeBadge") continue;
                const engine::ui::Rect x = RectOf(a)->worldRect(), y = RectOf(b)->worldRect();
                EXPECT_TRUE(x.max().x <= y.min().x || y.max().x <= x.min().x ||
                            x.max().y <= y.min().y || y.max().y <= x.min().y)
                    << a << " overlaps " << b;
            }
        // The fixture's TearDown does not clear the consent service, so it is taken out here.
        shell::GDPR::UseService(nullptr);
    }
}

// Rectangles may share an edge or overlap by up to half a pixel, which absorbs rounding: one
// ending at 100.3 is still clear of one starting at 100.
bool Apart(const engine::ui::Rect& x, const engine::ui::Rect& y) {
    return x.max().x <= y.min().x + 0.5f || y.max().x <= x.min().x + 0.5f ||
           x.max().y <= y.min().y + 0.5f || y.max().y <= x.min().y + 0.5f;
}

// However many characters a run brings home, each has its own cell, inside
// the grid's area and clear of every other.
TEST(PortraitGridTest, EveryCountUpToTheRosterFitsWithoutOverlap) {
    // Needs no scene: the grid works out its cells from its own numbers, so this test uses its
    // default area.
    content::PortraitGrid grid;
    for (int count = 1; count <= content::kEarnedGirlSlots; ++count) {
        SCOPED_TRACE(count);
        std::vector<engine::ui::Rect> cells;
        for (int i = 0; i < count; ++i) {
            // The cell depends on the count as well as the index, so every count is a layout of
            // its own and is checked from scratch.
            const auto c = grid.CellOf(i, count);
            // CellOf gives a centre and a side while Rect takes a corner: a side of 60 centred on
            // 0 runs from -30 to 30.
            const engine::ui::Rect r{c.position.x - c.side / 2, c.position.y - c.side / 2, c.side,
                                     c.side};
            // The area is centred on the origin, so its edges lie at half its size on either side.
            EXPECT_GE(r.min().x, -grid.area.x / 2 - 0.5f);
            EXPECT_LE(r.max().x, grid.area.x / 2 + 0.5f);
            EXPECT_GE(r.min().y, -grid.area.y / 2 - 0.5f);
            EXPECT_LE(r.max().y, grid.area.y / 2 + 0.5f);
            EXPECT_GE(c.side, 60.0f) << "still a portrait one can read";
            // Checking against the cells placed so far covers each pair once.
            for (const auto& other : cells) EXPECT_TRUE(Apart(r, other));
            cells.push_back(r);
        }
    }
}

// A run that collected twelve different characters (more than the six slots
// the panel once had) shows every one of them, with its count, and no
// "too few portrait slots".
TEST_F(InterfaceTest, TheEndPanelShowsEveryCharacterTheRunCollected) {
    // Shared with the sink, which holds its own reference, so the list stays valid for as long as
    // the sink is registered, even if the test ends early.
    auto log = std::make_shared<std::vector<std::string>>();
    const int sink =
        engine::Log::AddSink([log](const engine::LogLine& line) { log->push_back(line.text); });
    flow->SetcurrentGameState(GameState::InGame);
    // Character id is collected id % 3 + 1 times: 0 once, 1 twice, 2 three times, then 3 once
    // again. Twelve characters make 24 stacks, so the counts differ from the number of slots.
    for (int id = 0; id < 12; ++id)
        for (int k = 0; k <= id % 3; ++k) stacks->Instantiate_stack(id);
    flow->SetcurrentGameState(GameState::GameEnd);
    flow->GameClear();
    engine::RunFrames(3);
    engine::Log::RemoveSink(sink);
    UI_Manager* ui = engine::GameObject::FindObjectOfType<UI_Manager>();
    std::vector<engine::ui::Rect> shown;
    for (const auto& ref : ui->Girl_Name_Count_TMPs) {
        // The count text is a child of its portrait slot, and the slot is what gets switched off
        // when the run has no character for it.
        engine::Transform* slot = ref->transform().parent();
        if (!slot->gameObject().activeSelf()) continue;
        shown.push_back(static_cast<engine::ui::RectTransform*>(slot)->worldRect());
        EXPECT_FALSE(ref->text().empty());
    }
    EXPECT_EQ(shown.size(), 12u);
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) EXPECT_TRUE(Apart(shown[i], shown[j]));
    // The roulette's scale shares the panel, so a grid with more rows must not grow into it.
    const engine::ui::Rect scale = RectOf("Scale")->worldRect();
    for (const auto& r : shown) EXPECT_TRUE(Apart(r, scale)) << "clear of the roulette";
    for (const auto& line : *log) EXPECT_EQ(line.find("too few portrait slots"), std::string::npos);
}

// An upgrade the gold cannot pay shows its price with the AD badge, and is
// pressable only while a rewarded ad is loaded.
TEST_F(InterfaceTest, AnUnaffordableUpgradeShowsItsPriceAndWhetherAnAdCanPay) {
    using engine::ui::ClickByName;
    // Looks a text up by its path below the button, such as AdFace/Price, and gives null when the
    // path or the text is missing.
    auto face = [](const char* part) {
        engine::Transform* t = engine::GameObject::Find(content::kUpgradeStartLevelButtonName)
                                   ->transform()
                                   .Find(std::string("AdFace/") + part);
        return t ? t->gameObject().GetComponent<engine::ui::Text>() : nullptr;
    };
    auto button = [] {
        return engine::GameObject::Find(content::kUpgradeStartLevelButtonName)
            ->GetComponent<engine::ui::Button>();
    };
    struct Case {
        AdMode rewarded;
        bool pressable;
        const char* badge;
    };
    // NoFill comes first, while no ad has been loaded. Switching to Fill then shows that the
    // button recovers by itself once a later load succeeds.
    for (Case c : {Case{AdMode::NoFill, false, "NO AD"}, Case{AdMode::Fill, true, "AD"}}) {
        SCOPED_TRACE(c.badge);
        sim->SetMode(AdFormat::Rewarded, c.rewarded);
        // Below the price of 100, so an ad is the one way to pay.
        store->SetGold(40);
        engine::RunSeconds(3);  // loads (and fails) come and go
        ASSERT_TRUE(face("Price") && face("AdBadge/Text"));
        EXPECT_EQ(face("Price")->text(), "100");
        EXPECT_EQ(face("AdBadge/Text")->text(), std::string(c.badge));
        EXPECT_EQ(button()->IsInteractable(), c.pressable);
    }
    // The limit itself: gold equal to the price is enough, and the button works from the gold
    // alone.
    store->SetGold(100);
    EXPECT_TRUE(button()->IsInteractable()) << "the gold pays at once";
    EXPECT_TRUE(ClickByName(content::kUpgradeStartLevelButtonName));
    EXPECT_EQ(store->StartLevel(), 2);
}

// A notice goes where it covers no button: not over START at home, not over
// the roulette or the payout buttons at the end of a run.
TEST_F(InterfaceTest, NoticesCoverNoButton) {
    auto* toast = engine::GameObject::FindObjectOfType<NoticeToast>();
    ASSERT_NE(toast, nullptr);
    // Looked up anew at every check, because the notice's place depends on the screen that is up.
    auto noticeRect = [] { return RectOf(content::kNoticePanelName)->worldRect(); };
    auto check = [&](const std::vector<std::string>& names, const std::string& text) {
        Notices::Post(text);
        engine::RunFrames(1);
        // Makes sure the toast is showing this text before its rectangle is measured.
        ASSERT_EQ(toast->current(), text);
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            ASSERT_NE(RectOf(name), nullptr);
            EXPECT_TRUE(Apart(noticeRect(), RectOf(name)->worldRect()));
        }
        // Lets the notice run its time, so the next check starts with a clear toast.
        engine::RunSeconds(2.5f);
    };
    engine::RunFrames(2);
    check({content::kStartButtonName, content::kUpgradeStartLevelButtonName,
           content::kUpgradeIncomeButtonName, "TabBar"},
          "No ad available right now");
    // The end screen has its buttons elsewhere, so the same notice panel is measured again against
    // those.
    EndRun(true);
    check({"Roulette", content::kClaimButtonName, content::kNoThanksButtonName},
          "Watch the whole ad to get the reward");
}

// The review sheet opens with no star chosen; a tap on the n-th chooses n.
TEST_F(InterfaceTest, TheReviewSheetsStarsStartEmptyAndATapChooses) {
    sdk::SimulatedReviewSettings settings;
    // Keeps the simulated review flow open for two minutes, far longer than the taps below need,
    // so the sheet does not close under them.
    settings.flowSeconds = 120;
    shell::StoreReview::UseService(
        std::make_shared<sdk::SimulatedReviewService>(sdk::ReviewMode::Ok, settings));
    // These overlays are not part of BuildInterface, so the test builds them itself once the
    // review service is in place.
    content::BuildServiceOverlays();
    // Inactive objects are included because the sheet stays hidden until a review is launched.
    auto* rating = engine::GameObject::FindObjectOfType<content::StarRating>(true);
    ASSERT_NE(rating, nullptr);
    shell::StoreReview::LaunchReview();
    ASSERT_TRUE(RunUntil([&] { return rating->gameObject().activeInHierarchy(); }));
    auto filled = [&] {
        int n = 0;
        // A star counts as filled when it is nearly opaque; the comparison adds 1 or 0.
        for (const auto& s : rating->stars) n += s->color().a > 0.9f;
        return n;
    };
    EXPECT_EQ(rating->rating(), 0);
    EXPECT_EQ(filled(), 0) << "nothing chosen for the player";
    struct Tap {
        int star, filled;
    };
    // The choice goes up, down and up again. Going from 4 to 2 shows that stars 3 and 4 are
    // emptied, not merely that new ones are filled.
    for (Tap t : {Tap{4, 4}, Tap{2, 2}, Tap{5, 5}}) {
        EXPECT_TRUE(
            engine::ui::ClickByName(content::kReviewStarButtonPrefix + std::to_string(t.star)));
        EXPECT_EQ(rating->rating(), t.star);
        EXPECT_EQ(filled(), t.filled);
    }
    // The review service is static and the fixture's TearDown leaves it alone, so it is removed
    // here.
    shell::StoreReview::UseService(nullptr);
}

}  // namespace
