#pragma once
// Bobs its object (world y) and turns it about its vertical axis while
// enabled, as pickups on the lane do; restores both when disabled.
#include "engine/core/Component.h"

namespace shell {

class FloatingAndRotationTweener : public engine::Component {
  public:
    float floatingPower = 0.5f;  // height of the bob, world units

  protected:
    // When enabled: saves position and angles and starts both tweens.
    void OnEnable() override;
    // When disabled: stops both and restores.
    void OnDisable() override;

  private:
    void StartFloatingAndRotating();
};

}  // namespace shell
