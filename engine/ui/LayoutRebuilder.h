#pragma once
// Runs layout groups now instead of at the next canvas update.
namespace engine::ui {

class RectTransform;

class LayoutRebuilder {
  public:
    // Recomputes the layout values of the subtree under `rect` (children
    // first), then, parents first, applies every content size fitter and
    // re-places every layout group in it. Nothing happens for nullptr.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // Asks for the subtree's layout to re-run at the next canvas update.
    static void MarkLayoutForRebuild(RectTransform* rect);
};

}  // namespace engine::ui
