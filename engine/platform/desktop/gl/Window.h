#pragma once
// The desktop window: SDL video, a resizable high-DPI portrait window with a
// GL 3.3 core context, and its events turned into engine input (screen
// pixels of the portrait picture, origin bottom-left), keys into engine keys,
// focus and minimise into the pause notification, F11 or Alt+Enter into full
// screen, and the close button into a quit request.
#include <functional>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace engine::gl {

struct WindowOptions {
    int width = 540, height = 960;  // logical size
    std::string title = "Beamrun";
    bool vsync = true;
    // SDL falls back to an invisible offscreen driver when there is no
    // display; only tests and captures want that.
    bool allowOffscreen = false;
    // The game's portrait 9:16 picture, bordered in a window of another
    // shape; off, the picture is the whole window.
    bool portraitPicture = false;
};

// A pointer event in screen pixels, before it reaches engine::Input.
struct PointerEvent {
    enum class Kind { Down, Up, Move };
    Kind kind = Kind::Move;
    bool touch = false;
    int id = 0;  // mouse button (0 left) or finger
    glm::vec2 position{0.0f};
};

// The game's picture inside the drawable area: the largest portrait 9:16
// rectangle, centred, with a plain border around it (drawable pixels,
// origin bottom-left).
struct PictureRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PictureRect&) const = default;
};
PictureRect FitPicture(glm::ivec2 drawableSize);

// Window coordinates (origin top-left, logical units) to screen pixels: the
// picture's pixels, origin at its bottom-left. Points in the border fall
// outside 0..size.
glm::vec2 WindowToScreen(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 drawableSize,
                         PictureRect picture);
// The same with the picture filling the whole drawable area.
glm::vec2 WindowToScreen(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 drawableSize);

class Window {
  public:
    Window() = default;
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
    // Minimised (iconified): nothing on screen to draw.
    bool minimised() const { return minimised_; }
    // Sleeps until an event arrives or `milliseconds` pass.
    void WaitForEvent(int milliseconds);
    // Whether swaps wait for the display's refresh.
    bool vsync() const { return vsync_; }

    // Handles pending events. A pointer event goes to `filter` first; when it
    // returns true the game does not see it.
    void PumpEvents(const std::function<bool(const PointerEvent&)>& filter = {});
    // Sets engine::Screen from the drawable size (and the display's density).
    void UpdateScreen();
    // Shows the frame just drawn.
    void Swap();

  private:
    void Pointer(const PointerEvent& e, const std::function<bool(const PointerEvent&)>& filter);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool focused_ = true;
    bool minimised_ = false;
    bool ownsVideo_ = false;
    bool portrait_ = false;
};

}  // namespace engine::gl
