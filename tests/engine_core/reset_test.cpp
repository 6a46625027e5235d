// One call puts the engine's process-wide state back as a new process has
// it: whatever a test changes, the next one does not see.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/EngineReset.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Gamepads.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "tests/EngineTest.h"

using namespace engine;

namespace {

using EngineResetTest = EngineTest;

// Each row pairs a change with a check that the state is back at its start, so a new piece of
// process-wide state needs one row here. Rows share nothing but the values read before the table.
TEST_F(EngineResetTest, EveryPieceComesBackAsANewProcessHasIt) {
    // What a new process reads, taken at the start (the fixture has reset).
    const std::string root = Resources::assetsRoot();
    // This has to be the first draw after the fixture's reset. The random row compares it with the
    // first draw after a later reset, so an earlier draw here would shift the sequence and fail
    // that row.
    const std::uint32_t firstDraw = Random::NextUInt();
    int backendCalls = 0;
    struct Piece {
        const char* name;
        std::function<void()> change;
        std::function<bool()> atStart;
    };
    const Piece pieces[] = {
        {"objects", [] { GameObject::Create("left over"); },
         [] { return GameObject::Find("left over") == nullptr; }},
        {"time scale", [] { Time::SetTimeScale(0.25f); }, [] { return Time::timeScale() == 1.0f; }},
        {"keys", [] { Input::QueueKey(Key::Space, true); },
         [] {
             // A press is queued, not applied at once, so a frame has to run before the key is
             // read. Without it, a press that outlived the reset would go unnoticed.
             RunFrames(1);
             return !Input::GetKey(Key::Space);
         }},
        {"screen",
         [] {
             Screen::SetSize(400, 300, 320);
             Screen::SetSafeAreaInsets(40, 20);
         },
         [] {
             return Screen::width() == 1080 && Screen::height() == 1920 && Screen::dpi() == 160 &&
                    Screen::safeArea() == ScreenRect{0, 0, 1080, 1920};
         }},
        {"application",
         [] {
             Application::OpenURL("https://example.com/");
             Application::SetTargetFrameRate(30);
             Application::SetFocused(false);
             Application::Quit();
         },
         [] {
             return Application::lastOpenedURL().empty() && Application::targetFrameRate() == -1 &&
                    Application::isFocused() && !Application::quitRequested();
         }},
        {"haptics",
         [&] {
             // Play comes before the level and the switch are turned down, so the pattern is
             // played while haptics are still on.
             Haptics::Initialize();
             Haptics::SetBackend([&](HapticPattern) { ++backendCalls; });
             Haptics::Play(HapticPattern::Success);
             Haptics::SetOutputLevel(0.2f);
             Haptics::SetEnabled(false);
         },
         [&] {
             // The start values are read before the Play below, which could itself change the
             // played count.
             const bool start = !Haptics::initialized() && Haptics::enabled() &&
                                Haptics::outputLevel() == 1.0f &&
                                Haptics::PlayedCount(HapticPattern::Success) == 0;
             // The change step may already have raised this through its own Play, so it is zeroed
             // to count calls made after the reset only.
             backendCalls = 0;
             Haptics::Play(HapticPattern::Success);  // the test's backend is gone
             return start && backendCalls == 0;
         }},
        {"gamepads", [] { Gamepads::Connected(3, "pad"); },
         [] { return Gamepads::connectedCount() == 0; }},
        {"random sequence",
         [] {
             // Seeding and then drawing moves both the seed and the place in the sequence. The
             // check wants both back: seed 0, and a next draw equal to firstDraw.
             Random::InitState(5);
             Random::NextUInt();
         },
         [&] { return Random::Seed() == 0 && Random::NextUInt() == firstDraw; }},
        {"assets root", [] { Resources::SetAssetsRoot("/elsewhere"); },
         [&] { return Resources::assetsRoot() == root; }},
        {"templates",
         [] { Resources::RegisterTemplate("Test/Left", [](Transform*) { return nullptr; }); },
         [] { return !Resources::HasTemplate("Test/Left"); }},
        {"scenes", [] { SceneManager::Register(7, "Left", [] {}); },
         [] { return !SceneManager::IsRegistered(7); }},
        {"queued actions", [] { MainThreadQueue::Enqueue([] {}); },
         [] { return MainThreadQueue::Pending() == 0; }},
    };
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.name);
        // The first reset gives each row a clean start, whatever the row before left or its check
        // did. The second one is the reset under test.
        ResetEngine();
        p.change();
        ResetEngine();
        EXPECT_TRUE(p.atStart());
    }
}

// Layouts cached against the screen's version must redo after a reset.
TEST_F(EngineResetTest, TheScreenVersionOnlyGrows) {
    // The check is for greater, not merely different: a counter set back to its start could later
    // repeat a number that a cache still holds, and the stale layout would pass as current.
    const std::uint64_t before = Screen::version();
    ResetEngine();
    EXPECT_GT(Screen::version(), before);
}

}  // namespace
