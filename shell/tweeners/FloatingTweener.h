#pragma once
// Bobs its object up and down (world y) while enabled; puts it back where it
// was the moment it is disabled.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace shell {

class FloatingTweener : public engine::Component {
  public:
    float floatingPower = 0.5f;  // height of the bob, world units

  protected:
    // When enabled: saves the position and starts bobbing.
    void OnEnable() override;
    // When disabled (also just before the object is destroyed): stops and restores.
    void OnDisable() override;

  private:
    void StartFloating();
};

}  // namespace shell
