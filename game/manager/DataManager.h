#pragma once
// The player's persistent progress: stage, start level, gold, income level,
// held copies per character and the album of each character. Every change is
// handed to the save store's writer at once and announced through the static
// events; changes that belong together (a purchase, a payout) are written in
// one transaction through a ChangeGroup. A saved value that cannot be read or is
// out of range is reset to its first-start value after a copy of the save is
// kept aside; saving goes on. One live instance per process, kept across
// scene loads. Main thread only.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/save/SaveStore.h"
#include "game/common/SingletonPersistent.h"

class DataManager : public SingletonPersistent<DataManager> {
  public:
    static constexpr float INCOME_PER_LEVEL = 0.1f;
    // The store is built for this many characters (stack ids 0..19).
    static constexpr int kCharacterCount = 20;
    static constexpr int kPicturesPerCharacter = 3;

    static engine::Event<int> onStartLevelChanged;
    static engine::Event<int> onCurrentStageChanged;
    static engine::Event<int> onGoldChanged;
    // Raised right after onStartLevelChanged, with the same value.
    static engine::Event<int> onUpgradeStartLevelChanged;
    static engine::Event<int> onUpgradeIncomeLevelChanged;
    // (stack id, new held-copy count).
    static engine::Event<int, int> onIngameGirlGetCountChanged;

    // --- fixed stats ---
    float income = 1.0f;
    float fireRate = 0.5f;
    float arrange = 15.0f;

    // --- run-wide values, never saved ---
    std::vector<int> stageCharacterIdList;
    int girlChangeCount = 0;
    std::vector<int> changedCharIdxList;
    int mapCycle = 0;
    // Back to a fresh run's: the change count, the cycle bonus and the
    // changed characters (the run's character list is the loader's).
    void ResetRunValues();

    // Changes made while a group lives reach the save in one transaction when
    // the outermost group ends (all of them or none, whatever stops the
    // process); their events are raised after that, in the order made.
    class ChangeGroup {
      public:
        explicit ChangeGroup(DataManager* store);
        ~ChangeGroup();
        ChangeGroup(const ChangeGroup&) = delete;
        ChangeGroup& operator=(const ChangeGroup&) = delete;

      private:
        engine::Ref<DataManager> store_;
    };

    // A change that is made now but belongs with one to come (a won run's
    // characters, counted at the press, saved with the payout that follows
    // the ad): from HoldWrites on, writes stay unsaved while their events
    // are raised as usual; SaveHeldWrites lets them reach the save with the
    // next commit (the open group's, or at once). When the session ends
    // first they are dropped, so the save never holds half of that change.
    void HoldWrites();
    void SaveHeldWrites();

    // The highest income level a save may hold: no play reaches it (each
    // level costs its number x 100 gold or a rewarded ad), and a coin's
    // worth stays well inside an int below it.
    static constexpr int kMaxIncomeLevel = 100'000'000;

    // a + b, held at the int limits instead of wrapping.
    static int SaturatingAdd(int a, int b);
    // `v` rounded half to even, held at the int limits (NaN gives 0).
    static int SaturatingRound(float v);

    // Each setter does nothing for an equal value; otherwise it stores, saves
    // and raises its event.
    int CurrentStage() const { return current_stage; }
    void SetCurrentStage(int value);
    int StartLevel() const { return start_level; }
    // Raises onStartLevelChanged, then onUpgradeStartLevelChanged.
    void SetStartLevel(int value);
    int Gold() const { return gold; }
    void SetGold(int value);
    // Gold + amount, held at the largest int.
    void AddGold(int amount);
    int UpgradeIncomeLevel() const { return upgrade_income_level; }
    void SetUpgradeIncomeLevel(int value);
    // Another name for the start level.
    int UpgradeStartLevel() const { return start_level; }
    void SetUpgradeStartLevel(int value) { SetStartLevel(value); }

    // The lists, read only; the setters replace and save them, raising no event.
    const std::vector<int>& IngameGirlsGetCount() const { return Ingame_Girls_Get_Count; }
    void SetIngameGirlsGetCount(std::vector<int> value);
    const std::vector<std::vector<bool>>& AlbumUnlockStatus() const { return Album_Unlock_Status; }
    void SetAlbumUnlockStatus(std::vector<std::vector<bool>> value);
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

    // True when every write of this session has reached the save so far.
    bool AllSaved() const;
    // The game is ending: tries the delayed writes a last time and says so
    // (log and notice) when some could not be saved. Safe to call twice.
    void EndSession();

    // What the save holds now (nothing for a key that cannot be read).
    // `pictures` counts the unlocked album pictures (0 before any was saved).
    struct SavedProgress {
        std::optional<int> gold, current_stage, start_level, upgrade_income_level, pictures;
    };
    static SavedProgress ReadSaved();
    // Copies the save, as it is now, aside under `kind`; the copy's path, or
    // nothing when it could not be made.
    static std::optional<std::filesystem::path> KeepCopyOfSave(std::string_view kind);

  protected:
    // When created: becomes the live store (or removes a duplicate's object),
    // then loads the saved progress or initialises and saves first-start values.
    void Awake() override;
    // Tells of writes the save's writer could not save and retries those
    // that found the save busy; never waits for it.
    void Update() override;
    void OnDestroy() override;

  private:
    // Saved fields: written only by the setters above, which save and announce.
    int current_stage = 0;
    int start_level = 0;
    int gold = 0;
    int upgrade_income_level = 0;
    std::vector<int> Ingame_Girls_Get_Count;
    std::vector<std::vector<bool>> Album_Unlock_Status;
    std::vector<std::vector<int>> Album_Progress;
    bool tutorial_panel_shown = false;
    bool tutorial_panel_2_shown = false;

    engine::SaveStore& Store() const;
    // Every write goes through these: into the open group, or committed now.
    void SaveInt(const char* key, int value);
    // Stores and saves `value` unless the field already holds it; true when it changed.
    bool StoreInt(int& field, const char* key, int value);
    void SaveBool(const char* key, bool value);
    void SaveCounts();
    void SaveUnlockStatus();
    void SaveProgress();
    // Commits the writes gathered so far, then raises the events held back.
    void Flush();
    // Runs `raise` now, or after the open group's commit.
    void Raise(std::function<void()> raise);
    void NoteResult(const engine::SaveResult& result);
    // Every saved key that cannot be read as its type or is out of range: a
    // copy of the save is kept aside, the key is removed (so its first-start
    // value applies) and the player is told.
    void RepairSave();
    // Tells the player (once) and the log what opening the save found.
    void ReportOpen();
    // Some keys saved but not all five that make a save: an older or damaged one.
    bool HasAnySavedKey() const;
    void SaveMissingNumbers();
    void UnlockPicture(int girlIndex, int stageIndex);

    int groupDepth_ = 0;
    engine::SaveBatch batch_;
    std::vector<std::function<void()>> heldEvents_;
    bool holding_ = false;      // see HoldWrites
    bool writeFailed_ = false;  // a write of this session did not land
    bool sessionEnded_ = false;
};
