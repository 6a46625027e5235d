/*
 * Checks SimulatedAnalyticsService from the outside: its dependency check, the outbox of logged
 * events it keeps on disk, and the push token and messages it raises. Callbacks run on the
 * service's own worker thread, so tests note what happened there and wait with RunUntil, which
 * plays engine frames until a condition holds. The outbox test closes one service and opens
 * another on the same folder to imitate a restart.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <string>
#include <thread>

#include "sdk/analytics/SimulatedAnalyticsService.h"
#include "service_fixture.h"

namespace {

using sdk::AnalyticsMode;
using sdk::DependencyStatus;

class AnalyticsServiceTest : public ServiceTest {};

TEST_F(AnalyticsServiceTest, TheCheckCompletesOnTheWorkerAndHandsOutTheAppOnlyWhenAvailable) {
    for (AnalyticsMode mode : {AnalyticsMode::Available, AnalyticsMode::Missing}) {
        sdk::SimulatedAnalyticsService s("", mode);
        // Written by the worker and polled here. The callback stores the status before setting
        // this flag, so once the flag is seen the plain status variable can be read.
        std::atomic<bool> done{false};
        std::atomic<bool> onWorker{false};
        const auto main = std::this_thread::get_id();
        DependencyStatus status{};
        s.CheckAndFixDependenciesAsync([&](DependencyStatus st) {
            onWorker = s.OnWorkerThread() && std::this_thread::get_id() != main;
            status = st;
            done = true;
        });
        EXPECT_FALSE(done);
        ASSERT_TRUE(RunUntil([&] { return done.load(); }));
        EXPECT_TRUE(onWorker);
        const bool available = mode == AnalyticsMode::Available;
        EXPECT_EQ(status,
                  available ? DependencyStatus::Available : DependencyStatus::UnavailableMissing);
        // The app instance is handed out only after a check that ended in Available; in Missing
        // mode it stays null, so callers have to test for it.
        EXPECT_EQ(s.DefaultInstance() != nullptr, available);
    }
}

TEST_F(AnalyticsServiceTest, RecordedEventsStayInTheOutboxBetweenStartsVerbatim) {
    // Quotes and SQL in a name are data, never part of a statement.
    const std::string odd = "it's'); DROP TABLE outbox; --";
    {
        sdk::SimulatedAnalyticsService s(dir);
        s.LogEvent("Analytics test");
        s.LogEvent(odd, {{"stage", "3"}});
    }
    // The first service is gone by now, so what this one lists can only have come from the folder.
    sdk::SimulatedAnalyticsService again(dir);
    const auto outbox = again.Outbox();
    ASSERT_EQ(outbox.size(), 2u);
    EXPECT_EQ(outbox[0].name, "Analytics test");
    EXPECT_EQ(outbox[0].parameters, "{}");
    EXPECT_EQ(outbox[1].name, odd);
    // Parameters are kept as JSON text, and an event logged without them gets an empty object
    // rather than an empty string.
    EXPECT_EQ(outbox[1].parameters, R"({"stage":"3"})");

    // A person can read it with any SQLite client.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "analytics.db").string().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM outbox", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Counting both rows through plain SQLite shows that the table survived the DROP TABLE text in
    // the event name.
    EXPECT_EQ(sqlite3_column_int(st, 0), 2);
    // The statement must be finalized first, since sqlite3_close refuses to close a connection
    // that still has one open.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(AnalyticsServiceTest, PushTrafficArrivesOnTheWorkerAfterAPassedCheck) {
    sdk::SimulatedAnalyticsService s("");
    std::string token;
    std::vector<sdk::MessageReceivedEventArgs> messages;
    std::atomic<int> offWorker{0};
    s.TokenReceived.Subscribe([&](const void*, const sdk::TokenReceivedEventArgs* e) {
        if (!s.OnWorkerThread()) ++offWorker;
        token = e->Token;
    });
    s.MessageReceived.Subscribe([&](const void*, const sdk::MessageReceivedEventArgs* e) {
        if (!s.OnWorkerThread()) ++offWorker;
        // The args are copied so that they can be examined after the handler has returned.
        messages.push_back(*e);
    });
    bool checked = false;
    s.CheckAndFixDependenciesAsync([&](DependencyStatus) { checked = true; });
    ASSERT_TRUE(RunUntil([&] { return !token.empty(); }));
    // The token must not overtake the check: by the time it arrives, the check's callback has
    // already run.
    EXPECT_TRUE(checked);
    EXPECT_GE(token.size(), 32u);

    s.InjectMessage({"news", sdk::Notification{"Hello", "Stage 4 is out"}, {}});
    s.InjectMessage({"sync", std::nullopt, {{"k", "v"}}});
    ASSERT_TRUE(RunUntil([&] { return messages.size() == 2; }));
    EXPECT_EQ(messages[0].Message->From, "news");
    EXPECT_EQ(messages[0].Message->notification->Body, "Stage 4 is out");
    EXPECT_FALSE(messages[1].Message->notification) << "a data-only message has no notification";
    EXPECT_EQ(offWorker, 0);
}

}  // namespace
