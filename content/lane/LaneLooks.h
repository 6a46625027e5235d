#pragma once
// Scene-side looks of lane objects that depend on values the stage loader
// writes after the template is built, so they are settled before the first frame.
#include "engine/core/Component.h"

namespace engine::ui {
class Image;
}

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

// Draws a fill image of a world-space canvas as a quad in the scene (the
// interface draw list leaves world-space canvases out): every frame the
// quad's width follows the image's fill amount, growing from the left edge.
class WorldFillBar : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::Transform> fill;
    float fullWidth = 1.0f;

  protected:
    // After all updates: the quad takes the fill amount set this frame.
    void LateUpdate() override;
};

}  // namespace content
