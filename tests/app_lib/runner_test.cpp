#include <gtest/gtest.h>

#include <fstream>

#include "tests/app_lib/RunBinary.h"

namespace {

using testing_app::FreshDir;
using testing_app::ReadFile;
using testing_app::RunBeamrun;

TEST(Runner, SameSeedAndScriptGiveIdenticalEventFiles) {
    const auto dir = FreshDir("determinism");
    {
        std::ofstream script(dir / "script.jsonl");
        script << "{\"frame\": 30, \"pointer\": \"down\", \"x\": 540, \"y\": 1500}\n"
                  "{\"frame\": 40, \"drag\": {\"from\": [540, 1500], \"to\": [800, 1500], "
                  "\"frames\": 30}}\n"
                  "{\"frame\": 90, \"ads\": {\"interstitial\": \"no-fill\"}}\n";
    }
    std::string events[2];
    for (int i = 0; i < 2; ++i) {
        const auto run = dir / ("run" + std::to_string(i));
        std::filesystem::create_directories(run);
        const auto o = RunBeamrun({"--headless", "--frames", "400", "--seed", "42", "--save-dir",
                                   run.string(), "--script", (dir / "script.jsonl").string(),
                                   "--events", (run / "events.jsonl").string()},
                                  dir);
        ASSERT_EQ(o.exitCode, 0) << o.err;
        events[i] = ReadFile(run / "events.jsonl");
    }
    EXPECT_FALSE(events[0].empty());
    EXPECT_EQ(events[0], events[1]);
}

TEST(Runner, NoFillIsReportedForEveryFormat) {
    const auto dir = FreshDir("nofill");
    const auto o = RunBeamrun({"--headless", "--frames", "240", "--ads", "no-fill", "--save-dir",
                               dir.string(), "--events", (dir / "events.jsonl").string()},
                              dir);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::string events = ReadFile(dir / "events.jsonl");
    EXPECT_NE(events.find("\"format\":\"rewarded\",\"what\":\"failed\""), std::string::npos);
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
    EXPECT_EQ(ReadFile(dir / "bad.jsonl"), text);

    const auto badAds =
        RunBeamrun({"--headless", "--ads", "sometimes", "--save-dir", dir.string()}, dir);
    EXPECT_EQ(badAds.exitCode, 2);
    EXPECT_NE(badAds.err.find("sometimes"), std::string::npos) << badAds.err;
}

}  // namespace
