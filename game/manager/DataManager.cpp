#include "game/manager/DataManager.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/save/SaveStore.h"

namespace {

constexpr const char* kStartLevel = "start_level";
constexpr const char* kCurrentStage = "current_stage";
constexpr const char* kGold = "gold";
constexpr const char* kIncomeLevel = "upgrade_income_level";
constexpr const char* kCounts = "ingame_girls_get_count";
constexpr const char* kUnlockStatus = "album_unlock_status";
constexpr const char* kProgress = "album_progress";
constexpr const char* kTutorial = "tutorial_panel_shown";
constexpr const char* kTutorial2 = "tutorial_panel_2_shown";

struct KeyType {
    const char* key;
    engine::SaveType type;
};
constexpr KeyType kSavedKeys[] = {
    {kStartLevel, engine::SaveType::Int},    {kCurrentStage, engine::SaveType::Int},
    {kGold, engine::SaveType::Int},          {kIncomeLevel, engine::SaveType::Int},
    {kCounts, engine::SaveType::IntList},    {kUnlockStatus, engine::SaveType::BoolLists},
    {kProgress, engine::SaveType::IntLists}, {kTutorial, engine::SaveType::Bool},
    {kTutorial2, engine::SaveType::Bool},
};

const std::string kTag = "[DataManager] ";

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

engine::Ref<DataManager> DataManager::instance;
engine::Event<int> DataManager::onStartLevelChanged;
engine::Event<int> DataManager::onCurrentStageChanged;
engine::Event<int> DataManager::onGoldChanged;
engine::Event<int> DataManager::onUpgradeStartLevelChanged;
engine::Event<int> DataManager::onUpgradeIncomeLevelChanged;
engine::Event<int, int> DataManager::onIngameGirlGetCountChanged;

engine::SaveStore& DataManager::Store() const {
    return engine::SaveStore::Shared();
}

void DataManager::Awake() {
    if (!instance) {
        instance = this;
        engine::DontDestroyOnLoad(&gameObject());
    } else {
        engine::Destroy(&gameObject());
    }

    engine::SaveStore& store = Store();
    const engine::SaveOpenReport& report = store.OpenReport();
    if (report.NeedsAttention())
        engine::Log::Error(kTag + "The save file needed attention: " + report.message);
    if (!store.IsAvailable()) {
        BlockSaving("the save store at " + store.Path().string() + " is unavailable");
        Init_Data();
        return;
    }
    CheckSavedTypes();
    if (Has_Data()) {
        Load_Data();
        engine::Log::Info(kTag + "Loaded saved progress: stage " + std::to_string(current_stage) +
                          ", start level " + std::to_string(start_level) + ", gold " +
                          std::to_string(gold) + ", income level " +
                          std::to_string(upgrade_income_level));
    } else if (HasAnySavedKey()) {
        // Starting over here would overwrite the gold, stage and album that
        // are still there: keep them and start only what is missing.
        engine::Log::Warning(kTag +
                             "Saved progress is incomplete; keeping what is there and "
                             "starting the missing values fresh.");
        SaveMissingNumbers();
        Load_Data();
    } else {
        Init_Data();
        engine::Log::Info(kTag + "No saved progress; first-start values set.");
    }
}

bool DataManager::HasAnySavedKey() const {
    const engine::SaveStore& store = Store();
    return std::any_of(std::begin(kSavedKeys), std::end(kSavedKeys),
                       [&](const KeyType& k) { return store.HasKey(k.key); });
}

void DataManager::SaveMissingNumbers() {
    const std::pair<const char*, int> firstStart[] = {
        {kStartLevel, 1}, {kCurrentStage, 1}, {kGold, 0}, {kIncomeLevel, 1}};
    for (const auto& [key, value] : firstStart)
        if (!Store().HasKey(key)) SaveInt(key, value);
}

void DataManager::BlockSaving(const std::string& reason) {
    if (saveBlocked_) return;
    saveBlocked_ = true;
    saveError_ = reason;
    engine::Log::Error(kTag + "The saved progress cannot be read: " + reason +
                       ". The save file is left untouched and nothing is saved this session; "
                       "play goes on with the values that could be read.");
}

bool DataManager::CheckSavedTypes() {
    engine::SaveStore& store = Store();
    for (const KeyType& k : kSavedKeys) {
        const std::optional<engine::SaveType> type = store.TypeOf(k.key);
        if (type && *type != k.type) {
            BlockSaving(std::string("\"") + k.key + "\" in " + store.Path().string() + " holds " +
                        engine::SaveTypeName(*type) + " instead of " +
                        engine::SaveTypeName(k.type));
            return false;
        }
    }
    return true;
}

bool DataManager::Has_Data() const {
    const engine::SaveStore& store = Store();
    return store.HasKey(kStartLevel) && store.HasKey(kCurrentStage) && store.HasKey(kGold) &&
           store.HasKey(kIncomeLevel) && store.HasKey(kCounts);
}

void DataManager::Load_Data() {
    engine::SaveStore& store = Store();
    // A value that does not read as its type blocks saving and falls back to
    // its first-start value in memory only. The four numbers are always in a
    // complete save, so for them a missing key counts as unreadable too.
    auto load = [&](const char* key, auto get, auto& field, auto fallback, bool required) {
        auto r = (store.*get)(key);
        if (r.ok()) {
            field = *r;
            return;
        }
        if (required || r.status != engine::SaveStatus::Missing)
            BlockSaving(std::string("\"") + key + "\": " + (r.error.empty() ? "missing" : r.error));
        field = std::move(fallback);
    };
    load(kStartLevel, &engine::SaveStore::GetInt, start_level, 1, true);
    load(kCurrentStage, &engine::SaveStore::GetInt, current_stage, 1, true);
    load(kGold, &engine::SaveStore::GetInt, gold, 0, true);
    load(kIncomeLevel, &engine::SaveStore::GetInt, upgrade_income_level, 1, true);
    std::vector<int> counts;
    load(kCounts, &engine::SaveStore::GetIntList, counts, std::vector<int>{}, false);
    load(kTutorial, &engine::SaveStore::GetBool, tutorial_panel_shown, false, false);
    load(kTutorial2, &engine::SaveStore::GetBool, tutorial_panel_2_shown, false, false);

    // Older saves may hold fewer characters: pad, and write the counts back.
    if (counts.size() < static_cast<std::size_t>(kCharacterCount))
        counts.resize(kCharacterCount, 0);
    Ingame_Girls_Get_Count = std::move(counts);
    SaveCounts();

    // The album lists are padded in memory only; they reach the store with
    // the next change of their key.
    const std::size_t n = Ingame_Girls_Get_Count.size();
    load(kUnlockStatus, &engine::SaveStore::GetBoolLists, Album_Unlock_Status,
         std::vector<std::vector<bool>>{}, false);
    while (Album_Unlock_Status.size() < n) Album_Unlock_Status.push_back({false, false, false});
    load(kProgress, &engine::SaveStore::GetIntLists, Album_Progress,
         std::vector<std::vector<int>>{}, false);
    while (Album_Progress.size() < n) Album_Progress.push_back({0, 0, 0});
}

void DataManager::Init_Data() {
    SetStartLevel(1);
    SetCurrentStage(1);
    SetGold(0);
    SetUpgradeIncomeLevel(1);
    SaveInt(kGold, 0);  // the setter skips an unchanged 0; Has_Data needs the key
    SetIngameGirlsGetCount(std::vector<int>(kCharacterCount, 0));
    Album_Unlock_Status.assign(kCharacterCount, std::vector<bool>{false, false, false});
    SaveUnlockStatus();
    Album_Progress.assign(kCharacterCount, std::vector<int>{0, 0, 0});
    SaveProgress();
    tutorial_panel_shown = false;
    SaveBool(kTutorial, false);
    tutorial_panel_2_shown = false;
    SaveBool(kTutorial2, false);
}

// --- writes ---

void DataManager::SaveInt(const char* key, int value) {
    if (!saveBlocked_) Store().SetInt(key, value);
}
void DataManager::SaveBool(const char* key, bool value) {
    if (!saveBlocked_) Store().SetBool(key, value);
}
void DataManager::SaveCounts() {
    if (!saveBlocked_) Store().SetIntList(kCounts, Ingame_Girls_Get_Count);
}
void DataManager::SaveUnlockStatus() {
    if (!saveBlocked_) Store().SetBoolLists(kUnlockStatus, Album_Unlock_Status);
}
void DataManager::SaveProgress() {
    if (!saveBlocked_) Store().SetIntLists(kProgress, Album_Progress);
}

// --- properties ---

bool DataManager::StoreInt(int& field, const char* key, int value) {
    if (field == value) return false;
    field = value;
    SaveInt(key, value);
    return true;
}

void DataManager::SetCurrentStage(int value) {
    if (StoreInt(current_stage, kCurrentStage, value)) onCurrentStageChanged.Invoke(value);
}

void DataManager::SetStartLevel(int value) {
    if (!StoreInt(start_level, kStartLevel, value)) return;
    onStartLevelChanged.Invoke(value);
    onUpgradeStartLevelChanged.Invoke(value);
}

void DataManager::SetGold(int value) {
    if (StoreInt(gold, kGold, value)) onGoldChanged.Invoke(value);
}

void DataManager::SetUpgradeIncomeLevel(int value) {
    if (StoreInt(upgrade_income_level, kIncomeLevel, value))
        onUpgradeIncomeLevelChanged.Invoke(value);
}

void DataManager::SetIngameGirlsGetCount(std::vector<int> value) {
    Ingame_Girls_Get_Count = std::move(value);
    SaveCounts();
}

void DataManager::SetAlbumUnlockStatus(std::vector<std::vector<bool>> value) {
    Album_Unlock_Status = std::move(value);
    SaveUnlockStatus();
}

void DataManager::SetAlbumProgress(std::vector<std::vector<int>> value) {
    Album_Progress = std::move(value);
    SaveProgress();
}

void DataManager::SetIsTutorialPanelShown(bool value) {
    if (tutorial_panel_shown == value) return;
    tutorial_panel_shown = value;
    SaveBool(kTutorial, value);
}

void DataManager::SetIsTutorialPanel2Shown(bool value) {
    if (tutorial_panel_2_shown == value) return;
    tutorial_panel_2_shown = value;
    SaveBool(kTutorial2, value);
}

float DataManager::Income() const {
    // Level 2 already counts two steps: 1.0, 1.2, 1.3, ...
    const int steps = upgrade_income_level >= 2 ? upgrade_income_level : upgrade_income_level - 1;
    return income + INCOME_PER_LEVEL * static_cast<float>(steps);
}

// --- held copies ---

void DataManager::IncrementIngameGirlGetCount(int index, int amount) {
    if (index < 0) {
        engine::Log::Warning(kTag + "IncrementIngameGirlGetCount: negative index " +
                             std::to_string(index));
        return;
    }
    auto& counts = Ingame_Girls_Get_Count;
    if (index >= static_cast<int>(counts.size())) {
        const std::size_t oldLength = counts.size();
        while (counts.size() < static_cast<std::size_t>(kCharacterCount) &&
               static_cast<int>(counts.size()) <= index)
            counts.push_back(0);
        engine::Log::Info(kTag + "IncrementIngameGirlGetCount: list length " +
                          std::to_string(oldLength) + " -> " + std::to_string(counts.size()) +
                          " for index " + std::to_string(index));
    }
    if (index < static_cast<int>(counts.size())) {
        const int old = counts[index];
        counts[index] = old + amount;
        SaveCounts();
        engine::Log::Info(kTag + "IncrementIngameGirlGetCount: index=" + std::to_string(index) +
                          ", amount=" + std::to_string(amount) + ", " + std::to_string(old) +
                          " -> " + std::to_string(counts[index]));
        onIngameGirlGetCountChanged.Invoke(index, counts[index]);
    } else {
        engine::Log::Warning(kTag + "IncrementIngameGirlGetCount: index " + std::to_string(index) +
                             " is outside the list (length " + std::to_string(counts.size()) + ")");
    }
}

void DataManager::IncrementIngameGirlGetCountBatch(
    const std::vector<std::pair<int, int>>& increments) {
    bool applied = false;
    for (const auto& [index, amount] : increments) {
        if (index < 0 || index >= static_cast<int>(Ingame_Girls_Get_Count.size())) continue;
        Ingame_Girls_Get_Count[index] += amount;
        applied = true;
        onIngameGirlGetCountChanged.Invoke(index, Ingame_Girls_Get_Count[index]);
    }
    if (applied) SaveCounts();
}

void DataManager::SetIngameGirlGetCount(int index, int value) {
    if (index < 0 || index >= static_cast<int>(Ingame_Girls_Get_Count.size())) return;
    Ingame_Girls_Get_Count[index] = value;
    SaveCounts();
    onIngameGirlGetCountChanged.Invoke(index, value);
}

bool DataManager::HasNonZeroIngameGirlsGetCount() const {
    return std::any_of(Ingame_Girls_Get_Count.begin(), Ingame_Girls_Get_Count.end(),
                       [](int c) { return c > 0; });
}

// --- album ---

bool DataManager::IsAlbumUnlocked(int girlIndex, int stageIndex) const {
    if (girlIndex < 0 || stageIndex < 0 || stageIndex >= kPicturesPerCharacter) return false;
    if (girlIndex >= static_cast<int>(Album_Unlock_Status.size())) return false;
    const auto& flags = Album_Unlock_Status[girlIndex];
    if (stageIndex >= static_cast<int>(flags.size())) return false;
    return flags[stageIndex];
}

int DataManager::GetAlbumProgress(int girlIndex, int stageIndex) const {
    if (girlIndex < 0 || stageIndex < 0 || stageIndex >= kPicturesPerCharacter) return 0;
    if (girlIndex >= static_cast<int>(Album_Progress.size())) return 0;
    const auto& counts = Album_Progress[girlIndex];
    if (stageIndex >= static_cast<int>(counts.size())) return 0;
    return counts[stageIndex];
}

bool DataManager::IsAlbumComplete(int manIndex) const {
    if (manIndex < 0 || manIndex >= static_cast<int>(Album_Unlock_Status.size())) return false;
    const auto& flags = Album_Unlock_Status[manIndex];
    for (std::size_t i = 0; i < flags.size(); ++i) {
        engine::Log::Info(std::to_string(manIndex) + "check Complete" + std::to_string(i) +
                          (flags[i] ? "True" : "False"));
        if (!flags[i]) return false;
    }
    engine::Log::Info("Completed Character " + std::to_string(manIndex));
    return true;
}

void DataManager::UnlockPicture(int girlIndex, int stageIndex) {
    while (static_cast<int>(Album_Unlock_Status.size()) <= girlIndex)
        Album_Unlock_Status.push_back({false, false, false});
    auto& flags = Album_Unlock_Status[girlIndex];
    if (flags.size() < static_cast<std::size_t>(kPicturesPerCharacter))
        flags.resize(kPicturesPerCharacter, false);
    flags[stageIndex] = true;
    SaveUnlockStatus();
}

bool DataManager::IncrementAlbumProgress(int girlIndex, int stageIndex, int requiredCount) {
    if (girlIndex < 0 || stageIndex < 0 || stageIndex >= kPicturesPerCharacter) return false;
    if (girlIndex >= static_cast<int>(Ingame_Girls_Get_Count.size())) return false;
    if (IsAlbumUnlocked(girlIndex, stageIndex)) return false;
    if (stageIndex >= 1 && !IsAlbumUnlocked(girlIndex, stageIndex - 1)) return false;
    if (Ingame_Girls_Get_Count[girlIndex] < 1) return false;

    while (static_cast<int>(Album_Progress.size()) <= girlIndex)
        Album_Progress.push_back({0, 0, 0});
    auto& progress = Album_Progress[girlIndex];
    if (progress.size() < static_cast<std::size_t>(kPicturesPerCharacter))
        progress.resize(kPicturesPerCharacter, 0);

    const int p = progress[stageIndex];
    if (p < requiredCount) {
        progress[stageIndex] = p + 1;
        const int held = --Ingame_Girls_Get_Count[girlIndex];
        onIngameGirlGetCountChanged.Invoke(girlIndex, held);
        // The handler may have replaced the lists; index them afresh.
        if (GetAlbumProgress(girlIndex, stageIndex) >= requiredCount)
            UnlockPicture(girlIndex, stageIndex);
        SaveProgress();
        SaveCounts();
    } else {
        UnlockPicture(girlIndex, stageIndex);
    }
    return true;
}

bool DataManager::CanUpgradeAnyGirl() const {
    for (std::size_t i = 0; i < Ingame_Girls_Get_Count.size(); ++i) {
        if (Ingame_Girls_Get_Count[i] <= 0) continue;
        for (int s = 0; s < kPicturesPerCharacter; ++s)
            if (!IsAlbumUnlocked(static_cast<int>(i), s)) return true;
    }
    return false;
}

int DataManager::GetRandomIncompleteStackId(int _originIdx) {
    const int n = static_cast<int>(Album_Unlock_Status.size());
    std::vector<bool> complete(static_cast<std::size_t>(n));
    bool allComplete = true;
    bool firstTenComplete = true;
    for (int i = 0; i < n; ++i) {
        complete[i] = IsAlbumComplete(i);
        if (!complete[i]) {
            allComplete = false;
            if (i < 10) firstTenComplete = false;
        }
    }

    auto record = [this, _originIdx] {
        if (!Contains(changedCharIdxList, _originIdx)) changedCharIdxList.push_back(_originIdx);
    };

    if (firstTenComplete && !allComplete) {
        const int j = _originIdx + 10;
        if (j >= 0 && j < n && !complete[j]) {
            record();
            return j;
        }
    } else if (!firstTenComplete && Contains(changedCharIdxList, _originIdx)) {
        engine::Log::Info(std::to_string(_originIdx) + " has already been swapped in this run");
        return -1;
    }

    std::vector<int> candidates;
    if (allComplete) {
        for (int i = 0; i < n; ++i) candidates.push_back(i);
    } else {
        for (int i = 0; i < n; ++i)
            if (!complete[i]) candidates.push_back(i);
        if (candidates.size() <= 3)
            for (int id : stageCharacterIdList)
                if (!Contains(candidates, id)) candidates.push_back(id);
    }
    if (candidates.empty()) return -1;

    // Weighted toward the front: candidate k weighs size - k.
    const int size = static_cast<int>(candidates.size());
    const int total = size * (size + 1) / 2;
    const int r = engine::Random::Range(0, total);
    int chosen = size - 1;
    int sum = 0;
    for (int k = 0; k < size; ++k) {
        sum += size - k;
        if (sum > r) {
            chosen = k;
            break;
        }
    }
    record();
    return candidates[chosen];
}
