#pragma once
// Drives the game scene's interface through the three game states: the home
// screen with gold and the two upgrades, the running screen, and the end
// screen with the cleared or failed panel and the characters earned in the
// run. Also holds the sprite lists the targets read and the review prompt the
// flow controller opens. Everything shown is re-read from the progress store.
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "game/common/GameState.h"
#include "game/common/Singleton.h"

namespace engine {
class GameObject;
class TextMesh;
}  // namespace engine
namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui
class DataManager;
class GameManager;
class StackManager;
class RunEndBeat;

class UI_Manager : public Singleton<UI_Manager> {
  public:
    // --- references the interface assembly sets (content/ui/Interface.cpp) ---
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::GameObject> Main_Panel;
    engine::Ref<engine::GameObject> Gallery_Button;
    engine::Ref<engine::GameObject> Start_Level_Upgrade_Button;
    engine::Ref<engine::GameObject> Gold_Upgrade_Start_Level_Image;
    engine::Ref<engine::GameObject> Ads_Upgrade_Start_Level_Image;
    engine::Ref<engine::ui::Text> Upgrade_Start_Level_TMP;
    engine::Ref<engine::ui::Text> Gold_Upgrade_Start_Level_TMP;
    engine::Ref<engine::GameObject> Income_Level_Upgrade_Button;
    engine::Ref<engine::GameObject> Gold_Upgrade_Income_Level_Image;
    engine::Ref<engine::GameObject> Ads_Upgrade_Income_Level_Image;
    engine::Ref<engine::ui::Text> Upgrade_Income_Level_TMP;
    engine::Ref<engine::ui::Text> Gold_Upgrade_Income_Level_TMP;
    engine::Ref<engine::GameObject> End_Panel;
    engine::Ref<engine::GameObject> GameOver_Panel;
    engine::Ref<engine::GameObject> GameClear_Panel;
    // The review prompt; opened by the flow controller, not here.
    engine::Ref<engine::GameObject> reviewPanel;
    engine::Ref<engine::ui::Text> Gold_TMP;
    engine::Ref<StackManager> stackManager;
    // Portrait slots of the earned-girls panel, in display order; each label's
    // parent carries the slot's image.
    std::vector<engine::Ref<engine::ui::Text>> Girl_Name_Count_TMPs;
    // Indexed by stack id.
    std::vector<engine::SpritePtr> Girl_Sprites_By_StackId;
    std::vector<engine::SpritePtr> Girl_Sprites_Non_Hit;
    std::vector<engine::SpritePtr> Girl_Sprites_Hit;
    engine::Ref<engine::TextMesh> levelWorldText;
    engine::Ref<engine::GameObject> Tutorial_Panel;
    engine::Ref<engine::GameObject> need_upgrade_icon;
    // Holds the end panel back for the end-of-run beat; shown at once without it.
    engine::Ref<RunEndBeat> endBeat;

    // Upgrade cost of a level: level x 100 gold.
    static int UpgradeCost(int level);

    // --- button handlers ---
    void OnClick_StartButton();
    // Gold when affordable, otherwise a rewarded ad.
    void OnClick_Start_Level_Upgrade_Button();
    void OnClick_Gold_Upgrade_Start_Level_Button();
    void OnClick_Ads_Upgrade_Start_Level_Button();
    void OnClick_Income_Level_Upgrade_Button();
    void OnClick_Gold_Upgrade_Income_Level_Button();
    void OnClick_Ads_Upgrade_Income_Level_Button();
    // The gallery calls this each time it opens.
    void OnOpenGalleryPanel();
    void OnCloseTutorialPanel();

    // --- rewarded-ad completions ---
    void OnRewardedAdComplete_UpgradeStartLevel();
    void OnRewardedAdComplete_UpgradeIncomeLevel();

    // --- event handlers and refreshers ---
    void OnGameStateChanged(GameState state);
    void UpdateCurrentGameLevelUI(int level);
    void UpdateUpgradeStartLevelUI(int ignored);
    void UpdateUpgradeIncomeLevelUI(int ignored);
    void UpdateGoldUI(int ignored);
    void OnCurrentStageChanged(int ignored);
    void UpdateNeedUpgradeIcon(int stackId, int count);
    void UpdateEarnGirlPanel();
    // The end panel with the cleared or failed card and the earned characters.
    void ShowEndPanel();
    void InitializeGirlSpriteDictionary();
    void UpdateTutorialPanel();
    void UpdateGalleryButton();
    void UpdateNeedUpgradeIcon();

    // The portrait cache (stack id -> sprite), for inspection.
    const std::map<int, engine::SpritePtr>& girlSprites() const { return girlSpriteDictionary; }

  protected:
    // Subscribes to the flow controller's and the store's events, hides the
    // end panel and refreshes the home screen.
    void OnEnable() override;
    // Builds the portrait cache and refreshes the home screen again.
    void Start() override;
    // Removes every subscription made in OnEnable.
    void OnDisable() override;

  private:
    enum class Upgrade { StartLevel, IncomeLevel };
    // How an upgrade button pays: gold when affordable else an ad, or one of them only.
    enum class Payment { GoldOrAd, GoldOnly, AdOnly };
    static int LevelOf(const DataManager& store, Upgrade which);
    static void SetLevelOf(DataManager& store, Upgrade which, int level);
    void RefreshAll();
    void RefreshUpgrade(Upgrade which);
    bool BuyWithGold(Upgrade which);
    void RequestRewardedUpgrade(Upgrade which);
    void Purchase(Upgrade which, Payment how);
    void RewardUpgrade(Upgrade which);
    // The end-panel portrait of a stack id: its template's representative
    // sprite, else the cache, else the by-id list (then cached); may be empty.
    engine::SpritePtr PortraitFor(int stackId);

    std::map<int, engine::SpritePtr> girlSpriteDictionary;
};
