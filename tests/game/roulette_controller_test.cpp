#include <string>
#include <vector>

#include "engine/core/Frames.h"
#include "engine/core/Transform.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/manager/GameManager.h"
#include "game/manager/StackManager.h"
#include "game/ui/roulette/RouletteController.h"
#include "game/ui/roulette/RoulettePointer.h"
#include "tests/game/game_manager_access.h"
#include "tests/game/ui_fixture.h"

namespace {

TEST(RouletteMath, ZonesCutTheScaleEvenlyAndClampAtTheEnds) {
    const std::vector<float> m{2.0f, 2.5f, 3.0f, 2.5f, 2.0f};
    struct Case {
        float x;
        float multiplier;
    };
    const std::vector<Case> cases = {
        {-1000.0f, 2.0f}, {-360.0f, 2.0f}, {-216.1f, 2.0f}, {-216.0f, 2.5f}, {-72.1f, 2.5f},
        {-72.0f, 3.0f},   {0.0f, 3.0f},    {71.9f, 3.0f},   {72.0f, 2.5f},   {215.9f, 2.5f},
        {216.0f, 2.0f},   {360.0f, 2.0f},  {5000.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const int zone = RouletteController::ZoneIndex(c.x, -360.0f, 360.0f, 5);
        EXPECT_EQ(m[std::size_t(zone)], c.multiplier);
    }
    // A scale with no width cannot divide; it answers the first zone.
    EXPECT_EQ(RouletteController::ZoneIndex(10.0f, 0.0f, 0.0f, 5), 0);
    // Ends given right to left count their zones from the left end given.
    for (const auto& [x, zone] : std::vector<std::pair<float, int>>{
             {360.0f, 0}, {300.0f, 0}, {100.0f, 1}, {-300.0f, 4}, {-1000.0f, 4}})
        EXPECT_EQ(RouletteController::ZoneIndex(x, 360.0f, -360.0f, 5), zone) << x;
}

TEST(RouletteMath, PayoutRoundsHalvesToEvenAndTheLabelGroupsThousands) {
    struct Case {
        float multiplier;
        int base;
        int payout;
    };
    const std::vector<Case> cases = {
        {2.0f, 50, 100},
        {2.5f, 50, 125},
        {3.0f, 150, 450},
        {2.5f, 150, 375},
        {1.5f, 75, 112},                 // 112.5
        {0.5f, 227, 114},                // 113.5
        {2.5f, 45, 112},                 // 112.5
        {2.5f, 47, 118},                 // 117.5
        {3.0f, 2147483600, 2147483647},  // held at the largest amount
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.multiplier) + " x " + std::to_string(c.base));
        EXPECT_EQ(RouletteController::Payout(c.multiplier, c.base), c.payout);
    }
    const std::vector<std::pair<int, std::string>> labels = {
        {0, "0"},          {999, "999"},           {1000, "1,000"},
        {12345, "12,345"}, {1234567, "1,234,567"}, {-1500, "-1,500"}};
    for (const auto& [amount, text] : labels)
        EXPECT_EQ(RouletteController::FormatAmount(amount), text);
}

// The end screen's roulette with its pointer and buttons, a flow controller
// at the end of a run, and a stack that collected three characters.
class RouletteTest : public UiWorld {
  protected:
    void SetUp() override {
        UiWorld::SetUp();
        flow = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        stacks = engine::GameObject::Create("Stacks")->AddComponent<StackManager>();
        stacks->player_stack = engine::GameObject::Create("Holder");
        {
            engine::BuildScope scope;
            engine::GameObject* root = engine::GameObject::Create("Roulette");
            roulette = root->AddComponent<RouletteController>();
            pointerRect = static_cast<engine::ui::RectTransform*>(
                &engine::GameObject::CreateWith<engine::ui::RectTransform>("Pointer")->transform());
            roulette->pointer = pointerRect;
            roulette->resultAmountText = MakeText("Amount");
            claim = engine::GameObject::Create("Claim")->AddComponent<engine::ui::Button>();
            skip = engine::GameObject::Create("NoThanks")->AddComponent<engine::ui::Button>();
            roulette->claimButton = claim;
            roulette->nothanksButton = skip;
            root->SetActive(false);  // shown by the end of the run
        }
        store->SetCurrentStage(2);
    }

    // A run that ended on stage 2 having collected stack ids 3, 0, 3.
    void EndRun(bool gameOver) {
        GameManagerTestAccess::PutState(*flow, GameState::GameEnd);
        gameOver ? flow->GameOver() : flow->GameClear();
        for (int id : {3, 0, 3}) stacks->Instantiate_stack(id);
        store->girlChangeCount = 2;
        store->mapCycle = 1;
        store->changedCharIdxList = {4, 5};
        pointerRect->SetAnchoredPosition({0.0f, 0.0f});  // the x3 zone
        roulette->gameObject().SetActive(true);
    }
    void ExpectHomeAfterPayout(int gold, int stage) {
        EXPECT_EQ(store->Gold(), gold);
        EXPECT_EQ(store->CurrentStage(), stage);
        EXPECT_EQ(flow->currentGameState(), GameState::Main);
        EXPECT_EQ(store->girlChangeCount, 0);
        EXPECT_EQ(store->mapCycle, 0);
        EXPECT_TRUE(store->changedCharIdxList.empty());
        EXPECT_FALSE(roulette->isLocked);
    }
    int Held(int id) const { return store->IngameGirlsGetCount()[std::size_t(id)]; }

    GameManager* flow = nullptr;
    StackManager* stacks = nullptr;
    RouletteController* roulette = nullptr;
    engine::ui::RectTransform* pointerRect = nullptr;
    engine::ui::Button* claim = nullptr;
    engine::ui::Button* skip = nullptr;
};

TEST_F(RouletteTest, EnablingPricesTheStageAndShowsTheAmountUnderThePointer) {
    EndRun(false);
    EXPECT_EQ(roulette->baseAmount, 100);
    EXPECT_EQ(roulette->resultAmountText->text(), "300");
    EXPECT_TRUE(claim->interactable());
    EXPECT_TRUE(skip->interactable());

    // The label follows the pointer on unscaled time, also with time stopped.
    engine::Time::SetTimeScale(0.0f);
    pointerRect->SetAnchoredPosition({300.0f, 0.0f});
    engine::RunFrames(5);
    EXPECT_EQ(roulette->resultAmountText->text(), "200");
}

TEST_F(RouletteTest, ClaimCommitsBeforeTheAdAndPaysTheMultipliedAmountOnTheReward) {
    EndRun(false);
    claim->Press();
    // Committed and cleared at the press, before any reward.
    EXPECT_EQ(Held(3), 2);
    EXPECT_EQ(Held(0), 1);
    EXPECT_EQ(stacks->GetAllStackCounts().size(), 0u);
    EXPECT_TRUE(roulette->isLocked);
    EXPECT_FALSE(claim->interactable());
    EXPECT_EQ(store->Gold(), 0);

    // Presses while the flow is under way do nothing.
    claim->Press();
    skip->Press();
    roulette->OnClickNoThanks();
    EXPECT_EQ(ads->rewardedShows, 1);
    EXPECT_EQ(ads->interstitialShows, 0);

    pointerRect->SetAnchoredPosition({-300.0f, 0.0f});  // too late to change the amount
    ads->Reward();
    ExpectHomeAfterPayout(300, 3);
    EXPECT_EQ(Held(3), 2);
}

// The run's characters, its gold and its stage reach the save in one commit
// when the payout comes, whichever choice: a kill while the ad plays, or the
// game ending then, leaves the save without any of them.
TEST_F(RouletteTest, AWonRunIsSavedWholeWithItsPayoutOrNotAtAll) {
    struct Case {
        const char* name;
        bool claim;
        bool endSessionMidAd;
        int gold, stage;  // saved afterwards
    };
    const Case cases[] = {
        {"claim", true, false, 300, 3},
        {"no thanks", false, false, 100, 3},
        {"claim, the game ends during the ad", true, true, 0, 2},
        {"no thanks, the game ends during the ad", false, true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        engine::SaveStore& save = engine::SaveStore::Shared();
        auto savedHeld = [&](int id) {
            return save.GetIntList("ingame_girls_get_count").value_or({}).at(std::size_t(id));
        };
        EndRun(false);
        (c.claim ? claim : skip)->Press();
        EXPECT_EQ(Held(3), 2);  // counted at the press, as the events say
        EXPECT_EQ(savedHeld(3), 0);
        EXPECT_EQ(save.GetInt("gold").value_or(-1), 0);
        EXPECT_EQ(save.GetInt("current_stage").value_or(-1), 2);
        engine::RunFrames(5);
        EXPECT_EQ(savedHeld(3), 0);

        if (c.endSessionMidAd) {
            store->EndSession();
            EXPECT_TRUE(store->AllSaved());
        } else if (c.claim) {
            ads->Reward();
        } else {
            ads->Close();
            engine::RunFrames(3);
        }
        EXPECT_EQ(savedHeld(3), c.endSessionMidAd ? 0 : 2);
        EXPECT_EQ(savedHeld(0), c.endSessionMidAd ? 0 : 1);
        EXPECT_EQ(save.GetInt("gold").value_or(-1), c.gold);
        EXPECT_EQ(save.GetInt("current_stage").value_or(-1), c.stage);
    }
}

TEST_F(RouletteTest, NoThanksWaitsOutALongInterstitialAndPaysTheBaseOnce) {
    EndRun(false);
    skip->Press();
    EXPECT_FALSE(claim->interactable());
    EXPECT_FALSE(skip->interactable());
    EXPECT_EQ(ads->interstitialShows, 1);
    EXPECT_EQ(Held(3), 2);

    engine::RunFrames(200);
    ads->Resume();  // a resume clears the showing flag; the ad is still up
    engine::RunFrames(30);
    EXPECT_EQ(store->Gold(), 0);
    EXPECT_EQ(flow->currentGameState(), GameState::GameEnd);

    ads->Close();
    engine::RunFrames(1);  // sees it closed, waits one more frame
    EXPECT_EQ(store->Gold(), 0);
    engine::RunFrames(1);
    ExpectHomeAfterPayout(100, 3);
    engine::RunFrames(30);
    EXPECT_EQ(store->Gold(), 100);
}

TEST_F(RouletteTest, GameOverPaysButNeitherCommitsNorAdvances) {
    EndRun(true);
    claim->Press();
    ads->Reward();
    ExpectHomeAfterPayout(300, 2);
    EXPECT_EQ(Held(3), 0);
    EXPECT_EQ(Held(0), 0);
}

TEST_F(RouletteTest, WithoutAdsThePayoutComesAtOnce) {
    struct Case {
        bool present, interstitialReady, claim;
        int gold;
    };
    // Claim pays the multiplied amount, No thanks the base.
    const std::vector<Case> cases = {
        {false, true, true, 300}, {false, true, false, 100}, {true, false, false, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.present) + std::to_string(c.interstitialReady) +
                     std::to_string(c.claim));
        store->SetGold(0);
        store->SetCurrentStage(2);
        roulette->gameObject().SetActive(false);
        ads->present = c.present;
        ads->interstitialReady = c.interstitialReady;
        EndRun(false);
        c.claim ? roulette->OnClickClaim() : roulette->OnClickNoThanks();
        ExpectHomeAfterPayout(c.gold, 3);
        EXPECT_GE(log->Count(engine::LogLevel::Warning, "[RouletteController] "), 1);
        log->Clear();
    }
}

// Only how the show ended releases the roulette: a show that ends without
// the reward releases it unpaid, the run kept; the showing flag dropping
// (a resume clears it) releases nothing.
TEST_F(RouletteTest, AMissingRewardReleasesTheRouletteWithoutPayingOrLosingTheRun) {
    using Miss = AdService::RewardMiss;
    struct Case {
        const char* name;
        bool ready;  // false: the ad manager reports it at once
        Miss miss;
        bool grace;  // a late reward may still come for a moment
    };
    for (const Case& c : {Case{"not ready", false, Miss::NotReady, false},
                          Case{"failed to open", true, Miss::FailedToOpen, false},
                          Case{"closed early", true, Miss::ClosedEarly, true}}) {
        SCOPED_TRACE(c.name);
        roulette->gameObject().SetActive(false);
        stacks->ResetStackCounts();
        store->SetIngameGirlGetCount(3, 0);
        store->SetIngameGirlGetCount(0, 0);
        ads->rewardedReady = c.ready;
        EndRun(false);
        claim->Press();
        engine::RunFrames(10);
        if (c.ready) {
            ads->Resume();
            engine::RunSeconds(roulette->rewardWaitSeconds * 3);
            EXPECT_TRUE(roulette->isLocked);
            ads->Miss(c.miss);
            EXPECT_EQ(roulette->isLocked, c.grace);
            engine::RunSeconds(roulette->rewardWaitSeconds + 0.1f);
        }

        EXPECT_FALSE(roulette->isLocked);
        EXPECT_TRUE(claim->interactable());
        EXPECT_TRUE(skip->interactable());
        EXPECT_EQ(roulette->pendingPayout, 0);
        EXPECT_EQ(store->Gold(), 0);
        EXPECT_EQ(flow->currentGameState(), GameState::GameEnd);
        EXPECT_EQ(Held(3), 2);  // committed once, at the first press

        // A reward reported after the show was reported missed pays nothing.
        ads->Reward();
        EXPECT_EQ(store->Gold(), 0);
    }
    // Choosing again works and commits nothing twice.
    ads->rewardedReady = true;
    claim->Press();
    ads->Reward();
    ExpectHomeAfterPayout(300, 3);
    EXPECT_EQ(Held(3), 2);
}

TEST_F(RouletteTest, ARewardEarnedAfterTheShowingFlagDroppedIsPaidInFullOnce) {
    EndRun(false);
    claim->Press();
    engine::RunFrames(2);
    ads->Resume();  // focus lost and regained: the resume clears the flag mid-ad
    engine::RunSeconds(roulette->rewardWaitSeconds * 3);
    EXPECT_TRUE(roulette->isLocked);
    EXPECT_FALSE(claim->interactable());
    ads->Reward();
    ExpectHomeAfterPayout(300, 3);
    ads->Reward();
    engine::RunFrames(5);
    EXPECT_EQ(store->Gold(), 300);
}

// A stage below the first reaches the roulette from a damaged save: it is
// priced as the first, so Claim still pays and the end screen is let go.
TEST_F(RouletteTest, AStageBelowTheFirstIsPricedAsTheFirst) {
    struct Case {
        int stage, base;
    };
    int gold = 0;
    for (const Case c : {Case{0, 50}, Case{-3, 50}, Case{1, 50}, Case{4, 200}}) {
        SCOPED_TRACE(c.stage);
        roulette->gameObject().SetActive(false);
        store->SetCurrentStage(c.stage);
        EndRun(true);  // a lost run keeps the stage for the next case
        EXPECT_EQ(roulette->baseAmount, c.base);
        claim->Press();
        ads->Reward();
        gold += 3 * c.base;
        EXPECT_EQ(store->Gold(), gold);
        EXPECT_FALSE(roulette->isLocked);
        EXPECT_EQ(flow->currentGameState(), GameState::Main);
    }
}

// Refreshed after the tweens: the label always matches the pointer drawn.
TEST_F(RouletteTest, TheLabelShowsThePayoutUnderThePointerOfTheSameFrame) {
    auto* sweep = pointerRect->gameObject().AddComponent<RoulettePointer>();
    sweep->roulette = roulette;
    roulette->resultUpdateInterval = 0.0f;
    roulette->gameObject().SetActive(true);
    pointerRect->gameObject().SetActive(false);
    pointerRect->gameObject().SetActive(true);  // sweeps from the left end
    int changes = 0;
    std::string last = roulette->resultAmountText->text();
    for (int i = 0; i < 120; ++i) {
        engine::RunFrames(1);
        const std::string shown = roulette->resultAmountText->text();
        EXPECT_EQ(shown, RouletteController::FormatAmount(roulette->CurrentPayout())) << i;
        changes += shown != last;
        last = shown;
    }
    EXPECT_GT(changes, 4);
}

TEST_F(RouletteTest, APointerSweepsBetweenTheEndsAndHoldsWhileLocked) {
    auto* sweep = pointerRect->gameObject().AddComponent<RoulettePointer>();
    sweep->roulette = roulette;
    roulette->gameObject().SetActive(true);
    pointerRect->gameObject().SetActive(false);
    pointerRect->gameObject().SetActive(true);  // starts from the left end
    EXPECT_FLOAT_EQ(pointerRect->anchoredPosition().x, roulette->leftX);

    float lowest = 0, highest = 0;
    for (int i = 0; i < 200; ++i) {
        engine::RunFrames(1);
        const float x = pointerRect->anchoredPosition().x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        EXPECT_GE(x, roulette->leftX - 0.01f);
        EXPECT_LE(x, roulette->rightX + 0.01f);
    }
    EXPECT_LT(lowest, -300.0f);
    EXPECT_GT(highest, 300.0f);

    GameManagerTestAccess::PutState(*flow, GameState::GameEnd);
    claim->Press();
    engine::RunFrames(1);
    const float held = pointerRect->anchoredPosition().x;
    engine::RunFrames(20);
    EXPECT_FLOAT_EQ(pointerRect->anchoredPosition().x, held);
}

}  // namespace
