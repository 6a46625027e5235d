/*
 * Ties a canvas on the page to the engine's screen, input and pause state. Open makes the context,
 * hooks the static handlers up with the window as their user data, and takes the first size. The
 * handlers turn browser events into Queued records, which PumpEvents replays in arrival order,
 * mapping pointer positions into the picture before the input queue and the observer get them.
 * That mapping uses the sizes UpdateScreen last stored, so it has to run again after a resize.
 * Hiding the page is the one event that also acts inside its handler.
 */
#include "engine/platform/web/gl/Window.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/gl/Gl.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"

namespace engine::gl {
namespace {
// Matches the browser's key text exactly, case included. Letters are listed in both cases so that
// Shift or Caps Lock changes nothing: a press seen as "a" and a release seen as "A" both give
// Key::A and pair up.
std::optional<Key> GameKey(const char* key) {
    struct Name {
        const char* name;
        Key key;
    };
    static constexpr Name kKeys[] = {{"ArrowLeft", Key::Left},
                                     {"ArrowRight", Key::Right},
                                     {"a", Key::A},
                                     {"A", Key::A},
                                     {"d", Key::D},
                                     {"D", Key::D},
                                     {" ", Key::Space},
                                     {"Enter", Key::Enter},
                                     {"Escape", Key::Escape},
                                     {"p", Key::P},
                                     {"P", Key::P}};
    for (const Name& n : kKeys)
        if (std::strcmp(n.name, key) == 0) return n.key;
    // No match tells OnKey to leave the event to the browser.
    return std::nullopt;
}

// Ours are 0 left, 1 right, 2 middle; the browser's are 0 left, 1 middle, 2 right.
int Button(unsigned short b) {
    // Swaps the last two numbers: 0 stays 0, 2 becomes 1, and 1 or anything higher becomes 2.
    return b == 0 ? 0 : b == 2 ? 1 : 2;
}
}  // namespace

// Unhooks the handlers, which hold a raw pointer to this window, before its memory goes.
Window::~Window() {
    Close();
}

// On a window that is already open this returns true and ignores the new options. `why` is written
// only on failure, and context_ then stays 0, so isOpen() is false and Open can be tried again.
bool Window::Open(const WindowOptions& o, std::string& why) {
    if (context_) return true;
    canvas_ = o.canvas;
    portrait_ = o.portraitPicture;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    // Without an alpha channel the page behind never shows through the canvas, whatever alpha the
    // drawing leaves there.
    attrs.alpha = false;
    attrs.depth = true;
    attrs.stencil = false;
    attrs.antialias = false;
    attrs.premultipliedAlpha = false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx =
        emscripten_webgl_create_context(canvas_.c_str(), &attrs);
    // Handles are positive; zero or a negative result code means that no context was made.
    if (ctx <= 0) {
        why = "no WebGL 2 context on " + canvas_ + " (error " + std::to_string(int(ctx)) + ")";
        return false;
    }
    context_ = int(ctx);
    // GL calls act on the current context, so this comes before the glGetString calls below.
    emscripten_webgl_make_context_current(ctx);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info(std::string("Window: ") + (version ? version : "?") + " on " +
              (renderer ? renderer : "?"));

    // Presses count only on the canvas, but moves and releases are watched on the whole window, so
    // a drag that leaves the canvas still gets its release. Every handler is given `this`, so the
    // window has to stay at its address until Close.
    const char* c = canvas_.c_str();
    emscripten_set_mousedown_callback(c, this, true,
                                      reinterpret_cast<em_mouse_callback_func>(&OnMouse));
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                    reinterpret_cast<em_mouse_callback_func>(&OnMouse));
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                      reinterpret_cast<em_mouse_callback_func>(&OnMouse));
    const auto touch = reinterpret_cast<em_touch_callback_func>(&OnTouch);
    emscripten_set_touchstart_callback(c, this, true, touch);
    emscripten_set_touchend_callback(c, this, true, touch);
    emscripten_set_touchmove_callback(c, this, true, touch);
    emscripten_set_touchcancel_callback(c, this, true, touch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                    reinterpret_cast<em_key_callback_func>(&OnKey));
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                  reinterpret_cast<em_key_callback_func>(&OnKey));
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                 reinterpret_cast<em_focus_callback_func>(&OnFocus));
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                  reinterpret_cast<em_focus_callback_func>(&OnFocus));
    emscripten_set_visibilitychange_callback(
        this, true, reinterpret_cast<em_visibilitychange_callback_func>(&OnVisibility));
    // The page may have been opened in a background tab. No change event reports that, so the
    // starting state is asked for here.
    EmscriptenVisibilityChangeEvent v{};
    if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = v.hidden;
    UpdateScreen();
    if (hidden_) ApplyPause();
    return true;
}

// Does nothing when not open, so an explicit Close followed by the destructor is fine. A null
// callback removes the handler, and the targets must match those in Open; canvas_ still holds the
// selector used there.
void Window::Close() {
    if (!context_) return;
    const char* c = canvas_.c_str();
    emscripten_set_mousedown_callback(c, nullptr, true, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_touchstart_callback(c, nullptr, true, nullptr);
    emscripten_set_touchend_callback(c, nullptr, true, nullptr);
    emscripten_set_touchmove_callback(c, nullptr, true, nullptr);
    emscripten_set_touchcancel_callback(c, nullptr, true, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
    emscripten_webgl_destroy_context(context_);
    // Zero marks the window closed for isOpen(), UpdateScreen and a later Open.
    context_ = 0;
}

// The part of the drawable that the game draws into, in device pixels: the fitted rectangle for a
// portrait picture, otherwise the whole drawable.
PictureRect Window::picture() const {
    return portrait_ ? FitPicture(drawable_) : PictureRect{0, 0, drawable_.x, drawable_.y};
}

// Rounds the CSS size and the device size separately from the same fractions. A 412 x 915 canvas
// at ratio 2.625 gives 1081.5 x 2401.875, so a drawable of 1082 x 2402 and a density of 252 dots
// per inch.
void Window::UpdateScreen() {
    if (!context_) return;
    double w = 0, h = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &w, &h);
    ratio_ = emscripten_get_device_pixel_ratio();
    if (ratio_ <= 0) ratio_ = 1.0;
    css_ = {int(std::lround(w)), int(std::lround(h))};
    const glm::ivec2 want(int(std::lround(w * ratio_)), int(std::lround(h * ratio_)));
    // Setting a canvas's size clears it, even to the same numbers, so it is done only on a real
    // change. A canvas laid out with no area keeps the last good size.
    if (want != drawable_ && want.x > 0 && want.y > 0) {
        emscripten_set_canvas_element_size(canvas_.c_str(), want.x, want.y);
        drawable_ = want;
    }
    // Until the canvas has had a real size, Screen is left as it was.
    if (drawable_.x <= 0 || drawable_.y <= 0) return;
    // CSS pixels are 96 to the inch.
    const PictureRect pic = picture();
    // The game sees the picture's size, not the canvas's, so any bars around the picture lie
    // outside its screen.
    Screen::SetSize(pic.width, pic.height, float(96.0 * ratio_));
}

void Window::ToggleFullscreen() {
    if (fullscreen()) {
        emscripten_exit_fullscreen();
        return;
    }
    EmscriptenFullscreenStrategy s{};
    s.scaleMode = EMSCRIPTEN_FULLSCREEN_SCALE_DEFAULT;
    // Emscripten leaves the canvas's pixel size alone; UpdateScreen is what sets it.
    s.canvasResolutionScaleMode = EMSCRIPTEN_FULLSCREEN_CANVAS_SCALE_NONE;
    s.filteringMode = EMSCRIPTEN_FULLSCREEN_FILTERING_DEFAULT;
    // The whole page goes full screen, so the canvas keeps filling it.
    if (emscripten_request_fullscreen_strategy("#page", true, &s) < 0)
        Log::Warning("Window: the browser refused full screen");
}

// Asks the browser each time instead of keeping a flag, since the user can leave full screen
// without ToggleFullscreen.
bool Window::fullscreen() const {
    EmscriptenFullscreenChangeEvent f{};
    return emscripten_get_fullscreen_status(&f) == EMSCRIPTEN_RESULT_SUCCESS && f.isFullscreen;
}

// Only queues the event, in CSS pixels; PumpEvents converts the position. Returning true for a
// press cancels the browser's default action, while moves and releases seen on the whole window
// keep theirs.
int Window::OnMouse(int type, const void* event, void* self) {
    auto& w = *static_cast<Window*>(self);
    const auto& e = *static_cast<const EmscriptenMouseEvent*>(event);
    Queued q;
    q.pointer.kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PointerEvent::Kind::Down
                     : type == EMSCRIPTEN_EVENT_MOUSEUP ? PointerEvent::Kind::Up
                                                        : PointerEvent::Kind::Move;
    q.pointer.id = Button(e.button);
    // The canvas fills the page from its top-left corner.
    q.pointer.position = {float(e.clientX), float(e.clientY)};
    w.queue_.push_back(q);
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

int Window::OnTouch(int type, const void* event, void* self) {
    auto& w = *static_cast<Window*>(self);
    const auto& e = *static_cast<const EmscriptenTouchEvent*>(event);
    for (int i = 0; i < e.numTouches; ++i) {
        const EmscriptenTouchPoint& t = e.touches[i];
        // The list also holds fingers that did not change in this event; queuing them would repeat
        // their last state.
        if (!t.isChanged) continue;
        Queued q;
        q.pointer.touch = true;
        // A cancelled touch falls through to Up, so a finger the system takes away does not stay
        // pressed.
        q.pointer.kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerEvent::Kind::Down
                         : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerEvent::Kind::Move
                                                              : PointerEvent::Kind::Up;
        q.pointer.id = int(t.identifier);
        q.pointer.position = {float(t.clientX), float(t.clientY)};
        w.queue_.push_back(q);
    }
    // Taken: no scrolling, zooming or mouse events made up from the touch.
    return 1;
}

// Returns 1 for repeats as well, though they are not queued, so that a held Space or arrow key
// does not scroll the page.
int Window::OnKey(int type, const void* event, void* self) {
    auto& w = *static_cast<Window*>(self);
    const auto& e = *static_cast<const EmscriptenKeyboardEvent*>(event);
    const std::optional<Key> key = GameKey(e.key);
    if (!key) return 0;  // the browser's own keys (F11, F5, ...) stay the browser's
    // Auto-repeat adds nothing: a held key stays held.
    if (!e.repeat) {
        Queued q;
        q.type = Queued::Type::Key;
        q.key = *key;
        q.on = type == EMSCRIPTEN_EVENT_KEYDOWN;
        w.queue_.push_back(q);
    }
    return 1;
}

// Only queues the change: focused_ and the pause follow in PumpEvents, in order with the input
// around it.
int Window::OnFocus(int type, const void*, void* self) {
    auto& w = *static_cast<Window*>(self);
    Queued q;
    q.type = Queued::Type::Focus;
    q.on = type == EMSCRIPTEN_EVENT_FOCUS;
    w.queue_.push_back(q);
    return 0;
}

// Sets hidden_ now and queues the same value for PumpEvents, which sets it again and tells the
// observer. After a quick hide and show the queue holds true then false, so the replay ends on the
// latest state.
int Window::OnVisibility(int, const void* event, void* self) {
    auto& w = *static_cast<Window*>(self);
    Queued q;
    q.type = Queued::Type::Visibility;
    q.on = static_cast<const EmscriptenVisibilityChangeEvent*>(event)->hidden;
    w.queue_.push_back(q);
    // Frozen at once: the page may get no frame until it is shown again.
    w.hidden_ = q.on;
    w.ApplyPause();
    return 0;
}

// Works both settings out afresh from the two flags, so they always oppose each other: a focused
// but hidden page is unfocused and paused, and showing a page that is still blurred leaves it
// paused.
void Window::ApplyPause() {
    Application::SetFocused(focused_ && !hidden_);
    World::Get().SetPaused(!focused_ || hidden_);
}

// A filter that returns true takes the event: neither the observer nor the game's input sees it.
void Window::Pointer(const PointerEvent& e,
                     const std::function<bool(const PointerEvent&)>& filter) {
    if (filter && filter(e)) return;
    if (observer_) observer_({WindowInput::Kind::Pointer, e});
    QueuePointer(e);
}

void Window::PumpEvents(const std::function<bool(const PointerEvent&)>& filter) {
    const PictureRect pic = picture();
    std::vector<Queued> events;
    // Takes the whole batch first, so anything queued while handlers run waits for the next call
    // and cannot disturb the loop.
    events.swap(queue_);
    auto away = [this] {
        ApplyPause();
        if (observer_) observer_({WindowInput::Kind::Away, {}, {}, false, focused_, hidden_});
    };
    for (Queued& q : events) {
        switch (q.type) {
            case Queued::Type::Pointer: {
                // Uses the sizes as they are now, not as they were when the event arrived.
                q.pointer.position = WindowToScreen(q.pointer.position, css_, drawable_, pic);
                if (q.pointer.touch) {
                    using Phase = PrimaryFinger::Phase;
                    using K = PointerEvent::Kind;
                    // finger_ follows which finger stands for the mouse, so it must see every
                    // touch event, including those it answers with Ignore. Its answer, not the
                    // browser's phase, sets the kind passed on.
                    const auto act =
                        finger_.Feed(q.pointer.id, q.pointer.kind == K::Down ? Phase::Down
                                                   : q.pointer.kind == K::Up ? Phase::Up
                                                                             : Phase::Move);
                    if (act == PrimaryFinger::Act::Ignore) break;
                    q.pointer.kind = act == PrimaryFinger::Act::Press     ? K::Down
                                     : act == PrimaryFinger::Act::Release ? K::Up
                                                                          : K::Move;
                    // From here on the touch looks like the left mouse button, so the filter, the
                    // observer and the game need no touch case.
                    q.pointer.touch = false;
                    q.pointer.id = 0;
                }
                Pointer(q.pointer, filter);
                break;
            }
            case Queued::Type::Key:
                // Keys do not pass through the filter, which takes pointer events only.
                Input::QueueKey(q.key, q.on);
                if (observer_) observer_({WindowInput::Kind::Key, {}, q.key, q.on});
                break;
            case Queued::Type::Focus:
                focused_ = q.on;
                away();
                break;
            case Queued::Type::Visibility:
                hidden_ = q.on;
                away();
                break;
        }
    }
}

}  // namespace engine::gl
