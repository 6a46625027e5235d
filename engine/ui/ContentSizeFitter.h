#pragma once
// Sizes its own rectangle to its layout values (for example a strip to the
// preferred width of its horizontal layout group), so a scroll view knows
// how far its content reaches. Runs with the layout groups: at the canvas
// update and in LayoutRebuilder::ForceRebuildLayoutImmediate.
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

class ContentSizeFitter : public UIBehaviour {
  public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit() const { return horizontalFit_; }
    void SetHorizontalFit(FitMode m) {
        horizontalFit_ = m;
        SetLayoutInputsDirty();
    }
    FitMode verticalFit() const { return verticalFit_; }
    void SetVerticalFit(FitMode m) {
        verticalFit_ = m;
        SetLayoutInputsDirty();
    }

    // Sets the size along x / y (keeping the anchors) when it differs.
    void SetLayoutHorizontal() { Fit(0); }
    void SetLayoutVertical() { Fit(1); }

  protected:
    void OnEnable() override { SetLayoutInputsDirty(); }

  private:
    void Fit(int axis);

    FitMode horizontalFit_ = FitMode::Unconstrained;
    FitMode verticalFit_ = FitMode::Unconstrained;
};

}  // namespace engine::ui
