// When ads come, as a player taps around: interstitials only at the real
// breaks (the Home/Gallery switch and the gallery button, at most one in 45
// seconds of play), none before the consent answer, none while offline.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app_lib/RunBinary.h"

namespace {

using testing_app::EventLines;
using testing_app::FreshDir;
using testing_app::ReadFile;
using testing_app::RunBeamrun;

std::string Click(long frame, const std::string& target) {
    return "{\"frame\": " + std::to_string(frame) + ", \"click\": \"" + target + "\"}\n";
}
std::string Key(long frame, const std::string& key) {
    const std::string f = std::to_string(frame), g = std::to_string(frame + 2);
    return "{\"frame\": " + f + ", \"key\": \"" + key + "\", \"down\": true}\n{\"frame\": " + g +
           ", \"key\": \"" + key + "\", \"down\": false}\n";
}

// Frames of the interstitials shown, and whether every scripted click landed.
struct Seen {
    std::vector<long> interstitials;
    int clicks = 0;
};

Seen Play(const std::string& name, const std::string& script, long frames, bool stage2) {
    const auto dir = FreshDir("ad_moments_" + name);
    // One run played first, for what the home screen shows from stage 2.
    if (stage2) {
        EXPECT_EQ(
            RunBeamrun({"--headless", "--autoplay", "--save-dir", dir.string()}, dir).exitCode, 0);
    }
    std::ofstream(dir / "script.jsonl") << script;
    const auto o = RunBeamrun(
        {"--headless", "--frames", std::to_string(frames), "--save-dir", dir.string(), "--script",
         (dir / "script.jsonl").string(), "--events", (dir / "events.jsonl").string()},
        dir);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    Seen seen;
    for (const auto& e : EventLines(ReadFile(dir / "events.jsonl"))) {
        if (e["kind"] == "ad" && e["format"] == "interstitial" && e["what"] == "shown")
            seen.interstitials.push_back(e["frame"]);
        if (e["kind"] == "click") ++seen.clicks;
        if (e["kind"] == "log" && e["level"] == "warning")
            ADD_FAILURE() << name << ": " << e["text"].get<std::string>();
    }
    return seen;
}

// The gap (45 s of play) has passed by frame 3000: the app-open ad holds the
// game for its first 330 frames or so.
constexpr long kAfterGap = 3000;

TEST(AdMoments, OnlyTheHomeGallerySwitchAsksForAnInterstitial) {
    // Into the gallery before the gap, so the tour starts there.
    const std::string intoGallery = Click(400, "GalleryTabButton");
    // Page turns, Settings opened and left (Done and Escape), the quit
    // question, a run paused by button and by key, Settings from the pause.
    const std::string tour =
        Click(kAfterGap, "GalleryNextButton") + Click(kAfterGap + 10, "GalleryNextButton") +
        Click(kAfterGap + 20, "GalleryPreviousButton") +
        Click(kAfterGap + 30, "SettingsTabButton") + Click(kAfterGap + 40, "SettingsCloseButton") +
        Key(kAfterGap + 50, "Escape") + Click(kAfterGap + 60, "QuitCancelButton") +
        Click(kAfterGap + 70, "SettingsTabButton") + Key(kAfterGap + 80, "Escape") +
        Click(kAfterGap + 100, "StartButton") + Click(kAfterGap + 160, "PauseButton") +
        Click(kAfterGap + 170, "PauseSettingsButton") +
        Click(kAfterGap + 180, "SettingsCloseButton") + Click(kAfterGap + 190, "ResumeButton") +
        Key(kAfterGap + 200, "P") + Key(kAfterGap + 210, "P");
    struct Case {
        const char* name;
        std::string script;
        int clicks;
        std::size_t interstitials;
        bool stage2 = false;
    };
    const Case cases[] = {
        {"tour", intoGallery + tour, 1 + 12, 0},
        {"gallery_to_home", intoGallery + Click(kAfterGap, "HomeTabButton"), 2, 1},
        {"gallery_button", Click(kAfterGap, "GalleryButton"), 1, 1, true},
        {"before_the_gap", Click(400, "GalleryTabButton") + Click(460, "HomeTabButton"), 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Seen seen = Play(c.name, c.script, kAfterGap + 300, c.stage2);
        EXPECT_EQ(seen.clicks, c.clicks) << "every press landed";
        EXPECT_EQ(seen.interstitials.size(), c.interstitials);
    }
}

}  // namespace
