#pragma once
// Layout inputs. A layout group asks each child for its minimum, preferred
// and flexible sizes; components that know their content (images, texts,
// nested groups) answer, and a LayoutElement overrides them.
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

class RectTransform;

// What a component tells the layout about its object. Negative = no opinion.
class ILayoutElement {
  public:
    virtual ~ILayoutElement() = default;
    // Called children first, before the values are read.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    // Among components with an opinion, the highest priority wins.
    virtual int layoutPriority() const { return 0; }
};

class LayoutElement : public UIBehaviour, public ILayoutElement {
  public:
    // Left out of its parent's layout group entirely (not sized, not placed).
    bool ignoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool v) { Set(ignoreLayout_, v); }
    float minWidth() const override { return minWidth_; }
    void SetMinWidth(float v) { Set(minWidth_, v); }
    float minHeight() const override { return minHeight_; }
    void SetMinHeight(float v) { Set(minHeight_, v); }
    float preferredWidth() const override { return preferredWidth_; }
    void SetPreferredWidth(float v) { Set(preferredWidth_, v); }
    float preferredHeight() const override { return preferredHeight_; }
    void SetPreferredHeight(float v) { Set(preferredHeight_, v); }
    float flexibleWidth() const override { return flexibleWidth_; }
    void SetFlexibleWidth(float v) { Set(flexibleWidth_, v); }
    float flexibleHeight() const override { return flexibleHeight_; }
    void SetFlexibleHeight(float v) { Set(flexibleHeight_, v); }
    int layoutPriority() const override { return layoutPriority_; }
    void SetLayoutPriority(int v) { Set(layoutPriority_, v); }

  protected:
    void OnEnable() override { SetLayoutInputsDirty(); }
    void OnDisable() override { SetLayoutInputsDirty(); }

  private:
    template <class T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = value;
        SetLayoutInputsDirty();
    }
    bool ignoreLayout_ = false;
    float minWidth_ = -1, minHeight_ = -1;
    float preferredWidth_ = -1, preferredHeight_ = -1;
    float flexibleWidth_ = -1, flexibleHeight_ = -1;
    int layoutPriority_ = 1;
};

// The layout values of a rectangle, from the enabled ILayoutElement
// components on its object (0 when none has an opinion). Preferred is never
// below min.
namespace LayoutUtility {
float GetMinSize(const RectTransform& rect, int axis);
float GetPreferredSize(const RectTransform& rect, int axis);
float GetFlexibleSize(const RectTransform& rect, int axis);
inline float GetMinWidth(const RectTransform& r) {
    return GetMinSize(r, 0);
}
inline float GetPreferredWidth(const RectTransform& r) {
    return GetPreferredSize(r, 0);
}
inline float GetFlexibleWidth(const RectTransform& r) {
    return GetFlexibleSize(r, 0);
}
inline float GetMinHeight(const RectTransform& r) {
    return GetMinSize(r, 1);
}
inline float GetPreferredHeight(const RectTransform& r) {
    return GetPreferredSize(r, 1);
}
inline float GetFlexibleHeight(const RectTransform& r) {
    return GetFlexibleSize(r, 1);
}
// True when an enabled LayoutElement on the object asks to be left out.
bool IgnoresLayout(const RectTransform& rect);
}  // namespace LayoutUtility

}  // namespace engine::ui
