#pragma once
// A Transform laid out inside its parent's rectangle: anchors (fractions of the
// parent rectangle), a pivot (fraction of its own), an anchored position (pivot
// relative to the anchor reference point) and a size delta (size beyond the
// anchors' span). The local position is kept equal to the layout result, so
// ordinary Transform math (TransformPoint, world corners) works; under a
// canvas, world space is screen pixels (origin bottom-left, y up).
//
// Moving the transform directly (SetPosition/SetLocalPosition, tweens) is
// folded into the anchored position, as if it had been set there.
//
// A change lays out at once what depends on it: the rectangle, and its
// children only when its rectangle moved or resized within its parent. The
// layout groups and size fitters run at the canvas update, on the
// rectangles marked dirty since the last one: a rectangle whose size
// changed, whose children or controller settings changed, or a child of a
// group whose layout inputs (size, pivot, activity, layout values) changed.
// The dirty marks lead down from the root canvas, so a still interface costs
// nothing and a change only what lies under it.
#include <array>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

// x, y of the bottom-left corner and the size, in the rectangle's local space
// (the pivot is the origin).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Transform {
  public:
    RectTransform();

    glm::vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(glm::vec2 v);
    glm::vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(glm::vec2 v);
    // Sets both anchors at once (one layout pass).
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    glm::vec2 pivot() const { return pivot_; }
    // Changing the pivot keeps the anchored position, so the rectangle moves.
    void SetPivot(glm::vec2 v);
    // The pivot's offset from the anchor reference point, in parent units.
    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 v);
    glm::vec3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(glm::vec3 v);
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(glm::vec2 v);
    // Lower-left corner relative to the lower-left anchor, and upper-right
    // corner relative to the upper-right anchor.
    glm::vec2 offsetMin() const;
    void SetOffsetMin(glm::vec2 v);
    glm::vec2 offsetMax() const;
    void SetOffsetMax(glm::vec2 v);
    // Sets the size along one axis (0 = x, 1 = y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Sets anchors, anchored position and size delta in one layout pass.
    void SetLayoutValues(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 anchoredPosition,
                         glm::vec2 sizeDelta);

    // The laid-out rectangle in local space.
    Rect rect() const { return rect_; }
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // Corners in local space, same order.
    std::array<glm::vec3, 4> GetLocalCorners() const;
    // The world-space axis-aligned box of the corners (screen pixels under a canvas).
    Rect worldRect() const;
    // True when a world point (screen pixels) lies inside the rectangle.
    bool ContainsScreenPoint(glm::vec2 screen) const;

    // The parent as a RectTransform, or nullptr.
    RectTransform* parentRect() const;

    // Raised after the rectangle's width or height changed.
    Event<> onDimensionsChanged;

    // Re-runs the layout of this rectangle and its subtree now.
    void ForceUpdateRectTransforms() { Recompute(false, true); }

    // Asks the next canvas update to run this rectangle's layout group and
    // size fitter.
    void SetLayoutDirty();
    // Its layout inputs changed: its own controllers and every layout group
    // above that reads them (a chain of nested groups) run again.
    void SetLayoutInputsDirty();
    // True until the canvas update has run its controllers.
    bool layoutDirty() const { return layoutDirty_; }

  protected:
    // Keeps the layout in step with a new parent.
    void OnParentChanged() override;
    // Tells this object's interface components.
    void OnChildrenChanged() override;
    // A child that appears or goes away changes its parent's group.
    void OnActiveInHierarchyChanged() override;

  private:
    friend struct LayoutPass;
    // Children follow only when this rectangle changed (or with `all`).
    void Recompute(bool reparented, bool all = false);
    // Sets the marks that lead the canvas update down to this rectangle.
    void MarkPath();
    glm::vec2 MovedBy() const;  // external change of localPosition since the last layout
    void FoldExternalMove();
    void NotifyDimensionsChanged();
    // Calls a hook on this object's enabled interface components.
    void CallHook(void (UIBehaviour::*hook)());

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f};
    Rect rect_{-50, -50, 100, 100};
    glm::vec2 written_{0.0f};     // the local x/y the last layout wrote
    glm::vec2 seenSize_{0.0f};    // the size delta a parent's group last saw
    glm::vec2 seenPivot_{-1.0f};  // and the pivot
    bool inRecompute_ = false;
    bool layoutDirty_ = true;  // its own controllers have to run
    bool dirtyBelow_ = true;   // it or a rectangle under it is dirty
    bool placing_ = false;     // its group is placing its children
};

}  // namespace engine::ui
