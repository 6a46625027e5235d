#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/roster/Roster.h"
#include "tests/app_lib/RunBinary.h"

namespace {

using nlohmann::json;
using testing_app::FreshDir;
using testing_app::ReadFile;
using testing_app::RunBeamrun;

std::vector<json> Events(const std::filesystem::path& file) {
    std::vector<json> out;
    std::istringstream in(ReadFile(file));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(json::parse(line));
    return out;
}

// Clicks, one every ten frames: the gallery button, the shorter way round to
// page `page`, then `extra`. Returns a frame count that leaves time for them.
std::string WriteScript(const std::filesystem::path& file, int page,
                        const std::vector<std::string>& extra) {
    std::vector<std::string> clicks{"GalleryButton"};
    const bool forward = page <= 20 - page;
    for (int i = 0; i < (forward ? page : 20 - page); ++i)
        clicks.push_back(forward ? "GalleryNextButton" : "GalleryPreviousButton");
    clicks.insert(clicks.end(), extra.begin(), extra.end());
    std::ofstream out(file);
    int frame = 400;  // after the start-up app-open ad, which takes no clicks
    for (const std::string& c : clicks) {
        out << json{{"frame", frame}, {"click", c}}.dump() << "\n";
        frame += 10;
    }
    return std::to_string(frame + 60);
}

// Plays as a person would across restarts: runs until a character has enough
// copies waiting to finish her first picture, opens the gallery by its
// button, pages to her and fills the picture; then, in a new process, finds
// it still unlocked and opens it full size.
TEST(GalleryScenario, AnUnlockedPictureSurvivesARestartAndOpens) {
    const auto dir = FreshDir("gallery");
    const std::string save = (dir / "save").string();
    std::map<int, int> held, progress;
    std::map<int, bool> unlocked;
    int girl = -1, needed = 0;
    // The bot spends what it can at every visit home; the copies of its last
    // run are left waiting. Nine runs with this seed bring a character to
    // her first picture; should play change, one more run at a time.
    for (int attempt = 0; attempt < 12 && girl < 0; ++attempt) {
        const auto events = dir / ("play" + std::to_string(attempt) + ".jsonl");
        const auto o = RunBeamrun({"--headless", "--autoplay", "--runs", attempt ? "1" : "9",
                                   "--seed", "2", "--save-dir", save, "--events", events.string()},
                                  dir);
        ASSERT_EQ(o.exitCode, 0) << o.err;
        for (const json& e : Events(events)) {
            if (e["kind"] == "held") held[e["index"]] = e["value"];
            if (e["kind"] == "album" && e["picture"] == 0) {
                progress[e["index"]] = e["progress"];
                unlocked[e["index"]] = e["unlocked"];
            }
        }
        for (const auto& [g, copies] : held) {
            const int missing = content::Roster()[std::size_t(g)].unlockCounts[0] - progress[g];
            if (!unlocked[g] && copies > 0 && copies >= missing) {
                girl = g;
                needed = missing;
                break;
            }
        }
    }
    ASSERT_GE(girl, 0) << "no character collected enough copies";

    std::vector<std::string> presses(std::size_t(needed), "AlbumLockButton0");
    WriteScript(dir / "fill.jsonl", girl, presses);
    const auto fill = RunBeamrun(
        {"--headless", "--frames", "900", "--save-dir", save, "--script",
         (dir / "fill.jsonl").string(), "--events", (dir / "fill_events.jsonl").string()},
        dir);
    ASSERT_EQ(fill.exitCode, 0) << fill.err;
    bool shown = false, done = false;
    int albumEvents = 0;
    for (const json& e : Events(dir / "fill_events.jsonl")) {
        if (e["kind"] == "page" && e["index"] == girl) shown = true;
        if (e["kind"] == "album") {
            ++albumEvents;
            EXPECT_EQ(e["index"], girl);
            EXPECT_EQ(e["picture"], 0);
            done = e["unlocked"];
        }
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(albumEvents, needed);
    EXPECT_TRUE(done);

    WriteScript(dir / "view.jsonl", girl, {"AlbumSlotButton0", "AlbumCloseButton"});
    const auto view = RunBeamrun(
        {"--headless", "--frames", "900", "--save-dir", save, "--script",
         (dir / "view.jsonl").string(), "--events", (dir / "view_events.jsonl").string()},
        dir);
    ASSERT_EQ(view.exitCode, 0) << view.err;
    const std::string opened =
        "[GalleryPanelController] OnAlbumSlotClicked: index=" + std::to_string(girl) + ", slot=0";
    bool sawOpen = false;
    for (const json& e : Events(dir / "view_events.jsonl")) {
        EXPECT_NE(e["kind"], "album");
        if (e["kind"] == "log") {
            const std::string text = e["text"];
            sawOpen = sawOpen || text == opened;
            EXPECT_EQ(text.find("ClickByName"), std::string::npos) << text;
        }
    }
    EXPECT_TRUE(sawOpen);
}

}  // namespace
