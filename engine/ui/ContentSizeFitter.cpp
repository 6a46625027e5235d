/*
 * Writes a size taken from the layout values into the object's own rectangle, one axis per call.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void ContentSizeFitter::Fit(int axis) {
    RectTransform* rt = rectTransform();
    const FitMode mode = axis == 0 ? horizontalFit_ : verticalFit_;
    if (!rt || mode == FitMode::Unconstrained) return;
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                                : LayoutUtility::GetPreferredSize(*rt, axis);
    // Writing only on a difference keeps repeated passes from setting an already fitted rectangle
    // again.
    if (rt->rect().size()[axis] != size) rt->SetSizeWithCurrentAnchors(axis, size);
}

}  // namespace engine::ui
