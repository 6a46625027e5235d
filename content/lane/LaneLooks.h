#pragma once
// Scene-side looks of lane objects that depend on values the stage loader
// writes after the template is built, so they are settled before the first frame.
#include "engine/core/Component.h"

namespace content {

// Dresses a target in the sprites of its (possibly swapped) character.
class WomanLook : public engine::Component {
  protected:
    // Before the first frame: both looks from the target's stack id.
    void Start() override;
};

// Colours a gate blue when it helps the run and red when it hurts.
class GateLook : public engine::Component {
  public:
    engine::Ref<engine::GameObject> panel;

  protected:
    // Before the first frame: picks the panel's texture from the operation.
    void Start() override;
};

}  // namespace content
