#pragma once
// Swells its object's scale and back while enabled; restores the scale the
// moment it is disabled.
#include "engine/core/Component.h"

namespace shell {

class PulsingTweener : public engine::Component {
  public:
    float pulsingPower = 1.5f;  // scale factor at the peak
    float Duration = 0.5f;      // seconds from rest to peak

  protected:
    // When enabled: saves the scale and starts pulsing.
    void OnEnable() override;
    // When disabled: stops and restores the scale.
    void OnDisable() override;

  private:
    void StartPulsing();
};

}  // namespace shell
