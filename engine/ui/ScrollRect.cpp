/*
 * Moves a content rectangle inside a viewport by dragging, gliding and pulling back. OnBeginDrag
 * records where pointer and content start, and OnDrag places the content from those two points.
 * LateUpdate measures the content's velocity while a drag lasts and, once it has ended, uses it
 * for the glide. Both ask CalculateOffset how far a position must be corrected to cover the
 * viewport, and write through SetContentPosition, which raises the event.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/time/Time.h"

namespace engine::ui {

namespace {
// How far the content moves for a pull of `over` beyond the edge.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result approaches viewSize, so resistance grows with the pull: 100 beyond the edge of a
    // 200 wide view gives 200 * (1 - 1 / 1.275), about 43. The sign of over is kept.
    return (1.0f - 1.0f / (std::abs(over) * 0.55f / viewSize + 1.0f)) * viewSize *
           (over < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards `target` (the classic smooth-damp step).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (dt <= 0) return current;
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}
}  // namespace

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.get()) return v;
    return rectTransform();
}

glm::vec2 ScrollRect::ToViewLocal(glm::vec2 screen) const {
    const RectTransform* v = viewport();
    if (!v) return screen;
    const glm::vec3 p = v->InverseTransformPoint({screen.x, screen.y, 0.0f});
    return {p.x, p.y};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* c = content();
    if (!IsActive() || !c) return;
    velocity_ = {0, 0};
    pointerStartLocal_ = ToViewLocal(e.position);
    contentStartPosition_ = c->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content();
    if (!dragging_ || !IsActive() || !c) return;
    const glm::vec2 current = c->anchoredPosition();
    // Measured from the start of the drag, not from the last event, so the elastic resistance
    // below does not build up on itself.
    glm::vec2 pos = contentStartPosition_ + (ToViewLocal(e.position) - pointerStartLocal_);
    if (!horizontal_) pos.x = current.x;
    if (!vertical_) pos.y = current.y;
    const glm::vec2 offset = CalculateOffset(pos - current);
    // This puts the content at the edge; elastic mode then gives part of the pull back. Pulled 100
    // too far in a 200 wide view, offset is -100 and the content ends about 43 beyond the edge.
    pos += offset;
    if (movementType_ == MovementType::Elastic) {
        const RectTransform* v = viewport();
        const glm::vec2 viewSize = v ? v->rect().size() : glm::vec2(0.0f);
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0) pos[axis] -= RubberDelta(offset[axis], viewSize[axis]);
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {0, 0};
}

glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    const RectTransform* c = content_.get();
    const RectTransform* v = viewport();
    if (movementType_ == MovementType::Unrestricted || !c || !v) return offset;
    // The content's corners in the viewport's space.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec3& w : c->GetWorldCorners()) {
        const glm::vec3 p = v->InverseTransformPoint(w);
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    const Rect view = v->rect();
    // Content smaller than the view is treated as view-sized around its pivot.
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = view.size()[axis] - (hi[axis] - lo[axis]);
        if (excess > 0) {
            // Padding by the pivot decides where small content rests: with 100 to spare and pivot
            // 0, all of it goes to the high side and the content sits at the low edge.
            const float pivot = c->pivot()[axis];
            lo[axis] -= excess * pivot;
            hi[axis] += excess * (1.0f - pivot);
        }
    }
    lo += delta;
    hi += delta;
    const bool enabled[2] = {horizontal_, vertical_};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled[axis]) continue;
        // Negative when the content's low edge lies inside the view: a view from -100 and content
        // from -60 give -40, the move that closes the gap. The tolerance keeps rounding errors
        // from counting as a gap.
        const float minOffset = view.min()[axis] - lo[axis];
        const float maxOffset = view.max()[axis] - hi[axis];
        if (minOffset < -0.001f)
            offset[axis] = minOffset;
        else if (maxOffset > 0.001f)
            offset[axis] = maxOffset;
    }
    return offset;
}

void ScrollRect::SetContentPosition(glm::vec2 p) {
    RectTransform* c = content();
    if (!c || c->anchoredPosition() == p) return;
    c->SetAnchoredPosition(p);
    onValueChanged.Invoke(p);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    const glm::vec2 offset = CalculateOffset({0, 0});
    if (!dragging_ && (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f))) {
        glm::vec2 pos = c->anchoredPosition();
        const bool enabled[2] = {horizontal_, vertical_};
        for (int axis = 0; axis < 2; ++axis) {
            if (!enabled[axis]) {
                velocity_[axis] = 0;
                continue;
            }
            if (movementType_ == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                pos[axis] = SmoothDamp(pos[axis], pos[axis] + offset[axis], speed, elasticity_, dt);
                if (std::abs(speed) < 1) speed = 0;
                velocity_[axis] = speed;
            } else if (inertia_) {
                // Raising to dt makes the decay independent of the frame rate: two steps of 0.5 s
                // slow it as much as one of 1 s.
                velocity_[axis] *= std::pow(decelerationRate_, dt);
                if (std::abs(velocity_[axis]) < 1) velocity_[axis] = 0;
                pos[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (movementType_ == MovementType::Clamped)
            pos += CalculateOffset(pos - c->anchoredPosition());
        SetContentPosition(pos);
    }
    if (dragging_ && inertia_ && dt > 0) {
        const glm::vec2 measured = (c->anchoredPosition() - prevPosition_) / dt;
        // Smooths the speed over several frames: at dt 0.02 a fifth of the difference is taken,
        // from 0.1 on all of it.
        velocity_ += (measured - velocity_) * std::min(1.0f, dt * 10.0f);
    }
    // Kept up to date outside drags too, so the first measurement of a drag does not include
    // earlier movement.
    prevPosition_ = c->anchoredPosition();
}

}  // namespace engine::ui
