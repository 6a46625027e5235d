#pragma once
// Mouse and touch state for the current frame. The window driver or the
// automation script queues raw events; they apply at the start of the next
// frame. Screen pixels, origin at the bottom-left, y up.
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// The keys the game answers to (full screen is the window's own: F11, Alt+Enter).
enum class Key : int { Left, Right, A, D, Space, Enter, Escape, P, kCount };
// "Left", "Right", "A", "D", "Space", "Enter", "Escape", "P".
std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

// A gamepad's buttons the game answers to, whichever pad pressed them (the
// D-pad's left and right steer through steerAxis instead).
enum class PadButton : int { A, B, Start, kCount };
// "A", "B", "Start".
std::string_view PadButtonName(PadButton button);
std::optional<PadButton> PadButtonFromName(std::string_view name);

class Input {
  public:
    // Held this frame / pressed this frame / released this frame.
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);

    static glm::vec2 mousePosition();
    // Held this frame / pressed this frame / released this frame (button 0 = left).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static int touchCount();
    // Touch `index` of this frame; a default touch (logged) when out of range.
    static Touch GetTouch(int index);
    static bool touchSupported() { return true; }

    // Held this frame / pressed this frame / released this frame, on any gamepad.
    static bool GetPadButton(PadButton button);
    static bool GetPadButtonDown(PadButton button);
    static bool GetPadButtonUp(PadButton button);
    // Sideways steering from the gamepads, -1 (left) to 1 (right): the D-pad
    // is full tilt, the stick what it is pushed. 0 without a pad.
    static float steerAxis();

    // --- driver side (any order; applied by BeginFrame) ---
    static void QueueMouseMove(glm::vec2 position);
    static void QueueMouseButton(int button, bool down, glm::vec2 position);
    static void QueueTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    static void QueueKey(Key key, bool down);
    static void QueuePadButton(PadButton button, bool down);
    static void QueueSteerAxis(float value);
    // Applies the queued events; called by the world at the start of a frame.
    static void BeginFrame();
    static void Reset();
};

}  // namespace engine
