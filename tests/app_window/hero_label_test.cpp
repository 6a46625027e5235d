// The hero's "Lv. N" label as a player sees it: screenshots of the real game
// in a window, with the runner in the middle of the lane, held against either
// edge, and standing on the home screen under START. The label (white letters
// with a dark violet outline) must show whole in each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "../app_lib/RunBinary.h"
#include "engine/platform/desktop/gl/Png.h"

namespace {

using namespace testing_app;

struct Box {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    int width() const { return maxX >= minX ? maxX - minX + 1 : 0; }
    int height() const { return maxY >= minY ? maxY - minY + 1 : 0; }
};

bool White(const engine::Color& c) {
    return c.r > 0.94f && c.g > 0.94f && c.b > 0.94f;
}

bool Ink(const engine::Color& c) {
    // The outline, 0x2B2450, with some room for blending.
    return std::fabs(c.r - 43 / 255.0f) < 0.09f && std::fabs(c.g - 36 / 255.0f) < 0.09f &&
           std::fabs(c.b - 80 / 255.0f) < 0.11f;
}

// White pixels with outline ink beside them, in the band of the picture where
// the runner and its label stand (clear of the top bar and the bottom cards).
Box FindLabel(const engine::Texture& shot) {
    Box box;
    const int top = int(shot.height() * 0.30f), bottom = int(shot.height() * 0.70f);
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (!White(shot.GetPixel(x, y))) continue;
            bool outlined = false;
            for (int dy = -4; dy <= 4 && !outlined; ++dy)
                for (int dx = -4; dx <= 4 && !outlined; ++dx)
                    outlined = Ink(shot.GetPixel(x + dx, y + dy));
            if (!outlined) continue;
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
        }
    return box;
}

class HeroLabelTest : public ::testing::Test {
  protected:
    // A fresh save, a screenshot at `frames` after `script`; null without a window.
    std::shared_ptr<engine::Texture> Shot(const std::string& name, const std::string& script,
                                          long frames) {
        dirs_.push_back(std::make_unique<TempDir>("label_" + name));
        const TempDir& dir = *dirs_.back();
        {
            std::ofstream out(dir / "script.jsonl");
            out << script;
        }
        // An X display of its own: another test's window taking the focus
        // would freeze the game and move what the shot shows.
        const std::string xvfb = "/usr/bin/xvfb-run";
        if (!std::filesystem::exists(xvfb)) return nullptr;
        testing_app::ChildSetup ownDisplay;
        ownDisplay.binary = xvfb;
        const Outcome o = RunBeamrun(
            {"-a", "-s", "-screen 0 1280x1024x24", std::string(BEAMRUN_BINARY_DIR) + "/beamrun",
             "--window", "540x960", "--frames", std::to_string(frames), "--save-dir",
             (dir / "save").string(), "--script", (dir / "script.jsonl").string(), "--screenshot",
             (dir / "shot.png").string()},
            dir, ownDisplay);
        if (o.exitCode == 3) return nullptr;
        EXPECT_EQ(o.exitCode, 0) << o.err;
        return engine::gl::ReadPng((dir / "shot.png").string());
    }
    std::vector<std::unique_ptr<TempDir>> dirs_;
};

// Start, skip the lesson (its callout would stand over the lane), hold a key.
// The shots come under a second of play later, before the first target is
// drained: a new level punches the label larger for a moment.
std::string RunScript(const char* key) {
    std::string s =
        "{\"frame\": 345, \"click\": \"StartButton\"}\n"
        "{\"frame\": 350, \"click\": \"TutorialSkipButton\"}\n";
    if (key) s += "{\"frame\": 352, \"key\": \"" + std::string(key) + "\", \"down\": true}\n";
    return s;
}

TEST_F(HeroLabelTest, TheLabelShowsWholeAtBothLaneEdgesAndUnderStartAtHome) {
    const auto middle = Shot("middle", RunScript(nullptr), 395);
    if (!middle) GTEST_SKIP() << "no window or xvfb-run here";
    const Box whole = FindLabel(*middle);
    ASSERT_GT(whole.width(), 40) << "the label is found in the middle of the lane";
    ASSERT_GT(whole.height(), 12);

    const struct {
        const char* name;
        const char* what;
        std::string script;
        long frames;
    } cases[] = {
        {"left", "held against the left edge", RunScript("Left"), 395},
        {"right", "held against the right edge", RunScript("Right"), 395},
        {"home", "at home, under START", "", 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto shot = Shot(c.name, c.script, c.frames);
        ASSERT_NE(shot, nullptr);
        const Box b = FindLabel(*shot);
        // Its outline too: the white stops short of the picture's edges.
        EXPECT_GE(b.minX, 4) << "not cut at the left";
        EXPECT_LE(b.maxX, shot->width() - 5) << "not cut at the right";
        EXPECT_NEAR(b.width(), whole.width(), whole.width() * 0.06) << "all of its letters";
        EXPECT_NEAR(b.height(), whole.height(), whole.height() * 0.2) << "their whole height";
    }
}

}  // namespace
