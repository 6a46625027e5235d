#pragma once
// Spins its object about world z at a steady speed while enabled; restores
// its rotation the moment it is disabled.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace shell {

class RotationTweener : public engine::Component {
  public:
    float speed = 0.0f;  // degrees per second

  protected:
    // When enabled: saves the rotation and starts spinning.
    void OnEnable() override;
    // When disabled: stops and restores the rotation.
    void OnDisable() override;

  private:
    void StartRotating();
    glm::vec3 originalRotation{0.0f};
};

}  // namespace shell
