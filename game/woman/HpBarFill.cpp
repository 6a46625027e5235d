#include "game/woman/HpBarFill.h"

#include <algorithm>

#include "engine/core/GameObject.h"

void HpBarFill::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
    engine::Transform* quad = fill.get();
    if (!quad) return;
    glm::vec3 scale = quad->localScale();
    scale.x = fillAmount_ * fullWidth;
    quad->SetLocalScale(scale);
    // Keep the left edge where it is so the bar grows to the right.
    glm::vec3 p = quad->localPosition();
    p.x = (fillAmount_ - 1.0f) * fullWidth * 0.5f;
    quad->SetLocalPosition(p);
}
