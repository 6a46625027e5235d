#pragma once
// The windowed frame loop: the game drawn with OpenGL, mouse and touch as
// input, the simulated ad network's ads on top.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/lib/FrameStats.h"
#include "game/settings/GameSettings.h"

namespace sdk {
class SimulatedAdNetwork;
}

namespace app {

struct WindowConfig {
    int width = 540, height = 960;  // logical window size
    long frames = -1;               // -1: until quit
    std::string screenshotFile;     // PNG of the last frame when set
    FrameStats* stats = nullptr;    // when set, gets each frame's swap-to-swap time
    bool reportSlowFrames = false;  // print frames of 50 ms or more (after the first) to stderr
    // The simulated network whose shown ad and banner are drawn over the game.
    std::shared_ptr<sdk::SimulatedAdNetwork> ads;
    // Where the window was left last time (its size replaces width and height).
    std::optional<GameSettings::WindowPlacement> placement;
    // Gets the window's placement as it closes, to keep for the next start.
    std::function<void(const GameSettings::WindowPlacement&)> keepPlacement;
};

// Exit codes of RunWindowed.
inline constexpr int kWindowOk = 0;
inline constexpr int kWindowUnavailable = 3;
// The frames ran but the requested screenshot could not be written.
inline constexpr int kWindowScreenshotFailed = 4;

// Opens the window and runs frames until quit or `frames`; before each frame
// calls beforeFrame(frame) (1-based) and stops when it returns false; ticks
// engine::World with the real frame time (at most 0.1 s); writes the
// screenshot after the last frame. Returns 0 on success, 3 when no window or
// GL can be opened (after logging why), so the caller can fall back to
// headless, and 4 when the screenshot could not be written. The caller
// loads the first scene (for example in beforeFrame(1)).
int RunWindowed(const WindowConfig& config, const std::function<bool(long)>& beforeFrame);

}  // namespace app
