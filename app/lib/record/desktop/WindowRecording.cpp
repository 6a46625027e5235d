// The desktop window's recording, and a script's input sent in through
// SDL's own event queue.
#include <SDL.h>

#include <cmath>

#include "app/lib/record/WindowRecording.h"
#include "engine/platform/desktop/gl/Window.h"

namespace app {
namespace {

// Feeds a script's input to the desktop window as SDL events and attaches a recorder to that
// window's input. RouteScriptThroughWindow fills the hooks with lambdas; the pointer, key and
// focus ones each build an event and push it, so it waits in SDL's queue until polled. The pointer
// hook keeps the window's address, so the window must outlive it.
SDL_Keycode KeyCode(engine::Key key) {
    switch (key) {
        case engine::Key::Left:
            return SDLK_LEFT;
        case engine::Key::Right:
            return SDLK_RIGHT;
        case engine::Key::A:
            return SDLK_a;
        case engine::Key::D:
            return SDLK_d;
        case engine::Key::Space:
            return SDLK_SPACE;
        case engine::Key::Enter:
            return SDLK_RETURN;
        case engine::Key::Escape:
            return SDLK_ESCAPE;
        // A key without its own case above is sent as P.
        default:
            return SDLK_p;
    }
}

void PushWindowEvent(Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = what;
    SDL_PushEvent(&ev);
}

}  // namespace

void RecordWindowInput(engine::gl::Window& window, Recorder& recorder) {
    window.SetInputObserver(RecordInput(recorder));
}

bool RouteScriptThroughWindow(engine::gl::Window& window, ScriptHooks& hooks, bool input) {
    hooks.window = [](int width, int height) {
        // The size goes to the window whose GL context is current on the calling thread; with none
        // current, nothing happens.
        if (SDL_Window* sdl = SDL_GL_GetCurrentWindow()) SDL_SetWindowSize(sdl, width, height);
    };
    hooks.screen = [](int, int, float) {};
    // Without input the pointer, key and focus hooks stay as the caller set them, though the two
    // above are already replaced.
    if (!input) return false;
    engine::gl::Window* w = &window;
    hooks.pointer = [w](PointerAction action, bool touch, int id, glm::vec2 p) {
        // Screen pixels back to the window's coordinates (the inverse of the
        // window's own mapping).
        const glm::ivec2 size = w->windowSize(), drawable = w->drawableSize();
        const engine::gl::PictureRect pic = w->picture();
        // An empty window or drawable would make the divisions below divide by zero, so the event
        // is dropped.
        if (size.x <= 0 || size.y <= 0 || drawable.x <= 0 || drawable.y <= 0) return;
        const float sx = float(drawable.x) / float(size.x);
        const float sy = float(drawable.y) / float(size.y);
        SDL_Event ev{};
        if (touch) {
            ev.type = action == PointerAction::Down ? SDL_FINGERDOWN
                      : action == PointerAction::Up ? SDL_FINGERUP
                                                    : SDL_FINGERMOTION;
            ev.tfinger.fingerId = id;
            // SDL gives finger positions as fractions of the window from its top left, so no scale
            // is needed, only the flip of y.
            ev.tfinger.x = (p.x + float(pic.x)) / float(drawable.x);
            ev.tfinger.y = 1.0f - (p.y + float(pic.y)) / float(drawable.y);
        } else {
            const int x = int(std::lround((p.x + float(pic.x)) / sx));
            // With a 960-high window, a 1920-high drawable and pic.y 0, sy is 2 and p.y 480
            // becomes 960 - 240 = 720.
            const int y = int(std::lround(float(size.y) - (p.y + float(pic.y)) / sy));
            if (action == PointerAction::Move) {
                ev.type = SDL_MOUSEMOTION;
                ev.motion.x = x;
                ev.motion.y = y;
            } else {
                ev.type = action == PointerAction::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                ev.button.button = id == 1   ? SDL_BUTTON_RIGHT
                                   : id == 2 ? SDL_BUTTON_MIDDLE
                                             : SDL_BUTTON_LEFT;
                ev.button.x = x;
                ev.button.y = y;
            }
        }
        SDL_PushEvent(&ev);
    };
    hooks.key = [](engine::Key key, bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // Only the keycode is set; the scancode and modifiers stay zero.
        ev.key.keysym.sym = KeyCode(key);
        SDL_PushEvent(&ev);
    };
    hooks.focus = [](bool focused) {
        PushWindowEvent(focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
    };
    return true;
}

}  // namespace app
