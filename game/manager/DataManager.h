#pragma once
// The player's persistent progress: stage, start level, gold, income level,
// held copies per character and the album of each character. Every change is
// written to the save store at once and announced through the static events.
// One live instance per process, kept across scene loads. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class SaveStore;
}

class DataManager : public engine::Component {
  public:
    static constexpr float INCOME_PER_LEVEL = 0.1f;
    // The store is built for this many characters (stack ids 0..19).
    static constexpr int kCharacterCount = 20;
    static constexpr int kPicturesPerCharacter = 3;

    // The live store; empty until the first store has been created.
    static engine::Ref<DataManager> instance;

    static engine::Event<int> onStartLevelChanged;
    static engine::Event<int> onCurrentStageChanged;
    static engine::Event<int> onGoldChanged;
    // Raised right after onStartLevelChanged, with the same value.
    static engine::Event<int> onUpgradeStartLevelChanged;
    static engine::Event<int> onUpgradeIncomeLevelChanged;
    // (stack id, new held-copy count).
    static engine::Event<int, int> onIngameGirlGetCountChanged;

    // --- saved fields ---
    int current_stage = 0;
    int start_level = 0;
    int gold = 0;
    int upgrade_income_level = 0;
    std::vector<int> Ingame_Girls_Get_Count;
    std::vector<std::vector<bool>> Album_Unlock_Status;
    std::vector<std::vector<int>> Album_Progress;
    bool tutorial_panel_shown = false;
    bool tutorial_panel_2_shown = false;

    // --- fixed stats ---
    float income = 1.0f;
    float fireRate = 0.5f;
    float arrange = 15.0f;

    // --- run-wide values, never saved ---
    std::vector<int> stageCharacterIdList;
    int girlChangeCount = 0;
    std::vector<int> changedCharIdxList;
    int mapCycle = 0;

    // Each setter does nothing for an equal value; otherwise it stores, saves
    // and raises its event.
    int CurrentStage() const { return current_stage; }
    void SetCurrentStage(int value);
    int StartLevel() const { return start_level; }
    // Raises onStartLevelChanged, then onUpgradeStartLevelChanged.
    void SetStartLevel(int value);
    int Gold() const { return gold; }
    void SetGold(int value);
    int UpgradeIncomeLevel() const { return upgrade_income_level; }
    void SetUpgradeIncomeLevel(int value);
    // Another name for the start level.
    int UpgradeStartLevel() const { return start_level; }
    void SetUpgradeStartLevel(int value) { SetStartLevel(value); }

    // The live lists; the setters replace and save them, raising no event.
    std::vector<int>& IngameGirlsGetCount() { return Ingame_Girls_Get_Count; }
    const std::vector<int>& IngameGirlsGetCount() const { return Ingame_Girls_Get_Count; }
    void SetIngameGirlsGetCount(std::vector<int> value);
    std::vector<std::vector<bool>>& AlbumUnlockStatus() { return Album_Unlock_Status; }
    const std::vector<std::vector<bool>>& AlbumUnlockStatus() const { return Album_Unlock_Status; }
    void SetAlbumUnlockStatus(std::vector<std::vector<bool>> value);
    std::vector<std::vector<int>>& AlbumProgress() { return Album_Progress; }
    const std::vector<std::vector<int>>& AlbumProgress() const { return Album_Progress; }
    void SetAlbumProgress(std::vector<std::vector<int>> value);

    // Stored and saved only when the value differs; no event.
    bool IsTutorialPanelShown() const { return tutorial_panel_shown; }
    void SetIsTutorialPanelShown(bool value);
    bool IsTutorialPanel2Shown() const { return tutorial_panel_2_shown; }
    void SetIsTutorialPanel2Shown(bool value);

    // Income multiplier: 1.0 at income level 1, 1.2 at 2, 1.3 at 3, 2.0 at 10.
    float Income() const;
    float FireRate() const { return fireRate; }
    int Damage() const { return start_level; }
    float Arrange() const { return arrange; }

    // Adds `amount` to one character's held copies (see the warnings for bad indices).
    void IncrementIngameGirlGetCount(int index, int amount);
    // Several additions with one save; pairs outside the list are skipped.
    void IncrementIngameGirlGetCountBatch(const std::vector<std::pair<int, int>>& increments);
    // Overwrites one count; nothing for an index outside the list.
    void SetIngameGirlGetCount(int index, int value);

    bool IsAlbumUnlocked(int girlIndex, int stageIndex) const;
    // True when every flag of the character is set (also for an empty list).
    bool IsAlbumComplete(int manIndex) const;
    int GetAlbumProgress(int girlIndex, int stageIndex) const;
    // Spends one held copy on one picture; false when the picture cannot take one.
    bool IncrementAlbumProgress(int girlIndex, int stageIndex, int requiredCount);
    // The character a target of kind _originIdx turns into once its album is
    // complete, or -1. Draws from the shared random generator.
    int GetRandomIncompleteStackId(int _originIdx);
    bool HasNonZeroIngameGirlsGetCount() const;
    // True when some held character still has a locked picture.
    bool CanUpgradeAnyGirl() const;

    // Start-up steps, run by the store itself when it is created.
    bool Has_Data() const;
    void Load_Data();
    void Init_Data();

    // True when the saved progress could not be read as its stated types (or
    // the store is unavailable). The file is then left exactly as it is: this
    // session plays on what could be read, first-start values for the rest,
    // and writes nothing.
    bool IsSaveBlocked() const { return saveBlocked_; }
    const std::string& saveError() const { return saveError_; }

  protected:
    // When created: becomes the live store (or removes a duplicate's object),
    // then loads the saved progress or initialises and saves first-start values.
    void Awake() override;

  private:
    engine::SaveStore& Store() const;
    // Every write goes through these; they write nothing while saves are blocked.
    void SaveInt(const char* key, int value);
    // Stores and saves `value` unless the field already holds it; true when it changed.
    bool StoreInt(int& field, const char* key, int value);
    void SaveBool(const char* key, bool value);
    void SaveCounts();
    void SaveUnlockStatus();
    void SaveProgress();
    // Checks that every saved key holds the type it should; on a mismatch
    // logs an error, blocks saving and returns false.
    bool CheckSavedTypes();
    // Some keys saved but not all five that make a save: an older or damaged one.
    bool HasAnySavedKey() const;
    void SaveMissingNumbers();
    // Logs the error once and stops every write for this session.
    void BlockSaving(const std::string& reason);
    void UnlockPicture(int girlIndex, int stageIndex);

    bool saveBlocked_ = false;
    std::string saveError_;
};
