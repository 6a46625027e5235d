/*
 * Turns raw input events into a per-frame snapshot that game code can query. The Queue methods
 * append to one list under a mutex, so they may be called from another thread; BeginFrame takes
 * the whole list and applies it in order. Held states and positions last from frame to frame,
 * while the down and up flags are cleared at each BeginFrame and so mark changes for one frame.
 * The getters read the snapshot without the lock, so they belong on the thread that runs
 * BeginFrame. A follower object ties BeginFrame and Reset to the world's frame.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/internal/CoreAccess.h"

namespace engine {
namespace {
constexpr int kButtons = 3;
constexpr int kKeys = static_cast<int>(Key::kCount);
// Indexed by the numeric value of Key, so the order must match the enumeration. A key added there
// without a name here would get an empty view, not a compile error.
constexpr std::string_view kKeyNames[kKeys] = {"Left",  "Right", "A",      "D",
                                               "Space", "Enter", "Escape", "P"};
constexpr int kPadButtons = static_cast<int>(PadButton::kCount);
constexpr std::string_view kPadButtonNames[kPadButtons] = {"A", "B", "Start"};

// One event of any kind. The fields are shared: button also carries a Key or PadButton index or a
// finger id, and an axis event keeps its value in pos.x.
struct Queued {
    enum Kind { Move, Button, TouchEvent, KeyEvent, PadEvent, AxisEvent } kind;
    int button = 0;  // or finger id
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 pos{0.0f};
};

struct State {
    std::mutex mutex;  // the queue may be fed from the window's event thread
    std::vector<Queued> queue;
    glm::vec2 mouse{0.0f};
    bool held[kButtons] = {};
    bool down[kButtons] = {};
    bool up[kButtons] = {};
    std::vector<Touch> touches;
    bool keyHeld[kKeys] = {};
    bool keyDown[kKeys] = {};
    bool keyUp[kKeys] = {};
    bool padHeld[kPadButtons] = {};
    bool padDown[kPadButtons] = {};
    bool padUp[kPadButtons] = {};
    float steer = 0;
};

// Created on first use, so queueing works even from code that runs before main.
State& S() {
    static State s;
    return s;
}

bool Valid(int button) {
    return button >= 0 && button < kButtons;
}
}  // namespace

std::string_view KeyName(Key key) {
    const int i = static_cast<int>(key);
    return i >= 0 && i < kKeys ? kKeyNames[i] : std::string_view("?");
}

std::optional<Key> KeyFromName(std::string_view name) {
    // The match is exact, case included: "left" finds nothing.
    for (int i = 0; i < kKeys; ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view PadButtonName(PadButton button) {
    const int i = static_cast<int>(button);
    return i >= 0 && i < kPadButtons ? kPadButtonNames[i] : std::string_view("?");
}

std::optional<PadButton> PadButtonFromName(std::string_view name) {
    for (int i = 0; i < kPadButtons; ++i)
        if (kPadButtonNames[i] == name) return static_cast<PadButton>(i);
    return std::nullopt;
}

bool Input::GetPadButton(PadButton b) {
    const int i = static_cast<int>(b);
    // The range check comes first, so kCount or a stray cast value reads as not held.
    return i >= 0 && i < kPadButtons && S().padHeld[i];
}
bool Input::GetPadButtonDown(PadButton b) {
    const int i = static_cast<int>(b);
    return i >= 0 && i < kPadButtons && S().padDown[i];
}
bool Input::GetPadButtonUp(PadButton b) {
    const int i = static_cast<int>(b);
    return i >= 0 && i < kPadButtons && S().padUp[i];
}
float Input::steerAxis() {
    return S().steer;
}

void Input::QueuePadButton(PadButton button, bool down) {
    std::lock_guard lock(S().mutex);
    S().queue.push_back({Queued::PadEvent, static_cast<int>(button), down, TouchPhase::Began, {}});
}

void Input::QueueSteerAxis(float value) {
    std::lock_guard lock(S().mutex);
    // The value travels in pos.x; clamping here keeps steerAxis within -1 to 1 whoever queues it.
    S().queue.push_back(
        {Queued::AxisEvent, 0, false, TouchPhase::Began, {std::clamp(value, -1.0f, 1.0f), 0}});
}

bool Input::GetKey(Key k) {
    const int i = static_cast<int>(k);
    return i >= 0 && i < kKeys && S().keyHeld[i];
}
bool Input::GetKeyDown(Key k) {
    const int i = static_cast<int>(k);
    return i >= 0 && i < kKeys && S().keyDown[i];
}
bool Input::GetKeyUp(Key k) {
    const int i = static_cast<int>(k);
    return i >= 0 && i < kKeys && S().keyUp[i];
}

void Input::QueueKey(Key key, bool down) {
    std::lock_guard lock(S().mutex);
    S().queue.push_back({Queued::KeyEvent, static_cast<int>(key), down, TouchPhase::Began, {}});
}

glm::vec2 Input::mousePosition() {
    return S().mouse;
}
bool Input::GetMouseButton(int b) {
    return Valid(b) && S().held[b];
}
bool Input::GetMouseButtonDown(int b) {
    return Valid(b) && S().down[b];
}
bool Input::GetMouseButtonUp(int b) {
    return Valid(b) && S().up[b];
}
int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) {
        Log::Warning("Input.GetTouch: index " + std::to_string(index) + " out of range");
        return {};
    }
    return S().touches[static_cast<std::size_t>(index)];
}

void Input::QueueMouseMove(glm::vec2 p) {
    std::lock_guard lock(S().mutex);
    S().queue.push_back({Queued::Move, 0, false, TouchPhase::Began, p});
}

void Input::QueueMouseButton(int button, bool down, glm::vec2 p) {
    std::lock_guard lock(S().mutex);
    S().queue.push_back({Queued::Button, button, down, TouchPhase::Began, p});
}

void Input::QueueTouch(int fingerId, TouchPhase phase, glm::vec2 p) {
    std::lock_guard lock(S().mutex);
    S().queue.push_back({Queued::TouchEvent, fingerId, false, phase, p});
}

void Input::BeginFrame() {
    State& s = S();
    std::vector<Queued> events;
    {
        // Swapping holds the lock just for a moment, and an event queued while this frame is
        // applied waits for the next one.
        std::lock_guard lock(s.mutex);
        events.swap(s.queue);
    }
    // The one-frame flags are cleared before the events are applied, or the edges set below would
    // be wiped.
    std::fill(std::begin(s.down), std::end(s.down), false);
    std::fill(std::begin(s.up), std::end(s.up), false);
    std::fill(std::begin(s.keyDown), std::end(s.keyDown), false);
    std::fill(std::begin(s.keyUp), std::end(s.keyUp), false);
    std::fill(std::begin(s.padDown), std::end(s.padDown), false);
    std::fill(std::begin(s.padUp), std::end(s.padUp), false);
    // Touches that ended last frame are gone; the rest are stationary until moved.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    for (const Queued& e : events) {
        switch (e.kind) {
            case Queued::Move:
                s.mouse = e.pos;
                break;
            case Queued::Button:
                // An unknown button is dropped whole, its position included.
                if (!Valid(e.button)) break;
                // A button event brings its own position, so a click with no move before it still
                // lands in the right place.
                s.mouse = e.pos;
                // Compared with the held state, a repeated press sets no new down. A press and
                // release in the same frame set both flags and leave the button not held, so a
                // quick click is not lost.
                if (e.down && !s.held[e.button]) s.down[e.button] = true;
                if (!e.down && s.held[e.button]) s.up[e.button] = true;
                s.held[e.button] = e.down;
                break;
            case Queued::KeyEvent:
                if (e.button < 0 || e.button >= kKeys) break;
                if (e.down && !s.keyHeld[e.button]) s.keyDown[e.button] = true;
                if (!e.down && s.keyHeld[e.button]) s.keyUp[e.button] = true;
                s.keyHeld[e.button] = e.down;
                break;
            case Queued::PadEvent:
                if (e.button < 0 || e.button >= kPadButtons) break;
                if (e.down && !s.padHeld[e.button]) s.padDown[e.button] = true;
                if (!e.down && s.padHeld[e.button]) s.padUp[e.button] = true;
                s.padHeld[e.button] = e.down;
                break;
            case Queued::AxisEvent:
                // Kept until the next axis event, since BeginFrame does not clear it; with several
                // in a frame the last one wins.
                s.steer = e.pos.x;
                break;
            case Queued::TouchEvent: {
                auto it = std::find_if(s.touches.begin(), s.touches.end(),
                                       [&](const Touch& t) { return t.fingerId == e.button; });
                const bool ends = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
                // The end of a finger we never saw begin (it went down before a
                // reset) would otherwise start a touch that is never lifted.
                if (it == s.touches.end() && ends) break;
                // A finger first heard of by a move starts here as Began, and a second Began for a
                // tracked finger replaces its old touch, so an id appears once in the list.
                if (e.phase == TouchPhase::Began || it == s.touches.end()) {
                    if (it != s.touches.end()) s.touches.erase(it);
                    s.touches.push_back({e.button, e.pos, {0, 0}, TouchPhase::Began});
                } else {
                    // Several moves in one frame add up: 10 to 14 to 20 gives a delta of 10, not
                    // 6.
                    it->deltaPosition += e.pos - it->position;
                    it->position = e.pos;
                    // A touch that began this frame stays Began when it also moves, so its start
                    // is still seen; other phases replace it.
                    if (it->phase != TouchPhase::Began || e.phase != TouchPhase::Moved)
                        it->phase = e.phase;
                }
                break;
            }
        }
    }
}

void Input::Reset() {
    State& s = S();
    // The lock covers the queue, which another thread may be filling.
    std::lock_guard lock(s.mutex);
    s.queue.clear();
    s.mouse = {0, 0};
    // Held buttons drop without an up flag, so no release is reported.
    std::fill(std::begin(s.held), std::end(s.held), false);
    std::fill(std::begin(s.down), std::end(s.down), false);
    std::fill(std::begin(s.up), std::end(s.up), false);
    std::fill(std::begin(s.keyHeld), std::end(s.keyHeld), false);
    std::fill(std::begin(s.keyDown), std::end(s.keyDown), false);
    std::fill(std::begin(s.keyUp), std::end(s.keyUp), false);
    std::fill(std::begin(s.padHeld), std::end(s.padHeld), false);
    std::fill(std::begin(s.padDown), std::end(s.padDown), false);
    std::fill(std::begin(s.padUp), std::end(s.padUp), false);
    s.steer = 0;
    s.touches.clear();
}

namespace {
// Input sits above core: it joins the world's frame from here, before main,
// in every program that links it (and so can queue events).
struct InputFollower final : internal::WorldModule {
    void BeginFrame() override { Input::BeginFrame(); }
    void Reset() override { Input::Reset(); }
};
// The constant exists for its initialiser, which runs the join. The follower is never deleted
// here, so the reference handed to Join stays valid until the program ends.
[[maybe_unused]] const bool kJoined = [] {
    internal::CoreAccess::Join(*new InputFollower(),
                               internal::WorldModule::kBeginFrame | internal::WorldModule::kReset);
    return true;
}();
}  // namespace

}  // namespace engine
