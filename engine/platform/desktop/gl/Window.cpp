/*
 * Opens an SDL window with an OpenGL 3.3 core context and turns its events into game input, focus,
 * pause and quit state. PumpEvents drains the queue, offering each event to the gamepads first and
 * mapping pointer positions into the picture. Size changes go through UpdateScreen, which
 * publishes the picture's pixel size to Screen, and NoteWindowed, which remembers the plain
 * window's place for geometry(). LinkAside builds a shader program in a temporary context and
 * carries its binary over to the window's own.
 */
#include "engine/platform/desktop/gl/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/gl/Gl.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/desktop/gl/SdlGamepads.h"
#include "engine/platform/desktop/gl/WindowPlace.h"

namespace engine::gl {

// In portrait mode the picture is a fitted part of the drawable; otherwise it fills it.
PictureRect Window::picture() const {
    const glm::ivec2 d = drawableSize();
    return portrait_ ? FitPicture(d) : PictureRect{0, 0, d.x, d.y};
}

namespace {
// These are keycodes, not scancodes, so the letters follow the user's keyboard layout. Keys not
// listed never reach the game.
std::optional<Key> GameKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_a:
            return Key::A;
        case SDLK_d:
            return Key::D;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_p:
            return Key::P;
        default:
            return std::nullopt;
    }
}
// Where a window placed at `p` stands out of full screen.
glm::ivec2 PlacedPosition(const WindowPlace& p) {
    glm::ivec2 at(p.x, p.y);
    // Starting from the window's own size makes a centred position come out as 0 if the display
    // bounds cannot be read. On a 1920x1080 display at the origin, a 540x960 window lands at x
    // (1920 - 540) / 2 = 690 and y 60.
    SDL_Rect bounds{0, 0, p.width, p.height};
    if (SDL_WINDOWPOS_ISCENTERED(p.x) || SDL_WINDOWPOS_ISCENTERED(p.y))
        SDL_GetDisplayBounds(0, &bounds);
    if (SDL_WINDOWPOS_ISCENTERED(p.x)) at.x = bounds.x + (bounds.w - p.width) / 2;
    if (SDL_WINDOWPOS_ISCENTERED(p.y)) at.y = bounds.y + (bounds.h - p.height) / 2;
    return at;
}
// A refused hand-over is no error of the game's: the caller links in place.
void DiscardGlErrors() {
    // The cap ends the loop even if the driver keeps reporting an error, as it may once a context
    // is lost.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}
}  // namespace

Window::Window() = default;

Window::~Window() {
    Close();
}

// Each failure fills in why and returns false; those after the video subsystem has started call
// Close, which undoes whatever steps were done. An already open window returns true at once and
// the new options are ignored.
bool Window::Open(const WindowOptions& o, std::string& why) {
    if (window_) return true;
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // On a Wayland desktop its own protocol draws at the screen's density;
    // through X11 a scaled desktop would stretch the picture.
    if (SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
    // Touches arrive as touches; the mouse stays the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("no display: ") + SDL_GetError();
        return false;
    }
    // Set as soon as the subsystem is up, so that Close gives it back on every later failure.
    ownsVideo_ = true;
    portrait_ = o.portraitPicture;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool invisible = driver == "offscreen" || driver == "dummy";
    // A driver that shows nothing is accepted only if the options allow it or the environment
    // names exactly that driver. SDL_VIDEODRIVER=dummy passes, while a list such as "x11,dummy"
    // does not equal the driver's name and is refused.
    if (invisible && !o.allowOffscreen && !(asked && driver == asked)) {
        why = "no display (only the " + driver + " video driver is available)";
        Close();
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    const WindowPlace place = PlaceWindow(o);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Opened full screen, not switched once shown: with no window manager
    // (a kiosk, Xvfb) the shown window's first configure can undo a switch.
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), place.x, place.y, place.width, place.height, flags);
    if (!window_) {
        why = std::string("could not open a GL window: ") + SDL_GetError();
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // vsync_ records what was obtained, not what was asked: it stays false if the driver refuses
    // the interval.
    vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info(std::string("Window: OpenGL ") + (version ? version : "?") + " on " +
              (renderer ? renderer : "?"));
    focused_ = true;
    minimised_ = false;
    // A window opened full screen has no windowed geometry to read, and NoteWindowed would skip
    // it, so the planned place is stored instead.
    if (o.fullscreen)
        windowed_ = {{place.width, place.height}, PlacedPosition(place), false};
    else
        NoteWindowed();
    // A finger still tracked from an earlier opening must not block the first touch in this one.
    finger_.Reset();
    gamepads_ = std::make_unique<SdlGamepads>();
    gamepads_->Open();
    UpdateScreen();
    return true;
}

// Releases in reverse order of creation: pads, context, window, then the video subsystem. Each
// step checks its own handle and clears it, so a half-finished Open and repeated calls both work.
void Window::Close() {
    gamepads_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

glm::ivec2 Window::windowSize() const {
    glm::ivec2 s(0);
    if (window_) SDL_GetWindowSize(window_, &s.x, &s.y);
    return s;
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 s(0);
    if (window_) SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
    return s;
}

// Publishes the picture's size, not the window's, so layouts never see the bars around a portrait
// picture.
void Window::UpdateScreen() {
    const glm::ivec2 d = drawableSize(), w = windowSize();
    // Returning here keeps the last real size, where SetSize would clamp zero to 1 and force a new
    // layout.
    if (d.x <= 0 || d.y <= 0) return;  // minimised
    float dpi = 160.0f;
    float ddpi = 0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        dpi = ddpi;
    // Converts density from window units to drawable pixels: 96 dpi with a window 1000 units wide
    // and 2000 pixels across gives 192.
    if (w.x > 0) dpi *= float(d.x) / float(w.x);
    const PictureRect pic = picture();
    Screen::SetSize(pic.width, pic.height, dpi);
}

// Updates windowed_ only while the window is plain. Full-screen, minimised and maximised sizes are
// skipped, so the remembered geometry is the one to restore to.
void Window::NoteWindowed() {
    if (!window_ || fullscreen()) return;
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
    SDL_GetWindowSize(window_, &windowed_.size.x, &windowed_.size.y);
    SDL_GetWindowPosition(window_, &windowed_.position.x, &windowed_.position.y);
}

WindowGeometry Window::geometry() const {
    // Size and position are the last plain ones even in full screen; only the flag reflects the
    // present state.
    WindowGeometry g = windowed_;
    g.fullscreen = fullscreen();
    return g;
}

void Window::ToggleFullscreen() {
    if (!window_) return;
    const bool full = fullscreen();
    // The place must be noted before the switch, while the window still has it. When leaving full
    // screen this call changes nothing.
    NoteWindowed();
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning(std::string("Window: full screen could not be switched: ") + SDL_GetError());
    UpdateScreen();
}

bool Window::fullscreen() const {
    // SDL's desktop full-screen value contains the ordinary full-screen bit, so this mask test is
    // true for either kind.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::Pointer(const PointerEvent& e,
                     const std::function<bool(const PointerEvent&)>& filter) {
    // An event the filter takes goes no further, so the observer sees just the pointer events that
    // are queued for the game.
    if (filter && filter(e)) return;
    if (observer_) observer_({WindowInput::Kind::Pointer, e});
    QueuePointer(e);
}

void Window::PumpEvents(const std::function<bool(const PointerEvent&)>& filter) {
    if (!window_) return;
    const glm::ivec2 w = windowSize(), d = drawableSize();
    const PictureRect pic = picture();
    auto screen = [&](float x, float y) { return WindowToScreen({x, y}, w, d, pic); };
    // SDL numbers mouse buttons from 1 (left, middle, right); ours are 0 left, 1 right, 2 middle.
    auto button = [](Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : 2; };
    // Callers update focused_ or minimised_ first. The world runs only when the window is both
    // focused and not minimised, so restoring it without focus leaves the game paused. The
    // observer hears of each such change as Away, including the return.
    auto setPaused = [&] {
        Application::SetFocused(focused_);
        World::Get().SetPaused(!focused_ || minimised_);
        if (observer_) observer_({WindowInput::Kind::Away, {}, {}, false, focused_, minimised_});
    };
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (gamepads_ && gamepads_->Handle(ev)) continue;
        switch (ev.type) {
            case SDL_QUIT:
                Application::Quit();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const SDL_Keycode sym = ev.key.keysym.sym;
                const bool down = ev.type == SDL_KEYDOWN;
                const bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
                // F11 and Alt+Enter are kept from the game on press and release alike, so the
                // shortcut does not also act as Enter. Ignoring repeats stops a held key from
                // flipping the mode back and forth.
                if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
                    if (down && !ev.key.repeat) ToggleFullscreen();
                    break;
                }
                // Auto-repeat adds nothing: a held key stays held.
                if (ev.key.repeat) break;
                if (const std::optional<Key> key = GameKey(sym)) {
                    Input::QueueKey(*key, down);
                    if (observer_) observer_({WindowInput::Kind::Key, {}, *key, down});
                }
                break;
            }
            case SDL_MOUSEMOTION:
                // Mouse events that SDL synthesises from touches are dropped, since the finger
                // events below already cover them and a tap would count twice.
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                Pointer({PointerEvent::Kind::Move, false, 0,
                         screen(float(ev.motion.x), float(ev.motion.y))},
                        filter);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;
                Pointer({ev.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down
                                                        : PointerEvent::Kind::Up,
                         false, button(ev.button.button),
                         screen(float(ev.button.x), float(ev.button.y))},
                        filter);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // The first finger is the mouse's left button; positions are
                // fractions of the window.
                using Phase = PrimaryFinger::Phase;
                const auto act =
                    finger_.Feed(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN ? Phase::Down
                                                      : ev.type == SDL_FINGERUP ? Phase::Up
                                                                                : Phase::Move);
                if (act == PrimaryFinger::Act::Ignore) break;
                // SDL gives y downward from the top and the game counts upward from the bottom, so
                // y is flipped, then the picture's offset is taken off. In a 1000x2000 drawable
                // with the picture at x 100, y 0, a touch at (0.5, 0.25) becomes (400, 1500).
                const glm::vec2 p(ev.tfinger.x * float(d.x) - float(pic.x),
                                  (1.0f - ev.tfinger.y) * float(d.y) - float(pic.y));
                const auto kind = act == PrimaryFinger::Act::Press     ? PointerEvent::Kind::Down
                                  : act == PrimaryFinger::Act::Release ? PointerEvent::Kind::Up
                                                                       : PointerEvent::Kind::Move;
                Pointer({kind, false, 0, p}, filter);
                break;
            }
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focused_ = false;
                        setPaused();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focused_ = true;
                        setPaused();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimised_ = true;
                        setPaused();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        minimised_ = false;
                        exposed_ = true;
                        setPaused();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                        exposed_ = true;
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        Application::Quit();
                        break;
                    // SDL sends this for size changes made by the program as well as by the user,
                    // so a full-screen switch arrives here too; NoteWindowed then leaves the
                    // remembered size alone.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        exposed_ = true;
                        NoteWindowed();
                        UpdateScreen();
                        break;
                    case SDL_WINDOWEVENT_MOVED:
                        NoteWindowed();
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

void Window::WaitForEvent(int milliseconds) {
    // Passing no event structure leaves the event in the queue, so the next PumpEvents still
    // receives it. The wait ends early when something arrives.
    if (window_) SDL_WaitEventTimeout(nullptr, milliseconds);
}

void Window::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

// Runs link in a scratch context, reads the program's binary out and loads it into the window's
// context. Returns 0 whenever a step is not possible, and the caller then links in place. A
// nonzero result is a program in the window's context that the caller must delete.
unsigned Window::LinkAside(const std::function<unsigned()>& link) {
    if (!context_) return 0;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // With no binary formats the driver cannot export a program, so no scratch context is made.
    if (formats <= 0) return 0;
    // Creating a context also makes it current, so every path from here must make the window's
    // context current again before returning.
    SDL_GLContext scratch = SDL_GL_CreateContext(window_);  // current from here
    if (!scratch) {
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
        return 0;
    }
    std::vector<char> binary;
    GLenum format = 0;
    if (const GLuint built = link()) {
        GLint length = 0;
        glGetProgramiv(built, GL_PROGRAM_BINARY_LENGTH, &length);
        binary.resize(std::size_t(std::max(length, 0)));
        GLsizei written = 0;
        if (length > 0) glGetProgramBinary(built, length, &written, &format, binary.data());
        // Trimmed to the bytes actually written. A failed link or export leaves the vector empty,
        // which is tested once the contexts are restored.
        binary.resize(std::size_t(std::max(written, 0)));
        glDeleteProgram(built);
    }
    DiscardGlErrors();
    // The switch back comes before the scratch context is deleted and before glCreateProgram,
    // because a program belongs to the context current at its creation.
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    SDL_GL_DeleteContext(scratch);
    if (binary.empty()) return 0;
    const GLuint program = glCreateProgram();
    glProgramBinary(program, format, binary.data(), GLsizei(binary.size()));
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // A driver may reject a binary, even its own; the link status shows it, and the empty program
    // is deleted so that nothing leaks.
    if (!linked) {
        glDeleteProgram(program);
        DiscardGlErrors();
        return 0;
    }
    return program;
}

}  // namespace engine::gl
