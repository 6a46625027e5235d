/*
 * Drives the home, running and end screens by listening to events from GameManager and DataManager
 * and re-reading the store when one arrives, so several refreshers ignore the value the event
 * carries. An upgrade button goes through Purchase, which spends gold or requests a rewarded ad;
 * the change in the store then comes back as an event and repaints the labels. OnGameStateChanged
 * switches the panels, and ShowEndPanel fills the end screen from the run's stack counts, with
 * portraits found by PortraitFor.
 */
#include "game/manager/UI_Manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/GirlInfo.h"
#include "game/feel/RunEndBeat.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/manager/Player_Stack.h"
#include "game/manager/StackManager.h"
#include "game/ui/AdService.h"

namespace {

constexpr engine::Logger kLog{"UI_Manager"};

std::string Level(int level) {
    return "Lv. " + std::to_string(level);
}
const char* Bool(bool v) {
    return v ? "True" : "False";
}

// An unset reference is skipped, so a scene without one of the panels still gets the caller's
// other steps.
void Show(const engine::Ref<engine::GameObject>& object, bool visible) {
    if (engine::GameObject* o = object.get()) o->SetActive(visible);
}

void SetLabel(const engine::Ref<engine::ui::Text>& label, std::string text) {
    if (engine::ui::Text* t = label.get()) t->SetText(std::move(text));
}

std::string SpriteName(const engine::SpritePtr& sprite) {
    return sprite ? sprite->name() : "null";
}

// The image of a portrait slot: on the label's parent.
engine::ui::Image* SlotImage(engine::ui::Text* label) {
    if (!label) return nullptr;
    engine::Transform* parent = label->transform().parent();
    return parent ? parent->gameObject().GetComponent<engine::ui::Image>() : nullptr;
}

}  // namespace

// The product is taken in 64 bits before it is capped, since 100 * level no longer fits a 32-bit
// int from level 21,474,837 on. Level 7 costs 700; level 30,000,000 would give 3,000,000,000 and
// is held at 2,147,483,647.
int UI_Manager::UpgradeCost(int level) {
    // Held at the largest int: a huge level is never cheap.
    return static_cast<int>(std::min<long long>(100LL * level, std::numeric_limits<int>::max()));
}

// ---- lifecycle ----

void UI_Manager::OnEnable() {
    // Each event subscribed here needs its UnsubscribeAll in OnDisable, or it would keep calling a
    // disabled manager.
    GameManager::onGameStateChanged.Subscribe(this, &UI_Manager::OnGameStateChanged);
    GameManager::onCurrentGameLevelChanged.Subscribe(this, &UI_Manager::UpdateCurrentGameLevelUI);
    DataManager::onUpgradeStartLevelChanged.Subscribe(this, &UI_Manager::UpdateUpgradeStartLevelUI);
    DataManager::onUpgradeIncomeLevelChanged.Subscribe(this,
                                                       &UI_Manager::UpdateUpgradeIncomeLevelUI);
    // A change of gold can make either upgrade affordable or not, so it repaints both upgrades as
    // well as the gold label.
    DataManager::onGoldChanged.Subscribe(this, &UI_Manager::UpdateUpgradeStartLevelUI);
    DataManager::onGoldChanged.Subscribe(this, &UI_Manager::UpdateUpgradeIncomeLevelUI);
    DataManager::onGoldChanged.Subscribe(this, &UI_Manager::UpdateGoldUI);
    DataManager::onCurrentStageChanged.Subscribe(this, &UI_Manager::OnCurrentStageChanged);
    // The cast names the (int, int) overload; UpdateNeedUpgradeIcon also has one without
    // parameters.
    DataManager::onIngameGirlGetCountChanged.Subscribe(
        this, static_cast<void (UI_Manager::*)(int, int)>(&UI_Manager::UpdateNeedUpgradeIcon));
    Show(End_Panel, false);
    RefreshAll();
}

void UI_Manager::Start() {
    InitializeGirlSpriteDictionary();
    RefreshAll();
}

void UI_Manager::OnDisable() {
    GameManager::onGameStateChanged.UnsubscribeAll(this);
    GameManager::onCurrentGameLevelChanged.UnsubscribeAll(this);
    DataManager::onUpgradeStartLevelChanged.UnsubscribeAll(this);
    DataManager::onUpgradeIncomeLevelChanged.UnsubscribeAll(this);
    DataManager::onGoldChanged.UnsubscribeAll(this);
    DataManager::onCurrentStageChanged.UnsubscribeAll(this);
    DataManager::onIngameGirlGetCountChanged.UnsubscribeAll(this);
}

// The zeros only fill the event signature: each refresher takes its values from the store. The
// level text in the world is not covered here and waits for UpdateCurrentGameLevelUI.
void UI_Manager::RefreshAll() {
    UpdateUpgradeStartLevelUI(0);
    UpdateUpgradeIncomeLevelUI(0);
    UpdateGoldUI(0);
    UpdateTutorialPanel();
    UpdateNeedUpgradeIcon();
    UpdateGalleryButton();
}

// ---- buttons ----

void UI_Manager::OnClick_StartButton() {
    if (GameManager* manager = gameManager.get()) manager->SetcurrentGameState(GameState::InGame);
}

int UI_Manager::LevelOf(const DataManager& store, Upgrade which) {
    return which == Upgrade::StartLevel ? store.StartLevel() : store.UpgradeIncomeLevel();
}

void UI_Manager::SetLevelOf(DataManager& store, Upgrade which, int level) {
    if (which == Upgrade::StartLevel)
        store.SetStartLevel(level);
    else
        store.SetUpgradeIncomeLevel(level);
}

// Returns false when the store is missing or the gold falls short, which lets Purchase go on to an
// ad. At level 3 with 500 gold the cost is 300, so 200 gold remain and the level becomes 4. Gold
// equal to the cost is enough.
bool UI_Manager::BuyWithGold(Upgrade which) {
    DataManager* store = DataManager::Instance();
    if (!store) return false;
    const int level = LevelOf(*store, which);
    const int cost = UpgradeCost(level);
    if (store->Gold() < cost) return false;
    // Gold and level are one change: saved together, then announced in turn.
    DataManager::ChangeGroup purchase(store);
    store->SetGold(store->Gold() - cost);
    SetLevelOf(*store, which, DataManager::SaturatingAdd(level, 1));
    return true;
}

void UI_Manager::RequestRewardedUpgrade(Upgrade which) {
    AdService* ads = AdService::Instance();
    if (!ads) {
        kLog.Warning("The ad manager is missing; no rewarded ad can be shown");
        return;
    }
    engine::Ref<UI_Manager> self(this);
    // The ad finishes later, when this manager may be gone, so the callback holds a Ref and asks
    // it again instead of capturing this. It is registered before the ad is shown so that a
    // completion cannot come ahead of it.
    ads->AddMethodOnRewardAdComplete([self, which] {
        if (UI_Manager* ui = self.get()) ui->RewardUpgrade(which);
    });
    ads->ShowRewardedAd();
}

// Gold is tried first unless the button is ad-only, and a successful purchase ends here so that no
// ad follows it. At level 2 with 150 gold the cost of 200 is not met: GoldOrAd then requests an
// ad, while GoldOnly does nothing.
void UI_Manager::Purchase(Upgrade which, Payment how) {
    if (!DataManager::Instance()) return;
    if (how != Payment::AdOnly && BuyWithGold(which)) return;
    if (how != Payment::GoldOnly) RequestRewardedUpgrade(which);
}

void UI_Manager::OnClick_Start_Level_Upgrade_Button() {
    Purchase(Upgrade::StartLevel, Payment::GoldOrAd);
}

void UI_Manager::OnClick_Gold_Upgrade_Start_Level_Button() {
    Purchase(Upgrade::StartLevel, Payment::GoldOnly);
}

void UI_Manager::OnClick_Ads_Upgrade_Start_Level_Button() {
    Purchase(Upgrade::StartLevel, Payment::AdOnly);
}

void UI_Manager::OnClick_Income_Level_Upgrade_Button() {
    Purchase(Upgrade::IncomeLevel, Payment::GoldOrAd);
}

void UI_Manager::OnClick_Gold_Upgrade_Income_Level_Button() {
    Purchase(Upgrade::IncomeLevel, Payment::GoldOnly);
}

void UI_Manager::OnClick_Ads_Upgrade_Income_Level_Button() {
    Purchase(Upgrade::IncomeLevel, Payment::AdOnly);
}

// Raises the level without touching gold. The level is read when the reward arrives, not when the
// ad was requested, so an upgrade bought in between still counts.
void UI_Manager::RewardUpgrade(Upgrade which) {
    DataManager* store = DataManager::Instance();
    if (!store) return;
    SetLevelOf(*store, which, LevelOf(*store, which) + 1);
    kLog.Info(std::string(which == Upgrade::StartLevel ? "Start level" : "Income level") +
              " upgraded by a rewarded ad to " + std::to_string(LevelOf(*store, which)));
}

void UI_Manager::OnRewardedAdComplete_UpgradeStartLevel() {
    RewardUpgrade(Upgrade::StartLevel);
}

void UI_Manager::OnRewardedAdComplete_UpgradeIncomeLevel() {
    RewardUpgrade(Upgrade::IncomeLevel);
}

void UI_Manager::OnOpenGalleryPanel() {
    UpdateTutorialPanel();
}

void UI_Manager::OnCloseTutorialPanel() {
    // With this flag set, UpdateTutorialPanel keeps the panel closed on later stage changes.
    if (DataManager* store = DataManager::Instance()) {
        store->SetIsTutorialPanelShown(true);
        kLog.Info("OnCloseTutorialPanel: IsTutorialPanelShown set to True");
    }
    Show(Tutorial_Panel, false);
}

// ---- refreshers ----

void UI_Manager::RefreshUpgrade(Upgrade which) {
    DataManager* store = DataManager::Instance();
    if (!store) return;
    const bool start = which == Upgrade::StartLevel;
    const int level = LevelOf(*store, which);
    const int cost = UpgradeCost(level);
    // Cost and comparison match BuyWithGold, so the gold image shows when a purchase would go
    // through and the ad image when it would not. At level 4 with 350 gold the label reads 400 and
    // the ad image shows.
    const bool affordable = store->Gold() >= cost;
    SetLabel(start ? Upgrade_Start_Level_TMP : Upgrade_Income_Level_TMP, Level(level));
    SetLabel(start ? Gold_Upgrade_Start_Level_TMP : Gold_Upgrade_Income_Level_TMP,
             std::to_string(cost));
    Show(start ? Gold_Upgrade_Start_Level_Image : Gold_Upgrade_Income_Level_Image, affordable);
    Show(start ? Ads_Upgrade_Start_Level_Image : Ads_Upgrade_Income_Level_Image, !affordable);
}

void UI_Manager::UpdateUpgradeStartLevelUI(int) {
    RefreshUpgrade(Upgrade::StartLevel);
}

void UI_Manager::UpdateUpgradeIncomeLevelUI(int) {
    RefreshUpgrade(Upgrade::IncomeLevel);
}

void UI_Manager::UpdateGoldUI(int) {
    DataManager* store = DataManager::Instance();
    if (store) SetLabel(Gold_TMP, std::to_string(store->Gold()));
}

void UI_Manager::UpdateCurrentGameLevelUI(int level) {
    if (engine::TextMesh* label = levelWorldText.get()) label->SetText(Level(level));
}

void UI_Manager::OnCurrentStageChanged(int) {
    UpdateTutorialPanel();
    UpdateGalleryButton();
}

void UI_Manager::OnGameStateChanged(GameState state) {
    switch (state) {
        case GameState::Main:
            Show(Main_Panel, true);
            Show(End_Panel, false);
            break;
        case GameState::InGame:
            Show(Main_Panel, false);
            Show(End_Panel, false);
            break;
        case GameState::GameEnd: {
            Show(Main_Panel, false);
            RunEndBeat* beat = endBeat.get();
            GameManager* manager = gameManager.get();
            DataManager* store = DataManager::Instance();
            // The beat starts only when it is enabled and both sources of its arguments are there;
            // ShowEndPanel is then not called from here, so the end panel waits. Otherwise the
            // panel opens at once, so a missing or disabled beat does not keep it closed.
            if (beat && beat->isActiveAndEnabled() && manager && store) {
                beat->Begin(manager->IsGameOver(), store->StartLevel(),
                            manager->CurrentGameLevel());
                break;
            }
            ShowEndPanel();
            break;
        }
    }
}

void UI_Manager::ShowEndPanel() {
    engine::GameObject* end = End_Panel.get();
    if (!end) return;
    if (GameManager* manager = gameManager.get()) {
        // The card is chosen before the end panel is activated, so the panel does not open on the
        // last run's result. Without a GameManager both cards stay as they were.
        const bool over = manager->IsGameOver();
        Show(GameOver_Panel, over);
        Show(GameClear_Panel, !over);
    }
    end->SetActive(true);
    UpdateEarnGirlPanel();
}

// Rebuilds the cache from scratch. The list index is the stack id; empty entries are skipped but
// keep their index, so a list of sprite, empty, sprite caches ids 0 and 2.
void UI_Manager::InitializeGirlSpriteDictionary() {
    girlSpriteDictionary.clear();
    for (std::size_t i = 0; i < Girl_Sprites_By_StackId.size(); ++i) {
        const engine::SpritePtr& sprite = Girl_Sprites_By_StackId[i];
        if (sprite) {
            girlSpriteDictionary[static_cast<int>(i)] = sprite;
            kLog.Info("InitializeGirlSpriteDictionary: stackId: " + std::to_string(i) +
                      ", sprite: " + sprite->name());
        } else {
            kLog.Warning("InitializeGirlSpriteDictionary: no sprite for stackId " +
                         std::to_string(i));
        }
    }
    kLog.Info("InitializeGirlSpriteDictionary: " + std::to_string(girlSpriteDictionary.size()) +
              " sprites cached from " + std::to_string(Girl_Sprites_By_StackId.size()) +
              " entries");
}

void UI_Manager::UpdateEarnGirlPanel() {
    StackManager* stacks = stackManager.get();
    if (!stacks) {
        kLog.Warning("UpdateEarnGirlPanel: stackManager is missing");
        return;
    }
    // Covers an end screen reached before Start has filled the cache.
    if (girlSpriteDictionary.empty()) InitializeGirlSpriteDictionary();

    // Slots are emptied before the early return below, so a run without characters does not show
    // those of the run before.
    for (const auto& ref : Girl_Name_Count_TMPs) {
        engine::ui::Text* label = ref.get();
        if (!label) continue;
        label->SetText("");
        if (engine::ui::Image* image = SlotImage(label)) image->gameObject().SetActive(false);
    }

    const StackCounts counts = stacks->GetAllStackCounts();
    if (counts.empty()) {
        kLog.Info("UpdateEarnGirlPanel: no characters were collected in this run");
        return;
    }

    kLog.Info("UpdateEarnGirlPanel: portrait cache holds " +
              std::to_string(girlSpriteDictionary.size()) + " entries");
    for (const auto& [id, sprite] : girlSpriteDictionary)
        kLog.Info("Dictionary - stackId: " + std::to_string(id) +
                  ", sprite: " + SpriteName(sprite));
    kLog.Info("UpdateEarnGirlPanel: " + std::to_string(counts.size()) + " stack entries");
    for (const auto& [id, count] : counts)
        kLog.Info("Stack - stackId: " + std::to_string(id) + ", count: " + std::to_string(count));

    // Counts filled slots, not stack ids: an entry with a count below 1 takes no slot. Counts of
    // 2, 0 and 5, read in that order, put x2 in slot 0 and x5 in slot 1.
    std::size_t slot = 0;
    for (const auto& [stackId, count] : counts) {
        if (count < 1) continue;
        if (slot >= Girl_Name_Count_TMPs.size()) {
            kLog.Warning(
                "UpdateEarnGirlPanel: too few portrait slots: " + std::to_string(counts.size()) +
                " entries, " + std::to_string(Girl_Name_Count_TMPs.size()) + " slots");
            break;
        }
        engine::ui::Text* label = Girl_Name_Count_TMPs[slot].get();
        engine::ui::Image* image = SlotImage(label);
        if (image) {
            const engine::SpritePtr portrait = PortraitFor(stackId);
            if (portrait) {
                image->SetSprite(portrait);
                image->gameObject().SetActive(true);
                kLog.Info("UpdateEarnGirlPanel: slot " + std::to_string(slot) + " shows stackId " +
                          std::to_string(stackId) + " (" + SpriteName(portrait) + ")");
            } else {
                kLog.Warning(
                    "UpdateEarnGirlPanel: no portrait for stackId " + std::to_string(stackId) +
                    " (player_stacks: " + std::to_string(stacks->player_stacks.size()) +
                    ", Girl_Sprites_By_StackId: " + std::to_string(Girl_Sprites_By_StackId.size()) +
                    ", cache: " + std::to_string(girlSpriteDictionary.size()) + ")");
                // The count label hangs under this object and would stay hidden with it, so the
                // slot opens even without a portrait and keeps the sprite it had.
                image->gameObject().SetActive(true);
            }
        } else {
            kLog.Warning("UpdateEarnGirlPanel: portrait slot " + std::to_string(slot) +
                         " has no image");
        }
        if (label) label->SetText("x" + std::to_string(count));
        ++slot;
    }
}

engine::SpritePtr UI_Manager::PortraitFor(int stackId) {
    // Negative ids must leave before the cast, which would turn -1 into the largest size_t.
    if (stackId < 0) return nullptr;
    const auto id = static_cast<std::size_t>(stackId);
    if (StackManager* stacks = stackManager.get(); stacks && id < stacks->player_stacks.size()) {
        if (Player_Stack* figure = stacks->player_stacks[id].get())
            if (GirlInfo* info = figure->GetComponent<GirlInfo>();
                info && info->representativeSprite)
                return info->representativeSprite;
    }
    // The cache lacks an id whose list entry was empty when the cache was built. The list is then
    // read again below, and a sprite found there is kept for the next call.
    if (auto it = girlSpriteDictionary.find(stackId);
        it != girlSpriteDictionary.end() && it->second)
        return it->second;
    if (id >= Girl_Sprites_By_StackId.size()) return nullptr;
    engine::SpritePtr portrait = Girl_Sprites_By_StackId[id];
    if (portrait) girlSpriteDictionary[stackId] = portrait;
    return portrait;
}

void UI_Manager::UpdateTutorialPanel() {
    DataManager* store = DataManager::Instance();
    engine::GameObject* panel = Tutorial_Panel.get();
    if (!store || !panel) return;
    if (store->IsTutorialPanelShown()) {
        panel->SetActive(false);
        return;
    }
    const bool show = store->CurrentStage() == 2;
    kLog.Info("UpdateTutorialPanel: CurrentStage=" + std::to_string(store->CurrentStage()) +
              ", IsTutorialPanelShown=" + Bool(false) + ", shouldShowTutorial=" + Bool(show));
    panel->SetActive(show);
    kLog.Info(std::string("UpdateTutorialPanel: Tutorial_Panel.SetActive(") + Bool(show) + ")");
    if (show) {
        // The flag is set on opening, not on closing, so the next call takes the early branch
        // above and hides the panel, for instance when the gallery opens.
        store->SetIsTutorialPanelShown(true);
        kLog.Info("UpdateTutorialPanel: IsTutorialPanelShown set to True");
    }
}

void UI_Manager::UpdateGalleryButton() {
    DataManager* store = DataManager::Instance();
    if (!store) {
        kLog.Warning("UpdateGalleryButton: DataManager.instance is missing");
        return;
    }
    engine::GameObject* button = Gallery_Button.get();
    if (!button) return;
    button->SetActive(store->CurrentStage() != 1);
    // The badge depends on the stage too, so it is refreshed along with the button. The return
    // above skips this when no button is set; RefreshAll's own call to UpdateNeedUpgradeIcon
    // covers that case.
    UpdateNeedUpgradeIcon();
}

void UI_Manager::UpdateNeedUpgradeIcon(int, int) {
    UpdateNeedUpgradeIcon();
}

void UI_Manager::UpdateNeedUpgradeIcon() {
    DataManager* store = DataManager::Instance();
    if (!store) {
        kLog.Warning("UpdateNeedUpgradeIcon: DataManager.instance is missing");
        return;
    }
    engine::GameObject* badge = need_upgrade_icon.get();
    if (!badge) {
        kLog.Warning("UpdateNeedUpgradeIcon: need_upgrade_icon is missing");
        return;
    }
    const bool canUpgrade = store->CanUpgradeAnyGirl();
    // An available upgrade alone is not enough: at stage 1 UpdateGalleryButton hides the gallery
    // button, so the badge stays hidden too.
    const bool show = canUpgrade && store->CurrentStage() != 1;
    badge->SetActive(show);
    engine::GameObject* gallery = Gallery_Button.get();
    kLog.Info(std::string("UpdateNeedUpgradeIcon: canUpgrade=") + Bool(canUpgrade) +
              ", currentStage=" + std::to_string(store->CurrentStage()) +
              ", Gallery_Button.activeSelf=" + (gallery ? Bool(gallery->activeSelf()) : "null") +
              ", need_upgrade_icon.SetActive(" + Bool(show) + ")");
}
