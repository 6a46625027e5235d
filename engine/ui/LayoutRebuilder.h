#pragma once
// Runs layout groups now instead of at the next canvas update.
namespace engine::ui {

class RectTransform;

// What one layout pass touched.
struct LayoutPassStats {
    int rectsVisited = 0;  // rectangles the pass looked at
    int groupsPlaced = 0;  // layout groups that placed their children
    int fittersRun = 0;    // content size fitters that ran
};

class LayoutRebuilder {
  public:
    // Recomputes the layout values of the subtree under `rect` (children
    // first), then, parents first, applies every content size fitter and
    // re-places every layout group in it. Nothing happens for nullptr.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // Asks for the subtree's layout to re-run at the next canvas update.
    // A component with layout values of its own calls it when they change.
    static void MarkLayoutForRebuild(RectTransform* rect);
    // The last canvas update's layout pass, over every root canvas.
    static LayoutPassStats LastCanvasPass();
};

}  // namespace engine::ui
