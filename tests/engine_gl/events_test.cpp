/*
 * Pushes hand-made SDL events into the queue, pumps them through the fixture's window and checks
 * what the application, the world and the input state make of them. Input checks need a fixed
 * order: push, PumpEvents, Input::BeginFrame, then the queries. Focus, pause, quit and input are
 * reached through static calls and outlive a test, so the fixture resets them on both sides of it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "GlFixture.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"

using namespace engine;

namespace {

class WindowEventsTest : public gltest::GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        // GTEST_SKIP in the base returns from the base function only. Without this check the code
        // below would go on with a null window_.
        if (IsSkipped()) return;
        // Let the display's own focus and map events arrive and pass first.
        SDL_Delay(50);
        window_->PumpEvents();
        // The resets follow the pump, so that whatever the drained events changed is wiped too.
        Input::Reset();
        World::Get().SetPaused(false);
        Application::ResetQuit();
        Application::SetFocused(true);
    }
    // GoogleTest runs this after a skipped SetUp as well, so it must not touch window_ or
    // renderer_.
    void TearDown() override {
        Input::Reset();
        Application::ResetQuit();
        Application::SetFocused(true);
        World::Get().SetPaused(false);
        GlTest::TearDown();
    }
    // Takes the window from the current GL context, so that context must belong to the fixture's
    // window when an event is built.
    Uint32 WindowId() const { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }
    void PushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = WindowId();
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    // x and y are in window coordinates, from the top-left corner, as SDL reports them.
    void PushButton(bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = WindowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
};

TEST_F(WindowEventsTest, FocusAndMinimisePauseAndResumeTheGame) {
    struct Step {
        Uint8 event;
        bool focused, paused;
    };
    // The rows run in order on one window, and state carries over. Minimising pauses although the
    // focus is still held; restoring without focus does not resume, and the game runs again once
    // the focus is back.
    const Step steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, false, true}, {SDL_WINDOWEVENT_FOCUS_GAINED, true, false},
        {SDL_WINDOWEVENT_MINIMIZED, true, true},   {SDL_WINDOWEVENT_FOCUS_LOST, false, true},
        {SDL_WINDOWEVENT_RESTORED, false, true},   {SDL_WINDOWEVENT_FOCUS_GAINED, true, false},
    };
    // SetUp left the world running, so rows 1, 2, 3 and 6 change the pause. Rows 4 and 5 find it
    // already paused and must add nothing.
    std::vector<bool> notified;
    World::Get().onApplicationPause.Subscribe([&](bool p) { notified.push_back(p); });
    for (const Step& s : steps) {
        PushWindowEvent(s.event);
        window_->PumpEvents();
        EXPECT_EQ(Application::isFocused(), s.focused) << int(s.event);
        EXPECT_EQ(World::Get().paused(), s.paused) << int(s.event);
    }
    // One notification per change, not per event.
    EXPECT_EQ(notified, (std::vector<bool>{true, false, true, false}));
}

TEST_F(WindowEventsTest, MouseAndFingersArriveInScreenPixelsFromTheBottomLeft) {
    const glm::ivec2 w = window_->windowSize(), d = window_->drawableSize();
    EXPECT_EQ(Screen::width(), d.x);
    EXPECT_EQ(Screen::height(), d.y);
    PushButton(true, 30, 40);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions from the top left, so y = 0.75 must arrive as 1 -
    // 0.75 = 0.25 of the height from the bottom.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    SDL_PushEvent(&finger);
    window_->PumpEvents();
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Computed from the real sizes, so the check also holds where the drawable has more pixels
    // than the window.
    const glm::vec2 expected = gl::WindowToScreen({30, 40}, w, d);
    EXPECT_FLOAT_EQ(Input::mousePosition().x, expected.x);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, expected.y);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 0.25f * d.x);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 0.25f * d.y);

    // A filter that takes the release keeps it from the game.
    PushButton(false, 30, 40);
    window_->PumpEvents(
        [](const gl::PointerEvent& e) { return e.kind == gl::PointerEvent::Kind::Up; });
    Input::BeginFrame();
    // The press from the first frame still counts as held, because Input never saw the release.
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(WindowEventsTest, OnlyTheCloseButtonQuitsAndKeysArriveAsGameKeys) {
    auto key = [&](SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = WindowId();
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    };
    // Escape is the game's (a pause, a question), not a quit.
    key(SDLK_ESCAPE, true);
    // A stays down on purpose: the repeat sent next needs a key that is already held.
    key(SDLK_a, true);
    window_->PumpEvents();
    Input::BeginFrame();
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKey(Key::A));
    // Auto-repeat is no new press; the release ends the hold.
    key(SDLK_a, true, KMOD_NONE, 1);
    key(SDLK_ESCAPE, false);
    window_->PumpEvents();
    Input::BeginFrame();
    // The press belonged to the previous frame, so a true here could come only from the repeat.
    EXPECT_FALSE(Input::GetKeyDown(Key::A));
    EXPECT_TRUE(Input::GetKey(Key::A));
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    // Alt+Enter belongs to the window (full screen), not to the game's Enter.
    key(SDLK_RETURN, true, KMOD_LALT);
    window_->PumpEvents();
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Enter));

    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    window_->PumpEvents();
    // No Input::BeginFrame is needed here: the quit request is application state and must be set
    // by the pump itself.
    EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
