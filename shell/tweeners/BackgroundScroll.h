#pragma once
// Slides a repeating pattern across a raw image: its texture rectangle moves
// by a steady speed each frame of scaled time (still while time stands still).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class RawImage;
}

namespace shell {

class BackgroundScroll : public engine::Component {
  public:
    engine::Ref<engine::ui::RawImage> pattern;
    float offsetX = 0.0f;  // texture units per second
    float offsetY = 0.0f;

  protected:
    // Every frame: moves the texture rectangle.
    void Update() override;
};

}  // namespace shell
