/*
 * Keeps a value inside its range and shows it through the anchors of the fill and handle
 * rectangles. Changes to the value, the range or the rounding go through Set, which clamps,
 * redraws and, if asked, raises the event; changes to the direction or the rectangles only redraw.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float Slider::Clamp(float v) const {
    v = std::clamp(v, minValue_, maxValue_);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    v = Clamp(v);
    // The same value still redraws, since the range around it may have changed, but raises no
    // event.
    if (v == value_) {
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below.
    if (maxValue_ == minValue_) return 0;
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) {
    SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(v, 0.0f, 1.0f));
}

void Slider::SetMinValue(float v) {
    // Stops at the maximum, because std::clamp needs min <= max. The current value is then clamped
    // again, which may raise the event.
    minValue_ = std::min(v, maxValue_);
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    maxValue_ = std::max(v, minValue_);
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool v) {
    wholeNumbers_ = v;
    Set(value_, true);
}

void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* r) {
    fillRect_ = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(value_, false);
}

void Slider::UpdateVisuals() {
    const bool reversed =
        direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    const int axis =
        (direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft) ? 0 : 1;
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect_.get()) {
        glm::vec2 lo = fill->anchorMin(), hi = fill->anchorMax();
        // At 0.3 a reversed fill spans 0.7 to 1 and the handle sits at 0.7. The other axis keeps
        // its anchors.
        lo[axis] = reversed ? 1.0f - n : 0.0f;
        hi[axis] = reversed ? 1.0f : n;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect_.get()) {
        glm::vec2 lo = handle->anchorMin(), hi = handle->anchorMax();
        lo[axis] = hi[axis] = reversed ? 1.0f - n : n;
        handle->SetAnchors(lo, hi);
    }
}

}  // namespace engine::ui
