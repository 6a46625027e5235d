/*
 * Drives UI_Manager through its button handlers, state changes and the events of the store and the
 * game manager, then reads back labels, panel flags, levels and gold. The fixture wires a full set
 * of scene objects, and the fake ad service stands between a button press and its reward: a press
 * only registers a method, and the test decides when the reward runs it. Store changes reach the
 * interface through events, so most tests set a value and look at the display at once. The upgrade
 * tests run twice, for the start level and for the income, through helpers that choose the
 * matching buttons and fields.
 */
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "game/data/GirlInfo.h"
#include "game/manager/GameManager.h"
#include "game/manager/Player_Stack.h"
#include "game/manager/StackManager.h"
#include "game/manager/UI_Manager.h"
#include "tests/game/ui_fixture.h"

namespace {

// The home screen's pieces, wired as the scene wires them.
class UiManagerTest : public UiWorld {
  protected:
    // The base set-up comes first because the interface works on the store and the ad service that
    // it creates. The build scope stays open until the end of the function, so the wiring is
    // complete when the scope closes.
    void SetUp() override {
        UiWorld::SetUp();
        engine::BuildScope scope;
        ui = engine::GameObject::Create("UI")->AddComponent<UI_Manager>();
        ui->Main_Panel = engine::GameObject::Create("Main_Panel");
        ui->End_Panel = engine::GameObject::Create("End_Panel");
        ui->GameOver_Panel = engine::GameObject::Create("GameOver_Panel");
        ui->GameClear_Panel = engine::GameObject::Create("GameClear_Panel");
        ui->Gallery_Button = engine::GameObject::Create("Gallery_Button");
        ui->need_upgrade_icon = engine::GameObject::Create("Badge");
        ui->Tutorial_Panel = engine::GameObject::Create("Tutorial_Panel");
        ui->Gold_TMP = MakeText("Gold");
        ui->Upgrade_Start_Level_TMP = MakeText("StartLevel");
        ui->Gold_Upgrade_Start_Level_TMP = MakeText("StartPrice");
        ui->Gold_Upgrade_Start_Level_Image = engine::GameObject::Create("StartGoldFace");
        ui->Ads_Upgrade_Start_Level_Image = engine::GameObject::Create("StartAdFace");
        ui->Upgrade_Income_Level_TMP = MakeText("IncomeLevel");
        ui->Gold_Upgrade_Income_Level_TMP = MakeText("IncomePrice");
        ui->Gold_Upgrade_Income_Level_Image = engine::GameObject::Create("IncomeGoldFace");
        ui->Ads_Upgrade_Income_Level_Image = engine::GameObject::Create("IncomeAdFace");
        // Three slots are the capacity that the portrait tests below count on. Only the count
        // label is handed over; its parent is the slot object that carries the image.
        for (int i = 0; i < 3; ++i) ui->Girl_Name_Count_TMPs.push_back(MakeSlot(i));
        stacks = engine::GameObject::Create("Stacks")->AddComponent<StackManager>();
        ui->stackManager = stacks;
    }

    static bool Active(const engine::Ref<engine::GameObject>& o) { return o->activeSelf(); }

    struct UpgradeView {
        std::string level, price;
        bool goldFace, adFace;
    };
    // Returns copies of the texts and flags at this moment, so a test has to call it again after
    // each change. True reads the start level's widgets, false the income's.
    UpgradeView View(bool start) const {
        if (start)
            return {ui->Upgrade_Start_Level_TMP->text(), ui->Gold_Upgrade_Start_Level_TMP->text(),
                    Active(ui->Gold_Upgrade_Start_Level_Image),
                    Active(ui->Ads_Upgrade_Start_Level_Image)};
        return {ui->Upgrade_Income_Level_TMP->text(), ui->Gold_Upgrade_Income_Level_TMP->text(),
                Active(ui->Gold_Upgrade_Income_Level_Image),
                Active(ui->Ads_Upgrade_Income_Level_Image)};
    }
    int LevelOf(bool start) const {
        return start ? store->StartLevel() : store->UpgradeIncomeLevel();
    }

    UI_Manager* ui = nullptr;
    StackManager* stacks = nullptr;
};

// Both upgrades behave alike; each case runs for the start level and the income.
class UpgradeTest : public UiManagerTest, public ::testing::WithParamInterface<bool> {
  protected:
    // The combined button pays with gold when there is enough and otherwise asks for an ad; the
    // gold-only button never asks for one.
    void Press(bool combined) {
        if (GetParam())
            combined ? ui->OnClick_Start_Level_Upgrade_Button()
                     : ui->OnClick_Gold_Upgrade_Start_Level_Button();
        else
            combined ? ui->OnClick_Income_Level_Upgrade_Button()
                     : ui->OnClick_Gold_Upgrade_Income_Level_Button();
    }
    // Goes straight to the ad, whatever gold the store holds.
    void PressAds() {
        GetParam() ? ui->OnClick_Ads_Upgrade_Start_Level_Button()
                   : ui->OnClick_Ads_Upgrade_Income_Level_Button();
    }
};

// Covers the boundary at level 1, where the price is 100: 99 shows the ad face, exactly 100 shows
// the gold face. Buying takes 100 - 100 = 0 gold and raises the level to 2, where the price is 200
// and the ad face returns.
TEST_P(UpgradeTest, FacesAndPricesFollowTheGoldAroundOneHundred) {
    const bool start = GetParam();
    store->SetGold(99);
    UpgradeView v = View(start);
    EXPECT_EQ(v.level, "Lv. 1");
    EXPECT_EQ(v.price, "100");
    EXPECT_FALSE(v.goldFace);
    EXPECT_TRUE(v.adFace);
    EXPECT_EQ(ui->Gold_TMP->text(), "99");

    store->SetGold(100);
    v = View(start);
    EXPECT_TRUE(v.goldFace);
    EXPECT_FALSE(v.adFace);

    Press(/*combined=*/true);
    EXPECT_EQ(store->Gold(), 0);
    EXPECT_EQ(LevelOf(start), 2);
    // No show was requested, so the combined button paid with gold alone.
    EXPECT_EQ(ads->rewardedShows, 0);
    v = View(start);
    EXPECT_EQ(v.level, "Lv. 2");
    EXPECT_EQ(v.price, "200");
    EXPECT_FALSE(v.goldFace);
    EXPECT_TRUE(v.adFace);
    EXPECT_EQ(ui->Gold_TMP->text(), "0");
}

TEST_P(UpgradeTest, GoldOnlyPressWithoutGoldChangesNothingWhileTheCombinedOneAsksForAnAd) {
    const bool start = GetParam();
    store->SetGold(99);
    Press(/*combined=*/false);
    EXPECT_EQ(store->Gold(), 99);
    EXPECT_EQ(LevelOf(start), 1);
    EXPECT_EQ(ads->rewardedShows, 0);

    // The same 99 gold now opens an ad, but gold and level stay as they are because no reward is
    // given in this test.
    Press(/*combined=*/true);
    EXPECT_EQ(ads->rewardedShows, 1);
    EXPECT_EQ(store->Gold(), 99);
    EXPECT_EQ(LevelOf(start), 1);
}

TEST_P(UpgradeTest, RewardedUpgradeRaisesTheLevelOncePerRewardAndKeepsTheGold) {
    const bool start = GetParam();
    store->SetGold(500);  // affordable, yet the ads-only button still goes through an ad
    PressAds();
    // The press has only registered the upgrade; the level must not move before the reward
    // arrives.
    EXPECT_EQ(LevelOf(start), 1);
    ads->Reward();
    EXPECT_EQ(LevelOf(start), 2);
    EXPECT_EQ(store->Gold(), 500);
    EXPECT_EQ(View(start).level, "Lv. 2");
    ads->Reward();  // nothing registered any more
    EXPECT_EQ(LevelOf(start), 2);
}

INSTANTIATE_TEST_SUITE_P(StartAndIncome, UpgradeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "StartLevel" : "Income"; });

// The ad service keeps a single registered method, so the income request overwrites the one for
// the start level. One reward then raises the income to 2 and leaves the start level at 1.
TEST_F(UiManagerTest, TheLaterAdRequestReplacesTheEarlierOne) {
    ui->OnClick_Ads_Upgrade_Start_Level_Button();
    ui->OnClick_Ads_Upgrade_Income_Level_Button();
    ads->Reward();
    EXPECT_EQ(store->StartLevel(), 1);
    EXPECT_EQ(store->UpgradeIncomeLevel(), 2);
}

TEST_F(UiManagerTest, WithoutTheAdManagerAnAdUpgradeOnlyWarns) {
    ads->present = false;
    // There is no gold in the store, so the combined button takes the ad route too. Each of the
    // two presses logs one warning and registers nothing, which is why the reward that follows has
    // no effect.
    ui->OnClick_Start_Level_Upgrade_Button();
    ui->OnClick_Ads_Upgrade_Income_Level_Button();
    ads->Reward();
    EXPECT_EQ(ads->rewardedShows, 0);
    EXPECT_EQ(store->StartLevel(), 1);
    EXPECT_EQ(store->UpgradeIncomeLevel(), 1);
    EXPECT_EQ(log->Count(engine::LogLevel::Warning, "[UI_Manager] The ad manager is missing"), 2);
}

TEST_F(UiManagerTest, EarnedGirlsFillSlotsInFirstCollectedOrder) {
    // Stack id 3 has a profile on its template; stack id 0 falls back to the list.
    engine::SpritePtr fromProfile = MakeSprite("profile_three");
    engine::SpritePtr fromList = MakeSprite("list_zero");
    // Entries 0 to 2 stay null, so id 0 has no template to take a profile from and must use the
    // sprite list.
    stacks->player_stacks.resize(4);
    engine::GameObject* figure = engine::GameObject::Create("Stack_3");
    stacks->player_stacks[3] = figure->AddComponent<Player_Stack>();
    figure->AddComponent<GirlInfo>()->representativeSprite = fromProfile;
    // Id 3 has an entry here as well, with a different sprite, so the test can tell that the
    // profile wins over the list.
    ui->Girl_Sprites_By_StackId = {fromList, nullptr, nullptr, MakeSprite("list_three")};

    // Id 3 is collected first and twice, id 0 once in between. The slots must therefore read 3
    // with x2, then 0 with x1; sorting by id would swap them.
    for (int id : {3, 0, 3}) stacks->stackCountByStackId.Increment(id);
    ui->OnGameStateChanged(GameState::GameEnd);

    struct Slot {
        bool shown;
        std::string text;
        engine::SpritePtr sprite;
    };
    const std::vector<Slot> expected = {
        {true, "x2", fromProfile}, {true, "x1", fromList}, {false, "", nullptr}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        engine::ui::Text* label = ui->Girl_Name_Count_TMPs[i].get();
        // The image sits on the label's parent, and that parent is also what gets hidden when a
        // slot is unused.
        auto* image = label->transform().parent()->gameObject().GetComponent<engine::ui::Image>();
        EXPECT_EQ(image->gameObject().activeSelf(), expected[i].shown);
        EXPECT_EQ(label->text(), expected[i].text);
        // The sprite of a hidden slot is not checked, so the interface is free to leave an old one
        // there.
        if (expected[i].shown) {
            EXPECT_EQ(image->sprite(), expected[i].sprite);
        }
    }
}

TEST_F(UiManagerTest, EarnedGirlsPanelClearsItselfAndDropsWhatDoesNotFit) {
    ui->Girl_Sprites_By_StackId = {MakeSprite("a"), MakeSprite("b"), MakeSprite("c"),
                                   MakeSprite("d")};
    // Four ids for three slots: the first three are shown, the fourth is dropped, and one warning
    // covers the whole overflow.
    for (int id : {0, 1, 2, 3}) stacks->stackCountByStackId.Increment(id);
    ui->OnGameStateChanged(GameState::GameEnd);
    EXPECT_EQ(ui->Girl_Name_Count_TMPs[2]->text(), "x1");
    EXPECT_EQ(log->Count(engine::LogLevel::Warning, "too few portrait slots: 4 entries, 3 slots"),
              1);

    // The next run collected nothing: every slot is hidden again.
    stacks->ResetStackCounts();
    // The same state arrives again with empty counts, so both the texts and the slot flags of the
    // previous run have to be cleared here.
    ui->OnGameStateChanged(GameState::GameEnd);
    for (const auto& label : ui->Girl_Name_Count_TMPs) {
        EXPECT_EQ(label->text(), "");
        EXPECT_FALSE(label->transform().parent()->gameObject().activeSelf());
    }
}

TEST_F(UiManagerTest, PanelsFollowTheStateAndHowTheRunEnded) {
    GameManager* flow = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    ui->gameManager = flow;
    struct Case {
        GameState state;
        bool gameOver;
        bool main, end, over, clear;
    };
    // The main panel depends on Main and the end panel on GameEnd, while the over and clear panels
    // depend only on how the run ended. That is why the clear flag is true even in the InGame and
    // Main rows: activeSelf reads an object's own flag.
    const std::vector<Case> cases = {
        {GameState::InGame, false, false, false, true, true},
        {GameState::GameEnd, true, false, true, true, false},
        {GameState::GameEnd, false, false, true, false, true},
        {GameState::Main, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GameStateName(c.state) + std::string(c.gameOver ? " over" : " clear"));
        // The outcome has to be recorded before the state is passed on, because the interface
        // picks the over or clear panel while it handles that state.
        c.gameOver ? flow->GameOver() : flow->GameClear();
        ui->OnGameStateChanged(c.state);
        EXPECT_EQ(Active(ui->Main_Panel), c.main);
        EXPECT_EQ(Active(ui->End_Panel), c.end);
        EXPECT_EQ(Active(ui->GameOver_Panel), c.over);
        EXPECT_EQ(Active(ui->GameClear_Panel), c.clear);
    }
}

TEST_F(UiManagerTest, StageOneHidesTheGalleryAndBadgeAndStageTwoShowsTheTutorialOnce) {
    store->SetIngameGirlGetCount(4, 2);  // a picture can take a copy
    // Called by hand to evaluate stage 1. Copies are available to spend, yet the badge stays
    // hidden because the stage rule comes first.
    ui->UpdateGalleryButton();
    ui->UpdateTutorialPanel();
    EXPECT_FALSE(Active(ui->Gallery_Button));
    EXPECT_FALSE(Active(ui->need_upgrade_icon));
    EXPECT_FALSE(Active(ui->Tutorial_Panel));
    EXPECT_FALSE(store->IsTutorialPanelShown());

    store->SetCurrentStage(2);  // the store's event re-evaluates both
    EXPECT_TRUE(Active(ui->Gallery_Button));
    EXPECT_TRUE(Active(ui->need_upgrade_icon));
    EXPECT_TRUE(Active(ui->Tutorial_Panel));
    // Showing the panel is enough to set the remembered flag; the player does not have to close
    // it.
    EXPECT_TRUE(store->IsTutorialPanelShown());

    ui->OnOpenGalleryPanel();
    EXPECT_FALSE(Active(ui->Tutorial_Panel));

    // With nothing left to spend the badge goes, the button stays.
    store->SetIngameGirlGetCount(4, 0);
    // The event is raised by hand after the store's count is set to 0, and the badge is evaluated
    // again on it.
    store->onIngameGirlGetCountChanged.Invoke(4, 0);
    EXPECT_FALSE(Active(ui->need_upgrade_icon));
    EXPECT_TRUE(Active(ui->Gallery_Button));
}

TEST_F(UiManagerTest, LevelLabelAndSubscriptionsLiveOnlyWhileEnabled) {
    engine::GameObject* label = engine::GameObject::Create("Level");
    ui->levelWorldText = label->AddComponent<engine::TextMesh>();
    // The event is static, so it can be raised without any GameManager in the scene.
    GameManager::onCurrentGameLevelChanged.Invoke(7);
    EXPECT_EQ(ui->levelWorldText->text(), "Lv. 7");

    ui->gameObject().SetActive(false);
    // Both changes happen while the interface is disabled, so neither label may move: the level
    // stays at 7 and the gold at 0.
    GameManager::onCurrentGameLevelChanged.Invoke(8);
    store->SetGold(300);
    EXPECT_EQ(ui->levelWorldText->text(), "Lv. 7");
    EXPECT_EQ(ui->Gold_TMP->text(), "0");

    // Enabling again refreshes at once and hides the end panel.
    ui->End_Panel->SetActive(true);
    // The 300 gold was set while nothing listened, so it can only appear if enabling reads the
    // store.
    ui->gameObject().SetActive(true);
    EXPECT_EQ(ui->Gold_TMP->text(), "300");
    EXPECT_FALSE(Active(ui->End_Panel));
}

TEST_F(UiManagerTest, ClosingTheTutorialRemembersIt) {
    ui->Tutorial_Panel->SetActive(true);
    ui->OnCloseTutorialPanel();
    EXPECT_FALSE(Active(ui->Tutorial_Panel));
    EXPECT_TRUE(store->IsTutorialPanelShown());
    // Stage 2 would normally open the tutorial; the flag set by closing it on stage 1 prevents
    // that.
    store->SetCurrentStage(2);
    EXPECT_FALSE(Active(ui->Tutorial_Panel));
}

}  // namespace
