/*
 * Exercises DataManager, which holds the player's progress, against a save file on disk. A typical
 * test makes a store, changes it through its setters and compares three views of the result: the
 * getters, the keys read back through Save(), and the event lines an EventTrace gathered. Because
 * the events are static, a trace sees what is raised while it is alive, so where it is created in
 * a test decides what it records. Restart() stands for the next start on the same save. The later
 * tests close the save and edit it with raw SQLite, lock it from a second connection, or fork a
 * child to provoke unusable values, delayed writes and refused writes.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include <climits>
#include <csignal>
#include <fstream>
#include <functional>

#include "core_fixture.h"
#include "engine/core/Frames.h"
#include "engine/core/Random.h"
#include "engine/save/SaveStore.h"
#include "game/common/Notices.h"
#include "game/manager/DataManager.h"

using engine::LogLevel;

namespace {

using BoolLists = std::vector<std::vector<bool>>;
using IntLists = std::vector<std::vector<int>>;

// Records every event of the store as one line, in raise order.
class EventTrace {
  public:
    // The events are static members of DataManager, so a trace can subscribe before a store exists
    // and catch what the first start raises. The count event carries two ints and therefore has
    // its own token instead of going through Add.
    EventTrace() {
        Add(DataManager::onStartLevelChanged, "start");
        Add(DataManager::onUpgradeStartLevelChanged, "upgradeStart");
        Add(DataManager::onCurrentStageChanged, "stage");
        Add(DataManager::onGoldChanged, "gold");
        Add(DataManager::onUpgradeIncomeLevelChanged, "income");
        countToken_ = DataManager::onIngameGirlGetCountChanged.Subscribe([this](int i, int n) {
            lines.push_back("count " + std::to_string(i) + "=" + std::to_string(n));
        });
    }
    // The subscribed lambdas capture this, and the static events outlive the trace. Without these
    // calls, the next change in a later test would push a line into a destroyed vector.
    ~EventTrace() {
        for (auto& [event, token] : tokens_) event->Unsubscribe(token);
        DataManager::onIngameGirlGetCountChanged.Unsubscribe(countToken_);
    }
    std::vector<std::string> lines;

  private:
    // The name is captured by value because the reference parameter ends with the constructor's
    // call, while the lambda runs much later.
    void Add(engine::Event<int>& event, const std::string& name) {
        tokens_.emplace_back(&event, event.Subscribe([this, name](int v) {
            lines.push_back(name + " " + std::to_string(v));
        }));
    }
    // Each token is kept with the address of the event that issued it, since the destructor has to
    // hand it back to that same event.
    std::vector<std::pair<engine::Event<int>*, engine::Event<int>::Token>> tokens_;
    engine::Event<int, int>::Token countToken_ = 0;
};

class DataManagerTest : public CoreWorld {};

TEST_F(DataManagerTest, FirstStartWritesAllNineKeysAndRaisesTheirEvents) {
    // The trace has to exist before MakeStore, because the first-start events are raised while the
    // store is being made.
    EventTrace trace;
    DataManager* store = MakeStore();
    ASSERT_EQ(DataManager::Instance(), store);

    // There is no key for the upgrade start level. It shares start_level, which is why one new
    // value raises both "start 1" and "upgradeStart 1" below.
    EXPECT_EQ(*Save().GetInt("start_level"), 1);
    EXPECT_EQ(*Save().GetInt("current_stage"), 1);
    EXPECT_EQ(*Save().GetInt("gold"), 0);
    EXPECT_EQ(*Save().GetInt("upgrade_income_level"), 1);
    // Twenty characters with three pictures each is the shape of a full save. The counts start at
    // zero like the gold, so no "count" line shows up in the trace either.
    EXPECT_EQ(*Save().GetIntList("ingame_girls_get_count"), std::vector<int>(20, 0));
    EXPECT_EQ(*Save().GetBoolLists("album_unlock_status"),
              BoolLists(20, std::vector<bool>{false, false, false}));
    EXPECT_EQ(*Save().GetIntLists("album_progress"), IntLists(20, std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(*Save().GetBool("tutorial_panel_shown"));
    EXPECT_FALSE(*Save().GetBool("tutorial_panel_2_shown"));
    EXPECT_TRUE(store->Has_Data());
    EXPECT_FLOAT_EQ(store->Income(), 1.0f);
    // Gold starts equal to the field, so only the changed values announce themselves.
    EXPECT_EQ(trace.lines,
              (std::vector<std::string>{"start 1", "upgradeStart 1", "stage 1", "income 1"}));
}

TEST_F(DataManagerTest, SecondStartLoadsWithoutEventsOrReinitialising) {
    DataManager* first = MakeStore();
    first->SetGold(340);
    first->SetCurrentStage(7);
    first->SetStartLevel(4);
    first->SetUpgradeIncomeLevel(3);
    first->IncrementIngameGirlGetCount(5, 2);
    // One call is enough to unlock here: it spends one of the two copies, progress goes from 0 to
    // 1, and that meets the required count of 1. This is why the second start expects one copy
    // left, progress 1 and an unlocked picture.
    ASSERT_TRUE(first->IncrementAlbumProgress(5, 0, 1));
    first->SetIsTutorialPanelShown(true);

    // Created after the changes above, so a line in it could come only from the restart. Loading
    // must stay silent, or listeners would take stored values for new ones.
    EventTrace trace;
    DataManager* second = Restart();
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(second->Gold(), 340);
    EXPECT_EQ(second->CurrentStage(), 7);
    EXPECT_EQ(second->StartLevel(), 4);
    // Damage is not set anywhere in this test; it follows the start level, so 4 gives 4.
    EXPECT_EQ(second->Damage(), 4);
    EXPECT_EQ(second->UpgradeIncomeLevel(), 3);
    EXPECT_EQ(second->IngameGirlsGetCount()[5], 1);
    EXPECT_TRUE(second->IsAlbumUnlocked(5, 0));
    EXPECT_EQ(second->GetAlbumProgress(5, 0), 1);
    EXPECT_TRUE(second->IsTutorialPanelShown());
    EXPECT_FALSE(second->IsTutorialPanel2Shown());
}

TEST_F(DataManagerTest, ProgressWrittenByAnotherProcessIsReadBack) {
    engine::SaveStore::SetDefaultDirectory({});  // the child opens the file on its own
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child inherits a copy of the parent's world. Resetting it first makes sure the store
        // made here is the only one, since a second store beside a live one marks itself for
        // destruction.
        engine::World::Get().Reset();
        engine::SaveStore::SetDefaultDirectory(dir());
        DataManager* store = MakeStore();
        store->SetGold(77);
        store->SetCurrentStage(3);
        store->IncrementIngameGirlGetCount(19, 6);
        // _exit skips destructors and exit handlers, so nothing later in the child would push its
        // changes out. The parent's expectations of 77, 3 and 6 depend on them being in the file
        // by then. _exit also keeps the child from running on into the rest of the test program.
        engine::SaveStore::SetDefaultDirectory({});
        ::_exit(store->Gold() == 77 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only after a normal exit, so a child killed by a signal has to be
    // ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    DataManager* store = Restart();
    EXPECT_EQ(store->Gold(), 77);
    EXPECT_EQ(store->CurrentStage(), 3);
    EXPECT_EQ(store->IngameGirlsGetCount()[19], 6);
}

TEST_F(DataManagerTest, ShortSavesArePaddedCountsSavedBackAlbumListsNot) {
    Save().SetInt("start_level", 2);
    Save().SetInt("current_stage", 5);
    Save().SetInt("gold", 10);
    Save().SetInt("upgrade_income_level", 1);
    std::vector<int> counts(15, 0);
    // The marked entry is the last of the fifteen, so finding it still at index 14 shows that the
    // zeros are added at the end and do not shift what was saved.
    counts[14] = 9;
    Save().SetIntList("ingame_girls_get_count", counts);
    const BoolLists shortStatus(15, std::vector<bool>{true, false, false});
    Save().SetBoolLists("album_unlock_status", shortStatus);

    DataManager* store = MakeStore();
    std::vector<int> padded(20, 0);
    padded[14] = 9;
    EXPECT_EQ(store->IngameGirlsGetCount(), padded);
    EXPECT_EQ(*Save().GetIntList("ingame_girls_get_count"), padded);
    ASSERT_EQ(store->AlbumUnlockStatus().size(), 20u);
    EXPECT_EQ(store->AlbumUnlockStatus()[19], (std::vector<bool>{false, false, false}));
    // The album list is padded in memory only: the getter shows twenty rows while the file keeps
    // its fifteen. The counts differ, as their padded form is written back during the start.
    EXPECT_EQ(*Save().GetBoolLists("album_unlock_status"), shortStatus);
    EXPECT_EQ(store->AlbumProgress(), IntLists(20, std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(Save().HasKey("album_progress"));
    EXPECT_FALSE(store->IsTutorialPanelShown());

    // The next unlock writes the padded status list.
    store->IncrementIngameGirlGetCount(17, 1);
    // The single copy given to character 17 meets the required count of 1, so the picture unlocks
    // and the whole status list is written. Row 17 did not exist in the short save, so it can only
    // come from the padding.
    ASSERT_TRUE(store->IncrementAlbumProgress(17, 0, 1));
    const BoolLists saved = *Save().GetBoolLists("album_unlock_status");
    ASSERT_EQ(saved.size(), 20u);
    EXPECT_TRUE(saved[17][0]);
}

TEST_F(DataManagerTest, SettersSaveAndRaiseOnlyForNewValues) {
    DataManager* store = MakeStore();
    EventTrace trace;
    // These four are the values a first start leaves behind. Each setter compares before acting,
    // so setting them again raises nothing.
    store->SetGold(0);
    store->SetStartLevel(1);
    store->SetCurrentStage(1);
    store->SetUpgradeIncomeLevel(1);
    EXPECT_TRUE(trace.lines.empty());

    store->SetGold(50);
    // This setter changes the same value as SetStartLevel. It writes start_level and raises the
    // start event first, then the upgrade one.
    store->SetUpgradeStartLevel(2);
    store->SetCurrentStage(2);
    store->SetUpgradeIncomeLevel(2);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"gold 50", "start 2", "upgradeStart 2",
                                                     "stage 2", "income 2"}));
    EXPECT_EQ(*Save().GetInt("gold"), 50);
    EXPECT_EQ(*Save().GetInt("start_level"), 2);
    EXPECT_EQ(store->UpgradeStartLevel(), 2);
    EXPECT_EQ(*Save().GetInt("current_stage"), 2);
    EXPECT_EQ(*Save().GetInt("upgrade_income_level"), 2);

    store->SetIsTutorialPanel2Shown(true);
    EXPECT_TRUE(*Save().GetBool("tutorial_panel_2_shown"));
}

// Progress changes only through the setters, which save it and raise its
// event: no reader may be handed a list it can write through.
template <class L>
constexpr bool kReadOnly = std::is_const_v<std::remove_reference_t<L>>;
// The reference is stripped inside kReadOnly because std::is_const is false for a reference type,
// even one to a const list. Asking through a non-const DataManager& matters too: if a non-const
// overload were added, it would be chosen here and the build would stop. A getter returning a
// plain list by value fails the check as well.
static_assert(kReadOnly<decltype(std::declval<DataManager&>().IngameGirlsGetCount())>);
static_assert(kReadOnly<decltype(std::declval<DataManager&>().AlbumUnlockStatus())>);
static_assert(kReadOnly<decltype(std::declval<DataManager&>().AlbumProgress())>);

TEST_F(DataManagerTest, ResetRunValuesClearsTheRunAndLeavesProgress) {
    DataManager* store = MakeStore();
    store->SetGold(70);
    store->SetCurrentStage(4);
    store->girlChangeCount = 3;
    store->mapCycle = 2;
    // Characters in this list count as already swapped in the current run, which makes
    // GetRandomIncompleteStackId answer -1 for them in some cases. Clearing it is what lets them
    // be swapped again in the next run.
    store->changedCharIdxList = {1, 5};
    store->stageCharacterIdList = {7};
    store->ResetRunValues();
    EXPECT_EQ(store->girlChangeCount, 0);
    EXPECT_EQ(store->mapCycle, 0);
    EXPECT_TRUE(store->changedCharIdxList.empty());
    EXPECT_EQ(store->stageCharacterIdList, std::vector<int>{7}) << "the loader's list stays";
    EXPECT_EQ(store->Gold(), 70);
    EXPECT_EQ(*Save().GetInt("current_stage"), 4);
}

TEST_F(DataManagerTest, IncomeByLevel) {
    DataManager* store = MakeStore();
    // From level 2 on, the listed incomes fit 1 + level / 10, so level 10 gives 2.0. Levels 0 and
    // 1 lie 0.1 below that line, at 0.9 and 1.0, which is why both have their own row.
    const std::pair<int, float> cases[] = {{0, 0.9f}, {1, 1.0f}, {2, 1.2f}, {3, 1.3f}, {10, 2.0f}};
    for (const auto& [level, income] : cases) {
        store->SetUpgradeIncomeLevel(level);
        EXPECT_FLOAT_EQ(store->Income(), income) << "level " << level;
    }
    EXPECT_FLOAT_EQ(store->FireRate(), 0.5f);
    EXPECT_FLOAT_EQ(store->Arrange(), 15.0f);
}

TEST_F(DataManagerTest, HeldCopyIndexErrors) {
    DataManager* store = MakeStore();
    EventTrace trace;
    store->IncrementIngameGirlGetCount(25, 1);
    store->IncrementIngameGirlGetCount(-1, 1);
    // With twenty characters, 20 is the first index past the end. A refused index leaves the list
    // as it is and raises nothing, whichever of the three methods receives it.
    store->SetIngameGirlGetCount(20, 4);
    store->IncrementIngameGirlGetCountBatch({{-2, 1}, {30, 1}});
    EXPECT_EQ(store->IngameGirlsGetCount(), std::vector<int>(20, 0));
    EXPECT_TRUE(trace.lines.empty());
    // Only the two single increments are counted. The refused set and the refused batch entries
    // add no warning with this text.
    EXPECT_EQ(log->Count(LogLevel::Warning, "[DataManager] IncrementIngameGirlGetCount"), 2);

    // A short list grows with zeros up to the index before the add.
    store->SetIngameGirlsGetCount(std::vector<int>(12, 1));
    // Index 15 lies beyond the twelve entries and is still accepted, so the list's current length
    // is not the limit. Indices 12 to 14 are filled with zeros, then 0 + 2 is stored at 15, which
    // makes sixteen entries.
    store->IncrementIngameGirlGetCount(15, 2);
    EXPECT_EQ(store->IngameGirlsGetCount(),
              (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 2}));
    EXPECT_EQ(*Save().GetIntList("ingame_girls_get_count"), store->IngameGirlsGetCount());
    EXPECT_TRUE(
        log->Contains("[DataManager] IncrementIngameGirlGetCount: index=15, amount=2, 0 -> 2"));
    // The list set whole tells each count it changed, then the add.
    std::vector<std::string> told;
    // Only real changes are told: entries 0 to 11 went from 0 to 1. The entries dropped from the
    // old list and the zeros filled in before index 15 produce no line.
    for (int i = 0; i < 12; ++i) told.push_back("count " + std::to_string(i) + "=1");
    told.push_back("count 15=2");
    EXPECT_EQ(trace.lines, told);
}

TEST_F(DataManagerTest, BatchAndOverwriteRaisePerChange) {
    DataManager* store = MakeStore();
    EventTrace trace;
    // Entries apply one after another, each with its own event. Character 3 goes 0 + 2 = 2 and
    // then 2 - 1 = 1, so it is announced twice. Index 99 is skipped without stopping the entries
    // behind it, and a negative amount takes copies away.
    store->IncrementIngameGirlGetCountBatch({{3, 2}, {99, 5}, {3, -1}, {0, 4}});
    store->SetIngameGirlGetCount(7, 9);
    EXPECT_EQ(trace.lines,
              (std::vector<std::string>{"count 3=2", "count 3=1", "count 0=4", "count 7=9"}));
    const std::vector<int> saved = *Save().GetIntList("ingame_girls_get_count");
    EXPECT_EQ(saved[3], 1);
    EXPECT_EQ(saved[0], 4);
    EXPECT_EQ(saved[7], 9);
    EXPECT_TRUE(store->HasNonZeroIngameGirlsGetCount());
}

TEST_F(DataManagerTest, AlbumProgressSpendsCopiesAndUnlocksInOrder) {
    DataManager* store = MakeStore();
    // Set before the trace is created, so "count 2=5" is not part of the expected lines.
    store->SetIngameGirlGetCount(2, 5);
    EventTrace trace;

    EXPECT_FALSE(store->IncrementAlbumProgress(2, 1, 3));  // picture 0 still locked
    // Each call trades one copy for one step of progress: the copies go 5, 4, 3, 2 while the
    // progress goes 1, 2, 3. The third call reaches the required 3 and unlocks the picture in the
    // same call.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(store->IncrementAlbumProgress(2, 0, 3)) << i;
    EXPECT_EQ(store->GetAlbumProgress(2, 0), 3);
    EXPECT_EQ(store->IngameGirlsGetCount()[2], 2);
    EXPECT_TRUE(store->IsAlbumUnlocked(2, 0));
    EXPECT_FALSE(store->IncrementAlbumProgress(2, 0, 3));  // already unlocked
    EXPECT_FALSE(store->IncrementAlbumProgress(2, 2, 3));  // picture 1 still locked
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"count 2=4", "count 2=3", "count 2=2"}));
    EXPECT_EQ((*Save().GetIntLists("album_progress"))[2], (std::vector<int>{3, 0, 0}));
    EXPECT_EQ((*Save().GetBoolLists("album_unlock_status"))[2],
              (std::vector<bool>{true, false, false}));

    // A required count already met unlocks without spending a copy.
    EXPECT_TRUE(store->IncrementAlbumProgress(2, 1, 0));
    EXPECT_TRUE(store->IsAlbumUnlocked(2, 1));
    EXPECT_EQ(store->IngameGirlsGetCount()[2], 2);

    // No held copies, bad indices.
    EXPECT_FALSE(store->IncrementAlbumProgress(4, 0, 1));
    // The three index edges: a negative character, a picture past the third, and a character past
    // the twentieth. All of them answer false.
    EXPECT_FALSE(store->IncrementAlbumProgress(-1, 0, 1));
    EXPECT_FALSE(store->IncrementAlbumProgress(2, 3, 1));
    EXPECT_FALSE(store->IncrementAlbumProgress(20, 0, 1));
}

TEST_F(DataManagerTest, AlbumQueriesOutsideTheDataAnswerFalseOrZero) {
    DataManager* store = MakeStore();
    // The rows are uneven on purpose: character 0 is full, character 1 has an empty row, and
    // character 2 has two flags but no progress row at all. The cases below therefore hit a
    // missing picture, an empty row and a missing row, for flags and progress alike.
    store->SetAlbumUnlockStatus({{true, true, true}, {}, {true, false}});
    store->SetAlbumProgress({{1, 2, 3}, {}});
    const struct {
        int girl, picture;
        bool unlocked;
        int progress;
    } cases[] = {{0, 2, true, 3},  {0, 3, false, 0}, {-1, 0, false, 0}, {1, 0, false, 0},
                 {2, 1, false, 0}, {2, 2, false, 0}, {5, 0, false, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(store->IsAlbumUnlocked(c.girl, c.picture), c.unlocked)
            << c.girl << "," << c.picture;
        EXPECT_EQ(store->GetAlbumProgress(c.girl, c.picture), c.progress)
            << c.girl << "," << c.picture;
    }
    EXPECT_TRUE(store->IsAlbumComplete(0));
    EXPECT_TRUE(store->IsAlbumComplete(1));  // an empty flag list counts as complete
    EXPECT_FALSE(store->IsAlbumComplete(2));
    // Row 3 does not exist, which counts as not complete, unlike the empty row of character 1.
    EXPECT_FALSE(store->IsAlbumComplete(3));
    EXPECT_TRUE(log->Contains("2check Complete1False"));
    EXPECT_TRUE(log->Contains("Completed Character 1"));
}

TEST_F(DataManagerTest, CanUpgradeAnyGirlNeedsACopyAndALockedPicture) {
    DataManager* store = MakeStore();
    EXPECT_FALSE(store->CanUpgradeAnyGirl());
    store->SetIngameGirlGetCount(6, 1);
    EXPECT_TRUE(store->CanUpgradeAnyGirl());
    // The getter gives read-only access, so the list is copied, edited and set back as a whole.
    BoolLists status = store->AlbumUnlockStatus();
    status[6] = {true, true, true};
    store->SetAlbumUnlockStatus(status);
    // Both conditions have to hold for the same character. Character 6 has the only copy but no
    // locked picture left, and the others have locked pictures but no copies.
    EXPECT_FALSE(store->CanUpgradeAnyGirl());
    EXPECT_TRUE(store->HasNonZeroIngameGirlsGetCount());
}

// Marks characters complete by index; the rest keep their first-start flags.
void Complete(DataManager* store, const std::vector<int>& ids) {
    // The list is rebuilt from all false, so each call replaces the marks of an earlier one
    // instead of adding to them.
    BoolLists status(20, std::vector<bool>{false, false, false});
    for (int id : ids) status[id] = {true, true, true};
    store->SetAlbumUnlockStatus(status);
}

TEST_F(DataManagerTest, RandomIncompleteStackIdBranches) {
    DataManager* store = MakeStore();
    std::vector<int> firstTen = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

    // First ten complete, 13 not: the partner ten places on.
    Complete(store, firstTen);
    // The partner is the index plus ten, so 3 gives 13, and no drawing takes place. The call also
    // records 3 as swapped, which the next step relies on.
    EXPECT_EQ(store->GetRandomIncompleteStackId(3), 13);
    EXPECT_EQ(store->changedCharIdxList, std::vector<int>{3});

    // Character 1 incomplete and 3 already swapped this run: nothing.
    Complete(store, {0, 2, 3, 4, 5, 6, 7, 8, 9});
    // The list is deliberately not cleared here. It still holds 3 from the call above, and with
    // character 1 incomplete the partner rule does not apply either, so the answer is -1.
    EXPECT_EQ(store->GetRandomIncompleteStackId(3), -1);

    // First ten complete but the partner is complete too: drawn among the
    // incomplete ones (four or more, so the stage list is not added).
    store->changedCharIdxList.clear();
    std::vector<int> done = firstTen;
    done.push_back(13);
    // Characters 10 to 19 without 13 remain, which is nine candidates. The checks below hold for
    // whichever of them is drawn.
    Complete(store, done);
    engine::Random::InitState(7);
    const int drawn = store->GetRandomIncompleteStackId(3);
    EXPECT_GE(drawn, 10);
    EXPECT_NE(drawn, 13);
    EXPECT_EQ(store->changedCharIdxList, std::vector<int>{3});
}

TEST_F(DataManagerTest, RandomIncompleteStackIdFavoursTheFrontOfTheCandidates) {
    DataManager* store = MakeStore();
    // Three incomplete (0, 10, 19) plus the stage's ids not yet listed: C = 0, 10, 19, 4.
    std::vector<int> done;
    for (int i = 0; i < 20; ++i)
        if (i != 0 && i != 10 && i != 19) done.push_back(i);
    // Character 0 stays incomplete, so the first ten are not all done and 9 is not simply turned
    // into its partner 19. That forces the weighted draw.
    Complete(store, done);
    // Of these, 10 and 0 are already candidates and are not added twice. Only 4 joins, at the end,
    // even though it is complete.
    store->stageCharacterIdList = {10, 4, 0};

    engine::Random::InitState(1234);
    std::vector<int> tally(20, 0);
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        // Without this, the second call would find 9 already swapped and could answer -1, which
        // would index in front of the tally.
        store->changedCharIdxList.clear();
        ++tally[store->GetRandomIncompleteStackId(9)];
    }
    // Weights 4, 3, 2, 1 of 10.
    const std::pair<int, double> expected[] = {{0, 0.4}, {10, 0.3}, {19, 0.2}, {4, 0.1}};
    int seen = 0;
    for (const auto& [id, share] : expected) {
        // A candidate's weight falls with its position: with four of them, 4 + 3 + 2 + 1 = 10, so
        // the first gets 0.4 of the draws. The seed is fixed, so the tally is the same on each
        // run.
        EXPECT_NEAR(tally[id] / double(draws), share, 0.03) << "id " << id;
        seen += tally[id];
    }
    // The four tallies add up to the number of draws, which proves that no other character was
    // ever picked.
    EXPECT_EQ(seen, draws);

    // Every character complete: all twenty with weights 20..1.
    std::vector<int> all(20);
    std::iota(all.begin(), all.end(), 0);
    Complete(store, all);
    engine::Random::InitState(99);
    std::fill(tally.begin(), tally.end(), 0);
    for (int i = 0; i < draws; ++i) ++tally[store->GetRandomIncompleteStackId(1)];
    // The weights 20 down to 1 add up to 210. Over 4000 draws, character 0 is expected about 381
    // times, character 10 about 190 times and character 19 about 19 times.
    EXPECT_NEAR(tally[0] / double(draws), 20.0 / 210, 0.03);
    EXPECT_NEAR(tally[19] / double(draws), 1.0 / 210, 0.01);
    EXPECT_GT(tally[0], tally[10]);
}

TEST_F(DataManagerTest, SameSeedGivesTheSameDraws) {
    DataManager* store = MakeStore();
    Complete(store, {});
    // The generator is seeded again inside the lambda and the swapped list is cleared before each
    // draw, so both calls start from the same state. Otherwise the second would continue the first
    // one's sequence.
    auto draw = [store] {
        engine::Random::InitState(42);
        std::vector<int> out;
        for (int i = 0; i < 20; ++i) {
            store->changedCharIdxList.clear();
            out.push_back(store->GetRandomIncompleteStackId(i));
        }
        return out;
    };
    EXPECT_EQ(draw(), draw());
}

// One saved value that cannot be used, each in turn, as a hand edit leaves
// it: it starts again from its first-start value, a copy of the save is kept
// aside, everything else loads, and saving goes on.
TEST_F(DataManagerTest, UnusableValueIsResetCopiedAsideAndSavingGoesOn) {
    struct Case {
        // More than a label: the loop searches it for "gold" and "stage" to decide which of those
        // two values to expect unchanged. A new case that damages one of them needs that word in
        // its name.
        const char* name;
        const char* sql;
        // Checks that the damaged key fell back to its first-start value. A bad list is dropped as
        // a whole: '[3,3,3,-1]' becomes twenty zeros, and the three valid entries are not kept.
        std::function<void(DataManager&)> expectDefault;
    };
    // The rows cover different reasons for refusing a value: text where a number belongs, another
    // stored type, a number out of range, and a list of the wrong shape. Lists that are too long
    // are refused, whereas short ones are merely padded.
    const std::vector<Case> cases = {
        {"gold as text", "UPDATE entries SET value = 'lots' WHERE key = 'gold'",
         [](DataManager& d) { EXPECT_EQ(d.Gold(), 0); }},
        {"gold of another type", "UPDATE entries SET type = 2 WHERE key = 'gold'",
         [](DataManager& d) { EXPECT_EQ(d.Gold(), 0); }},
        {"negative gold", "UPDATE entries SET value = -5 WHERE key = 'gold'",
         [](DataManager& d) { EXPECT_EQ(d.Gold(), 0); }},
        {"stage 0", "UPDATE entries SET value = 0 WHERE key = 'current_stage'",
         [](DataManager& d) { EXPECT_EQ(d.CurrentStage(), 1); }},
        {"negative stage", "UPDATE entries SET value = -3 WHERE key = 'current_stage'",
         [](DataManager& d) { EXPECT_EQ(d.CurrentStage(), 1); }},
        {"start level 0", "UPDATE entries SET value = 0 WHERE key = 'start_level'",
         [](DataManager& d) { EXPECT_EQ(d.StartLevel(), 1); }},
        {"income level as text",
         "UPDATE entries SET value = 'two' WHERE key = 'upgrade_income_level'",
         [](DataManager& d) { EXPECT_EQ(d.UpgradeIncomeLevel(), 1); }},
        {"income level near the int limit",
         "UPDATE entries SET value = 2147483000 WHERE key = 'upgrade_income_level'",
         [](DataManager& d) { EXPECT_EQ(d.UpgradeIncomeLevel(), 1); }},
        {"tutorial flag of another type",
         "UPDATE entries SET type = 1, value = 7 WHERE key = 'tutorial_panel_shown'",
         [](DataManager& d) { EXPECT_FALSE(d.IsTutorialPanelShown()); }},
        {"tutorial flag as text",
         "UPDATE entries SET value = 'yes' WHERE key = 'tutorial_panel_2_shown'",
         [](DataManager& d) { EXPECT_FALSE(d.IsTutorialPanel2Shown()); }},
        {"counts not a list",
         "UPDATE entries SET value = '{\"a\":1}' WHERE key = 'ingame_girls_get_count'",
         [](DataManager& d) { EXPECT_EQ(d.IngameGirlsGetCount(), std::vector<int>(20, 0)); }},
        {"counts list too long",
         "UPDATE entries SET value = '[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]'"
         " WHERE key = 'ingame_girls_get_count'",
         [](DataManager& d) { EXPECT_EQ(d.IngameGirlsGetCount(), std::vector<int>(20, 0)); }},
        {"negative count",
         "UPDATE entries SET value = '[3,3,3,-1]' WHERE key = 'ingame_girls_get_count'",
         [](DataManager& d) { EXPECT_EQ(d.IngameGirlsGetCount(), std::vector<int>(20, 0)); }},
        {"album picture list too long",
         "UPDATE entries SET value = '[[true,true,true,true,true]]'"
         " WHERE key = 'album_unlock_status'",
         [](DataManager& d) { EXPECT_FALSE(d.IsAlbumUnlocked(0, 0)); }},
        {"album progress with text where a number belongs",
         "UPDATE entries SET value = '[[\"x\",0,0]]' WHERE key = 'album_progress'",
         [](DataManager& d) { EXPECT_EQ(d.GetAlbumProgress(0, 0), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a start of its own: no store left in the world, the once-only notices
        // armed again, and an empty folder.
        engine::World::Get().Reset();
        Notices::ResetOnce();
        std::filesystem::remove_all(dir());
        engine::SaveStore::SetDefaultDirectory(dir());
        DataManager* first = MakeStore();  // a complete first-start save
        // These differ from the first-start values, so a key that was reset can be told apart from
        // one that was loaded.
        first->SetGold(300);
        first->SetCurrentStage(4);
        first->SetStartLevel(2);
        first->SetIsTutorialPanelShown(true);
        first->SetIsTutorialPanel2Shown(true);
        engine::World::Get().Reset();
        engine::SaveStore::SetDefaultDirectory({});
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((dir() / "save.db").c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
            // An UPDATE that matches no row still succeeds, so a mistyped key would leave the save
            // intact and test nothing. One changed row proves that the edit landed.
            ASSERT_EQ(sqlite3_changes(db), 1);
            sqlite3_close(db);
        }
        engine::SaveStore::SetDefaultDirectory(dir());
        std::vector<std::string> notices;
        const auto token =
            Notices::onNotice.Subscribe([&](const std::string& t) { notices.push_back(t); });
        // A fresh capture, so that the error counts below cover only the start on the damaged save
        // and what follows it.
        log = std::make_unique<engine::LogCapture>();
        DataManager* store = MakeStore();
        Notices::onNotice.Unsubscribe(token);

        c.expectDefault(*store);
        // Everything else is the saved progress.
        if (std::string(c.name).find("gold") == std::string::npos) {
            EXPECT_EQ(store->Gold(), 300);
        }
        if (std::string(c.name).find("stage") == std::string::npos) {
            EXPECT_EQ(store->CurrentStage(), 4);
        }
        EXPECT_EQ(notices.size(), 1u);
        EXPECT_EQ(log->Count(LogLevel::Error, "[DataManager] Saved \""), 1);
        int copies = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir())) {
            const std::string name = e.path().filename().string();
            // SQLite may leave -wal and -shm companions beside the copy. They belong to the same
            // database and must not count as further copies.
            copies += name.find(".unreadable-") != std::string::npos &&
                      name.find("-wal") == std::string::npos &&
                      name.find("-shm") == std::string::npos;
        }
        EXPECT_EQ(copies, 1);

        // Saving goes on, for this key too, and the next start loads cleanly.
        store->AddGold(25);
        store->SetCurrentStage(store->CurrentStage() + 1);
        store->SetIsTutorialPanelShown(true);
        EXPECT_TRUE(store->AllSaved());
        const int gold = store->Gold(), stage = store->CurrentStage();
        store = Restart();
        EXPECT_EQ(store->Gold(), gold);
        EXPECT_EQ(store->CurrentStage(), stage);
        EXPECT_TRUE(store->IsTutorialPanelShown());
        EXPECT_EQ(log->Count(LogLevel::Error, "[DataManager] Saved \""), 1);  // no new repair
    }
}

// Changes made in a group reach the save in one commit, and their events
// follow it in the order made.
TEST_F(DataManagerTest, ChangeGroupCommitsOnceThenRaisesInOrder) {
    DataManager* store = MakeStore();
    store->SetGold(500);
    EventTrace trace;
    std::vector<int> goldSeenInSave;
    // Reads the save at the moment the event arrives, so the recorded value shows whether the
    // write came first. An absent key would show up as -1.
    const auto token = DataManager::onGoldChanged.Subscribe(
        [&](int) { goldSeenInSave.push_back(Save().GetInt("gold").value_or(-1)); });
    {
        DataManager::ChangeGroup group(store);
        store->SetGold(400);
        store->SetStartLevel(2);
        {
            // Ending the inner group releases nothing. The checks after it run while the outer
            // group is still open and must find no events and the old saved values.
            DataManager::ChangeGroup inner(store);
            store->SetCurrentStage(3);
        }
        EXPECT_TRUE(trace.lines.empty());        // held back until the group ends
        EXPECT_EQ(*Save().GetInt("gold"), 500);  // nothing written yet
        EXPECT_EQ(*Save().GetInt("current_stage"), 1);
    }
    DataManager::onGoldChanged.Unsubscribe(token);
    EXPECT_EQ(trace.lines,
              (std::vector<std::string>{"gold 400", "start 2", "upgradeStart 2", "stage 3"}));
    EXPECT_EQ(goldSeenInSave, std::vector<int>{400});  // saved before it is announced
    EXPECT_EQ(*Save().GetInt("start_level"), 2);
    EXPECT_EQ(*Save().GetInt("current_stage"), 3);
}

// Gold and held copies stop at the largest int instead of wrapping negative.
TEST_F(DataManagerTest, GoldAndCountsSaturate) {
    DataManager* store = MakeStore();
    store->SetGold(INT32_MAX - 5);
    // The plain sum would be seven above the largest int, so the gold stops at the limit.
    store->AddGold(12);
    EXPECT_EQ(store->Gold(), INT32_MAX);
    EXPECT_EQ(*Save().GetInt("gold"), INT32_MAX);
    store->IncrementIngameGirlGetCount(2, INT32_MAX);
    store->IncrementIngameGirlGetCount(2, 9);
    // The batch saturates at each entry: character 2 is already at the limit and stays there, and
    // character 3 reaches it with the first entry and keeps it with the second.
    store->IncrementIngameGirlGetCountBatch({{2, 1}, {3, INT32_MAX}, {3, 1}});
    EXPECT_EQ(store->IngameGirlsGetCount()[2], INT32_MAX);
    EXPECT_EQ(store->IngameGirlsGetCount()[3], INT32_MAX);
    // The lower end is held in the same way, so subtracting does not wrap to a large positive
    // number.
    EXPECT_EQ(DataManager::SaturatingAdd(INT32_MIN, -1), INT32_MIN);
    // A saved gold near the limit stays valid and playable.
    store = Restart();
    EXPECT_EQ(store->Gold(), INT32_MAX);
}

// Another program holds the save: play never waits, the player is told once,
// the frames retry, and the delayed changes land whole when the lock goes.
TEST_F(DataManagerTest, BusySaveDelaysWritesUntilTheLockGoes) {
    DataManager* store = MakeStore();
    store->SetGold(300);
    Save().Flush();  // saved before the other program takes the lock
    std::vector<std::string> notices;
    const auto token =
        Notices::onNotice.Subscribe([&](const std::string& t) { notices.push_back(t); });
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir() / "save.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write. The file
    // can still be read, which the FileInt checks below make use of.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    {
        DataManager::ChangeGroup purchase(store);
        store->SetGold(200);
        store->SetStartLevel(2);
    }
    store->AddGold(10);
    Save().Flush();  // the writer has found the lock
    engine::RunFrames(3);
    EXPECT_EQ(store->Gold(), 210);
    EXPECT_FALSE(store->AllSaved());
    // FileInt shows what is in the file, while GetInt includes changes still waiting to be
    // written. So gold reads 300 here and 210 through GetInt, which is 200 from the purchase plus
    // 10.
    EXPECT_EQ(*Save().FileInt("gold"), 300);
    EXPECT_EQ(*Save().FileInt("start_level"), 1);
    // The game reads its own changes meanwhile.
    EXPECT_EQ(*Save().GetInt("gold"), 210);
    EXPECT_EQ(*Save().GetInt("start_level"), 2);
    EXPECT_EQ(notices.size(), 1u);

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The retry belongs to the frames, so one has to run after the lock is gone. Flush then
    // finishes the write before the file is read.
    engine::RunFrames(1);
    Save().Flush();
    Notices::onNotice.Unsubscribe(token);
    EXPECT_TRUE(store->AllSaved());
    EXPECT_EQ(*Save().FileInt("gold"), 210);
    EXPECT_EQ(*Save().FileInt("start_level"), 2);
}

// The game ends while the save is still held: the log and a notice say the
// progress was not saved, and the session is not reported as saved.
TEST_F(DataManagerTest, SessionEndingWhileTheSaveIsHeldSaysSo) {
    DataManager* store = MakeStore();
    Save().Flush();  // the first-start values are saved before the lock
    std::vector<std::string> notices;
    const auto token =
        Notices::onNotice.Subscribe([&](const std::string& t) { notices.push_back(t); });
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir() / "save.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetGold(40);
    store->EndSession();
    // Repeated on purpose: the second call must add neither another notice nor another error line.
    store->EndSession();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    Notices::onNotice.Unsubscribe(token);
    // The lock is already gone at this point, but a session that ended with unsaved changes keeps
    // reporting that.
    EXPECT_FALSE(store->AllSaved());
    EXPECT_EQ(notices.size(), 2u);  // delayed, then not saved
    EXPECT_EQ(log->Count(LogLevel::Error, "before its delayed changes could be saved"), 1);
}

// A change the disk refuses after the save opened: play goes on at once, and
// the player and the summary hear of it a frame later, not at the change.
TEST_F(DataManagerTest, AWriteTheDiskRefusesIsToldAFrameLater) {
    Notices::ResetOnce();
    DataManager* store = MakeStore();
    store->SetGold(300);
    Save().Flush();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir() / "save.db").c_str(), &db), SQLITE_OK);
        // The trigger refuses updates to the gold row alone. start_level could be written, but it
        // belongs to the same group, so its change has to disappear together with the gold.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE UPDATE ON entries WHEN new.key ="
                               " 'gold' BEGIN SELECT RAISE(ABORT, 'no room'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    std::vector<std::string> notices;
    const auto token =
        Notices::onNotice.Subscribe([&](const std::string& t) { notices.push_back(t); });
    {
        DataManager::ChangeGroup purchase(store);
        store->SetGold(200);
        store->SetStartLevel(2);
    }
    EXPECT_EQ(store->Gold(), 200);
    Save().Flush();
    // The refusal is passed on by a frame, so the notice can only be expected after one has run.
    // Flush comes first so that the write has already failed by then.
    engine::RunFrames(1);
    Notices::onNotice.Unsubscribe(token);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Progress could not be saved");
    EXPECT_EQ(log->Count(LogLevel::Error, "no room"), 2);  // the store's line and the game's
    EXPECT_FALSE(store->AllSaved());
    EXPECT_EQ(*Save().FileInt("gold"), 300);
    EXPECT_EQ(*Save().FileInt("start_level"), 1) << "the purchase is absent, not half saved";
}

// Whatever opening the save found reaches the player once, in plain words,
// besides the log; a read-only folder still loads the progress it holds.
TEST_F(DataManagerTest, SaveProblemsAtStartAreToldOnce) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& db)> prepare;
        bool dropPrivileges;  // root may write anywhere
        const char* notice;
        int gold;                  // loaded
        long fileSizeLimit = 0;    // bytes a file may grow to, as on a full disk; 0: no limit
        bool keptInPlace = false;  // the saved gold is still in save.db afterwards
    };
    auto raw = [](const std::filesystem::path& db, const char* sql) {
        sqlite3* h = nullptr;
        sqlite3_open(db.c_str(), &h);
        sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
        sqlite3_close(h);
    };
    const std::vector<Case> cases = {
        {"not a save of ours",
         [](const std::filesystem::path& db) { std::ofstream(db) << "hello, not a database"; },
         false, "not the game's", 0},
        {"written by a newer game",
         [&](const std::filesystem::path& db) { raw(db, "PRAGMA user_version=99"); }, false,
         "cannot be opened", 0},
        {"read-only folder",
         [](const std::filesystem::path& db) {
             namespace fs = std::filesystem;
             const auto r = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
             const auto x = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
             fs::permissions(db, r);
             // Without write permission on the folder, SQLite cannot create its companion files
             // there either, so protecting save.db alone would not be the same situation.
             fs::permissions(db.parent_path(), r | x);
         },
         true, "cannot be saved here", 250},
        {"a folder where the save belongs",
         [](const std::filesystem::path& db) {
             std::filesystem::remove(db);
             // The entry inside keeps the folder from being empty, so a plain remove of that path
             // would fail.
             std::filesystem::create_directories(db / "inside");
         },
         false, "not the game's", 0},
        // The store's shared-memory file cannot grow: the disk answers as a full one.
        {"a full disk", [](const std::filesystem::path&) {}, false, "The disk is full", 0, 8192,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World::Get().Reset();
        std::error_code ec;
        // An earlier case may have left the folder without write permission, which would make
        // remove_all fail. The error code is ignored, as the folder need not be there.
        std::filesystem::permissions(dir(), std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir());
        engine::SaveStore::SetDefaultDirectory(dir());
        MakeStore()->SetGold(250);
        engine::World::Get().Reset();
        engine::SaveStore::SetDefaultDirectory({});
        c.prepare(dir() / "save.db");
        // fork copies text still waiting in the stdio buffers, and flushing first keeps it from
        // being printed by both processes.
        fflush(nullptr);
        // Dropped privileges, an ignored signal and a file size limit would stay with the process
        // for the rest of the run, so they are confined to a child. Its failures cannot reach the
        // parent's test results, so each check has its own exit code from 10 to 16.
        const pid_t pid = fork();
        if (pid == 0) {
            // The group goes first: once the user id is no longer root, changing the group would
            // be refused.
            if (c.dropPrivileges && getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(10);
            if (c.fileSizeLimit > 0) {
                // By default this signal ends the process when a write goes past the limit.
                // Ignored, it lets the write fail with an error that the store can handle.
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{};
                // Reads the current limits first so that the hard limit is kept and only the soft
                // one is lowered.
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = static_cast<rlim_t>(c.fileSizeLimit);
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(16);
            }
            Notices::ResetOnce();
            std::vector<std::string> notices;
            Notices::onNotice.Subscribe([&](const std::string& t) { notices.push_back(t); });
            engine::LogCapture capture;
            engine::SaveStore::SetDefaultDirectory(dir());
            DataManager* store = MakeStore();
            store->SetGold(store->Gold() + 1);
            // A second change after the first, to show that repeated changes still leave a single
            // notice. The expected gold is thus the loaded value plus 2: 252 for the read-only
            // folder and 2 for the cases that load 0.
            store->SetGold(store->Gold() + 1);
            if (notices.size() != 1) _exit(11);
            if (notices[0].find(c.notice) == std::string::npos) _exit(12);
            if (capture.Count(LogLevel::Error, "[DataManager] The save file needed attention") != 1)
                _exit(13);
            if (store->Gold() != c.gold + 2) _exit(14);
            if (c.dropPrivileges && store->AllSaved()) _exit(15);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // The message prints the raw wait status, not the exit code. On Linux the code sits in the
        // second byte, so a child leaving with 12 is shown as 3072.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child exit " << status;
        if (c.keptInPlace) {
            engine::SaveStore save(dir() / "save.db");
            EXPECT_EQ(save.OpenReport().outcome, engine::SaveOpenOutcome::Opened);
            EXPECT_EQ(save.GetInt("gold").value_or(-1), 250);
            // A save set aside would carry a name starting with "save.db.". SQLite's own
            // companions use a hyphen after the name and so do not match.
            for (const auto& e : std::filesystem::directory_iterator(dir()))
                EXPECT_EQ(e.path().filename().string().find("save.db."), std::string::npos)
                    << e.path();
        }
    }
    // Gives back write access so that the folder can be removed afterwards.
    std::filesystem::permissions(dir(), std::filesystem::perms::owner_all);
}

TEST_F(DataManagerTest, SecondStoreRemovesItselfAndKeepsTheFirst) {
    DataManager* first = MakeStore();
    DataManager* second = MakeStore();
    EXPECT_EQ(DataManager::Instance(), first);
    // The second store is only marked for destruction at this point, so its object can still be
    // asked.
    EXPECT_TRUE(second->gameObject().isPendingDestroy());
    EXPECT_EQ(first->gameObject().sceneIndex(), -1);
}

}  // namespace

// Only four of the nine keys exist beforehand. Those keep their values, the others get first-start
// values, and the missing counts are also written to the save as twenty zeros. The names from the
// unnamed namespace above stay usable here, as it is the same source file.
TEST_F(DataManagerTest, IncompleteSaveKeepsWhatIsThereAndStartsOnlyTheRest) {
    Save().SetInt("gold", 500);
    Save().SetInt("current_stage", 7);
    const IntLists progress(20, std::vector<int>{2, 0, 0});
    Save().SetIntLists("album_progress", progress);
    Save().SetBool("tutorial_panel_shown", true);

    DataManager* store = MakeStore();
    EXPECT_EQ(store->Gold(), 500);
    EXPECT_EQ(store->CurrentStage(), 7);
    EXPECT_EQ(store->StartLevel(), 1);
    EXPECT_EQ(store->UpgradeIncomeLevel(), 1);
    EXPECT_EQ(store->AlbumProgress(), progress);
    EXPECT_TRUE(store->IsTutorialPanelShown());
    EXPECT_EQ(*Save().GetInt("gold"), 500);
    EXPECT_EQ(*Save().GetIntList("ingame_girls_get_count"), std::vector<int>(20, 0));
    EXPECT_TRUE(store->Has_Data());
    EXPECT_TRUE(store->AllSaved());
}
