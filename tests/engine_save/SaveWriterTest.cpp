// The store's writer thread, on a real database file: the order and the
// wholeness of what reaches the disk, reads of writes not yet written, the
// wait at the end, and failures told afterwards.
#include <gtest/gtest.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX kill()
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"
#include "tests/engine_save/WriteLock.h"

namespace fs = std::filesystem;
using engine::SaveBatch;
using engine::SaveOpenOutcome;
using engine::SaveStatus;
using engine::SaveStore;
using engine::SaveWrites;
using testing_save::WriteLock;

namespace {

void RawSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

class SaveWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("beamrun-writer-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "save.db";
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    fs::path file_;
};

}  // namespace

// A process killed at any moment while its writer works leaves every batch
// whole, and never a later one without those before it.
TEST_F(SaveWriterTest, KilledWhileWritingLeavesWholeBatchesInOrder) {
    for (const int handedBeforeKill : {1, 40, 400}) {
        SCOPED_TRACE(handedBeforeKill);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            SaveStore store(file_, SaveWrites::OnWriter);
            if (!store.HasWriter()) _exit(3);
            for (int32_t i = 1; i <= 5000; ++i) {
                // A batch whose list length changes each time, then a write of its own.
                SaveBatch step;
                step.SetIntList("list", std::vector<int32_t>(std::size_t(i % 97 + 1), i));
                step.SetInt("step", i);
                store.Commit(step);
                store.SetInt("after", i);
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
            store.Flush();
            const int32_t done = -1;
            if (write(fds[1], &done, sizeof done) != sizeof done) _exit(1);
            pause();
        }
        close(fds[1]);
        int32_t handed = 0;
        int32_t value = 0;
        while (handed < handedBeforeKill && read(fds[0], &value, sizeof value) == sizeof value)
            handed = value;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own: " << status;

        SaveStore store(file_);
        ASSERT_EQ(store.OpenReport().outcome, SaveOpenOutcome::Opened);
        const int32_t after = store.GetInt("after").value_or(0);
        const int32_t step = store.GetInt("step").value_or(0);
        // "after" follows its step's batch: it is that step's or one behind.
        EXPECT_TRUE(step == after || step == after + 1) << step << " vs " << after;
        if (step == 0) continue;
        const auto list = store.GetIntList("list");
        ASSERT_TRUE(list.ok()) << list.error;
        EXPECT_EQ(list->size(), std::size_t(step % 97 + 1));
        for (int32_t v : *list) EXPECT_EQ(v, step);
    }
}

// Reads give the writes handed over, before the disk has them; a type the
// key does not hold is still refused at once; the file keeps what it had
// until the writer writes.
TEST_F(SaveWriterTest, ReadsSeeHandedWritesAndTheFileFollows) {
    SaveStore store(file_, SaveWrites::OnWriter);
    ASSERT_TRUE(store.HasWriter());
    store.SetInt("gold", 1);
    store.SetBool("flag", true);
    store.Flush();
    WriteLock other(file_);  // nothing more lands while it is held
    ASSERT_TRUE(other.ok());

    EXPECT_TRUE(store.SetInt("gold", 2).ok());
    SaveBatch payout;
    payout.SetInt("gold", 3);
    payout.SetIntList("counts", {4, 5});
    payout.DeleteKey("flag");
    EXPECT_TRUE(store.Commit(payout).ok());
    EXPECT_EQ(store.SetBool("gold", true).status, SaveStatus::WrongType);
    EXPECT_TRUE(store.SetInt("flag", 9).ok()) << "deleted: any type may follow";

    EXPECT_EQ(*store.GetInt("gold"), 3);
    EXPECT_EQ(*store.GetIntList("counts"), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(*store.GetInt("flag"), 9);
    EXPECT_EQ(store.GetBool("flag").status, SaveStatus::WrongType);
    EXPECT_EQ(*store.FileInt("gold"), 1);
    EXPECT_FALSE(store.FileHasKey("counts"));

    // The writer met the lock: told once per write, kept, and still what reads see.
    store.Flush();
    const auto told = store.TakeFailures();
    ASSERT_FALSE(told.empty());
    for (const auto& r : told) EXPECT_EQ(r.status, SaveStatus::Delayed) << r.error;
    EXPECT_TRUE(store.HasPending());
    EXPECT_EQ(*store.GetInt("gold"), 3);

    other.Release();
    EXPECT_EQ(store.RetryPending().status, SaveStatus::Delayed);  // handed, not waited for
    store.Flush();
    EXPECT_FALSE(store.HasPending());
    EXPECT_TRUE(store.TakeFailures().empty());
    EXPECT_EQ(*store.FileInt("gold"), 3);
    EXPECT_EQ(*store.GetInt("flag"), 9);
    SaveStore reader(file_);
    EXPECT_EQ(*reader.GetIntList("counts"), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(*reader.GetInt("flag"), 9);
}

// A write the disk refuses is told afterwards, whole; reads go back to what
// the file holds, and later writes still land.
TEST_F(SaveWriterTest, RefusedWriteIsToldAndTheFileValueStands) {
    SaveStore store(file_, SaveWrites::OnWriter);
    store.SetInt("gold", 10);
    store.Flush();
    // As a failing disk would: the file refuses one key's change.
    RawSql(file_,
           "CREATE TRIGGER refuse BEFORE UPDATE ON entries WHEN new.key = 'gold'"
           " BEGIN SELECT RAISE(ABORT, 'refused by the disk'); END;");

    SaveBatch purchase;
    purchase.SetInt("level", 2);
    purchase.SetInt("gold", 5);
    EXPECT_TRUE(store.Commit(purchase).ok()) << "the caller does not wait to hear";
    EXPECT_TRUE(store.SetInt("stage", 4).ok());
    store.Flush();

    const auto told = store.TakeFailures();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].status, SaveStatus::WriteFailed);
    EXPECT_NE(told[0].error.find("refused by the disk"), std::string::npos) << told[0].error;
    EXPECT_TRUE(store.TakeFailures().empty()) << "each failure is told once";
    EXPECT_EQ(*store.GetInt("gold"), 10);
    EXPECT_FALSE(store.HasKey("level")) << "the batch is absent, not half written";
    EXPECT_EQ(*store.GetInt("stage"), 4);
    EXPECT_FALSE(store.HasPending());
}

// Closing the store waits for its writer: everything handed over is on disk.
TEST_F(SaveWriterTest, ClosingWritesEverythingHandedOver) {
    {
        SaveStore store(file_, SaveWrites::OnWriter);
        for (int32_t i = 1; i <= 300; ++i) store.SetInt("key" + std::to_string(i % 50), i);
    }
    SaveStore reopened(file_);
    for (int32_t k = 0; k < 50; ++k)
        EXPECT_EQ(reopened.GetInt("key" + std::to_string(k)).value_or(-1), 250 + (k == 0 ? 50 : k));
}
