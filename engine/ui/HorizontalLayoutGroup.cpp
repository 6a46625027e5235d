/*
 * Lays out child rectangles in a row. The calculate methods gather minimum, preferred and flexible
 * totals per axis into total_, and the set methods size and place the children. Horizontal
 * placement reads those totals, so the horizontal calculation has to run first; vertical placement
 * works from each child directly. Both phases take child sizes from ChildAlong and so follow the
 * same control and expand flags. A signature of the inputs tells a caller whether the group has
 * changed since it last asked.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// Keeps hierarchy order, which becomes the order from left to right. Children left out here take
// up neither room nor spacing.
std::vector<RectTransform*> HorizontalLayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* c : transform().children()) {
        auto* rc = ComponentCast<RectTransform>(c);
        if (!rc || !rc->gameObject().activeInHierarchy() || LayoutUtility::IgnoresLayout(*rc))
            continue;
        out.push_back(rc);
    }
    return out;
}

HorizontalLayoutGroup::ChildSizes HorizontalLayoutGroup::ChildAlong(RectTransform& child,
                                                                    int axis) const {
    const bool control = axis == 0 ? childControlWidth_ : childControlHeight_;
    const bool expand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
    ChildSizes s{};
    if (control) {
        s.min = LayoutUtility::GetMinSize(child, axis);
        s.preferred = LayoutUtility::GetPreferredSize(child, axis);
        s.flexible = LayoutUtility::GetFlexibleSize(child, axis);
    } else {
        // An uncontrolled child's own size serves as both minimum and preferred, so interpolating
        // between the two cannot alter its cell.
        s.min = s.preferred = child.sizeDelta()[axis];
        s.flexible = 0;
    }
    // Applies to uncontrolled children too: their cell grows while PlaceInCell leaves the child at
    // its own size.
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    const auto children = rectChildren();
    float totalMin = float(padding_.horizontal()), totalPref = totalMin, totalFlex = 0;
    for (RectTransform* c : children) {
        const ChildSizes s = ChildAlong(*c, 0);
        totalMin += s.min + spacing_;
        totalPref += s.preferred + spacing_;
        totalFlex += s.flexible;
    }
    // The loop adds spacing after each child, so one is taken back. Three children of 100 with
    // spacing 10 and padding 20 total 20 + 330 - 10 = 340; an empty group keeps just its padding.
    if (!children.empty()) {
        totalMin -= spacing_;
        totalPref -= spacing_;
    }
    total_[0][0] = totalMin;
    // Keeps preferred from falling below minimum, so the interpolation range in
    // SetLayoutHorizontal is not negative.
    total_[0][1] = std::max(totalMin, totalPref);
    total_[0][2] = totalFlex;
}

// Children share the height of the row, so the largest one decides: these are maxima, not sums,
// and spacing plays no part.
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
    const float pad = float(padding_.vertical());
    float totalMin = pad, totalPref = pad, totalFlex = 0;
    for (RectTransform* c : rectChildren()) {
        const ChildSizes s = ChildAlong(*c, 1);
        totalMin = std::max(s.min + pad, totalMin);
        totalPref = std::max(s.preferred + pad, totalPref);
        totalFlex = std::max(s.flexible, totalFlex);
    }
    total_[1][0] = totalMin;
    total_[1][1] = std::max(totalMin, totalPref);
    total_[1][2] = totalFlex;
}

// Distance from the left or top edge to the start of the content. With 300 available, 100
// required, padding 10 on each side and centred alignment, it is 10 + (300 - 120) * 0.5 = 100.
// Content that is too large makes the remainder negative and moves a centred start back.
float HorizontalLayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const RectTransform* rt = rectTransform();
    const float available = rt ? rt->rect().size()[axis] : 0.0f;
    const float required = requiredSpaceWithoutPadding +
                           float(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const int a = static_cast<int>(childAlignment_);
    // Columns of the anchor go left to right, rows top to bottom.
    const float alignment = axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
    return float(axis == 0 ? padding_.left : padding_.top) + (available - required) * alignment;
}

namespace {
float AlignmentOnAxis(TextAnchor anchor, int axis) {
    const int a = static_cast<int>(anchor);
    return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

// Places a child `pos` from the parent's left (axis 0) or top (axis 1) edge
// with the given size along that axis.
void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    glm::vec2 lo = child.anchorMin(), hi = child.anchorMax();
    glm::vec2 ap = child.anchoredPosition(), sd = child.sizeDelta();
    const glm::vec2 pivot = child.pivot();
    if (axis == 0) {
        // With both anchors on the left edge, the size delta is the width itself and the position
        // is that of the pivot: pos 10, size 100 and pivot 0.5 give 60.
        lo.x = hi.x = 0.0f;
        sd.x = size;
        ap.x = pos + size * pivot.x;
    } else {
        lo.y = hi.y = 1.0f;
        sd.y = size;
        // Positions count down from the top while y points up, hence the signs: pos 10, size 40
        // and pivot 0.5 give -30.
        ap.y = -pos - size * (1.0f - pivot.y);
    }
    child.SetLayoutValues(lo, hi, ap, sd);
}

// Puts the child in a cell `cellSize` long at `pos`: filling it when the group
// controls the child's size, else at its own size, placed by the alignment.
void PlaceInCell(RectTransform& child, int axis, float pos, float cellSize, bool controlSize,
                 TextAnchor alignment) {
    if (controlSize) {
        SetChildAlongAxis(child, axis, pos, cellSize);
        return;
    }
    const float own = child.sizeDelta()[axis];
    // A child of 60 centred in a cell of 100 moves in by 20; one larger than its cell gets a
    // negative offset and sticks out.
    SetChildAlongAxis(child, axis, pos + (cellSize - own) * AlignmentOnAxis(alignment, axis), own);
}
}  // namespace

void HorizontalLayoutGroup::SetLayoutHorizontal() {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const float size = rt->rect().width;
    const float totalMin = total_[0][0], totalPref = total_[0][1], totalFlex = total_[0][2];
    float pos = float(padding_.left);
    // Alignment matters only when space is left over and no child is flexible; otherwise the
    // children absorb the surplus. StartOffset adds the padding itself, so it is taken out of the
    // total first.
    if (totalFlex == 0 && totalPref < size)
        pos = StartOffset(0, totalPref - float(padding_.horizontal()));
    // Stays 0 when the totals are equal, which avoids dividing by zero. With minimum 100,
    // preferred 200 and a width of 150 it is 0.5; below the minimum it clamps to 0 and the row
    // overflows.
    float minMaxLerp = 0;
    if (totalMin != totalPref)
        minMaxLerp = std::clamp((size - totalMin) / (totalPref - totalMin), 0.0f, 1.0f);
    float flexMultiplier = 0;
    // A surplus of 90 over weights 1 and 2 hands out 30 and 60.
    if (size > totalPref && totalFlex > 0) flexMultiplier = (size - totalPref) / totalFlex;
    for (RectTransform* c : rectChildren()) {
        const ChildSizes s = ChildAlong(*c, 0);
        float childSize = s.min + (s.preferred - s.min) * minMaxLerp;
        childSize += s.flexible * flexMultiplier;
        PlaceInCell(*c, 0, pos, childSize, childControlWidth_, childAlignment_);
        pos += childSize + spacing_;
    }
}

void HorizontalLayoutGroup::SetLayoutVertical() {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const float size = rt->rect().height;
    const float inner = size - float(padding_.vertical());
    for (RectTransform* c : rectChildren()) {
        const ChildSizes s = ChildAlong(*c, 1);
        // Clamp as "below min -> min, else above max -> max".
        const float max = s.flexible > 0 ? size : s.preferred;
        // Starts from the height inside the padding. A child without flexibility stops at its
        // preferred height, and a minimum larger than the inner height wins and overflows.
        float required = inner;
        if (required < s.min)
            required = s.min;
        else if (required > max)
            required = max;
        // Computed per child, so children of different heights are each aligned on their own.
        const float start = StartOffset(1, required);
        PlaceInCell(*c, 1, start, required, childControlHeight_, childAlignment_);
    }
}

std::vector<double> HorizontalLayoutGroup::Signature() const {
    std::vector<double> s;
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    s.insert(s.end(), {r.width, r.height, double(padding_.left), double(padding_.right),
                       double(padding_.top), double(padding_.bottom), spacing_,
                       double(static_cast<int>(childAlignment_)), double(childControlWidth_),
                       double(childControlHeight_), double(childForceExpandWidth_),
                       double(childForceExpandHeight_)});
    // Ids are listed in child order, so swapping two children of equal size still counts as a
    // change. The pivot is included because placement depends on it.
    for (RectTransform* c : rectChildren()) {
        const ObjectId id = c->id();
        s.insert(s.end(), {double(id.index), double(id.generation), c->pivot().x, c->pivot().y});
        for (int axis = 0; axis < 2; ++axis) {
            const ChildSizes cs = ChildAlong(*c, axis);
            s.insert(s.end(), {cs.min, cs.preferred, cs.flexible});
        }
    }
    return s;
}

// Stores the new signature as it reports a change, so asking again with the same inputs gives
// false; a caller that gets true has to act on it.
bool HorizontalLayoutGroup::TakeInputsChanged() {
    std::vector<double> now = Signature();
    if (now == lastSignature_) return false;
    lastSignature_ = std::move(now);
    return true;
}

}  // namespace engine::ui
