#pragma once
// The connected gamepads, whatever their make, folded into engine::Input: a
// button counts as held while any pad holds it, and the steering is the D-pad
// (full tilt, the keyboard's steady speed) or else the left stick, past its
// dead zone and in proportion. The platform's window reports what each pad
// does by its own id; a pad unplugged lets go of everything it held.
// Main thread only.
#include <string>

#include "engine/core/Event.h"

namespace engine {

enum class PadControl { A, B, Start, DpadLeft, DpadRight };

class Gamepads {
  public:
    // How far the stick may lean before it steers, as a fraction of full tilt.
    static constexpr float kDeadZone = 0.2f;

    // A pad appeared (plugged in, or there at start); logged with its name.
    static void Connected(int id, const std::string& name);
    // The pad is gone: what it held is released, its stick centred.
    static void Disconnected(int id);
    static void Control(int id, PadControl control, bool down);
    // The left stick's sideways lean, -1 (left) to 1 (right).
    static void StickX(int id, float value);
    static int connectedCount();
    // Forgets every pad without queueing anything (tests, shutdown).
    static void Reset();
    // Raised with true and the pad's name when one connects, false when it goes.
    static Event<bool, const std::string&>& onConnection();
    // Raised for each button press or release, and each stick lean, a pad
    // reports (after it counts), with the pad's id: what a recording keeps.
    static Event<int, PadControl, bool>& onControl();
    static Event<int, float>& onStick();

    // The stick's lean as it steers: 0 inside the dead zone, then rising to
    // 1 at full tilt.
    static float Shaped(float lean);
};

}  // namespace engine
