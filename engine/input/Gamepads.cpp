/*
 * Keeps what each gamepad last reported and passes the combined result on to Input. A button or
 * stick report changes one pad's record, after which Merge folds all pads into one set of buttons
 * and one steering value, and Publish queues just the differences from what was sent before.
 * Listeners are called last. A pad must be announced through Connected before its reports count;
 * those for an unknown id are dropped.
 */
#include "engine/input/Gamepads.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/EngineReset.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

struct Pad {
    std::string name;
    bool a = false, b = false, start = false, left = false, right = false;
    float stick = 0;
};

struct Merged {
    bool buttons[static_cast<int>(PadButton::kCount)] = {};
    float steer = 0;
};

struct State {
    std::map<int, Pad> pads;
    Merged queued;  // what Input was last told
};

State& S() {
    static State s;
    // Registers Reset once, on the first use of the state; the variable exists for that side
    // effect.
    static const bool resets = (AddEngineReset(Gamepads::Reset), true);
    (void)resets;
    return s;
}

Merged Merge() {
    Merged m;
    float steer = 0;
    for (const auto& [id, p] : S().pads) {
        m.buttons[static_cast<int>(PadButton::A)] |= p.a;
        m.buttons[static_cast<int>(PadButton::B)] |= p.b;
        m.buttons[static_cast<int>(PadButton::Start)] |= p.start;
        // The D-pad, when pressed, steers at full tilt; else the stick leans.
        const int dpad = int(p.right) - int(p.left);
        // Pads add up: one holding D-pad left (-1) and one leaning its stick to 0.6 (shaped to
        // 0.5) give -0.5. A pad holding both directions counts as 0 and its stick is ignored.
        steer += (p.left || p.right) ? float(dpad) : Gamepads::Shaped(p.stick);
    }
    m.steer = std::clamp(steer, -1.0f, 1.0f);
    return m;
}

// Tells Input what changed since it was last told.
void Publish() {
    const Merged now = Merge();
    Merged& was = S().queued;
    for (int i = 0; i < static_cast<int>(PadButton::kCount); ++i)
        if (now.buttons[i] != was.buttons[i])
            Input::QueuePadButton(static_cast<PadButton>(i), now.buttons[i]);
    if (now.steer != was.steer) Input::QueueSteerAxis(now.steer);
    was = now;
}

}  // namespace

float Gamepads::Shaped(float lean) {
    const float a = std::min(std::fabs(lean), 1.0f);
    if (a <= kDeadZone) return 0;
    // Rescaling past the dead zone avoids a jump at its edge: -0.6 gives (0.6 - 0.2) / 0.8 = 0.5,
    // and copysign restores the minus.
    return std::copysign((a - kDeadZone) / (1.0f - kDeadZone), lean);
}

void Gamepads::Connected(int id, const std::string& name) {
    auto [it, added] = S().pads.try_emplace(id);
    if (!added) return;
    it->second.name = name;
    Log::Info("Gamepad connected: " + name);
    onConnection().Invoke(true, name);
}

void Gamepads::Disconnected(int id) {
    auto it = S().pads.find(id);
    if (it == S().pads.end()) return;
    // Copied, since erasing the entry destroys the string the listeners still need.
    const std::string name = it->second.name;
    Log::Info("Gamepad disconnected: " + name);
    S().pads.erase(it);
    // With the pad gone from the merge, a button it alone held is released; one that another pad
    // also holds stays down.
    Publish();
    onConnection().Invoke(false, name);
}

void Gamepads::Control(int id, PadControl control, bool down) {
    auto it = S().pads.find(id);
    if (it == S().pads.end()) return;
    Pad& p = it->second;
    switch (control) {
        case PadControl::A:
            p.a = down;
            break;
        case PadControl::B:
            p.b = down;
            break;
        case PadControl::Start:
            p.start = down;
            break;
        case PadControl::DpadLeft:
            p.left = down;
            break;
        case PadControl::DpadRight:
            p.right = down;
            break;
    }
    Publish();
    onControl().Invoke(id, control, down);
}

void Gamepads::StickX(int id, float value) {
    auto it = S().pads.find(id);
    if (it == S().pads.end()) return;
    it->second.stick = std::clamp(value, -1.0f, 1.0f);
    Publish();
    onStick().Invoke(id, it->second.stick);
}

int Gamepads::connectedCount() {
    return int(S().pads.size());
}

Event<bool, const std::string&>& Gamepads::onConnection() {
    static Event<bool, const std::string&> event;
    return event;
}

Event<int, PadControl, bool>& Gamepads::onControl() {
    static Event<int, PadControl, bool> event;
    return event;
}

Event<int, float>& Gamepads::onStick() {
    static Event<int, float> event;
    return event;
}

void Gamepads::Reset() {
    S().pads.clear();
    // The next Publish then compares with nothing held, so a button pressed after a reset is sent
    // again.
    S().queued = {};
}

}  // namespace engine
