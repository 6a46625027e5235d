#pragma once
// The browser window: a WebGL 2 context on the page's canvas, which the page
// stretches over the whole viewport; drawn at the device's pixel ratio with
// the desktop's letterbox rule. Mouse, touch and keys arrive through
// emscripten's html5 callbacks and are queued until PumpEvents, as the
// desktop's window queues SDL's (the first finger is the mouse, as there);
// a hidden page freezes the game as a phone
// app in the background, a blurred one as a desktop window without focus.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/gl/Letterbox.h"
#include "engine/input/Input.h"
#include "engine/input/PrimaryFinger.h"

namespace engine::gl {

struct WindowOptions {
    // CSS selector of the canvas the page holds.
    std::string canvas = "#canvas";
    bool portraitPicture = true;
};

class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False (with `why`) when the page has no canvas or no WebGL 2.
    bool Open(const WindowOptions& options, std::string& why);
    void Close();
    bool isOpen() const { return context_ != 0; }

    // The canvas's size in CSS pixels.
    glm::ivec2 windowSize() const { return css_; }
    // Pixels GL draws into: the CSS size times the device pixel ratio.
    glm::ivec2 drawableSize() const { return drawable_; }
    PictureRect picture() const;
    void ToggleFullscreen();
    bool fullscreen() const;
    // The page is hidden (another tab, the phone's home screen).
    bool hidden() const { return hidden_; }

    void PumpEvents(const std::function<bool(const PointerEvent&)>& filter = {});
    // Told of every input the game receives from the page's events (a
    // hidden page is given as minimised).
    void SetInputObserver(std::function<void(const WindowInput&)> observer) {
        observer_ = std::move(observer);
    }
    // Follows the canvas's size and the pixel ratio, then sets engine::Screen.
    void UpdateScreen();

  private:
    struct Queued {
        enum class Type { Pointer, Key, Focus, Visibility } type = Type::Pointer;
        PointerEvent pointer;
        Key key = Key::Left;
        bool on = false;
    };
    void Pointer(const PointerEvent& e, const std::function<bool(const PointerEvent&)>& filter);
    void ApplyPause();
    static int OnMouse(int type, const void* event, void* self);
    static int OnTouch(int type, const void* event, void* self);
    static int OnKey(int type, const void* event, void* self);
    static int OnFocus(int type, const void* event, void* self);
    static int OnVisibility(int type, const void* event, void* self);

    int context_ = 0;
    std::string canvas_;
    glm::ivec2 css_{0}, drawable_{0};
    double ratio_ = 1.0;
    bool portrait_ = true;
    bool focused_ = true;
    bool hidden_ = false;
    std::vector<Queued> queue_;
    // The first finger down is the mouse's left button, as on the desktop.
    PrimaryFinger finger_;
    std::function<void(const WindowInput&)> observer_;
};

}  // namespace engine::gl
