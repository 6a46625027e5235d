/*
 * Runs app::RunWindowed inside the test process and checks its return code, its log, its
 * screenshot, and where clicks and finger taps end up. Each test sets SDL_VIDEODRIVER first, then
 * builds a scene or simulated services, then hands the driver a callback that gets the frame
 * number and returns whether to go on. The callback is where a test acts while the window lives:
 * it looks at the state and pushes SDL events, whose effect is looked for in a later frame or
 * after the run. Where software GL is not available, the tests that need a picture or input skip
 * once RunWindowed returns kWindowUnavailable.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/lib/window/AdOverlay.h"
#include "app/lib/window/WindowDriver.h"
#include "content/startup/StartupScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/desktop/gl/Png.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ad/SimulatedAdNetwork.h"
#include "sdk/consent/SimulatedConsentService.h"
#include "sdk/review/SimulatedReviewService.h"
#include "shell/consent/GDPR.h"
#include "shell/review/StoreReview.h"
#include "tests/EngineTest.h"

// The window driver with a real window and GL. These run from the optimised
// build under a display (Xvfb in CI); the sanitizer build leaves them out,
// because the system GL driver keeps allocations its leak checker reports.
namespace fs = std::filesystem;

namespace {

// A left click at a point of the screen (origin bottom-left), as the window
// system would deliver it to the current window.
void Click(glm::vec2 screen) {
    // Press and release are queued together, so one call is a whole click. The window is found
    // through the current GL context, so this is for use inside a RunWindowed callback, while that
    // context exists.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = int(screen.x);
        // SDL counts y down from the top, so the point is flipped: y 50 in a screen 200 high
        // becomes 150. Fractions of a pixel are cut off.
        e.button.y = engine::Screen::height() - int(screen.y);
        SDL_PushEvent(&e);
    }
}

// Interstitials that play 30 s and can be closed at once.
sdk::SimulatedAdNetworkSettings ClosableAtOnce() {
    sdk::SimulatedAdNetworkSettings settings;
    // Zero puts the close button there from the start. The 30 s length matters as much: six frames
    // of 1/60 s advance the ad by only 0.1 s, so an ad that is gone after the run was closed by
    // the input and did not simply play out.
    settings.For(sdk::AdFormat::Interstitial).closeButtonAfter = 0;
    settings.For(sdk::AdFormat::Interstitial).length = 30;
    return settings;
}

// An interstitial loaded and on screen; null when it never loaded.
std::shared_ptr<sdk::FullScreenAd> ShowInterstitial(sdk::SimulatedAdNetwork& net) {
    std::shared_ptr<sdk::FullScreenAd> ad;
    net.Load(sdk::AdFormat::Interstitial, net.TestUnitId(sdk::AdFormat::Interstitial), {},
             [&](std::shared_ptr<sdk::FullScreenAd> a, std::optional<sdk::AdError>) { ad = a; });
    // Loading takes simulated time, so the network is stepped until the callback has filled `ad`,
    // at most 600 steps of 1/60 s, which is 10 s. No real time is waited for.
    for (int i = 0; i < 600 && !ad; ++i) net.Advance(1.0 / 60);
    if (!ad) return nullptr;
    ad->Show();
    net.Advance(1.0 / 60);
    return ad;
}

// Gives each test a scratch directory and undoes the changes to the environment and the screen
// afterwards. Tests may return early through a skip or a failed ASSERT, so this cleanup belongs in
// TearDown and not at the end of a test.
class WindowDriverTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes running side by side out of each other's files.
        dir_ = fs::temp_directory_path() / ("beamrun_window_gl_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The variable belongs to the whole process: left set, it would choose the video driver
        // for the tests that follow.
        unsetenv("SDL_VIDEODRIVER");
        // The window set the screen to its own size: the reset puts it back.
        EngineTest::TearDown();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(WindowDriverTest, WithoutAVideoDeviceItSaysWhyAndAsksForHeadless) {
    // SDL knows no driver of this name, so video cannot start even on a machine that has a
    // display.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    engine::LogCapture log;
    bool called = false;
    // The assignment is also the return value: a callback reached by mistake is noted and lets the
    // run go on.
    const int code = app::RunWindowed({}, [&](long) { return called = true; });
    EXPECT_EQ(code, app::kWindowUnavailable);
    EXPECT_FALSE(called);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "cannot run in a window"), 1);
}

TEST_F(WindowDriverTest, RunsFramesAndWritesTheLastOneAsPng) {
    // The invisible driver, asked for by name, stands in for a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The scene holds only a camera with a plain red background, so the pixel in the middle of the
    // shot must be red. Full red has channels of 0 and 1 only, which survive the trip through an
    // 8-bit PNG exactly and can be compared with ==.
    auto* go = engine::GameObject::Create("Camera");
    go->SetTag("MainCamera");
    go->AddComponent<engine::Camera>()->SetBackgroundColor(engine::Color(1, 0, 0));

    struct Case {
        long frames, stopAt;
        std::vector<long> called;
        long ticked;
    };
    // The first case ends by its frame count; frames are numbered from 1, so stopAt -1 never
    // matches. The second sets no count and ends when the callback returns false at frame 3: three
    // calls, but only two frames ticked.
    const Case cases[] = {
        {4, -1, {1, 2, 3, 4}, 4},
        {-1, 3, {1, 2, 3}, 2},  // the frame whose callback says no does not run
    };
    for (const Case& c : cases) {
        app::WindowConfig config;
        config.width = 120;
        config.height = 200;
        config.frames = c.frames;
        config.screenshotFile = (dir_ / "last.png").string();
        // Both cases write the same file, so an old picture must go first, or the second case
        // could pass on the shot of the first.
        fs::remove(config.screenshotFile);
        std::vector<long> called;
        // The frame counter is not assumed to start at zero for each run, so the difference is
        // what gets compared.
        const std::uint64_t before = engine::Time::frameCount();
        engine::LogCapture log;
        const int code = app::RunWindowed(config, [&](long frame) {
            called.push_back(frame);
            return frame != c.stopAt;
        });
        if (code == app::kWindowUnavailable) GTEST_SKIP() << "no software GL here";
        EXPECT_EQ(code, app::kWindowOk);
        EXPECT_EQ(called, c.called);
        EXPECT_EQ(long(engine::Time::frameCount() - before), c.ticked);
        EXPECT_EQ(log.Count(engine::LogLevel::Info, "over " + std::to_string(c.ticked) + " frames"),
                  1);
        auto shot = engine::gl::ReadPng(config.screenshotFile);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->width(), 120);
        EXPECT_EQ(shot->height(), 200);
        EXPECT_EQ(shot->GetPixel(60, 100), engine::Color(1, 0, 0));
    }

    // The parent directories of this path do not exist, so the picture cannot be written and the
    // run must report that instead of kWindowOk. It also runs without a callback, leaving the
    // frame count alone to end it.
    app::WindowConfig bad;
    bad.frames = 1;
    bad.screenshotFile = (dir_ / "missing" / "dir" / "shot.png").string();
    EXPECT_EQ(app::RunWindowed(bad, {}), app::kWindowScreenshotFailed);
}

TEST_F(WindowDriverTest, CloseButtonEndsTheShownAdAndTheGameNeverSeesTheClicks) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto net = std::make_shared<sdk::SimulatedAdNetwork>(ClosableAtOnce());
    std::shared_ptr<sdk::FullScreenAd> ad = ShowInterstitial(*net);
    ASSERT_NE(ad, nullptr);
    ASSERT_TRUE(net->ShownAd().showing);

    bool gameSawPress = false, showingAfterMiss = false;
    app::WindowConfig config;
    config.width = 120;
    config.height = 200;
    config.frames = 6;
    config.ads = net;
    const int code = app::RunWindowed(config, [&](long frame) {
        // Button edges last a frame, so they are gathered over the whole run: one press or release
        // seen in any callback is enough to fail the test.
        gameSawPress = gameSawPress || engine::Input::GetMouseButtonDown(0) ||
                       engine::Input::GetMouseButtonUp(0);
        const app::AdOverlay overlay = app::LayoutAdOverlay(
            net->ShownAd(), net->Banner(), engine::Screen::width(), engine::Screen::height());
        // Frame 2 clicks the middle, (60, 100) in this window, which must not close the ad. Frame
        // 3 notes that it is still showing before it clicks the close button, so the two clicks
        // are judged apart. The frames left up to 6 give the second click time to arrive.
        if (frame == 2) Click({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f});
        if (frame == 3) {
            showingAfterMiss = net->ShownAd().showing;
            Click((overlay.closeMin + overlay.closeMax) * 0.5f);
        }
        net->Advance(1.0 / 60);
        return true;
    });
    if (code == app::kWindowUnavailable) GTEST_SKIP() << "no software GL here";
    EXPECT_TRUE(showingAfterMiss);
    EXPECT_FALSE(net->ShownAd().showing);
    EXPECT_FALSE(gameSawPress);
    ad.reset();
}

// A tap on a touch screen is a click: the first finger closes the ad with its
// close button, and a second finger meanwhile presses nothing.
TEST_F(WindowDriverTest, AFingerTapClosesTheShownAdAsAClickWould) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto net = std::make_shared<sdk::SimulatedAdNetwork>(ClosableAtOnce());
    std::shared_ptr<sdk::FullScreenAd> ad = ShowInterstitial(*net);
    ASSERT_NE(ad, nullptr);
    ASSERT_TRUE(net->ShownAd().showing);

    // Screen pixels (origin bottom-left) as a finger's fractions of the window.
    auto finger = [](Uint32 type, SDL_FingerID id, glm::vec2 screen) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = screen.x / float(engine::Screen::width());
        // SDL's finger positions run from 0 to 1 with y down from the top: (1, 1) in the 90 by 160
        // window becomes about (0.011, 0.994), near the bottom left corner.
        e.tfinger.y = 1.0f - screen.y / float(engine::Screen::height());
        e.tfinger.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        SDL_PushEvent(&e);
    };
    bool showingAfterSecondFinger = false;
    app::WindowConfig config;
    config.width = 90;  // 9:16, so the picture fills the window
    config.height = 160;
    config.frames = 6;
    config.ads = net;
    const int code = app::RunWindowed(config, [&](long frame) {
        const app::AdOverlay overlay = app::LayoutAdOverlay(
            net->ShownAd(), net->Banner(), engine::Screen::width(), engine::Screen::height());
        const glm::vec2 close = (overlay.closeMin + overlay.closeMax) * 0.5f;
        if (frame == 2) {
            // Finger 4 stays down through this frame, which is what makes finger 5 the second one.
            // Its complete tap on the close button must leave the ad showing.
            finger(SDL_FINGERDOWN, 4, {1, 1});  // the first finger, away from the button
            finger(SDL_FINGERDOWN, 5, close);   // a second one on it
            finger(SDL_FINGERUP, 5, close);
        }
        if (frame == 3) {
            showingAfterSecondFinger = net->ShownAd().showing;
            // Finger 4 has to lift before finger 6 lands, or 6 would be a second finger as well
            // and its tap would press nothing.
            finger(SDL_FINGERUP, 4, {1, 1});
            finger(SDL_FINGERDOWN, 6, close);  // now a tap on the button
            finger(SDL_FINGERUP, 6, close);
        }
        net->Advance(1.0 / 60);
        return true;
    });
    if (code == app::kWindowUnavailable) GTEST_SKIP() << "no software GL here";
    EXPECT_TRUE(showingAfterSecondFinger);
    EXPECT_FALSE(net->ShownAd().showing);
    ad.reset();
}

TEST_F(WindowDriverTest, TheFormOrSheetInFrontTakesARealClickAndTheGameBeneathNone) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Log::SetQuiet(true);
    auto consent = std::make_shared<sdk::SimulatedConsentService>("", sdk::ConsentMode::Required);
    shell::GDPR::UseService(consent);
    sdk::SimulatedReviewSettings settings;
    settings.flowSeconds = 600;  // as in a window: only its buttons close it here
    auto review = std::make_shared<sdk::SimulatedReviewService>(sdk::ReviewMode::Ok, settings);
    shell::StoreReview::UseService(review);
    engine::MainThreadQueue::Instance();
    engine::ui::EventSystem::EnsureExists();
    // The game's interface beneath: one button over the whole screen.
    auto* home = engine::GameObject::CreateWith<engine::ui::RectTransform>("Home");
    home->AddComponent<engine::ui::Canvas>();
    auto* under =
        engine::GameObject::CreateWith<engine::ui::RectTransform>("Beneath", &home->transform());
    static_cast<engine::ui::RectTransform&>(under->transform())
        .SetLayoutValues({0, 0}, {1, 1}, {0, 0}, {0, 0});
    under->AddComponent<engine::ui::Image>();
    int beneath = 0;
    under->AddComponent<engine::ui::Button>()->onClick.AddListener([&] { ++beneath; });
    content::BuildServiceOverlays();

    auto middleOf = [](const char* name) {
        // Corners 0 and 2 are opposite, so their average is the centre: (10, 20) and (110, 60)
        // give (60, 40). The object must exist by now; the steps ask for it only after their
        // `ready` has held.
        const auto c = engine::GameObject::Find(name)
                           ->GetComponent<engine::ui::RectTransform>()
                           ->GetWorldCorners();
        return glm::vec2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    };
    auto shown = [](const char* name) {
        const engine::GameObject* o = engine::GameObject::Find(name);
        // A missing object counts as not shown, and so does one hidden through a parent.
        return o && o->activeInHierarchy();
    };
    // Each step waits for its condition, clicks once, and hands on to the next.
    struct Step {
        const char* what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    // Starts at -1, which no count can be, so the check for 0 fails too when the sheet never came
    // up.
    int beneathWhileCovered = -1;
    const std::vector<Step> steps = {
        {"the form is up",
         [&] { return shown(content::kConsentFormName) && engine::World::Get().frozen(); },
         [&] { Click(middleOf(content::kConsentDeclineButtonName)); }},
        {"the form answered", [&] { return consent->Accepted().has_value(); },
         [&] {
             // The callback holds its own copy of `manager`, which keeps it alive until the review
             // info arrives, after this step has returned.
             auto manager = review->CreateManager();
             manager->RequestReviewFlow(
                 [manager](sdk::ReviewErrorCode, std::shared_ptr<sdk::PlayReviewInfo> info) {
                     manager->LaunchReviewFlow(info, nullptr);
                 });
         }},
        {"the sheet is up",
         [&] { return shown(content::kReviewSheetName) && engine::World::Get().frozen(); },
         [&] {
             // Read before the sheet is closed: by now the click on the decline button has been
             // answered, and it must not have reached the button beneath.
             beneathWhileCovered = beneath;
             Click(middleOf(content::kReviewCloseButtonName));
         }},
        {"the sheet closed",
         [&] { return !review->FlowShowing() && !engine::World::Get().frozen(); },
         [&] { Click(middleOf("Beneath")); }},
    };
    std::size_t next = 0;
    consent->Update({}, [&](std::optional<sdk::FormError>) {
        consent->LoadAndShowConsentFormIfRequired(nullptr);
    });
    app::WindowConfig config;
    config.width = 270;
    config.height = 480;
    config.frames = 600;
    const int code = app::RunWindowed(config, [&](long) {
        // At most one step is taken per frame, so a click is handled before the next condition is
        // tried.
        if (next < steps.size() && steps[next].ready()) steps[next++].act();
        // After the last step the run goes on until the button beneath has counted its click, then
        // stops. If a step never becomes ready, the 600 frames end the run and the check on `next`
        // names the step.
        return next < steps.size() || beneath == 0;
    });
    if (code == app::kWindowUnavailable) GTEST_SKIP() << "no software GL here";
    EXPECT_EQ(next, steps.size()) << "stuck before: "
                                  << (next < steps.size() ? steps[next].what : "");
    // An optional holding false means declined; an empty one would mean the form was never
    // answered.
    EXPECT_EQ(consent->Accepted(), std::optional<bool>(false));
    EXPECT_EQ(beneathWhileCovered, 0) << "nothing reached the game beneath the form";
    EXPECT_FALSE(review->FlowShowing());
    EXPECT_EQ(beneath, 1) << "once in front again, the game takes the click";
    shell::GDPR::UseService(nullptr);
    shell::StoreReview::UseService(nullptr);
}

}  // namespace
