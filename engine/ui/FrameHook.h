#pragma once
// Internal pieces shared by the toolkit's sources.
#include <functional>

namespace engine {
class GameObject;
}

namespace engine::ui {
class Canvas;
class Graphic;
class RectTransform;
}  // namespace engine::ui

namespace engine::ui::detail {

// Registers, once, the per-frame step (canvas update, then pointer events)
// with the world; called when the first canvas or event system is created.
void EnsureFrameHook();

// Runs the layout controllers under `root`: layout values children first,
// then, parents first, content size fitters and the layout groups (all of
// them with `force`, else only those whose inputs changed).
void RunLayout(GameObject& root, bool force);

// The canvas update's layout: between Begin and End, each root canvas's
// rectangle runs the controllers of its dirty rectangles only (see
// RectTransform.h), counted for LayoutRebuilder::LastCanvasPass.
void BeginCanvasLayout();
void RunDirtyLayout(RectTransform& root);
void EndCanvasLayout();

struct VisitedGraphic {
    Graphic* graphic;
    Canvas* rootCanvas;
    float alpha;          // canvas groups' product
    bool blocksRaycasts;  // canvas groups allow hits
    int depth;            // draw index within the whole list
};

// Every active, enabled graphic of every active overlay root canvas, back to front.
void ForEachGraphicInDrawOrder(const std::function<void(const VisitedGraphic&)>& visit);

}  // namespace engine::ui::detail
