#pragma once
// The desktop window: SDL video, a resizable high-DPI portrait window with a
// GL 3.3 core context, and its events turned into engine input (screen
// pixels of the portrait picture, origin bottom-left), keys into engine keys,
// focus and minimise into the pause notification, F11 or Alt+Enter into full
// screen, and the close button into a quit request.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/input/PrimaryFinger.h"

#include <glm/vec2.hpp>

#include "engine/gl/Letterbox.h"

struct SDL_Window;

namespace engine::gl {

class SdlGamepads;

struct WindowOptions {
    int width = 540, height = 960;  // logical size, made to fit the display
    // Where the window goes (desktop coordinates); centred when unset or
    // when no display shows that place any more.
    std::optional<glm::ivec2> position;
    bool fullscreen = false;
    std::string title = "Beamrun";
    bool vsync = true;
    // SDL falls back to an invisible offscreen driver when there is no
    // display; only tests and captures want that.
    bool allowOffscreen = false;
    // The game's portrait 9:16 picture, bordered in a window of another
    // shape; off, the picture is the whole window.
    bool portraitPicture = false;
};

// Where the window is, to open it there next time: its size and position
// out of full screen, and whether it is full screen.
struct WindowGeometry {
    glm::ivec2 size{0};
    glm::ivec2 position{0};
    bool fullscreen = false;
};

class Window {
  public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False (with `why`) when there is no display or no usable GL context.
    bool Open(const WindowOptions& options, std::string& why);
    // Destroys the context and the window; safe to call twice.
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // Logical size (what the desktop calls the window's size).
    glm::ivec2 windowSize() const;
    // Pixels GL draws into; larger than the logical size on high-density screens.
    glm::ivec2 drawableSize() const;
    // Where the game's picture sits in the drawable area.
    PictureRect picture() const;
    // Switches between a window and the desktop's full screen.
    void ToggleFullscreen();
    bool fullscreen() const;
    WindowGeometry geometry() const;
    // Minimised (iconified): nothing on screen to draw.
    bool minimised() const { return minimised_; }
    // True once after the window's contents were lost or resized (exposed,
    // restored, shown): the next frame must be drawn whole and shown.
    bool TakeExposed() {
        const bool was = exposed_;
        exposed_ = false;
        return was;
    }
    // Sleeps until an event arrives or `milliseconds` pass.
    void WaitForEvent(int milliseconds);
    // Whether swaps wait for the display's refresh.
    bool vsync() const { return vsync_; }

    // Handles pending events. A pointer event goes to `filter` first; when it
    // returns true the game does not see it.
    void PumpEvents(const std::function<bool(const PointerEvent&)>& filter = {});
    // Told of every input the game receives from the window's events.
    void SetInputObserver(std::function<void(const WindowInput&)> observer) {
        observer_ = std::move(observer);
    }
    // Sets engine::Screen from the drawable size (and the display's density).
    void UpdateScreen();
    // Shows the frame just drawn.
    void Swap();
    // Runs `link` (which links a program in the current context and asks
    // for it to be retrievable) in a scratch context of its own, then loads
    // the program's binary into the window's context and returns it there.
    // A GL shader compiler keeps megabytes of working state (Mesa's built-in
    // functions) for as long as the context that compiled lives; this way it
    // goes with the scratch context. 0 when the GL cannot hand programs over
    // or the link failed: the caller links in place then.
    unsigned LinkAside(const std::function<unsigned()>& link);

  private:
    void Pointer(const PointerEvent& e, const std::function<bool(const PointerEvent&)>& filter);
    void NoteWindowed();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool focused_ = true;
    bool minimised_ = false;
    bool exposed_ = true;
    bool ownsVideo_ = false;
    bool portrait_ = false;
    PrimaryFinger finger_;
    WindowGeometry windowed_;  // the last size and place out of full screen
    std::unique_ptr<SdlGamepads> gamepads_;
    std::function<void(const WindowInput&)> observer_;
};

}  // namespace engine::gl
