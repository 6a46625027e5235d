#pragma once
// Fits its UI rectangle to the part of the screen without notches and
// rounded corners, once, when created.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/Screen.h"

namespace engine::ui {
class RectTransform;
}

namespace shell {

class SafeArea : public engine::Component {
  protected:
    // When created: sets the rectangle's anchors to the screen's safe area.
    void Awake() override;

  private:
    engine::Ref<engine::ui::RectTransform> _rectTransform;
    engine::ScreenRect _safeArea;
    glm::vec2 _minAnchor{0.0f};
    glm::vec2 _maxAnchor{1.0f};
};

}  // namespace shell
