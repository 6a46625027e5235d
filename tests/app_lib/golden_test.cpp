// One fixed seed and script, played headless from a fresh save: home, start,
// a run with one steer, the end and the payout. Its event file must hash to
// the value checked in under tests/golden/, so a change that alters every run
// the same way is caught too (two runs compared with each other would agree).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app_lib/RunBinary.h"

namespace {

using testing_app::FreshDir;
using testing_app::ReadFile;
using testing_app::RunBeamrun;

const std::filesystem::path kGolden = std::filesystem::path(BEAMRUN_SOURCE_DIR) / "tests/golden";

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The event file without what differs between machines: log lines (their texts
// are diagnostics, and may hold paths and timings) and any absolute path.
std::string Comparable(const std::string& events, const std::filesystem::path& runDir) {
    std::istringstream in(events);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"kind\":\"log\"") != std::string::npos) continue;
        ReplaceAll(line, runDir.string(), "<run>");
        ReplaceAll(line, BEAMRUN_SOURCE_DIR, "<source>");
        out += line + "\n";
    }
    return out;
}

std::string Fnv1a64(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

std::string FirstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected), b(actual);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB) return "the event files are identical";
        if (!moreA || !moreB || la != lb)
            return "first difference at line " + std::to_string(n) +
                   ":\n  checked in: " + (moreA ? la : "(end)") +
                   "\n  this build: " + (moreB ? lb : "(end)");
    }
}

TEST(GoldenRun, EventFileMatchesTheCheckedInHash) {
    const auto dir = FreshDir("golden");
    const auto save = dir / "save";
    std::filesystem::create_directories(save);
    const auto o = RunBeamrun(
        {"--headless", "--frames", "2400", "--seed", "7", "--save-dir", save.string(), "--script",
         (kGolden / "run.jsonl").string(), "--events", (dir / "events.jsonl").string()},
        dir);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::string events = Comparable(ReadFile(dir / "events.jsonl"), dir);
    ASSERT_NE(events.find("\"kind\":\"stage\",\"value\":2"), std::string::npos)
        << "the scripted run no longer reaches the payout of a won stage:\n"
        << events;
    const std::string hash = Fnv1a64(events);

    const char* update = std::getenv("BEAMRUN_GOLDEN_UPDATE");
    if (update && std::string(update) == "1") {
        std::ofstream(kGolden / "events.jsonl") << events;
        std::ofstream(kGolden / "events.hash") << hash << "\n";
        std::printf("golden event file refreshed: %s\n", hash.c_str());
        return;
    }
    std::string expected = ReadFile(kGolden / "events.hash");
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == ' '))
        expected.pop_back();
    EXPECT_EQ(hash, expected)
        << "The scripted run plays differently from the checked-in one ("
        << FirstDifference(ReadFile(kGolden / "events.jsonl"), events)
        << ").\nIf your change is meant to alter play, refresh it with `make golden` and commit "
           "tests/golden/; otherwise this is a regression.";
}

}  // namespace
