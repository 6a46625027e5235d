#pragma once
// Keeps the hero's "Lv. N" label whole on screen: slid inwards at the lane's
// edges, and below a button it would hide behind (START on the home screen).
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class TextMesh;
}  // namespace engine
namespace engine::ui {
class RectTransform;
}

class LabelKeeper : public engine::Component {
  public:
    engine::Ref<engine::TextMesh> label;
    engine::Ref<engine::Camera> camera;            // the main camera when empty
    engine::Ref<engine::ui::RectTransform> avoid;  // kept clear of while it is shown
    float marginPixels = 10.0f;

    // How far the label was moved off its place this frame (world units).
    glm::vec3 offset() const { return offset_; }

  protected:
    // Every frame, after the camera has followed: fits the label on screen.
    void LateUpdate() override;

  private:
    bool hasRest_ = false;
    glm::vec3 rest_{0.0f};
    glm::vec3 offset_{0.0f};
};
