#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app_lib/RunBinary.h"

// A window session recorded with --record replays headless to the same game
// events, frame for frame. The window's own time steps follow the wall clock,
// so only the recording can make the two agree.
namespace {

using testing_app::FreshDir;
using testing_app::RunBeamrun;

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every event but the log lines (the window logs its GL and its frame times).
std::vector<std::string> GameEvents(const std::filesystem::path& file) {
    std::vector<std::string> out;
    for (const std::string& line : Lines(file))
        if (line.find("\"kind\":\"log\"") == std::string::npos) out.push_back(line);
    return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

TEST(RecordReplay, AWindowSessionReplaysHeadlessToTheSameEvents) {
    // A display of its own: other window tests on a shared one take the
    // focus, and a window away from the focus takes no keys.
    const std::string xvfb = "/usr/bin/xvfb-run";
    if (!std::filesystem::exists(xvfb)) GTEST_SKIP() << "needs xvfb-run";
    const auto dir = FreshDir("record_window");
    // Start with Space, steer with drags and keys, lose focus, resize the
    // window, steer again, with a finger too. Without app-open ads nothing
    // covers the game at a moment the window's frame times decide, so the
    // home screen is up by frame 400 however slowly the frames come.
    {
        std::ofstream script(dir / "session.jsonl");
        script << R"({"frame": 1, "ads": {"app-open": "no-fill"}}
{"frame": 400, "key": "Space", "down": true}
{"frame": 404, "key": "Space", "down": false}
{"frame": 440, "drag": {"from": [540, 1500], "to": [820, 1500], "frames": 30}}
{"frame": 500, "drag": {"from": [540, 1500], "to": [300, 1450], "frames": 25}}
{"frame": 560, "key": "Left", "down": true}
{"frame": 590, "key": "Left", "down": false}
{"frame": 620, "focus": false}
{"frame": 680, "focus": true}
{"frame": 700, "window": [450, 800]}
{"frame": 960, "drag": {"from": [540, 1500], "to": [700, 1500], "frames": 20}}
{"frame": 1000, "key": "D", "down": true}
{"frame": 1030, "key": "D", "down": false}
{"frame": 1050, "touch": "down", "id": 3, "x": 540, "y": 1500}
{"frame": 1055, "touch": "move", "id": 3, "x": 640, "y": 1500}
{"frame": 1060, "touch": "move", "id": 3, "x": 740, "y": 1480}
{"frame": 1070, "touch": "up", "id": 3, "x": 740, "y": 1480}
)";
    }
    testing_app::ChildSetup ownDisplay;
    ownDisplay.binary = xvfb;
    const auto window = RunBeamrun(
        {"-a", "-s", "-screen 0 1280x1024x24", std::string(BEAMRUN_BINARY_DIR) + "/beamrun",
         "--script", (dir / "session.jsonl").string(), "--record", (dir / "rec.jsonl").string(),
         "--events", (dir / "window.jsonl").string(), "--save-dir", (dir / "save1").string(),
         "--frames", "1100"},
        dir, ownDisplay);
    ASSERT_EQ(window.exitCode, 0) << window.err;
    const std::vector<std::string> rec = Lines(dir / "rec.jsonl");
    ASSERT_FALSE(rec.empty());
    EXPECT_NE(rec[0].find("\"session\""), std::string::npos) << rec[0];
    EXPECT_NE(rec[0].find("\"window\":true"), std::string::npos) << rec[0];
    // What the window handed to the game, each kind at least once (the
    // first finger reaches the game as the mouse, so it is recorded so).
    for (const char* kind : {"\"pointer\":\"down\"", "\"pointer\":\"move\"", "\"pointer\":\"up\"",
                             "\"key\":\"Space\"", "\"key\":\"Left\"", "\"focus\":false",
                             "\"focus\":true", "\"screen\":[450,800]", "\"dt\":"})
        EXPECT_TRUE(Has(rec, kind)) << kind;
    // Each frame's step is recorded, the last frame's too.
    EXPECT_TRUE(Has(rec, "{\"frame\":1100,\"dt\":"));

    const auto replay =
        RunBeamrun({"--headless", "--script", (dir / "rec.jsonl").string(), "--events",
                    (dir / "replay.jsonl").string(), "--save-dir", (dir / "save2").string()},
                   dir);
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    const std::vector<std::string> played = GameEvents(dir / "window.jsonl");
    const std::vector<std::string> replayed = GameEvents(dir / "replay.jsonl");
    // The session really played: a run started and the focus loss froze it.
    EXPECT_TRUE(Has(played, "\"kind\":\"state\",\"value\":\"InGame\""));
    EXPECT_TRUE(Has(played, "\"reason\":\"background\""));
    ASSERT_EQ(played.size(), replayed.size());
    for (std::size_t i = 0; i < played.size(); ++i)
        ASSERT_EQ(played[i], replayed[i]) << "line " << i;
}

}  // namespace
