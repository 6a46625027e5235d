/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle and a local position,
 * measured against the parent's rectangle. The setters store their value and go through Recompute,
 * which writes the position to the Transform, marks the layout groups that may have to run and
 * passes a change down to the children. Moves made directly on the Transform are noticed by
 * comparing its position with written_, the last one the layout produced. Offsets and corners are
 * derived on request and not stored.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

RectTransform::RectTransform() {
    Recompute(false);
}

RectTransform* RectTransform::parentRect() const {
    return ComponentCast<RectTransform>(parent());
}

glm::vec2 RectTransform::MovedBy() const {
    const glm::vec3 p = localPosition();
    return glm::vec2(p.x, p.y) - written_;
}

void RectTransform::FoldExternalMove() {
    anchoredPosition_ += MovedBy();
}

// Includes a direct move that no layout has picked up yet: a stored 10 and a shift of 3 since the
// last layout read as 13.
glm::vec2 RectTransform::anchoredPosition() const {
    return anchoredPosition_ + MovedBy();
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    FoldExternalMove();
    anchorMin_ = v;
    Recompute(false);
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    FoldExternalMove();
    anchorMax_ = v;
    Recompute(false);
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    FoldExternalMove();
    anchorMin_ = min;
    anchorMax_ = max;
    Recompute(false);
}
void RectTransform::SetPivot(glm::vec2 v) {
    FoldExternalMove();
    pivot_ = v;
    Recompute(false);
}
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    FoldExternalMove();
    anchoredPosition_ = v;
    Recompute(false);
}
glm::vec3 RectTransform::anchoredPosition3D() const {
    const glm::vec2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}
void RectTransform::SetAnchoredPosition3D(glm::vec3 v) {
    const glm::vec3 p = localPosition();
    SetLocalPosition({p.x, p.y, v.z});
    SetAnchoredPosition({v.x, v.y});
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
    FoldExternalMove();
    sizeDelta_ = v;
    Recompute(false);
}

// offsetMin = anchoredPosition - sizeDelta * pivot; offsetMax = anchoredPosition + sizeDelta * (1 -
// pivot).
glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}
glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}
void RectTransform::SetOffsetMin(glm::vec2 v) {
    FoldExternalMove();
    // Only the lower-left corner moves. With pivot 0.5, position 0 and size delta 100 the offset
    // is -50; setting -30 gives delta 20, size delta 80 and position 10, so offsetMax stays at 50.
    const glm::vec2 delta = v - (anchoredPosition_ - sizeDelta_ * pivot_);
    sizeDelta_ -= delta;
    anchoredPosition_ += delta * (glm::vec2(1.0f) - pivot_);
    Recompute(false);
}
void RectTransform::SetOffsetMax(glm::vec2 v) {
    FoldExternalMove();
    const glm::vec2 delta = v - (anchoredPosition_ + sizeDelta_ * (glm::vec2(1.0f) - pivot_));
    sizeDelta_ += delta;
    anchoredPosition_ += delta * pivot_;
    Recompute(false);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis != 0 && axis != 1) return;
    const RectTransform* p = parentRect();
    const float parentSize = p ? p->rect().size()[axis] : 0.0f;
    glm::vec2 sd = sizeDelta_;
    // The anchors already span part of the parent: with a parent 400 wide, anchors 0.25 and 0.75
    // and a wanted size of 150, the size delta is 150 - 200 = -50. Without a parent rectangle it
    // is the size itself.
    sd[axis] = size - parentSize * (anchorMax_[axis] - anchorMin_[axis]);
    SetSizeDelta(sd);
}

void RectTransform::CallHook(void (UIBehaviour::*hook)()) {
    // Copy: a hook may add components.
    std::vector<UIBehaviour*> behaviours;
    for (const auto& c : gameObject().components())
        if (auto* b = ComponentCast<UIBehaviour>(c.get()); b && b->isActiveAndEnabled())
            behaviours.push_back(b);
    for (UIBehaviour* b : behaviours) (b->*hook)();
}

void RectTransform::OnParentChanged() {
    // Comes first so that the hooks below read the rectangle as laid out in the new parent.
    Recompute(true);
    SetLayoutInputsDirty();  // the new parent's group, and the marks down to it
    CallHook(&UIBehaviour::OnTransformParentChanged);
}

void RectTransform::OnChildrenChanged() {
    SetLayoutInputsDirty();
    CallHook(&UIBehaviour::OnTransformChildrenChanged);
}

void RectTransform::OnActiveInHierarchyChanged() {
    SetLayoutInputsDirty();
}

void RectTransform::MarkPath() {
    // No early stop: the canvas update leaves the marks of inactive subtrees
    // in place but not above them.
    for (RectTransform* r = this; r; r = r->parentRect()) r->dirtyBelow_ = true;
}

void RectTransform::SetLayoutDirty() {
    layoutDirty_ = true;
    MarkPath();
}

void RectTransform::SetLayoutInputsDirty() {
    // This already marks the whole path upwards, so the loop below only has to set layoutDirty_ on
    // the groups.
    SetLayoutDirty();
    // A group reads its children's inputs, and its own totals are inputs of
    // the group above. A group placing its children changes none of its
    // inputs, so it is not marked by them.
    for (RectTransform* p = parentRect(); p && !p->placing_; p = p->parentRect()) {
        if (!p->GetComponent<HorizontalLayoutGroup>()) break;
        p->layoutDirty_ = true;
    }
}

void RectTransform::Recompute(bool reparented, bool all) {
    // Guards against re-entry while position and rectangle are half updated. It is released before
    // the hooks run, so a hook may change this rectangle and lay it out again.
    if (inRecompute_) return;
    inRecompute_ = true;
    const RectTransform* p = parentRect();
    const Rect pr = p ? p->rect() : Rect{};
    // Anchor points in the parent's local space, whose origin is the parent's pivot. A centred
    // parent 400 wide has min -200, so anchors 0.25 and 0.75 land at -100 and 100; a size delta of
    // 20 then gives width 220.
    const glm::vec2 aMin = pr.min() + anchorMin_ * pr.size();
    const glm::vec2 aMax = pr.min() + anchorMax_ * pr.size();
    const glm::vec2 size = (aMax - aMin) + sizeDelta_;
    const glm::vec2 ref = aMin + (aMax - aMin) * pivot_;
    if (reparented) {
        // SetParent(keep world pose) already moved the local position: keep
        // that world spot. Otherwise the local layout values stay as they are.
        const glm::vec3 lp = localPosition();
        if (MovedBy() != glm::vec2(0.0f)) anchoredPosition_ = glm::vec2(lp.x, lp.y) - ref;
    } else {
        FoldExternalMove();
    }
    const glm::vec2 local = ref + anchoredPosition_;
    const glm::vec3 lp = localPosition();
    if (lp.x != local.x || lp.y != local.y) SetLocalPosition({local.x, local.y, lp.z});
    written_ = local;
    const Rect old = rect_;
    rect_ = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    const bool resized = old.width != rect_.width || old.height != rect_.height;
    inRecompute_ = false;
    // A new size delta or pivot concerns the group above as well; a size that changed only because
    // the parent did concerns just this rectangle's own controllers.
    if (sizeDelta_ != seenSize_ || pivot_ != seenPivot_) {
        seenSize_ = sizeDelta_;
        seenPivot_ = pivot_;
        SetLayoutInputsDirty();
    } else if (resized) {
        SetLayoutDirty();  // its own group places by its size
    }
    // The hooks run before the children are laid out again, so they see the new rectangle here but
    // the old ones below.
    if (resized) NotifyDimensionsChanged();
    // Children lay out inside rect_ alone: they change only when it did.
    if (!all && !reparented && old == rect_) return;
    for (Transform* c : children())
        if (auto* rc = ComponentCast<RectTransform>(c)) rc->Recompute(false, all);
}

void RectTransform::NotifyDimensionsChanged() {
    CallHook(&UIBehaviour::OnRectTransformDimensionsChange);
    onDimensionsChanged.Invoke();
}

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect_;
    return {glm::vec3(r.x, r.y, 0), glm::vec3(r.x, r.y + r.height, 0),
            glm::vec3(r.x + r.width, r.y + r.height, 0), glm::vec3(r.x + r.width, r.y, 0)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    const glm::mat4 m = localToWorldMatrix();
    for (auto& v : c) v = glm::vec3(m * glm::vec4(v, 1.0f));
    return c;
}

// A rotated rectangle gets a box larger than itself: 100 by 100 turned by 45 degrees gives about
// 141 by 141.
Rect RectTransform::worldRect() const {
    const auto c = GetWorldCorners();
    glm::vec2 lo(c[0]), hi(c[0]);
    for (const auto& v : c) {
        lo = glm::min(lo, glm::vec2(v));
        hi = glm::max(hi, glm::vec2(v));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    // Testing in local space follows rotation and scale, where worldRect would only enclose them;
    // points on the edge count as inside.
    const glm::vec3 local = InverseTransformPoint({screen.x, screen.y, 0.0f});
    return rect_.Contains({local.x, local.y});
}

}  // namespace engine::ui

namespace engine::ui {

void RectTransform::SetLayoutValues(glm::vec2 anchorMin, glm::vec2 anchorMax,
                                    glm::vec2 anchoredPosition, glm::vec2 sizeDelta) {
    FoldExternalMove();
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
    Recompute(false);
}

RectTransform* UIBehaviour::rectTransform() const {
    return ComponentCast<RectTransform>(&transform());
}

void UIBehaviour::SetLayoutInputsDirty() const {
    if (RectTransform* r = rectTransform()) r->SetLayoutInputsDirty();
}

}  // namespace engine::ui
