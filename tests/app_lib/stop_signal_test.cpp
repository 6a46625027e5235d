// A headless game stopped by SIGTERM or SIGINT ends as a window close does:
// the summary is printed, the event file is whole, exit 0; writes a busy save
// still holds back are named as not saved instead of vanishing.
#include <gtest/gtest.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill()
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app_lib/RunBinary.h"

namespace {

namespace fs = std::filesystem;
using testing_app::FreshDir;
using testing_app::ReadFile;

// Starts beamrun with `args`, its output in dir/stdout.txt and dir/stderr.txt.
pid_t Start(const std::vector<std::string>& args, const fs::path& dir) {
    const std::string binary = std::string(BEAMRUN_BINARY_DIR) + "/beamrun";
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (dir / "stdout.txt").string(), err = (dir / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits (up to a minute) until `ready` holds; false when it never did.
template <class Ready>
bool WaitFor(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(StopSignal, EndsTheSessionAsAWindowCloseDoes) {
    struct Case {
        const char* name;
        int signal;
        const char* signalName;
        bool busySave;  // another program holds the save when the signal comes
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, "SIGTERM", false},
        {"SIGINT", SIGINT, "SIGINT", false},
        {"SIGTERM with the save held by another program", SIGTERM, "SIGTERM", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = FreshDir("stop_signal");
        const fs::path save = dir / "save";
        const fs::path events = dir / "events.jsonl";
        const pid_t pid = Start({"--headless", "--autoplay", "--runs", "100000", "--save-dir",
                                 save.string(), "--events", events.string()},
                                dir);
        ASSERT_GT(pid, 0);
        // Well into play: a run has been paid and the game is back home, where
        // the bot counts it.
        const bool playing = WaitFor([&] {
            const std::string text = ReadFile(events);
            const std::size_t paid = text.find("\"kind\":\"stage\",\"value\":2}");
            return paid != std::string::npos &&
                   text.find("\"kind\":\"state\",\"value\":\"Main\"}", paid) != std::string::npos;
        });
        sqlite3* holder = nullptr;
        if (playing && c.busySave) {
            sqlite3_open((save / "save.db").c_str(), &holder);
            // The game may be writing this moment: wait for the lock.
            sqlite3_busy_timeout(holder, 10000);
            EXPECT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr),
                      SQLITE_OK);
            WaitFor([&] {
                return ReadFile(dir / "stderr.txt").find("Saving is delayed") != std::string::npos;
            });
        }
        kill(pid, c.signal);
        int status = 0;
        waitpid(pid, &status, 0);
        if (holder) {
            sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(holder);
        }
        ASSERT_TRUE(playing) << ReadFile(dir / "stderr.txt");
        const std::string err = ReadFile(dir / "stderr.txt");
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << err;
        EXPECT_NE(err.find(std::string("Stopped by ") + c.signalName), std::string::npos) << err;

        // The summary is the last line, and says whether everything was saved.
        const std::string out = ReadFile(dir / "stdout.txt");
        const std::string last = out.substr(out.rfind('\n', out.size() - 2) + 1);
        const auto summary = nlohmann::json::parse(last, nullptr, false);
        ASSERT_TRUE(summary.is_object()) << out;
        EXPECT_GE(summary["runs"].get<int>(), 1);
        EXPECT_EQ(summary["saved"].get<bool>(), !c.busySave);
        EXPECT_EQ(err.find("before its delayed changes could be saved") != std::string::npos,
                  c.busySave)
            << err;

        // Every line of the event file is whole, through the last.
        std::istringstream lines(ReadFile(events));
        std::string line;
        int stops = 0;
        while (std::getline(lines, line)) {
            EXPECT_TRUE(nlohmann::json::parse(line, nullptr, false).is_object()) << line;
            stops += line.find("Stopped by") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(stops, 1);
    }
}

}  // namespace
