/*
 * Keeps the player's progress in memory, queues changes for the save store and tells listeners
 * about them. A number's setter changes its field, puts the key in batch_ and raises its event;
 * outside a ChangeGroup both take effect at once, inside one they wait until the outermost group
 * ends and Flush commits the batch, then raises the events. Awake repairs the saved keys before
 * loading them, Update retries writes the store reports as delayed, and EndSession makes the last
 * attempt. HoldWrites keeps writes back even across groups, while events still go out.
 */
#include "game/manager/DataManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/save/SaveStore.h"
#include "game/common/Notices.h"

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
// RepairSave and HasAnySavedKey walk this table, so a key left out of it is neither checked at
// start-up nor taken as a sign of an existing save.
constexpr KeyType kSavedKeys[] = {
    {kStartLevel, engine::SaveType::Int},    {kCurrentStage, engine::SaveType::Int},
    {kGold, engine::SaveType::Int},          {kIncomeLevel, engine::SaveType::Int},
    {kCounts, engine::SaveType::IntList},    {kUnlockStatus, engine::SaveType::BoolLists},
    {kProgress, engine::SaveType::IntLists}, {kTutorial, engine::SaveType::Bool},
    {kTutorial2, engine::SaveType::Bool},
};

constexpr engine::Logger kLog{"DataManager"};
// Lines whose wording is read word for word, without the tag.
constexpr engine::Logger kPlainLog = engine::Logger::Untagged();

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Why the saved `key` cannot be used, or nothing when it can (or is missing).
// Shorter lists are older saves and are padded at load; longer ones, negative
// counts and numbers below their first-start value cannot come from the game.
template <class T, class Valid>
std::optional<std::string> Problem(engine::SaveValue<T> r, Valid valid) {
    if (r.status == engine::SaveStatus::Missing) return std::nullopt;
    // The range test below reads the value, so it may only run once the read is known to have
    // succeeded.
    if (!r.ok()) return r.error.empty() ? std::string("it cannot be read") : r.error;
    if (!valid(*r)) return std::string("its value is out of range");
    return std::nullopt;
}

// Only the upper bound is tested, so an empty list passes and is padded later.
bool ShortList(std::size_t size) {
    return size <= static_cast<std::size_t>(DataManager::kCharacterCount);
}

// One bad element or one overlong row rejects the whole key, not just that row.
template <class Inner, class Valid>
bool ListsValid(const std::vector<std::vector<Inner>>& lists, Valid valid) {
    return ShortList(lists.size()) &&
           std::all_of(lists.begin(), lists.end(), [&](const std::vector<Inner>& inner) {
               return inner.size() <=
                          static_cast<std::size_t>(DataManager::kPicturesPerCharacter) &&
                      std::all_of(inner.begin(), inner.end(), valid);
           });
}

// Reads each key through the getter of its own type, then checks its range. Whatever matches no
// branch is read as a bool, so a new key of another type needs its own branch before the last
// line.
std::optional<std::string> ProblemOf(const engine::SaveStore& store, std::string_view key) {
    auto atLeast = [](int min) { return [min](int v) { return v >= min; }; };
    if (key == kStartLevel || key == kCurrentStage) return Problem(store.GetInt(key), atLeast(1));
    if (key == kIncomeLevel)
        return Problem(store.GetInt(key),
                       [](int v) { return v >= 1 && v <= DataManager::kMaxIncomeLevel; });
    if (key == kGold) return Problem(store.GetInt(key), atLeast(0));
    if (key == kCounts)
        return Problem(store.GetIntList(key), [](const std::vector<int>& v) {
            return ShortList(v.size()) &&
                   std::all_of(v.begin(), v.end(), [](int c) { return c >= 0; });
        });
    if (key == kUnlockStatus)
        return Problem(store.GetBoolLists(key), [](const std::vector<std::vector<bool>>& v) {
            return ListsValid(v, [](bool) { return true; });
        });
    if (key == kProgress)
        return Problem(store.GetIntLists(key), [](const std::vector<std::vector<int>>& v) {
            return ListsValid(v, [](int c) { return c >= 0; });
        });
    return Problem(store.GetBool(key), [](bool) { return true; });
}

}  // namespace

engine::Event<int> DataManager::onStartLevelChanged;
engine::Event<int> DataManager::onCurrentStageChanged;
engine::Event<int> DataManager::onGoldChanged;
engine::Event<int> DataManager::onUpgradeStartLevelChanged;
engine::Event<int> DataManager::onUpgradeIncomeLevelChanged;
engine::Event<int, int> DataManager::onIngameGirlGetCountChanged;

engine::SaveStore& DataManager::Store() const {
    return engine::SaveStore::Shared();
}

// Adds in a wider type because int overflow is undefined: the largest int plus 1 stays the largest
// int.
int DataManager::SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

int DataManager::SaturatingRound(float v) {
    // NaN would pass through the clamp unchanged, and converting it to int is undefined.
    if (std::isnan(v)) return 0;
    // A double holds both int limits exactly, which a float does not, so the clamp below is exact.
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    const double rounded = std::nearbyint(static_cast<double>(v));
    return static_cast<int>(std::clamp<double>(rounded, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

// Groups nest by counting. A null store is accepted and makes the group do nothing.
DataManager::ChangeGroup::ChangeGroup(DataManager* store) : store_(store) {
    if (store) ++store->groupDepth_;
}

// Asks store_ again, since the object may be gone by the time the group ends. Only the outermost
// group flushes: with two nested, the depth goes 2, 1, 0 and the write happens at 0.
DataManager::ChangeGroup::~ChangeGroup() {
    DataManager* store = store_.get();
    if (!store) return;
    if (--store->groupDepth_ == 0) store->Flush();
}

void DataManager::Awake() {
    // A duplicate still loads into its own fields before it goes.
    SingletonPersistent::Awake();

    ReportOpen();
    std::string loaded;  // logged once the start-up writes have landed and been announced
    {
        // Start-up writes (repairs, padding, first-start values) land together.
        ChangeGroup group(this);
        // Has to come before loading: it keeps a copy while the bad values are still in the store,
        // and queues their deletion ahead of the first-start values written below.
        if (Store().IsAvailable()) RepairSave();
        if (!Store().IsAvailable()) {
            // Without a store the session still gets a full set of first-start values in memory.
            Init_Data();
        } else if (Has_Data()) {
            Load_Data();
            loaded = "Loaded saved progress: stage " + std::to_string(current_stage) +
                     ", start level " + std::to_string(start_level) + ", gold " +
                     std::to_string(gold) + ", income level " +
                     std::to_string(upgrade_income_level);
        } else if (HasAnySavedKey()) {
            // Starting over here would overwrite the gold, stage and album that
            // are still there: keep them and start only what is missing.
            kLog.Warning(
                "Saved progress is incomplete; keeping what is there and "
                "starting the missing values fresh.");
            SaveMissingNumbers();
            Load_Data();
        } else {
            Init_Data();
            loaded = "No saved progress; first-start values set.";
        }
    }
    if (!loaded.empty()) kLog.Info(loaded);
}

void DataManager::ReportOpen() {
    const engine::SaveStore& store = Store();
    const engine::SaveOpenReport& report = store.OpenReport();
    if (!report.NeedsAttention()) return;
    kLog.Error("The save file needed attention: " + report.message);
    switch (report.outcome) {
        case engine::SaveOpenOutcome::ReplacedCorrupt:
            Notices::PostOnce("save-corrupt",
                              "Your save was damaged: a copy was kept and what could be read "
                              "was recovered");
            break;
        case engine::SaveOpenOutcome::ReplacedForeign:
            Notices::PostOnce("save-foreign",
                              "The save file was not the game's: it was kept aside and a new "
                              "save was started");
            break;
        case engine::SaveOpenOutcome::ReadOnly:
            Notices::PostOnce("save-read-only",
                              "Progress cannot be saved here: the save folder is read-only");
            break;
        default:
            // A full disk is a flag on the report, not an outcome of its own, so it is tested
            // here, ahead of the general message.
            if (report.diskFull) {
                Notices::PostOnce("save-disk-full",
                                  "The disk is full: your save is kept as it was, but progress is "
                                  "not saved this session");
                break;
            }
            // No outcome is matched for this case, so the wording of the report's message decides
            // between the two texts; rewording that message can change the notice.
            Notices::PostOnce("save-unavailable",
                              report.message.find("read-only") != std::string::npos
                                  ? "Progress cannot be saved here: the save folder is read-only"
                                  : "Your save cannot be opened: progress is not saved this "
                                    "session");
            break;
    }
}

// Collects every unusable key first, so the save is copied at most once and only when something is
// wrong. Keys without a problem are left untouched.
void DataManager::RepairSave() {
    engine::SaveStore& store = Store();
    std::vector<std::pair<const char*, std::string>> problems;
    for (const KeyType& k : kSavedKeys)
        if (auto why = ProblemOf(store, k.key)) problems.emplace_back(k.key, *why);
    if (problems.empty()) return;

    const std::optional<std::filesystem::path> copy = store.KeepCopy("unreadable");
    const std::string kept = copy ? "a copy of the save was kept as " + copy->string()
                                  : "no copy of the save could be kept";
    for (const auto& [key, why] : problems) {
        kLog.Error("Saved \"" + std::string(key) + "\" in " + store.Path().string() +
                   " cannot be used (" + why +
                   "); it starts again from its first-start "
                   "value and " +
                   kept);
        // Only queued: until the group in Awake ends, the store still returns the bad value, which
        // is why Has_Data and Load_Data ask ProblemOf again.
        batch_.DeleteKey(key);
    }
    Notices::PostOnce("save-unreadable",
                      "Part of your save could not be read and was reset; a copy was kept");
}

// One key of any kind is enough, usable or not; this separates a partial save from a first start.
bool DataManager::HasAnySavedKey() const {
    const engine::SaveStore& store = Store();
    return std::any_of(std::begin(kSavedKeys), std::end(kSavedKeys),
                       [&](const KeyType& k) { return store.HasKey(k.key); });
}

// Queues first-start values for those of the four numbers that are missing or unusable. Load_Data
// runs before these writes are committed and falls back to its own defaults, which therefore have
// to match this table. The counts, the fifth key Has_Data needs, are written by Load_Data.
void DataManager::SaveMissingNumbers() {
    const std::pair<const char*, int> firstStart[] = {
        {kStartLevel, 1}, {kCurrentStage, 1}, {kGold, 0}, {kIncomeLevel, 1}};
    for (const auto& [key, value] : firstStart)
        if (!Store().HasKey(key) || ProblemOf(Store(), key)) SaveInt(key, value);
}

// Needs only the four numbers and the counts. Album and tutorial keys may be absent, since
// Load_Data fills those in as locked, zero or false.
bool DataManager::Has_Data() const {
    const engine::SaveStore& store = Store();
    // A key this session has set aside for repair counts as missing.
    auto present = [&](const char* key) { return store.HasKey(key) && !ProblemOf(store, key); };
    return present(kStartLevel) && present(kCurrentStage) && present(kGold) &&
           present(kIncomeLevel) && present(kCounts);
}

// Sets the fields directly instead of through the setters, so loading raises no change events.
void DataManager::Load_Data() {
    engine::SaveStore& store = Store();
    // A value that cannot be used (RepairSave has logged it) gives its
    // first-start value; so does a missing one.
    auto load = [&](const char* key, auto get, auto& field, auto fallback) {
        // The getter comes in as a member pointer, so one lambda serves all the value types.
        auto r = (store.*get)(key);
        if (r.ok() && !ProblemOf(store, key))
            field = *r;
        else
            field = std::move(fallback);
    };
    load(kStartLevel, &engine::SaveStore::GetInt, start_level, 1);
    load(kCurrentStage, &engine::SaveStore::GetInt, current_stage, 1);
    load(kGold, &engine::SaveStore::GetInt, gold, 0);
    load(kIncomeLevel, &engine::SaveStore::GetInt, upgrade_income_level, 1);
    std::vector<int> counts;
    load(kCounts, &engine::SaveStore::GetIntList, counts, std::vector<int>{});
    load(kTutorial, &engine::SaveStore::GetBool, tutorial_panel_shown, false);
    load(kTutorial2, &engine::SaveStore::GetBool, tutorial_panel_2_shown, false);

    // Older saves may hold fewer characters: pad, and write the counts back.
    if (counts.size() < static_cast<std::size_t>(kCharacterCount))
        counts.resize(kCharacterCount, 0);
    Ingame_Girls_Get_Count = std::move(counts);
    // Written on each load, padded or not, so that a save which lacked this key has it next time
    // and Has_Data can succeed.
    SaveCounts();

    // The album lists are padded in memory only; they reach the store with
    // the next change of their key.
    const std::size_t n = Ingame_Girls_Get_Count.size();
    // Whole rows are added below, but a short row is not lengthened: the readers check the inner
    // size, and UnlockPicture and IncrementAlbumProgress extend a row before writing to it.
    load(kUnlockStatus, &engine::SaveStore::GetBoolLists, Album_Unlock_Status,
         std::vector<std::vector<bool>>{});
    while (Album_Unlock_Status.size() < n) Album_Unlock_Status.push_back({false, false, false});
    load(kProgress, &engine::SaveStore::GetIntLists, Album_Progress,
         std::vector<std::vector<int>>{});
    while (Album_Progress.size() < n) Album_Progress.push_back({0, 0, 0});
}

void DataManager::Init_Data() {
    // Gathers all the keys into one commit and holds the events until every field has its new
    // value. Called from Awake this group is nested, and the outer one does the flush.
    ChangeGroup group(this);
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
    // Set and saved directly because the setter would skip a value that is already false, and the
    // key would not be written.
    tutorial_panel_shown = false;
    SaveBool(kTutorial, false);
    tutorial_panel_2_shown = false;
    SaveBool(kTutorial2, false);
}

// --- writes ---

void DataManager::SaveInt(const char* key, int value) {
    // The Save helpers all work this way: the change joins the batch and is flushed at once unless
    // a group is open.
    batch_.SetInt(key, value);
    if (groupDepth_ == 0) Flush();
}
void DataManager::SaveBool(const char* key, bool value) {
    batch_.SetBool(key, value);
    if (groupDepth_ == 0) Flush();
}
void DataManager::SaveCounts() {
    batch_.SetIntList(kCounts, Ingame_Girls_Get_Count);
    if (groupDepth_ == 0) Flush();
}
void DataManager::SaveUnlockStatus() {
    batch_.SetBoolLists(kUnlockStatus, Album_Unlock_Status);
    if (groupDepth_ == 0) Flush();
}
void DataManager::SaveProgress() {
    batch_.SetIntLists(kProgress, Album_Progress);
    if (groupDepth_ == 0) Flush();
}

// From here until SaveHeldWrites, writes gather in batch_ even when a group ends, while events go
// out as usual. It serves a change made in several steps that must be saved whole: if the session
// ends first, EndSession drops what was held.
void DataManager::HoldWrites() {
    holding_ = true;
}

// Inside an open group this only lifts the hold; the end of the outermost group then commits.
void DataManager::SaveHeldWrites() {
    if (!holding_) return;
    holding_ = false;
    if (groupDepth_ == 0) Flush();
}

// Commits the batch before raising the held events. While writes are held the batch stays queued,
// but the events are still raised.
void DataManager::Flush() {
    if (!batch_.empty() && !holding_) {
        engine::SaveStore& store = Store();
        if (store.IsWritable()) {
            NoteResult(store.Commit(batch_));
        } else {
            // Opening already said why; nothing here can be saved.
            writeFailed_ = true;
        }
        // Cleared whatever the result, since delayed changes are the store's to retry. It has to
        // be empty before the events run, or a handler's own change would commit these writes a
        // second time.
        batch_.clear();
    }
    // A handler may change more (and flush again): take the list first.
    std::vector<std::function<void()>> events = std::move(heldEvents_);
    // A moved-from vector has no promised content, so it is emptied explicitly before handlers can
    // add to it.
    heldEvents_.clear();
    for (auto& raise : events) raise();
}

// Holding the event while a group is open lets listeners see the finished state. The setters'
// callables capture the value, so two different SetGold calls in one group give two events, each
// with its own amount.
void DataManager::Raise(std::function<void()> raise) {
    if (groupDepth_ > 0)
        heldEvents_.push_back(std::move(raise));
    else
        raise();
}

void DataManager::NoteResult(const engine::SaveResult& result) {
    if (result.ok()) return;
    // A delayed change is still with the store and Update retries it, so it does not count as
    // failed.
    if (result.status == engine::SaveStatus::Delayed) {
        kLog.Warning("Saving is delayed: " + result.error);
        Notices::PostOnce("save-delayed", "Saving is delayed: another program is using the save");
        return;
    }
    // A later success returns early without clearing this, so one lost write keeps AllSaved false.
    writeFailed_ = true;
    kLog.Error("Progress was not saved: " + result.error);
    Notices::PostOnce("save-failed", "Progress could not be saved");
}

void DataManager::Update() {
    engine::SaveStore& store = Store();
    // What the save's writer could not write, a frame or so after the change.
    for (const engine::SaveResult& failed : store.TakeFailures()) NoteResult(failed);
    if (!store.HasPending()) return;
    const engine::SaveResult result = store.RetryPending();
    // A retry that is still delayed is not noted: this runs every frame, and NoteResult would log
    // the same warning each time.
    if (result.status != engine::SaveStatus::Delayed) NoteResult(result);
}

// Changes kept back by HoldWrites sit in batch_, so they make this false too.
bool DataManager::AllSaved() const {
    return !writeFailed_ && batch_.empty() && !Store().HasPending();
}

// Takes effect once; sessionEnded_ turns later calls away. It commits what is queued, waits for
// the writer, notes its failures and gives delayed changes one last retry before reporting them
// lost.
void DataManager::EndSession() {
    if (sessionEnded_) return;
    sessionEnded_ = true;
    if (holding_) {
        // Saved alone they would be half a change; the player plays it again.
        if (!batch_.empty())
            kLog.Info("The game ends before the change its " + std::to_string(batch_.size()) +
                      " held writes belong to; they are not saved");
        // Lifted before the Flush below, so that a change made by one of its event handlers can
        // still be committed.
        holding_ = false;
        batch_.clear();
    }
    Flush();
    engine::SaveStore& store = Store();
    // Waits for the save's writer: the session's last changes are tried now.
    store.Flush();
    for (const engine::SaveResult& failed : store.TakeFailures()) NoteResult(failed);
    if (!store.HasPending()) return;
    store.RetryPending();
    // This second wait lets the retry finish before HasPending decides whether the changes are
    // lost.
    store.Flush();
    if (!store.HasPending()) return;
    writeFailed_ = true;
    kLog.Error("The game ends before its delayed changes could be saved: " + store.Path().string() +
               " is still in use by another program");
    Notices::PostOnce("save-lost",
                      "This session's progress could not be saved: another program kept the "
                      "save busy");
}

// A duplicate is not the instance, so its removal must not end the session of the one that stays.
void DataManager::OnDestroy() {
    // Only a store that is open can still hold delayed writes.
    if (Instance() == this && engine::SaveStore::SharedIfOpen()) EndSession();
}

// Asks the store's File getters instead of this object's fields, so changes still waiting in
// batch_ are not included. A number that cannot be read comes back empty, not as 0, which lets the
// caller tell the two apart.
DataManager::SavedProgress DataManager::ReadSaved() {
    const engine::SaveStore& store = engine::SaveStore::Shared();
    auto read = [&](const char* key) -> std::optional<int> {
        auto r = store.FileInt(key);
        return r.ok() ? std::optional<int>(*r) : std::nullopt;
    };
    // Stays empty when the key is there but cannot be read; a missing key gives 0 instead.
    std::optional<int> pictures;
    if (auto flags = store.FileBoolLists(kUnlockStatus); flags.ok()) {
        // Counts the set flags over all characters: two of three in one row and one in the next
        // give 3.
        int unlocked = 0;
        for (const auto& character : *flags)
            for (bool picture : character) unlocked += picture ? 1 : 0;
        pictures = unlocked;
    } else if (!store.FileHasKey(kUnlockStatus)) {
        pictures = 0;  // nothing unlocked has been saved yet
    }
    return {read(kGold), read(kCurrentStage), read(kStartLevel), read(kIncomeLevel), pictures};
}

std::optional<std::filesystem::path> DataManager::KeepCopyOfSave(std::string_view kind) {
    return engine::SaveStore::Shared().KeepCopy(kind);
}

// --- properties ---

bool DataManager::StoreInt(int& field, const char* key, int value) {
    // The setters raise their event only on true, so an unchanged value is neither saved nor
    // announced.
    if (field == value) return false;
    field = value;
    SaveInt(key, value);
    return true;
}

void DataManager::SetCurrentStage(int value) {
    if (StoreInt(current_stage, kCurrentStage, value))
        Raise([value] { onCurrentStageChanged.Invoke(value); });
}

void DataManager::SetStartLevel(int value) {
    if (!StoreInt(start_level, kStartLevel, value)) return;
    // Both events travel in one callable, so they go out together and in this order even when a
    // group holds them.
    Raise([value] {
        onStartLevelChanged.Invoke(value);
        onUpgradeStartLevelChanged.Invoke(value);
    });
}

void DataManager::SetGold(int value) {
    if (StoreInt(gold, kGold, value)) Raise([value] { onGoldChanged.Invoke(value); });
}

// Going through SetGold brings the save and the event, and makes adding 0 do nothing. There is no
// floor at zero here, so a caller that spends has to check the balance first: ProblemOf rejects
// negative gold at the next start.
void DataManager::AddGold(int amount) {
    SetGold(SaturatingAdd(gold, amount));
}

void DataManager::SetUpgradeIncomeLevel(int value) {
    if (StoreInt(upgrade_income_level, kIncomeLevel, value))
        Raise([value] { onUpgradeIncomeLevelChanged.Invoke(value); });
}

void DataManager::SetIngameGirlsGetCount(std::vector<int> value) {
    // Every count that changes is told, as one bought or spent is (a reset zeroes them all).
    const std::vector<int> old = std::move(Ingame_Girls_Get_Count);
    Ingame_Girls_Get_Count = std::move(value);
    SaveCounts();
    // Compares up to the longer length and takes absent entries as 0. Going from {2, 0} to {0, 0,
    // 1}, index 0 is announced as 0 and index 2 as 1; index 1 is not announced.
    const std::size_t n = std::max(old.size(), Ingame_Girls_Get_Count.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int was = i < old.size() ? old[i] : 0;
        // Read afresh with its own size check, as a handler of an earlier event may have replaced
        // the list.
        const int now = i < Ingame_Girls_Get_Count.size() ? Ingame_Girls_Get_Count[i] : 0;
        if (was != now)
            Raise([index = int(i), now] { onIngameGirlGetCountChanged.Invoke(index, now); });
    }
}

// Saves without comparing and raises no event, so a caller that shows the album has to refresh it
// itself.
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
        kLog.Warning("IncrementIngameGirlGetCount: negative index " + std::to_string(index));
        return;
    }
    auto& counts = Ingame_Girls_Get_Count;
    if (index >= static_cast<int>(counts.size())) {
        const std::size_t oldLength = counts.size();
        // Grows the list just far enough to hold the index and stops at kCharacterCount: from
        // length 3, index 5 gives length 6. An index the growth cannot reach ends in the warning
        // below.
        while (counts.size() < static_cast<std::size_t>(kCharacterCount) &&
               static_cast<int>(counts.size()) <= index)
            counts.push_back(0);
        kLog.Info("IncrementIngameGirlGetCount: list length " + std::to_string(oldLength) + " -> " +
                  std::to_string(counts.size()) + " for index " + std::to_string(index));
    }
    if (index < static_cast<int>(counts.size())) {
        const int old = counts[index];
        const int now = SaturatingAdd(old, amount);
        counts[index] = now;
        SaveCounts();
        kLog.Info("IncrementIngameGirlGetCount: index=" + std::to_string(index) +
                  ", amount=" + std::to_string(amount) + ", " + std::to_string(old) + " -> " +
                  std::to_string(now));
        Raise([index, now] { onIngameGirlGetCountChanged.Invoke(index, now); });
    } else {
        kLog.Warning("IncrementIngameGirlGetCount: index " + std::to_string(index) +
                     " is outside the list (length " + std::to_string(counts.size()) + ")");
    }
}

// Unlike the single form this does not grow the list; an index outside it is skipped without a log
// line. A repeated index adds up: {2, 1} and {2, 3} on a count of 5 give 6, then 9, with an event
// for each.
void DataManager::IncrementIngameGirlGetCountBatch(
    const std::vector<std::pair<int, int>>& increments) {
    bool applied = false;
    for (const auto& [index, amount] : increments) {
        // The size is read on each pass, since a handler run by Raise may have changed the list.
        if (index < 0 || index >= static_cast<int>(Ingame_Girls_Get_Count.size())) continue;
        const int now = SaturatingAdd(Ingame_Girls_Get_Count[index], amount);
        Ingame_Girls_Get_Count[index] = now;
        applied = true;
        Raise([index = index, now] { onIngameGirlGetCountChanged.Invoke(index, now); });
    }
    // One write covers the whole batch, and there is none when every entry was skipped.
    if (applied) SaveCounts();
}

// Saves and announces even an unchanged value. The value is stored as given, so it must not be
// negative: ProblemOf would reject the whole list at the next start.
void DataManager::SetIngameGirlGetCount(int index, int value) {
    if (index < 0 || index >= static_cast<int>(Ingame_Girls_Get_Count.size())) return;
    Ingame_Girls_Get_Count[index] = value;
    SaveCounts();
    Raise([index, value] { onIngameGirlGetCountChanged.Invoke(index, value); });
}

bool DataManager::HasNonZeroIngameGirlsGetCount() const {
    return std::any_of(Ingame_Girls_Get_Count.begin(), Ingame_Girls_Get_Count.end(),
                       [](int c) { return c > 0; });
}

// --- album ---

bool DataManager::IsAlbumUnlocked(int girlIndex, int stageIndex) const {
    // Anything out of range reads as locked. The row's own size is checked further down because a
    // loaded row may be shorter than kPicturesPerCharacter.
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

// Stops at the first locked picture, so a row of true, false, true logs two lines and gives false.
bool DataManager::IsAlbumComplete(int manIndex) const {
    if (manIndex < 0 || manIndex >= static_cast<int>(Album_Unlock_Status.size())) return false;
    const auto& flags = Album_Unlock_Status[manIndex];
    for (std::size_t i = 0; i < flags.size(); ++i) {
        kPlainLog.Info(std::to_string(manIndex) + "check Complete" + std::to_string(i) +
                       (flags[i] ? "True" : "False"));
        if (!flags[i]) return false;
    }
    kPlainLog.Info("Completed Character " + std::to_string(manIndex));
    return true;
}

// Expects girlIndex to be 0 or more and stageIndex to lie within kPicturesPerCharacter;
// IncrementAlbumProgress has checked both. Missing and short rows are filled with locked pictures
// first, so the write lands inside the list.
void DataManager::UnlockPicture(int girlIndex, int stageIndex) {
    while (static_cast<int>(Album_Unlock_Status.size()) <= girlIndex)
        Album_Unlock_Status.push_back({false, false, false});
    auto& flags = Album_Unlock_Status[girlIndex];
    if (flags.size() < static_cast<std::size_t>(kPicturesPerCharacter))
        flags.resize(kPicturesPerCharacter, false);
    flags[stageIndex] = true;
    SaveUnlockStatus();
}

// Spends one held copy on a picture and unlocks it when requiredCount is reached. True means the
// call was accepted, not that the picture is open: with 3 required and no progress yet, the first
// two calls return true while it is still locked.
bool DataManager::IncrementAlbumProgress(int girlIndex, int stageIndex, int requiredCount) {
    if (girlIndex < 0 || stageIndex < 0 || stageIndex >= kPicturesPerCharacter) return false;
    if (girlIndex >= static_cast<int>(Ingame_Girls_Get_Count.size())) return false;
    if (IsAlbumUnlocked(girlIndex, stageIndex)) return false;
    // Pictures open in order: picture 2 needs 1, and 1 needs 0.
    if (stageIndex >= 1 && !IsAlbumUnlocked(girlIndex, stageIndex - 1)) return false;
    if (Ingame_Girls_Get_Count[girlIndex] < 1) return false;

    while (static_cast<int>(Album_Progress.size()) <= girlIndex)
        Album_Progress.push_back({0, 0, 0});
    auto& progress = Album_Progress[girlIndex];
    if (progress.size() < static_cast<std::size_t>(kPicturesPerCharacter))
        progress.resize(kPicturesPerCharacter, 0);

    const int p = progress[stageIndex];
    // Progress can already be at the goal while the picture is locked, for instance with a
    // requiredCount of 0; the else branch then unlocks it without spending a copy.
    if (p < requiredCount) {
        // Progress, unlock and the spent copy are saved together.
        ChangeGroup group(this);
        progress[stageIndex] = p + 1;
        // The check above found at least one copy, so this cannot go below 0. The event waits for
        // the group to end, when progress and unlock are in place too.
        const int held = --Ingame_Girls_Get_Count[girlIndex];
        Raise([girlIndex, held] { onIngameGirlGetCountChanged.Invoke(girlIndex, held); });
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

// One held copy and any locked picture are enough: the first locked picture has either an unlocked
// one or nothing before it, so IncrementAlbumProgress would accept it.
bool DataManager::CanUpgradeAnyGirl() const {
    for (std::size_t i = 0; i < Ingame_Girls_Get_Count.size(); ++i) {
        if (Ingame_Girls_Get_Count[i] <= 0) continue;
        for (int s = 0; s < kPicturesPerCharacter; ++s)
            if (!IsAlbumUnlocked(static_cast<int>(i), s)) return true;
    }
    return false;
}

// Picks a character to take the place of _originIdx, or -1 for none. Once the first ten are
// complete, the one ten places on is tried first; otherwise, or if that one will not do, a
// weighted draw decides. Each successful pick records _originIdx.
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

    // Remembers the id that was asked about, not the one picked, and holds it only once.
    auto record = [this, _originIdx] {
        if (!Contains(changedCharIdxList, _originIdx)) changedCharIdxList.push_back(_originIdx);
    };

    if (firstTenComplete && !allComplete) {
        // For example 3 becomes 13 if 13 exists and is incomplete; if not, control goes on to the
        // draw below.
        const int j = _originIdx + 10;
        if (j >= 0 && j < n && !complete[j]) {
            record();
            return j;
        }
    } else if (!firstTenComplete && Contains(changedCharIdxList, _originIdx)) {
        // An id is swapped once until ResetRunValues clears the list, but this limit applies only
        // while one of the first ten is incomplete.
        kPlainLog.Info(std::to_string(_originIdx) + " has already been swapped in this run");
        return -1;
    }

    std::vector<int> candidates;
    if (allComplete) {
        for (int i = 0; i < n; ++i) candidates.push_back(i);
    } else {
        for (int i = 0; i < n; ++i)
            if (!complete[i]) candidates.push_back(i);
        // With three candidates or fewer, the stage's own ids widen the draw, even complete ones.
        // Doubles are left out because they would raise an id's chance.
        if (candidates.size() <= 3)
            for (int id : stageCharacterIdList)
                if (!Contains(candidates, id)) candidates.push_back(id);
    }
    // Reached with nothing to choose only when the album list itself is empty.
    if (candidates.empty()) return -1;

    // Weighted toward the front: candidate k weighs size - k.
    const int size = static_cast<int>(candidates.size());
    // The sum of the weights size down to 1. Three candidates weigh 3, 2 and 1, total 6: with r =
    // 3 the first running sum, 3, is not above r but the second, 5, is, so k = 1 is chosen.
    const int total = size * (size + 1) / 2;
    const int r = engine::Random::Range(0, total);
    // Starting at the last candidate gives a valid index even if no running sum exceeds r.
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

// These values are reset in memory only; nothing is queued for the save. Clearing
// changedCharIdxList lets each character be swapped again, where GetRandomIncompleteStackId could
// otherwise go on answering -1.
void DataManager::ResetRunValues() {
    girlChangeCount = 0;
    mapCycle = 0;
    changedCharIdxList.clear();
}
