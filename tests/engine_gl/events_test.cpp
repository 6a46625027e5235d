/*
 * Pushes made-up SDL events at the fixture's window and checks what the engine's focus, pause,
 * input and quit state make of them. Events travel one way: SDL_PushEvent() queues them,
 * window_->PumpEvents() takes them off and hands them on, and Input::BeginFrame() runs before
 * buttons, keys and the mouse position are read. Focus, pause and quit are read straight after the
 * pump. This state is global and outlives a test, so the fixture puts it back before each one.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "GlFixture.h"
#include "engine/input/Gamepads.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"

using namespace engine;

namespace {

class WindowEventsTest : public gltest::GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip raised in the base SetUp() returns only from that function, so it has to be asked
        // about here before window_ is used.
        if (IsSkipped()) return;
        // Let the display's own focus and map events arrive and pass first.
        SDL_Delay(50);
        window_->PumpEvents();
        // The resets follow the pump because the events it has just handled can themselves change
        // focus and pause.
        Input::Reset();
        World::Get().SetPaused(false);
        Application::ResetQuit();
        Application::SetFocused(true);
    }
    // Goes by the GL context current on this thread, so the fixture's window must be the current
    // one; SDL gives 0 when there is none.
    Uint32 WindowId() const { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }
    // Only queues the event, which takes effect at the next PumpEvents(). SDL copies it, so the
    // local may go out of scope.
    void PushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = WindowId();
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    // x and y are in window units from the top-left corner, as SDL reports them, not in drawable
    // pixels.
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

// Lost focus and a minimised window each pause the game by themselves, and it resumes only when
// neither holds.
TEST_F(WindowEventsTest, FocusAndMinimisePauseAndResumeTheGame) {
    struct Step {
        Uint8 event;
        bool focused, paused;
    };
    // Each step starts from the state the one before left. Minimising pauses although focus is
    // still held, and restoring does not resume because focus was lost meanwhile. Six events thus
    // make four changes of pause: on, off, on at the minimise, off at the last step.
    const Step steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, false, true}, {SDL_WINDOWEVENT_FOCUS_GAINED, true, false},
        {SDL_WINDOWEVENT_MINIMIZED, true, true},   {SDL_WINDOWEVENT_FOCUS_LOST, false, true},
        {SDL_WINDOWEVENT_RESTORED, false, true},   {SDL_WINDOWEVENT_FOCUS_GAINED, true, false},
    };
    std::vector<bool> notified;
    // The world outlives the test: a handler left behind would write to
    // `notified` after it is gone.
    const auto token =
        World::Get().onApplicationPause.Subscribe([&](bool p) { notified.push_back(p); });
    for (const Step& s : steps) {
        PushWindowEvent(s.event);
        window_->PumpEvents();
        // The cast makes a failure print the event as a number; a bare Uint8 would print as a
        // character.
        EXPECT_EQ(Application::isFocused(), s.focused) << int(s.event);
        EXPECT_EQ(World::Get().paused(), s.paused) << int(s.event);
    }
    World::Get().onApplicationPause.Unsubscribe(token);
    // One notification per change, not per event.
    EXPECT_EQ(notified, (std::vector<bool>{true, false, true, false}));
}

TEST_F(WindowEventsTest, TheMouseArrivesInScreenPixelsFromTheBottomLeft) {
    const glm::ivec2 w = window_->windowSize(), d = window_->drawableSize();
    EXPECT_EQ(Screen::width(), d.x);
    // The screen is measured in drawable pixels, which differ from window units on a high-density
    // display.
    EXPECT_EQ(Screen::height(), d.y);
    PushButton(true, 30, 40);
    window_->PumpEvents();
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // With window and drawable both 540x960, the point (30, 40) would become (30, 920).
    const glm::vec2 expected = gl::WindowToScreen({30, 40}, w, d);
    EXPECT_FLOAT_EQ(Input::mousePosition().x, expected.x);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, expected.y);

    // A filter that takes the release keeps it from the game.
    PushButton(false, 30, 40);
    window_->PumpEvents(
        [](const gl::PointerEvent& e) { return e.kind == gl::PointerEvent::Kind::Up; });
    Input::BeginFrame();
    // The button still counts as held because its release never reached Input; the next SetUp()
    // clears it.
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

// A touch screen is the mouse: the first finger presses, drags and lifts the
// left button; a second finger meanwhile does nothing; a tap is a click.
TEST_F(WindowEventsTest, TheFirstFingerIsTheMouseAndOthersAreIgnored) {
    const glm::ivec2 d = window_->drawableSize();
    // Runs a whole frame for each finger event, so a press or release seen afterwards belongs to
    // that event alone. x and y are fractions of the window from 0 to 1, as SDL gives them for
    // touches.
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = WindowId();
        SDL_PushEvent(&e);
        window_->PumpEvents();
        Input::BeginFrame();
    };
    // Turns window fractions into screen pixels, with y flipped: (0.25, 0.75) on a 540x960
    // drawable is (135, 240).
    auto at = [&](float x, float y) { return glm::vec2(x * float(d.x), (1.0f - y) * float(d.y)); };
    struct Step {
        const char* what;
        Uint32 type;
        SDL_FingerID id;
        float x, y;
        // held lasts as long as the finger is down, while pressed and released are true only in
        // the frame of the change.
        bool held, pressed, released;
        glm::vec2 mouse;  // as fractions of the window, origin top-left
    };
    // Finger 7 leads until it lifts, and finger 9 changes neither button nor position. Finger 3
    // then leads although its id is lower, so the order of touching decides, not the id.
    const Step steps[] = {
        {"first down", SDL_FINGERDOWN, 7, 0.25f, 0.75f, true, true, false, {0.25f, 0.75f}},
        {"second down", SDL_FINGERDOWN, 9, 0.9f, 0.1f, true, false, false, {0.25f, 0.75f}},
        {"second moves", SDL_FINGERMOTION, 9, 0.8f, 0.2f, true, false, false, {0.25f, 0.75f}},
        {"first drags", SDL_FINGERMOTION, 7, 0.5f, 0.7f, true, false, false, {0.5f, 0.7f}},
        {"second up", SDL_FINGERUP, 9, 0.8f, 0.2f, true, false, false, {0.5f, 0.7f}},
        {"first up", SDL_FINGERUP, 7, 0.55f, 0.7f, false, false, true, {0.55f, 0.7f}},
        {"the next finger leads", SDL_FINGERDOWN, 3, 0.1f, 0.1f, true, true, false, {0.1f, 0.1f}},
        {"and lifts", SDL_FINGERUP, 3, 0.1f, 0.1f, false, false, true, {0.1f, 0.1f}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        finger(s.type, s.id, s.x, s.y);
        EXPECT_EQ(Input::GetMouseButton(0), s.held);
        EXPECT_EQ(Input::GetMouseButtonDown(0), s.pressed);
        EXPECT_EQ(Input::GetMouseButtonUp(0), s.released);
        const glm::vec2 p = at(s.mouse.x, s.mouse.y);
        EXPECT_NEAR(Input::mousePosition().x, p.x, 1e-3f);
        EXPECT_NEAR(Input::mousePosition().y, p.y, 1e-3f);
        EXPECT_EQ(Input::touchCount(), 0) << "fingers are the mouse, not touches";
    }
}

// A virtual gamepad plugged in, pressed, tilted and unplugged, through SDL's
// game controller events as a real one would come.
TEST_F(WindowEventsTest, AGamepadIsFoundWhenPluggedInAndLetsGoWhenUnplugged) {
    // The pad count below must start from nothing, and the fixture's SetUp() does not reset the
    // gamepads.
    Gamepads::Reset();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // As many axes and buttons as SDL's controller enums name, so that their values can serve
    // directly as indices in the button and axis helpers below.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    // The order matters: SDL first turns the virtual pad's state into events, the window then
    // passes them on, and Input starts the frame in which they show.
    auto frame = [&] {
        SDL_JoystickUpdate();
        window_->PumpEvents();
        Input::BeginFrame();
    };
    frame();
    EXPECT_EQ(Gamepads::connectedCount(), 1);

    struct Step {
        const char* what;
        std::function<void()> act;
        bool a, aDown, start, b;
        float steer;
    };
    auto button = [&](SDL_GameControllerButton b, bool down) {
        // Copies its values, since the action runs later in the loop, when the parameters of this
        // call are gone.
        return [=] { SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0); };
    };
    auto axis = [&](Sint16 v) {
        return [=] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, v); };
    };
    // Buttons and stick keep their state from step to step, so each row expects everything set so
    // far. 16384 is about half of the axis range; taking off a dead zone of 0.2 and stretching the
    // rest to 1 gives 0.3 / 0.8 = 0.375. The D-pad overrides that with a full -1, and letting it
    // go brings 0.375 back.
    const Step steps[] = {
        {"A down", button(SDL_CONTROLLER_BUTTON_A, true), true, true, false, false, 0},
        {"A held", [] {}, true, false, false, false, 0},
        {"Start down", button(SDL_CONTROLLER_BUTTON_START, true), true, false, true, false, 0},
        {"A up", button(SDL_CONTROLLER_BUTTON_A, false), false, false, true, false, 0},
        {"B down", button(SDL_CONTROLLER_BUTTON_B, true), false, false, true, true, 0},
        {"stick half right", axis(16384), false, false, true, true, (0.5f - 0.2f) / 0.8f},
        {"D-pad left wins", button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), false, false, true, true,
         -1.0f},
        {"D-pad up", button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), false, false, true, true,
         (0.5f - 0.2f) / 0.8f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        frame();
        EXPECT_EQ(Input::GetPadButton(PadButton::A), s.a);
        EXPECT_EQ(Input::GetPadButtonDown(PadButton::A), s.aDown);
        EXPECT_EQ(Input::GetPadButton(PadButton::Start), s.start);
        EXPECT_EQ(Input::GetPadButton(PadButton::B), s.b);
        EXPECT_NEAR(Input::steerAxis(), s.steer, 1e-3f);
    }

    // Unplugged with Start, B and the stick held: all of it lets go.
    SDL_JoystickClose(stick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    frame();
    EXPECT_EQ(Gamepads::connectedCount(), 0);
    // Losing the pad counts as a release, so a game waiting for the button to come up still sees
    // it.
    EXPECT_TRUE(Input::GetPadButtonUp(PadButton::Start));
    EXPECT_FALSE(Input::GetPadButton(PadButton::B));
    EXPECT_EQ(Input::steerAxis(), 0.0f);
}

TEST_F(WindowEventsTest, OnlyTheCloseButtonQuitsAndKeysArriveAsGameKeys) {
    // Only queues, so several keys can arrive in the same frame; mod carries the modifiers held
    // with the key, and repeat marks the keyboard's auto-repeat.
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
    // Needs no BeginFrame(), as the pump itself sets the request; the next SetUp() takes it back.
    EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
