/*
 * Runs the game as a child process and checks what it leaves behind: event files, the JSON summary
 * on its standard output, and the save file. Helpers turn that output into JSON, and the tests
 * compare its figures with each other or with the save. What a process stores must be there for
 * the next one, so whether two runs share a save directory decides if the second continues or
 * starts over. Exit codes are checked first, because a failed child has no output worth parsing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/save/SaveStore.h"
#include "tests/app_lib/RunBinary.h"

namespace {

using testing_app::FreshDir;
using testing_app::ReadFile;
using testing_app::RunBeamrun;

// The events of one kind, in order.
std::vector<nlohmann::json> EventsOf(const std::string& text, const std::string& kind) {
    std::vector<nlohmann::json> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Each line must be a complete JSON value: parse throws on a blank or cut-off line, which
        // fails the test.
        auto j = nlohmann::json::parse(line);
        if (j["kind"] == kind) found.push_back(j);
    }
    return found;
}

// Both fields must match, so a rewarded ad that failed counts neither as "shown" nor as "reward".
int CountAd(const std::string& events, const std::string& format, const std::string& what) {
    int n = 0;
    for (const auto& e : EventsOf(events, "ad"))
        if (e["format"] == format && e["what"] == what) ++n;
    return n;
}

nlohmann::json SummaryLine(const std::string& out) {
    // Trailing newlines are skipped first, otherwise rfind would stop at the final one and leave
    // nothing to parse. For "log\n{...}\n" the search runs back from the closing brace to the
    // newline after "log". With a single line there is no such newline, and the text is taken from
    // position 0.
    const auto end = out.find_last_not_of('\n');
    const auto start = out.rfind('\n', end);
    return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1));
}

// With no gold the start-level card offers a free level for a rewarded ad.
TEST(Loop, RewardedUpgradeFromTheHomeScreen) {
    struct Case {
        const char* ads;
        int shown, rewards, levelUps;
    };
    // With ads filled, the click leads to one ad, one reward and one new level; without fill all
    // three counts must stay at zero, so no level is given away.
    for (const Case c : {Case{"fill", 1, 1, 1}, Case{"no-fill", 0, 0, 0}}) {
        SCOPED_TRACE(c.ads);
        // A directory for each case keeps the level won in the first out of the second.
        const auto dir = FreshDir(std::string("upgrade_") + c.ads);
        // After the loading scene and the app-open ad it hands over with.
        std::ofstream(dir / "script.jsonl")
            << "{\"frame\": 420, \"click\": \"UpgradeStartLevelButton\"}\n";
        const auto o = RunBeamrun({"--headless", "--frames", "2400", "--ads", c.ads, "--save-dir",
                                   dir.string(), "--script", (dir / "script.jsonl").string(),
                                   "--events", (dir / "events.jsonl").string()},
                                  dir);
        ASSERT_EQ(o.exitCode, 0) << o.err;
        const std::string events = ReadFile(dir / "events.jsonl");
        EXPECT_EQ(CountAd(events, "rewarded", "shown"), c.shown);
        EXPECT_EQ(CountAd(events, "rewarded", "reward"), c.rewards);
        int levelUps = 0;
        // Only the step to level 2 counts, so an event carrying another level does not pass for
        // the upgrade.
        for (const auto& e : EventsOf(events, "start_level"))
            if (e["value"] == 2) ++levelUps;
        EXPECT_EQ(levelUps, c.levelUps);
    }
}

TEST(Loop, FiveRunsThroughTheButtonsAreSavedAndContinued) {
    const auto dir = FreshDir("five_runs");
    const auto first = RunBeamrun(
        {"--headless", "--autoplay", "--runs", "5", "--seed", "3", "--save-dir", dir.string()},
        dir);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const nlohmann::json s = SummaryLine(first.out);
    EXPECT_EQ(s["runs"], 5);
    EXPECT_EQ(s["wins"].get<int>() + s["losses"].get<int>(), 5);
    EXPECT_EQ(s["stuck"], 0);
    // A win moves one stage on and a loss stays put: three wins and two losses end at stage 4.
    EXPECT_EQ(s["stage"].get<int>(), 1 + s["wins"].get<int>());
    EXPECT_GT(s["gold"].get<int>(), 0);
    // Frame times in milliseconds, measured: only their order is known.
    EXPECT_GT(s["frame_p50_ms"].get<double>(), 0.0);
    EXPECT_LE(s["frame_p50_ms"].get<double>(), s["frame_p99_ms"].get<double>());
    EXPECT_LE(s["frame_p99_ms"].get<double>(), s["frame_max_ms"].get<double>());

    {
        // The inner block ends the store's life before the second process opens the same file.
        engine::SaveStore save(engine::SaveStore::FileIn(dir));
        // A missing key reads as -1, which cannot equal the gold checked above to be positive.
        EXPECT_EQ(save.GetInt("gold").value_or(-1), s["gold"].get<int>());
        EXPECT_EQ(save.GetInt("current_stage").value_or(-1), s["stage"].get<int>());
        const auto held = save.GetIntList("ingame_girls_get_count").value_or({});
        ASSERT_EQ(held.size(), 20u);
        EXPECT_GT(std::accumulate(held.begin(), held.end(), 0), 0);
    }

    // A new process picks up where the last one stopped.
    const auto again =
        RunBeamrun({"--headless", "--autoplay", "--runs", "1", "--seed", "3", "--save-dir",
                    dir.string(), "--events", (dir / "events.jsonl").string()},
                   dir);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // Loading raises no events; the flow controller says which stage it loads.
    const std::string loads = "[GameManager] current stage : " + s["stage"].dump();
    bool loadedSaved = false;
    for (const auto& e : EventsOf(ReadFile(dir / "events.jsonl"), "log"))
        if (e["text"] == loads) loadedSaved = true;
    EXPECT_TRUE(loadedSaved) << loads;
    const nlohmann::json s2 = SummaryLine(again.out);
    EXPECT_GE(s2["gold"].get<int>(), s["gold"].get<int>());
    EXPECT_GE(s2["stage"].get<int>(), s["stage"].get<int>());
}

// "frames" is what the runs took: given one frame fewer the bot has not finished.
TEST(Loop, SummaryFramesAreTheFramesTheRunsTook) {
    const auto dir = FreshDir("summary_frames");
    auto play = [&](const std::string& frames) {
        // Removing the save makes each call start from the same state; otherwise the later calls
        // would continue the first.
        std::filesystem::remove_all(dir / "save");
        std::vector<std::string> args{"--headless", "--autoplay", "--runs",
                                      "1",          "--save-dir", (dir / "save").string()};
        if (!frames.empty()) args.insert(args.end(), {"--frames", frames});
        const auto o = RunBeamrun(args, dir);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this lambda must
        // return one.
        EXPECT_EQ(o.exitCode, 0) << o.err;
        nlohmann::json s = SummaryLine(o.out);
        // Measured times differ from run to run and would spoil the comparison of whole summaries.
        for (const char* timing : {"frame_p50_ms", "frame_p99_ms", "frame_max_ms"}) s.erase(timing);
        return s;
    };
    const nlohmann::json full = play("");
    ASSERT_EQ(full["runs"], 1);
    const long took = full["frames"].get<long>();
    // If the run took 5000 frames, a limit of 5000 must give the same summary, and 4999 must end
    // with no run finished.
    EXPECT_EQ(play(std::to_string(took)), full);
    const nlohmann::json cut = play(std::to_string(took - 1));
    EXPECT_EQ(cut["runs"], 0);
    EXPECT_EQ(cut["frames"], took - 1);
}

}  // namespace
