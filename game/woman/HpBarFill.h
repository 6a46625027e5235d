#pragma once
// A world-space fill bar: scales its fill quad along x by the fill amount,
// growing from the bar's left edge.
#include "engine/core/Component.h"

class HpBarFill : public engine::Component {
  public:
    // The quad that grows; its x scale is the fill amount times fullWidth.
    engine::Ref<engine::Transform> fill;
    float fullWidth = 1.0f;

    float fillAmount() const { return fillAmount_; }
    // Clamps to 0..1 and resizes the fill quad.
    void SetFillAmount(float amount);

  private:
    float fillAmount_ = 0.0f;
};
