// The game started from a terminal, as a player's desktop starts it: the
// window as the player left it (size, place and full screen come back on the
// next start, kept in the save), and a terminal that hears only warnings and
// errors unless --verbose.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/desktop/gl/Png.h"
#include "engine/save/SaveStore.h"
#include "game/settings/GameSettings.h"
#include "tests/app_lib/RunBinary.h"

namespace {

namespace fs = std::filesystem;
using testing_app::FreshDir;
using testing_app::RunBeamrun;

glm::ivec2 ShotSize(const fs::path& png) {
    const auto t = engine::gl::ReadPng(png.string());
    return t ? glm::ivec2(t->width(), t->height()) : glm::ivec2(0);
}

TEST(WindowPlacement, TheWindowOpensAsItWasLeftAndWindowChoosesTheSize) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
    SDL_DisplayMode desktop{};
    const bool known = SDL_GetDesktopDisplayMode(0, &desktop) == 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_TRUE(known) << SDL_GetError();

    const auto dir = FreshDir("placement");
    const std::string save = (dir / "save").string();
    // Full screen takes the X server a few frames, more on a busy machine.
    auto run = [&](std::vector<std::string> args, const std::string& shot,
                   const char* frames = "3") {
        args.insert(args.end(), {"--frames", frames, "--save-dir", save});
        if (!shot.empty()) args.insert(args.end(), {"--screenshot", (dir / shot).string()});
        const auto o = RunBeamrun(args, dir, {{"SDL_AUDIODRIVER=dummy"}, "", {}});
        EXPECT_EQ(o.exitCode, 0) << o.err;
    };
    auto saved = [&] {
        engine::SaveStore store(engine::SaveStore::FileIn(save));
        struct {
            int w, h, x, y;
            bool full;
        } v{store.GetInt(GameSettings::kWindowWidthKey).value_or(-1),
            store.GetInt(GameSettings::kWindowHeightKey).value_or(-1),
            store.GetInt(GameSettings::kWindowXKey).value_or(-1),
            store.GetInt(GameSettings::kWindowYKey).value_or(-1),
            store.GetBool(GameSettings::kWindowFullScreenKey).value_or(false)};
        return v;
    };

    run({"--window", "300x500"}, "");
    EXPECT_EQ(saved().w, 300);
    EXPECT_EQ(saved().h, 500);
    EXPECT_FALSE(saved().full);
    run({}, "kept.png");
    EXPECT_EQ(ShotSize(dir / "kept.png"), glm::ivec2(300, 500));

    // Left full screen at a place of its own: it opens full screen, and the
    // size and place it keeps are still those out of full screen.
    {
        engine::SaveStore store(engine::SaveStore::FileIn(save));
        store.SetBool(GameSettings::kWindowFullScreenKey, true);
        store.SetInt(GameSettings::kWindowXKey, 40);
        store.SetInt(GameSettings::kWindowYKey, 30);
    }
    run({}, "full.png", "60");
    EXPECT_EQ(ShotSize(dir / "full.png"), glm::ivec2(desktop.w, desktop.h));
    const auto after = saved();
    EXPECT_TRUE(after.full);
    EXPECT_EQ(after.w, 300);
    EXPECT_EQ(after.h, 500);
    EXPECT_EQ(after.x, 40);
    EXPECT_EQ(after.y, 30);

    // --window wins over what was kept, out of full screen.
    run({"--window", "200x400"}, "asked.png");
    EXPECT_EQ(ShotSize(dir / "asked.png"), glm::ivec2(200, 400));
    EXPECT_FALSE(saved().full);
    EXPECT_EQ(saved().w, 200);

    // Kept at a place no display shows any more (a screen since unplugged),
    // and larger than the display: it opens on screen, shrunk to fit.
    {
        engine::SaveStore store(engine::SaveStore::FileIn(save));
        store.SetInt(GameSettings::kWindowXKey, 100000);
        store.SetInt(GameSettings::kWindowYKey, 100000);
        store.SetInt(GameSettings::kWindowHeightKey, desktop.h * 3);
    }
    run({}, "fits.png");
    const glm::ivec2 fits = ShotSize(dir / "fits.png");
    EXPECT_LE(fits.y, desktop.h);
    EXPECT_GT(fits.y, 0);
    EXPECT_LT(saved().x, desktop.w);
}

TEST(WindowRun, StandardErrorHasWarningsOnlyUnlessVerboseAndTheEventsKeepEveryLine) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const auto dir = FreshDir("quiet");
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "quiet");
        const std::string events = (dir / (verbose ? "v.jsonl" : "q.jsonl")).string();
        std::vector<std::string> args{"--frames", "30",  "--save-dir", (dir / "save").string(),
                                      "--events", events};
        if (verbose) args.push_back("--verbose");
        const auto o = RunBeamrun(args, dir, {{"SDL_AUDIODRIVER=dummy"}, "", {}});
        ASSERT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(o.err.find("[info]") != std::string::npos, verbose) << o.err;
        EXPECT_NE(testing_app::ReadFile(events).find("\"level\":\"info\""), std::string::npos);
    }
}

}  // namespace
