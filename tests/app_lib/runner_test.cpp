/*
 * Runs the real binary headless and judges it from outside, by exit code, error text, event file,
 * printed summary and save database. Each test makes its own folder, writes a script there if it
 * needs one, starts the child and reads the results after it has ended. The last test also opens
 * the database itself, to hold a lock during the session and to compare the summary with what was
 * stored.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "tests/app_lib/RunBinary.h"

namespace {

using testing_app::FreshDir;
using testing_app::ReadFile;
using testing_app::RunBeamrun;

TEST(Runner, SameSeedAndScriptGiveIdenticalEventFiles) {
    const auto dir = FreshDir("determinism");
    {
        // The block closes the script file, which writes out its buffer before the child reads it.
        std::ofstream script(dir / "script.jsonl");
        script << "{\"frame\": 30, \"pointer\": \"down\", \"x\": 540, \"y\": 1500}\n"
                  "{\"frame\": 40, \"drag\": {\"from\": [540, 1500], \"to\": [800, 1500], "
                  "\"frames\": 30}}\n"
                  "{\"frame\": 90, \"ads\": {\"interstitial\": \"no-fill\"}}\n";
    }
    std::string events[2];
    for (int i = 0; i < 2; ++i) {
        const auto run = dir / ("run" + std::to_string(i));
        // Each run gets a save folder of its own. With a shared one the second run would start
        // from the first one's progress and could differ for that reason alone.
        std::filesystem::create_directories(run);
        const auto o = RunBeamrun({"--headless", "--frames", "400", "--seed", "42", "--save-dir",
                                   run.string(), "--script", (dir / "script.jsonl").string(),
                                   "--events", (run / "events.jsonl").string()},
                                  dir);
        ASSERT_EQ(o.exitCode, 0) << o.err;
        events[i] = ReadFile(run / "events.jsonl");
    }
    // Two empty files would compare equal too.
    EXPECT_FALSE(events[0].empty());
    EXPECT_EQ(events[0], events[1]);
}

// A script's gamepad plays as a player's: it connects (a gamepad event) and
// its A starts the run.
TEST(Runner, AScriptedGamepadConnectsAndItsAStartsTheRun) {
    const auto dir = FreshDir("pad");
    {
        std::ofstream script(dir / "script.jsonl");
        script << "{\"frame\": 400, \"pad\": \"A\", \"down\": true}\n"
                  "{\"frame\": 401, \"pad\": \"A\", \"down\": false}\n";
    }
    const auto o = RunBeamrun(
        {"--headless", "--frames", "480", "--save-dir", (dir / "save").string(), "--script",
         (dir / "script.jsonl").string(), "--events", (dir / "events.jsonl").string()},
        dir);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    std::istringstream lines(ReadFile(dir / "events.jsonl"));
    std::string line;
    // -1 stands for not seen. A later match overwrites an earlier one, so these end up as the
    // frames of the last such events.
    long connected = -1, started = -1;
    while (std::getline(lines, line)) {
        const auto j = nlohmann::json::parse(line);
        if (j["kind"] == "gamepad" && j["what"] == "connected" && j["name"] == "script")
            connected = j["frame"];
        if (j["kind"] == "state" && j["value"] == "InGame") started = j["frame"];
    }
    // Without this check a run in which neither event came would pass, as -1 is both at least -1
    // and below 1.
    ASSERT_GE(connected, 0) << "no gamepad event";
    EXPECT_GE(started, connected);
    // The press is at frame 400. Connecting and starting may lie up to two frames apart, so the
    // button has to work almost as soon as the pad is there.
    EXPECT_LE(started, connected + 2);
}

TEST(Runner, NoFillIsReportedForEveryFormat) {
    const auto dir = FreshDir("nofill");
    const auto o = RunBeamrun({"--headless", "--frames", "240", "--ads", "no-fill", "--save-dir",
                               dir.string(), "--events", (dir / "events.jsonl").string()},
                              dir);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::string events = ReadFile(dir / "events.jsonl");
    EXPECT_NE(events.find("\"format\":\"rewarded\",\"what\":\"failed\""), std::string::npos);
    // The search names no format, so a single loaded ad of any kind fails the test.
    EXPECT_EQ(events.find("\"what\":\"loaded\""), std::string::npos);
}

TEST(Runner, BadInputStopsWithAnErrorNamingIt) {
    const auto dir = FreshDir("badinput");
    {
        std::ofstream script(dir / "bad.jsonl");
        script << "{\"frame\": 1, \"online\": true}\n{\"frame\": 2, \"teleport\": 1}\n";
    }
    const std::string text = ReadFile(dir / "bad.jsonl");
    // The events file named as the script too: the refused script is left as it was.
    const auto badScript =
        RunBeamrun({"--headless", "--script", (dir / "bad.jsonl").string(), "--events",
                    (dir / "bad.jsonl").string(), "--save-dir", dir.string()},
                   dir);
    EXPECT_EQ(badScript.exitCode, 2);
    EXPECT_NE(badScript.err.find("line 2"), std::string::npos) << badScript.err;
    // Opening the events file for writing before the script was checked would have emptied it.
    EXPECT_EQ(ReadFile(dir / "bad.jsonl"), text);

    const auto badAds =
        RunBeamrun({"--headless", "--ads", "sometimes", "--save-dir", dir.string()}, dir);
    EXPECT_EQ(badAds.exitCode, 2);
    EXPECT_NE(badAds.err.find("sometimes"), std::string::npos) << badAds.err;
}

// The summary's last line, parsed.
nlohmann::json Summary(const std::string& out) {
    std::istringstream in(out);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    // Parsing is told not to throw. Empty or broken output gives a discarded value, which the
    // caller catches with is_object() and can then print.
    return nlohmann::json::parse(last, nullptr, false);
}

// Reads one value straight from the database, without the game's own save code. Returns -1 if the
// file cannot be opened, the query cannot be prepared or the key has no row.
int SavedInt(const std::filesystem::path& db, const char* key) {
    sqlite3* h = nullptr;
    sqlite3_stmt* st = nullptr;
    int v = -1;
    if (sqlite3_open(db.c_str(), &h) == SQLITE_OK &&
        sqlite3_prepare_v2(h, "SELECT value FROM entries WHERE key = ?1", -1, &st, nullptr) ==
            SQLITE_OK) {
        // SQLITE_STATIC makes no copy of the key. That is enough here, as the caller's string
        // outlives the statement, which is finalized before the return.
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int(st, 0);
    }
    // Both calls are made on every path: finalizing a null statement does nothing, and a handle
    // from a failed open still has to be closed.
    sqlite3_finalize(st);
    sqlite3_close(h);
    return v;
}

// The summary gives the saved values and whether every write landed: a save
// another program holds for the whole session keeps its old values, and the
// game plays on without waiting for it and says so.
TEST(Runner, SummaryReportsWhatIsInTheSave) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held by another program" : "free");
        const auto dir = FreshDir(held ? "summary-held" : "summary-free");
        const auto db = dir / "save.db";
        // Past the loading scene, so the game scene has made its save.
        ASSERT_EQ(
            RunBeamrun({"--headless", "--frames", "120", "--save-dir", dir.string()}, dir).exitCode,
            0);
        // Stays null in the free case, which is how the code after the session knows whether there
        // is a lock to release.
        sqlite3* other = nullptr;
        if (held) {
            ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
            // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. The
            // game's own writes then fail for as long as this connection keeps the transaction
            // open.
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        const auto o = RunBeamrun({"--headless", "--autoplay", "--runs", "1", "--save-dir",
                                   dir.string(), "--events", (dir / "events.jsonl").string()},
                                  dir);
        // Released before the first ASSERT after the session, since a failed ASSERT leaves the
        // test and would skip the closing.
        if (other) {
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        ASSERT_EQ(o.exitCode, 0) << o.err;
        const nlohmann::json j = Summary(o.out);
        ASSERT_TRUE(j.is_object()) << o.out;
        EXPECT_EQ(j["saved"], !held);
        // Compared with the database and not with a fixed number, so the same check serves both
        // cases: the summary must give the stored gold, not what the session earned in memory.
        EXPECT_EQ(j["gold"], SavedInt(db, "gold"));
        EXPECT_EQ(j["stage"], SavedInt(db, "current_stage"));
        // The autoplay wins its one run. If the save is free the stage goes from 1 to 2; if it is
        // held, the stored stage stays 1.
        EXPECT_EQ(j["stage"], held ? 1 : 2);
        const std::string events = ReadFile(dir / "events.jsonl");
        const bool told =
            events.find("\"kind\":\"notice\",\"text\":\"Saving is delayed") != std::string::npos;
        // Checked in both directions: the notice must come when the save is held and must be
        // absent when it is free.
        EXPECT_EQ(told, held);
        EXPECT_EQ(events.find("could not be saved") != std::string::npos, held);
    }
}

}  // namespace
