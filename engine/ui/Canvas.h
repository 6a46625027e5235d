#pragma once
// The root of an interface tree. A screen-space overlay canvas covers the
// screen: its rectangle is the screen divided by the scale factor and its
// world space is screen pixels (origin bottom-left, y up), so every
// rectangle under it lays out in reference units and hit-tests in pixels.
// Graphics draw in hierarchy order (parents first, then children in order);
// root canvases draw by sortingOrder, then creation order.
#include <cstdint>
#include <vector>

#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public UIBehaviour {
  public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode() const { return renderMode_; }
    // A world-space canvas keeps the rectangle it was given; it is neither
    // drawn by the interface draw list nor hit-tested by the pointer.
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    // Higher sorts in front of lower among root canvases.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Reference units to screen pixels: from the CanvasScaler on this object
    // when there is one, else the value set here (default 1). A nested
    // canvas answers its root's.
    float scaleFactor() const;
    void SetScaleFactor(float factor);
    float referencePixelsPerUnit() const { return 100.0f; }

    // No other canvas above this one.
    bool isRootCanvas() const;
    // The outermost enclosing canvas (this one when it is a root).
    Canvas* rootCanvas() const;

    // Brings every active root canvas up to date now: fits it to the screen
    // and the scale factor, then runs the layout groups and size fitters of
    // the rectangles marked dirty since (those whose inputs changed). Also
    // runs once per frame before Update, and before drawing.
    static void ForceUpdateCanvases();
    // Active overlay root canvases in draw order (back to front).
    static std::vector<Canvas*> RootCanvasesInDrawOrder();

  protected:
    // Fits the rectangle to the screen at once, so code run right after
    // building reads real sizes.
    void OnEnable() override;

  private:
    void FitToScreen();
    // Active root canvases in creation order, from the list every canvas
    // joins when made and leaves when destroyed (no scene-wide search).
    static std::vector<Canvas*> ActiveRoots();

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    float ownScaleFactor_ = 1.0f;
    float scaleFactor_ = 1.0f;  // as last applied
};

}  // namespace engine::ui
