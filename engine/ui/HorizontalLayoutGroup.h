#pragma once
// Places the active children of its rectangle side by side, left to right,
// inside the padding with `spacing` between them. With childControlWidth the
// children get widths from their layout values (min, preferred, flexible);
// otherwise they keep their own width and childForceExpandWidth only spreads
// the cells. The cross axis works the same with the height flags. Children
// are aligned by childAlignment inside the leftover space. Children with a
// LayoutElement that ignores layout are left alone.
//
// The layout re-runs by itself when any of its inputs changed (its
// settings, its size, its children, their layout values), at the next
// canvas update; LayoutRebuilder forces it at once.
#include <vector>

#include "engine/ui/DrawList.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

using TextAnchor = TextAlign;

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

class HorizontalLayoutGroup : public UIBehaviour, public ILayoutElement {
  public:
    // Writable in place; the change is seen at the next canvas update (the
    // writable form marks the layout dirty).
    RectOffset& padding() {
        SetLayoutInputsDirty();
        return padding_;
    }
    const RectOffset& padding() const { return padding_; }
    void SetPadding(RectOffset p) { Set(padding_, p); }
    float spacing() const { return spacing_; }
    void SetSpacing(float s) { Set(spacing_, s); }
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor a) { Set(childAlignment_, a); }
    bool childControlWidth() const { return childControlWidth_; }
    void SetChildControlWidth(bool v) { Set(childControlWidth_, v); }
    bool childControlHeight() const { return childControlHeight_; }
    void SetChildControlHeight(bool v) { Set(childControlHeight_, v); }
    bool childForceExpandWidth() const { return childForceExpandWidth_; }
    void SetChildForceExpandWidth(bool v) { Set(childForceExpandWidth_, v); }
    bool childForceExpandHeight() const { return childForceExpandHeight_; }
    void SetChildForceExpandHeight(bool v) { Set(childForceExpandHeight_, v); }

    // The children taking part in the layout, in order.
    std::vector<RectTransform*> rectChildren() const;

    // Totals from the children (call the children's first).
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    // Sizes and places the children along x / along y.
    void SetLayoutHorizontal();
    void SetLayoutVertical();

    float minWidth() const override { return total_[0][0]; }
    float preferredWidth() const override { return total_[0][1]; }
    float flexibleWidth() const override { return total_[0][2]; }
    float minHeight() const override { return total_[1][0]; }
    float preferredHeight() const override { return total_[1][1]; }
    float flexibleHeight() const override { return total_[1][2]; }

    // True when an input differs from the last layout run (and remembers it).
    bool TakeInputsChanged();
    // Forgets the last inputs, so the next canvas update re-runs the layout.
    void MarkDirty() { lastSignature_.clear(); }

  protected:
    void OnEnable() override { SetLayoutInputsDirty(); }
    void OnDisable() override { SetLayoutInputsDirty(); }

  private:
    template <class T>
    void Set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        SetLayoutInputsDirty();
    }
    struct ChildSizes {
        float min, preferred, flexible;
    };
    ChildSizes ChildAlong(RectTransform& child, int axis) const;
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    std::vector<double> Signature() const;

    RectOffset padding_;
    float spacing_ = 0;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    bool childControlWidth_ = false;
    bool childControlHeight_ = false;
    bool childForceExpandWidth_ = true;
    bool childForceExpandHeight_ = true;
    float total_[2][3] = {{0, 0, 0}, {0, 0, 0}};  // [axis][min, preferred, flexible]
    std::vector<double> lastSignature_;
};

}  // namespace engine::ui
