#pragma once
// Base of interface components: adds the hooks the toolkit raises on the
// components of an interface object.
#include "engine/core/Component.h"

namespace engine::ui {

class RectTransform;

class UIBehaviour : public Component {
  public:
    // Enabled and on an object active in the hierarchy.
    bool IsActive() const { return isActiveAndEnabled(); }
    // This object's rectangle, or nullptr when its transform is a plain one.
    RectTransform* rectTransform() const;
    // Tells the layout that this component's layout values (or settings)
    // changed: the next canvas update lays out what depends on them.
    void SetLayoutInputsDirty() const;

  protected:
    friend class RectTransform;
    // Called after this object's rectangle changed width or height (also when
    // the change came from a parent, an anchor or a layout group).
    virtual void OnRectTransformDimensionsChange() {}
    // Called after this object's rectangle was given a new parent.
    virtual void OnTransformParentChanged() {}
    // Called after a child was added to, removed from or reordered under this rectangle.
    virtual void OnTransformChildrenChanged() {}
};

}  // namespace engine::ui
