/*
 * Exercises the SQLite-backed save store through its public calls and, beside it, through raw SQL
 * and raw bytes, so that what is on disk is checked apart from what the store says of itself. The
 * fixture gives each test an empty folder; a typical test fills a store, closes it by leaving a
 * scope, alters the file, then opens a second store and checks its open report, its values and the
 * files set aside. Closing before altering matters, since an open store may still hold data in its
 * journal. Cases that need a kill, another user or a resource limit run in a forked child.
 */
#include "engine/save/SaveStore.h"

#include <gtest/gtest.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX kill()
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/core/Log.h"
#include "tests/EngineTest.h"
#include "tests/engine_save/WriteLock.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::SaveOpenOutcome;
using engine::SaveStatus;
using engine::SaveStore;
using engine::SaveType;
using testing_save::WriteLock;

namespace {

using BoolLists = std::vector<std::vector<bool>>;
using IntLists = std::vector<std::vector<int32_t>>;

// A file that cannot be opened reads as an empty string, just like an empty file, so tests that
// depend on real content first assert that the result is not empty.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. Empty `bytes` still creates the file, which the zero-length test
// relies on.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL straight on a file, the way a manual edit or another program would.
void RawSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns only from this helper: the failure is recorded, but the calling test
    // goes on with its next line.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The text is copied and the database closed before the result is asserted, because a failing
    // ASSERT returns at once and would skip the clean-up.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// First column of the first row, or -1 when the file does not open, the SQL does not compile or no
// row comes back. Use it only for queries where -1 cannot be a real answer.
int RawInt(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    int value = -1;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int(stmt, 0);
    // Both calls accept null, so every failure path can share them. The statement has to go first:
    // sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// Overwrites the root page of b-tree `name` in `file`; the new bytes (empty on failure).
std::string OverwriteRootPage(const fs::path& file, const std::string& name) {
    const int page = RawInt(file, "SELECT rootpage FROM sqlite_schema WHERE name = '" + name + "'");
    const int pageSize = RawInt(file, "PRAGMA page_size");
    std::string bytes = ReadBytes(file);
    // Page 1 holds the database header and the schema, so overwriting it would make a different
    // kind of damage than the one asked for. The same test catches the -1 of a failed lookup
    // before it is cast to an unsigned size, and the length test catches a page that is not in the
    // main file.
    if (page <= 1 || bytes.size() < size_t(page) * pageSize) return {};
    // Pages are numbered from 1: with a page size of 4096, page 3 covers bytes 8192 to 12287.
    for (int i = 0; i < pageSize; ++i) bytes[size_t(page - 1) * pageSize + i] = char(0x5A);
    WriteBytes(file, bytes);
    return bytes;
}

// Appends to the full name instead of replacing the extension: "save.db" with "-wal" gives
// "save.db-wal", the name SQLite looks for.
fs::path WithSuffixForTest(const fs::path& file, const char* suffix) {
    return fs::path(file.string() + suffix);
}

// Runs `body` in a forked child and returns its exit code (-1 when it died).
int InChild(const std::function<int()>& body) {
    // The child leaves through _exit, so it never returns into the test runner and does not run
    // exit handlers or flush buffers inherited from the parent. Expectations that fail in the
    // child would not reach the parent either, which is why each body returns a different number
    // for each check.
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives every test its own folder and store path. No store is opened here, so a test can first put
// whatever it likes at that path.
class SaveStoreTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetQuiet(true);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs apart, and the suite and test names keep the tests of
        // one run apart.
        dir_ = fs::temp_directory_path() / ("beamrun-save-" + std::to_string(getpid()) + "-" +
                                            info->test_suite_name() + "-" + info->name());
        // A run that was killed never reached TearDown, and a later one may get the same process
        // id, so the folder is emptied before use as well as removed after it.
        EmptyDirectory();
        file_ = dir_ / "save.db";
    }
    void TearDown() override {
        EngineTest::TearDown();
        fs::remove_all(dir_);
    }

    // The test's folder, created afresh with nothing in it.
    void EmptyDirectory() {
        // Removing a folder that does not exist is no error, so this also serves for the first
        // call.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    // Files in the folder other than the store and its journals.
    std::vector<fs::path> KeptAside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            std::string name = e.path().filename().string();
            // The trailing dot of the prefix already leaves out "save.db" and "save.db-wal"; the
            // two searches drop the journals of files that were themselves set aside. Half-built
            // files such as "save.db.creating" do count, so an empty result also shows that none
            // of those were left.
            if (name.rfind("save.db.", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos)
                out.push_back(e.path());
        }
        return out;
    }

    fs::path dir_;
    fs::path file_;
};

// Writes eight keys covering the integer limits, both bools, an empty list and empty inner lists.
// SampleMismatches must be changed together with it, and so must the tests that expect 8 salvaged
// keys.
void WriteSample(SaveStore& s) {
    s.SetInt("min", INT32_MIN);
    s.SetInt("max", INT32_MAX);
    s.SetBool("yes", true);
    s.SetBool("no", false);
    s.SetIntList("counts", {0, -1, 7, INT32_MAX});
    s.SetIntList("empty", {});
    s.SetBoolLists("flags", {{true, false, true}, {}, {false}});
    s.SetIntLists("progress", {{1, 2, 3}, {}, {INT32_MIN}});
}

// Returns the names of sample keys that did not read back.
std::vector<std::string> SampleMismatches(const SaveStore& s) {
    std::vector<std::string> bad;
    auto check = [&](bool same, const char* key) {
        if (!same) bad.push_back(key);
    };
    // Each fallback differs from the value expected, so a key that is missing or unreadable cannot
    // pass by accident: 0 stands against INT32_MIN, and further down true stands against the
    // stored false.
    check(s.GetInt("min").value_or(0) == INT32_MIN, "min");
    check(s.GetInt("max").value_or(0) == INT32_MAX, "max");
    check(s.GetBool("yes").value_or(false) == true, "yes");
    check(s.GetBool("no").value_or(true) == false, "no");
    check(s.GetIntList("counts").value_or({}) == std::vector<int32_t>{0, -1, 7, INT32_MAX},
          "counts");
    // An empty fallback would equal the expected value here, so ok() is checked to tell a stored
    // empty list from a missing one.
    check(s.GetIntList("empty").ok() && s.GetIntList("empty")->empty(), "empty");
    check(s.GetBoolLists("flags").value_or({}) == BoolLists{{true, false, true}, {}, {false}},
          "flags");
    check(s.GetIntLists("progress").value_or({}) == IntLists{{1, 2, 3}, {}, {INT32_MIN}},
          "progress");
    return bad;
}

}  // namespace

TEST_F(SaveStoreTest, EveryTypeRoundTripsAndSurvivesReopening) {
    {
        SaveStore store(file_);
        EXPECT_EQ(store.OpenReport().outcome, SaveOpenOutcome::Created);
        EXPECT_FALSE(store.OpenReport().NeedsAttention());
        EXPECT_FALSE(store.HasKey("min"));
        EXPECT_EQ(store.GetInt("min").status, SaveStatus::Missing);
        WriteSample(store);
        EXPECT_TRUE(store.HasKey("min"));
        EXPECT_EQ(store.TypeOf("flags"), SaveType::BoolLists);
        EXPECT_TRUE(SampleMismatches(store).empty());
    }
    // The first store is closed by now, so these values come from the file and not from anything
    // it held in memory.
    SaveStore reopened(file_);
    EXPECT_EQ(reopened.OpenReport().outcome, SaveOpenOutcome::Opened);
    EXPECT_TRUE(SampleMismatches(reopened).empty());
    EXPECT_FALSE(reopened.HasKey("absent"));
}

TEST_F(SaveStoreTest, OverwriteAndDeleteKeepOneValuePerKey) {
    SaveStore store(file_);
    store.SetInt("gold", 5);
    store.SetInt("gold", 9);
    EXPECT_EQ(*store.GetInt("gold"), 9);
    store.SetIntList("counts", {1, 2, 3});
    // The second list is shorter on purpose: an overwrite that left old elements behind would read
    // back as more than {4}.
    store.SetIntList("counts", {4});
    EXPECT_EQ(*store.GetIntList("counts"), std::vector<int32_t>{4});

    EXPECT_TRUE(store.DeleteKey("gold").ok());
    EXPECT_FALSE(store.HasKey("gold"));
    // Deleting a key that is already gone succeeds, so callers need not ask HasKey first.
    EXPECT_TRUE(store.DeleteKey("gold").ok());
    // Deleting is the deliberate way to change a key's type.
    EXPECT_TRUE(store.SetBool("gold", true).ok());
    EXPECT_EQ(store.TypeOf("gold"), SaveType::Bool);
}

TEST_F(SaveStoreTest, AnotherProcessSeesCommittedValues) {
    {
        SaveStore store(file_);
        WriteSample(store);
        // The store stays open here: a reader elsewhere must still see every commit.
        int code = InChild([&] {
            // The child opens a store of its own, because an SQLite connection must not be used
            // across a fork. The store is destroyed when the body returns, before _exit, so it
            // closes normally.
            SaveStore other(file_);
            if (other.OpenReport().outcome != SaveOpenOutcome::Opened) return 2;
            if (!SampleMismatches(other).empty()) return 3;
            return other.SetInt("from_child", 42).ok() ? 0 : 4;
        });
        EXPECT_EQ(code, 0);
        // The parent's store was open throughout, so this fails if reads are answered from an
        // older copy in memory.
        EXPECT_EQ(store.GetInt("from_child").value_or(0), 42);
    }
    SaveStore reopened(file_);
    EXPECT_EQ(reopened.GetInt("from_child").value_or(0), 42);
}

TEST_F(SaveStoreTest, ProcessKilledMidWriteLeavesEveryCommittedValue) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        // With the parent's end as the only reader, a write after the parent has gone fails or
        // raises SIGPIPE, and the endless loop below cannot outlive the test.
        close(fds[0]);
        SaveStore store(file_);
        for (int32_t i = 1;; ++i) {
            // The list's length changes every time, so a torn write could not pass for whole.
            store.SetIntList("list", std::vector<int32_t>(i % 97 + 1, i));
            store.SetInt("counter", i);
            // The number is sent only after both calls have returned, so each number the parent
            // receives stands for writes the store had already finished.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // While the parent kept its own write end open, read() would never report the end of the pipe,
    // and a child that died early would hang the test instead of failing it.
    close(fds[1]);
    // The highest counter the child has reported. The loop stops at 150, or earlier if the pipe
    // closes, which the assertion after the kill then catches.
    int32_t confirmed = 0;
    int32_t value = 0;
    while (confirmed < 150 && read(fds[0], &value, sizeof value) == sizeof value) confirmed = value;
    // SIGKILL cannot be handled, so the child stops wherever it is, possibly inside a transaction,
    // with no destructor run.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(fds[0]);
    ASSERT_GE(confirmed, 150);

    SaveStore store(file_);
    EXPECT_EQ(store.OpenReport().outcome, SaveOpenOutcome::Opened);
    int32_t counter = store.GetInt("counter").value_or(-1);
    // The child does not wait for the parent to read, so it may be well ahead: 150 confirmed and a
    // counter of 163 is a good result, while 149 would mean a lost write.
    EXPECT_GE(counter, confirmed);
    auto list = store.GetIntList("list");
    ASSERT_TRUE(list.ok()) << list.error;
    ASSERT_FALSE(list->empty());
    int32_t last = list->front();
    // The list is written before the counter, so it is the counter's or one ahead.
    EXPECT_TRUE(last == counter || last == counter + 1) << last << " vs " << counter;
    // Same formula as the writer's: for 150 the remainder by 97 is 53, so 54 elements are
    // expected. The +1 keeps the list from ever being empty.
    EXPECT_EQ(list->size(), size_t(last % 97 + 1));
    for (int32_t v : *list) EXPECT_EQ(v, last);
}

TEST_F(SaveStoreTest, TypeMismatchIsReportedAndTheValueKept) {
    SaveStore store(file_);
    store.SetBool("tutorial_panel_shown", true);
    store.SetIntList("counts", {3, 4});

    // Capturing starts after the values are stored, so only messages from the mismatched calls
    // below are counted.
    LogCapture log;
    auto asInt = store.GetInt("tutorial_panel_shown");
    EXPECT_EQ(asInt.status, SaveStatus::WrongType);
    EXPECT_FALSE(asInt.value.has_value());
    EXPECT_NE(asInt.error.find("\"tutorial_panel_shown\" holds a bool, not a int"),
              std::string::npos)
        << asInt.error;
    EXPECT_EQ(store.GetIntLists("counts").status, SaveStatus::WrongType);

    auto write = store.SetInt("tutorial_panel_shown", 0);
    EXPECT_EQ(write.status, SaveStatus::WrongType);
    EXPECT_NE(write.error.find("refusing to overwrite"), std::string::npos) << write.error;
    // One message for the refused read and one for the refused write. The mismatch on "counts" in
    // between names the other key and is not part of the 2.
    EXPECT_EQ(log.Count(LogLevel::Error, "tutorial_panel_shown"), 2);

    EXPECT_TRUE(store.GetBool("tutorial_panel_shown").value_or(false));
    EXPECT_EQ(store.GetIntList("counts").value_or({}), (std::vector<int32_t>{3, 4}));
}

TEST_F(SaveStoreTest, ValueThatDoesNotDecodeIsMalformedAndLeftInPlace) {
    struct Case {
        const char* key;
        const char* sql;  // an edit made outside the game
    };
    // Each edit changes only the value and not the recorded type, so the type check passes and
    // decoding has to catch it: 1099511627776 is 2^40 and does not fit in 32 bits, 2 is neither 0
    // nor 1, two lists hold an element of the wrong kind, and the last text is cut short.
    const Case cases[] = {
        {"gold", "UPDATE entries SET value = 1099511627776 WHERE key = 'gold'"},
        {"yes", "UPDATE entries SET value = 2 WHERE key = 'yes'"},
        {"counts", "UPDATE entries SET value = '[1,\"x\"]' WHERE key = 'counts'"},
        {"flags", "UPDATE entries SET value = '[[true],[1]]' WHERE key = 'flags'"},
        {"progress", "UPDATE entries SET value = '[[1,2' WHERE key = 'progress'"},
    };
    {
        SaveStore store(file_);
        store.SetInt("gold", 1);
        store.SetBool("yes", true);
        store.SetIntList("counts", {1});
        store.SetBoolLists("flags", {{true}});
        store.SetIntLists("progress", {{1}});
    }
    for (const Case& c : cases) RawSql(file_, c.sql);

    SaveStore store(file_);
    EXPECT_EQ(store.GetInt("gold").status, SaveStatus::Malformed);
    EXPECT_EQ(store.GetBool("yes").status, SaveStatus::Malformed);
    EXPECT_EQ(store.GetIntList("counts").status, SaveStatus::Malformed);
    EXPECT_EQ(store.GetBoolLists("flags").status, SaveStatus::Malformed);
    auto progress = store.GetIntLists("progress");
    EXPECT_EQ(progress.status, SaveStatus::Malformed);
    EXPECT_NE(progress.error.find("\"progress\""), std::string::npos);
    for (const Case& c : cases) EXPECT_TRUE(store.HasKey(c.key)) << c.key;
    // SQLite does the comparison and yields 1 only if the edited text is still there, so a failed
    // read has neither repaired nor cleared it.
    EXPECT_EQ(RawInt(file_, "SELECT value = '[1,\"x\"]' FROM entries WHERE key = 'counts'"), 1);
}

TEST_F(SaveStoreTest, ForeignFileIsKeptAsideUntouchedAndReported) {
    // `make` puts the foreign file at the path it is given, before any store has opened there.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"text file", [](const fs::path& f) { WriteBytes(f, "gold=120\nstage=3\n"); }},
        {"another program's database",
         [](const fs::path& f) {
             RawSql(f,
                    "CREATE TABLE scores(name TEXT, points INT);"
                    "INSERT INTO scores VALUES('ann', 12);");
         }},
        {"a database shaped like ours without our id",
         [](const fs::path& f) {
             RawSql(f,
                    "CREATE TABLE entries(key TEXT PRIMARY KEY, type INT, value);"
                    "INSERT INTO entries VALUES('gold', 1, 5);");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyDirectory();
        c.make(file_);
        std::string original = ReadBytes(file_);

        LogCapture log;
        {
            SaveStore store(file_);
            const auto& report = store.OpenReport();
            EXPECT_EQ(report.outcome, SaveOpenOutcome::ReplacedForeign);
            EXPECT_TRUE(report.NeedsAttention());
            // Has to stop the test here, since the comparison that follows needs a real path to
            // read.
            ASSERT_FALSE(report.keptAside.empty());
            EXPECT_EQ(ReadBytes(report.keptAside), original);
            EXPECT_NE(report.message.find(report.keptAside.string()), std::string::npos);
            EXPECT_EQ(log.Count(LogLevel::Error, "is not a save store of ours"), 1);
            // The last case does have a "gold" row in a table called entries; even so, nothing is
            // taken over from a file that does not carry the store's id.
            EXPECT_FALSE(store.HasKey("gold"));
            EXPECT_TRUE(store.SetInt("gold", 7).ok());
        }
        EXPECT_EQ(KeptAside().size(), 1u);
        // Opening once more shows that the replacement is recognised as a store of ours, and is
        // not set aside in its turn.
        SaveStore again(file_);
        EXPECT_EQ(again.OpenReport().outcome, SaveOpenOutcome::Opened);
        EXPECT_EQ(again.GetInt("gold").value_or(0), 7);
    }
}

TEST_F(SaveStoreTest, CorruptStoreIsKeptAsideAndWhatCanBeReadIsSalvaged) {
    struct Case {
        const char* name;
        // "sqlite_autoindex_entries_1" is the name SQLite itself gives the index behind the
        // table's key. The rows live in the table, so losing the index costs no data, while losing
        // the table's root page can.
        const char* pageOf;  // the b-tree whose root page is overwritten
        bool everythingSalvaged;
    };
    const Case cases[] = {
        {"damaged key index", "sqlite_autoindex_entries_1", true},
        {"damaged entries table", "entries", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyDirectory();
        {
            SaveStore store(file_);
            WriteSample(store);
        }
        // The store above is closed by now. SQLite folds its write-ahead log into the main file
        // when the last connection closes, so the page damaged here is the one the next open will
        // read.
        const std::string bytes = OverwriteRootPage(file_, c.pageOf);
        ASSERT_FALSE(bytes.empty());

        LogCapture log;
        SaveStore store(file_);
        const auto& report = store.OpenReport();
        EXPECT_EQ(report.outcome, SaveOpenOutcome::ReplacedCorrupt);
        EXPECT_TRUE(report.NeedsAttention());
        ASSERT_FALSE(report.keptAside.empty());
        EXPECT_NE(report.keptAside.string().find("save.db.corrupt-"), std::string::npos);
        EXPECT_EQ(ReadBytes(report.keptAside), bytes);
        EXPECT_EQ(log.Count(LogLevel::Error, "is corrupt"), 1);
        // With the table's own root page gone, no number of recovered keys is promised; that case
        // only asks for a kept copy and a store that works.
        if (c.everythingSalvaged) {
            EXPECT_EQ(report.salvagedKeys, 8);
            EXPECT_TRUE(SampleMismatches(store).empty());
        }
        EXPECT_TRUE(store.SetInt("gold", 3).ok());
        EXPECT_EQ(store.GetInt("gold").value_or(0), 3);
    }
}

// A store whose key index is well formed but sends keys to other rows: the
// quick check passes it, and a write then reported success and was lost.
TEST_F(SaveStoreTest, IndexOutOfStepWithItsTableIsCorruptAndWritesStick) {
    const fs::path fixture = fs::path(BEAMRUN_SOURCE_DIR) /
                             "tests/fuzz/regressions/save/index_points_keys_at_other_rows.db";
    // The test works on a copy of these bytes, because opening the damaged store moves its file
    // away and the fixture has to stay as it is.
    const std::string bytes = ReadBytes(fixture);
    ASSERT_FALSE(bytes.empty()) << fixture;
    WriteBytes(file_, bytes);

    SaveStore store(file_);
    EXPECT_EQ(store.OpenReport().outcome, SaveOpenOutcome::ReplacedCorrupt);
    EXPECT_EQ(ReadBytes(store.OpenReport().keptAside), bytes);
    // The salvage scans the table itself, so each key keeps its own value.
    EXPECT_EQ(store.GetInt("gold").value_or(-1), 275);
    EXPECT_EQ(store.GetInt("current_stage").value_or(-1), 3);
    // The write has to succeed and also read back, since a success report alone is what the
    // damaged index used to give.
    ASSERT_TRUE(store.SetInt("gold", 120).ok());
    EXPECT_EQ(store.GetInt("gold").value_or(-1), 120);
}

TEST_F(SaveStoreTest, NewerSchemaIsLeftAloneAndStoreUnavailable) {
    {
        SaveStore store(file_);
        store.SetInt("gold", 40);
    }
    // user_version is a number SQLite keeps in the file header for the application; raising it
    // makes the file look written by a later schema.
    RawSql(file_, "PRAGMA user_version = 7");
    // Taken after the edit, so the later comparison covers only what opening and the refused calls
    // might change.
    std::string before = ReadBytes(file_);

    SaveStore store(file_);
    EXPECT_EQ(store.OpenReport().outcome, SaveOpenOutcome::Unavailable);
    EXPECT_NE(store.OpenReport().message.find("newer version"), std::string::npos);
    EXPECT_EQ(store.GetInt("gold").status, SaveStatus::Unavailable);
    EXPECT_EQ(store.SetInt("gold", 1).status, SaveStatus::Unavailable);
    EXPECT_FALSE(store.HasKey("gold"));
    EXPECT_EQ(ReadBytes(file_), before);
    EXPECT_TRUE(KeptAside().empty());
}

TEST_F(SaveStoreTest, StoreLockedByAnotherProgramIsLeftAloneAndUnavailable) {
    {
        SaveStore store(file_);
        store.SetInt("gold", 40);
    }
    // Another program holds the file exclusively for longer than the store waits.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &holder), SQLITE_OK);
    // In write-ahead mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking
    // mode, set before the file is first touched, shuts readers out too.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    {
        SaveStore store(file_);
        EXPECT_EQ(store.OpenReport().outcome, SaveOpenOutcome::Unavailable);
        EXPECT_NE(store.OpenReport().message.find("in use"), std::string::npos)
            << store.OpenReport().message;
        EXPECT_TRUE(KeptAside().empty());
    }
    sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
    // In exclusive locking mode a commit does not give the lock back; closing the connection does,
    // so it has to happen before the store is opened again.
    sqlite3_close(holder);

    SaveStore store(file_);
    EXPECT_EQ(store.OpenReport().outcome, SaveOpenOutcome::Opened);
    EXPECT_EQ(store.GetInt("gold").value_or(0), 40);
}

TEST_F(SaveStoreTest, UnusableLocationIsUnavailableWithoutCrashing) {
    WriteBytes(dir_ / "plain-file", "x");
    // A path that runs through a plain file cannot be made into a folder, whatever the user's
    // rights. The constructor must report this through its outcome and not throw.
    SaveStore store(dir_ / "plain-file" / "save.db");
    EXPECT_FALSE(store.IsAvailable());
    EXPECT_EQ(store.OpenReport().outcome, SaveOpenOutcome::Unavailable);
    EXPECT_EQ(store.GetIntList("counts").status, SaveStatus::Unavailable);
    EXPECT_EQ(store.SetBool("b", true).status, SaveStatus::Unavailable);
    // An absent key normally deletes with success, so this status shows that the missing store is
    // noticed first.
    EXPECT_EQ(store.DeleteKey("b").status, SaveStatus::Unavailable);
}

TEST_F(SaveStoreTest, ZeroLengthFileBecomesANewStore) {
    WriteBytes(file_, "");
    SaveStore store(file_);
    // SQLite takes a zero-length file for an empty database. It holds nothing worth keeping, so it
    // counts as a new store and not as a foreign file.
    EXPECT_EQ(store.OpenReport().outcome, SaveOpenOutcome::Created);
    EXPECT_TRUE(store.SetInt("gold", 1).ok());
    EXPECT_TRUE(KeptAside().empty());
}

TEST_F(SaveStoreTest, SharedStoreLivesInTheChosenDirectory) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the pointer getenv returned. `oldXdg` is used
    // afterwards only to tell whether the variable was set.
    std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    // An empty path drops any chosen folder, so the default is worked out from the environment
    // again.
    SaveStore::SetDefaultDirectory({});
    EXPECT_EQ(SaveStore::DefaultDirectory(), fs::path("/data/home/beamrun"));
    setenv("XDG_DATA_HOME", "relative/dir", 1);  // not absolute: ignored
    EXPECT_EQ(SaveStore::DefaultDirectory().filename(), "beamrun");
    EXPECT_NE(SaveStore::DefaultDirectory().string().find(".local/share"), std::string::npos);
    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");

    SaveStore::SetDefaultDirectory(dir_ / "profile");
    SaveStore& shared = SaveStore::Shared();
    EXPECT_EQ(&shared, &SaveStore::Shared());
    EXPECT_EQ(shared.Path(), dir_ / "profile" / "save.db");
    EXPECT_TRUE(shared.SetInt("gold", 11).ok());
    SaveStore::SetDefaultDirectory({});  // closes it
    // A separate store on the same path shows that the value reached the file and not just the
    // shared object.
    SaveStore check(dir_ / "profile" / "save.db");
    EXPECT_EQ(check.GetInt("gold").value_or(0), 11);
}

TEST_F(SaveStoreTest, TheEngineResetClosesTheSharedStoreAndForgetsItsFolder) {
    const fs::path platform = SaveStore::DefaultDirectory();
    SaveStore::SetDefaultDirectory(dir_ / "profile");
    EXPECT_TRUE(SaveStore::Shared().SetInt("gold", 5).ok());
    engine::ResetEngine();
    // Shared() returns a reference and so has no way to say that none is open; SharedIfOpen()
    // answers with null.
    EXPECT_EQ(SaveStore::SharedIfOpen(), nullptr);
    EXPECT_EQ(SaveStore::DefaultDirectory(), platform);
    EXPECT_EQ(SaveStore(dir_ / "profile" / "save.db").GetInt("gold").value_or(0), 5);
}

TEST_F(SaveStoreTest, BatchIsCommittedWholeOrNotAtAll) {
    SaveStore store(file_);
    store.SetInt("gold", 100);
    store.SetBool("flag", true);

    engine::SaveBatch purchase;
    purchase.SetInt("gold", 40);
    purchase.SetInt("level", 2);
    EXPECT_TRUE(store.Commit(purchase).ok());
    EXPECT_EQ(*store.GetInt("gold"), 40);
    EXPECT_EQ(*store.GetInt("level"), 2);

    // One refused write refuses the batch: the first write is rolled back.
    engine::SaveBatch refused;
    // This write would be valid alone. It is placed before the refused one so that a commit
    // applied piece by piece would leave gold at 10.
    refused.SetInt("gold", 10);
    refused.SetInt("flag", 3);  // "flag" holds a bool
    EXPECT_EQ(store.Commit(refused).status, SaveStatus::WrongType);
    EXPECT_EQ(*store.GetInt("gold"), 40);
    EXPECT_EQ(*store.GetBool("flag"), true);

    // A delete followed by a write replaces a value of any type.
    engine::SaveBatch replace;
    // The order inside a batch counts: the delete clears the recorded type before the write is
    // checked, where the same write without it was refused just above.
    replace.DeleteKey("flag");
    replace.SetInt("flag", 3);
    EXPECT_TRUE(store.Commit(replace).ok());
    EXPECT_EQ(*store.GetInt("flag"), 3);
}

TEST_F(SaveStoreTest, BusyStoreKeepsWritesWithoutWaitingAndSavesThemLater) {
    SaveStore store(file_);
    store.SetInt("gold", 1);
    WriteLock other(file_);
    ASSERT_TRUE(other.ok());

    // Three delayed calls follow. At two seconds of waiting each they would take about six, so the
    // limit of one second tells the two behaviours apart even on a slow machine.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(store.SetInt("gold", 2).status, SaveStatus::Delayed);
    engine::SaveBatch payout;
    payout.SetInt("gold", 3);
    payout.SetInt("stage", 2);
    EXPECT_EQ(store.Commit(payout).status, SaveStatus::Delayed);
    EXPECT_EQ(store.RetryPending().status, SaveStatus::Delayed);
    // No busy wait: the old store waited 2 s on each of these.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
    EXPECT_TRUE(store.HasPending());
    EXPECT_EQ(*store.GetInt("gold"), 1);  // reads give what is saved

    other.Release();
    EXPECT_TRUE(store.RetryPending().ok());
    EXPECT_FALSE(store.HasPending());
    // The delayed writes to gold were 2 and then 3; the later one has to win, and the batch's
    // other key arrives with it.
    EXPECT_EQ(*store.GetInt("gold"), 3);
    EXPECT_EQ(*store.GetInt("stage"), 2);
}

TEST_F(SaveStoreTest, KeptCopyHoldsTheStoreAsItWas) {
    SaveStore store(file_);
    store.SetInt("gold", 70);
    auto copy = store.KeepCopy("unreadable");
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->filename().string().find("save.db.unreadable-"), std::string::npos);
    // Written after the copy was made, so the 70 read below shows that the copy does not follow
    // the live store.
    store.SetInt("gold", 5);
    SaveStore kept(*copy);
    EXPECT_EQ(kept.GetInt("gold").value_or(0), 70);
}

// A folder the player cannot write: the save loads for reading and the
// report says plainly that progress cannot be saved there. Run as an
// unprivileged user, since root may write anywhere.
TEST_F(SaveStoreTest, ReadOnlyFolderLoadsTheSaveAndSaysItCannotSave) {
    {
        SaveStore store(file_);
        store.SetInt("gold", 60);
    }
    // Read and execute rights still let a user enter the folder and open files in it, but without
    // write permission no file, journals included, can be created there.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const int code = InChild([&] {
        // The group has to be changed first: once the user id is given up, the process may no
        // longer change its group. Code 10 means the change failed, so the read-only checks were
        // never reached.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
        SaveStore store(file_);
        if (store.OpenReport().outcome != SaveOpenOutcome::ReadOnly) {
            std::fprintf(stderr, "%s\n", store.OpenReport().message.c_str());
            return 11;
        }
        if (store.OpenReport().message.find("cannot be saved there") == std::string::npos)
            return 12;
        // A folder that cannot be written is not damage, so the message must not suggest that it
        // is.
        if (store.OpenReport().message.find("integrity") != std::string::npos) return 13;
        if (store.GetInt("gold").value_or(0) != 60) return 14;
        if (store.SetInt("gold", 61).status != SaveStatus::Unavailable) return 15;
        if (store.IsWritable()) return 16;
        SaveStore fresh(dir_ / "other.db");  // nothing there yet, and nothing can be made
        if (fresh.OpenReport().message.find("read-only") == std::string::npos) return 17;
        return 0;
    });
    // Write permission is restored before the expectations, because TearDown has to delete the
    // files in this folder.
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(KeptAside().empty());
}

// What a kill during a repair can leave: the next start finishes the repair
// and loses nothing that was recovered.
TEST_F(SaveStoreTest, RepairStoppedByAKillIsFinishedOnTheNextStart) {
    struct Case {
        const char* name;
        bool replacementReady;   // the recovered store was finished beside the damaged one
        bool oldFileMoved;       // the damaged file had already been kept aside
        bool journalLeftBehind;  // ... but a journal file of it had not
    };
    const Case cases[] = {
        {"stopped while the new store was built", false, false, false},
        {"stopped before the damaged file was moved", true, false, false},
        {"stopped after the damaged file was moved", true, true, false},
        {"stopped between the damaged file and its journal", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyDirectory();
        {
            SaveStore store(file_);
            WriteSample(store);
        }
        const fs::path recovered = dir_ / "recovered.db";
        // Copied while the store is closed and before the damage is done, so it can stand for the
        // finished result of a repair.
        fs::copy_file(file_, recovered);
        const std::string damaged = OverwriteRootPage(file_, "sqlite_autoindex_entries_1");
        ASSERT_FALSE(damaged.empty());
        // Present in every case: an unfinished file under this name must never be taken for the
        // store or stop a new one from being built.
        WriteBytes(dir_ / "save.db.creating", "half a database");
        // The three steps follow the order of a repair: the replacement is ready, the damaged file
        // is moved, its journal is left over. Once the file has moved, nothing is at the store's
        // path, and opening must pick up the replacement instead of starting empty.
        if (c.replacementReady) fs::rename(recovered, dir_ / "save.db.corrupt-replacement");
        if (c.oldFileMoved) fs::rename(file_, dir_ / "save.db.corrupt-20260101-000000");
        // SQLite matches a journal to a database by name alone, so this one would belong to
        // whatever is put at the store's path next.
        if (c.journalLeftBehind) WriteBytes(WithSuffixForTest(file_, "-wal"), "a stale journal");

        SaveStore store(file_);
        const auto& report = store.OpenReport();
        EXPECT_EQ(report.outcome, SaveOpenOutcome::ReplacedCorrupt) << report.message;
        EXPECT_TRUE(SampleMismatches(store).empty());
        // The count is the same whether the keys are salvaged now from the intact table or come
        // with a replacement that was already finished.
        EXPECT_EQ(report.salvagedKeys, 8);
        // In the other cases the test itself moved the damaged file before the store opened.
        if (!c.oldFileMoved) {
            EXPECT_EQ(ReadBytes(report.keptAside), damaged);
        }
        EXPECT_FALSE(fs::exists(dir_ / "save.db.corrupt-replacement"));
        ASSERT_TRUE(store.SetInt("gold", 9).ok());
        EXPECT_EQ(store.GetInt("gold").value_or(0), 9);
    }
}

// A full disk is no sign of damage: the file stays where it is, untouched,
// the store is unavailable for the session and says the disk is full; once
// there is room again everything is there.
TEST_F(SaveStoreTest, FullDiskLeavesTheSaveWhereItIsAndSaysSo) {
    struct Case {
        const char* name;
        bool existing;
        SaveOpenOutcome afterwards;
    };
    const Case cases[] = {
        {"a save to open", true, SaveOpenOutcome::Opened},
        {"no save yet", false, SaveOpenOutcome::Created},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyDirectory();
        if (c.existing) {
            SaveStore store(file_);
            WriteSample(store);
        }
        const std::string before = c.existing ? ReadBytes(file_) : std::string();
        // A file-size limit makes every write past it fail as a full disk does.
        const int code = InChild([&] {
            // By default this signal ends the process when a write passes the limit. Ignored, the
            // write fails with an error the store can see.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit of this child is lowered; the parent, which opens the store
            // again below, keeps its own.
            limit.rlim_cur = 2048;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 9;
            SaveStore store(file_);
            const auto& report = store.OpenReport();
            if (report.outcome != SaveOpenOutcome::Unavailable) return 1;
            if (!report.diskFull) return 2;
            if (report.message.find("the disk is full") == std::string::npos) return 3;
            if (store.SetInt("gold", 1).status != SaveStatus::Unavailable) return 4;
            return 0;
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(KeptAside().empty());
        EXPECT_EQ(c.existing ? ReadBytes(file_) : std::string(), before);
        // If there was no save before, the failed attempt must not leave a partial one under the
        // store's name, or the next start would not report Created.
        EXPECT_EQ(fs::exists(file_), c.existing);

        SaveStore store(file_);
        EXPECT_EQ(store.OpenReport().outcome, c.afterwards);
        if (c.existing) {
            EXPECT_TRUE(SampleMismatches(store).empty());
        }
    }
}

TEST_F(SaveStoreTest, FolderWhereTheFileBelongsIsKeptAsideAndANewStoreStarted) {
    // Creating this subfolder also makes a folder out of the store's own path.
    fs::create_directories(file_ / "inside");
    WriteBytes(file_ / "inside" / "note", "kept");
    SaveStore store(file_);
    const auto& report = store.OpenReport();
    EXPECT_EQ(report.outcome, SaveOpenOutcome::ReplacedForeign);
    EXPECT_NE(report.message.find("folder"), std::string::npos) << report.message;
    // The contents must come along, so the folder is kept as a whole and not just renamed out of
    // sight or emptied.
    EXPECT_EQ(ReadBytes(report.keptAside / "inside" / "note"), "kept");
    EXPECT_TRUE(store.SetInt("gold", 5).ok());
    EXPECT_EQ(store.GetInt("gold").value_or(0), 5);
}
