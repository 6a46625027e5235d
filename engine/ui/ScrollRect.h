#pragma once
// A scroll view: dragging moves the content rectangle inside the viewport
// along the enabled axes; on release it keeps gliding with its velocity
// (inertia) and, unless unrestricted, is held or pulled back inside the
// viewport. Runs on unscaled time, so it keeps working at time scale 0.
#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

class ScrollRect : public UIBehaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    // Raised with the content's anchored position whenever the scroll view moves it.
    UIEvent<glm::vec2> onValueChanged;

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* r) { content_ = r; }
    // The visible area; this object's rectangle when not set.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* r) { viewport_ = r; }
    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool v) { horizontal_ = v; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool v) { vertical_ = v; }
    MovementType movementType() const { return movementType_; }
    void SetMovementType(MovementType t) { movementType_ = t; }
    float elasticity() const { return elasticity_; }
    void SetElasticity(float v) { elasticity_ = v; }
    bool inertia() const { return inertia_; }
    void SetInertia(bool v) { inertia_ = v; }
    // Fraction of the velocity kept after one second.
    float decelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float v) { decelerationRate_ = v; }

    // Content units per second.
    glm::vec2 velocity() const { return velocity_; }
    void SetVelocity(glm::vec2 v) { velocity_ = v; }
    // Stops the glide at once (the velocity becomes zero).
    void StopMovement() { velocity_ = {0, 0}; }
    bool isDragging() const { return dragging_; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

  protected:
    // Glides and pulls back; after all Updates so game code can stop it first.
    void LateUpdate() override;
    void OnDisable() override;

  private:
    glm::vec2 ToViewLocal(glm::vec2 screen) const;
    // How far the content must move to lie inside the viewport (per axis).
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentPosition(glm::vec2 p);

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    glm::vec2 velocity_{0, 0};
    bool dragging_ = false;
    glm::vec2 pointerStartLocal_{0, 0};
    glm::vec2 contentStartPosition_{0, 0};
    glm::vec2 prevPosition_{0, 0};
};

}  // namespace engine::ui
