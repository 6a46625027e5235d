#pragma once
// Steers the player with the keyboard: Left/Right or A/D move it sideways at a
// steady speed while held, within the same bounds as a drag, and the camera
// follows by the drag's share; a gamepad's D-pad does the same, its stick in
// proportion to its lean. A drag under way has the player to itself.
#include "engine/core/Component.h"

class Player_Drag;

class KeyboardSteer : public engine::Component {
  public:
    // World units of x per second while a key is held.
    float sideSpeed = 9.0f;
    engine::Ref<Player_Drag> drag;

  protected:
    // When created: takes the drag steering beside it when none was set.
    void Awake() override;
    // Every frame: moves by the held keys while the drag steering may steer.
    void Update() override;
};
