/*
 * Flattens the canvases into one back-to-front sequence of graphics. A walker per root canvas
 * carries group alpha and raycast blocking down the hierarchy, so no graphic has to climb to its
 * ancestors. Each active graphic goes to a visitor, and collecting draw items is one such visitor,
 * run after the canvases are updated.
 */
#include "engine/ui/DrawList.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FrameHook.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace detail {
namespace {
struct Walker {
    const std::function<void(const VisitedGraphic&)>& visit;
    Canvas* root;
    int depth = 0;

    void Walk(GameObject& object, float parentAlpha, bool parentBlocks) {
        if (!object.activeInHierarchy()) return;
        float alpha = parentAlpha;
        bool blocks = parentBlocks;
        // Runs before the multiplying loop so that only the ancestors' share is dropped: under a
        // parent alpha of 0.5, an ignoring group of 0.8 yields 0.8, not 0.4.
        for (CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
            if (!g->enabled() || !g->ignoreParentGroups()) continue;
            alpha = 1.0f;
            blocks = true;
        }
        for (CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            alpha *= g->alpha();
            blocks = blocks && g->blocksRaycasts();
        }
        for (Graphic* g : object.GetComponents<Graphic>())
            if (g->IsActive()) visit({g, root, alpha, blocks, depth++});
        // Copy: a visitor may not change the hierarchy, but stay safe if it does.
        const std::vector<Transform*> children = object.transform().children();
        for (Transform* c : children) Walk(c->gameObject(), alpha, blocks);
    }
};
}  // namespace

void ForEachGraphicInDrawOrder(const std::function<void(const VisitedGraphic&)>& visit) {
    int depth = 0;
    for (Canvas* root : Canvas::RootCanvasesInDrawOrder()) {
        Walker w{visit, root, depth};
        GameObject& object = root->gameObject();
        const Transform* parent = object.transform().parent();
        // Starts from the parent, because Walk applies the root's own groups itself and they would
        // otherwise count twice.
        const float alpha = parent ? CanvasGroup::AlphaAt(parent->gameObject()) : 1.0f;
        const bool blocks = parent ? CanvasGroup::BlocksRaycastsAt(parent->gameObject()) : true;
        w.Walk(object, alpha, blocks);
        // Carried over so that depth keeps rising from one canvas to the next.
        depth = w.depth;
    }
}
}  // namespace detail

std::vector<DrawItem> CollectDrawList() {
    Canvas::ForceUpdateCanvases();
    std::vector<DrawItem> out;
    detail::ForEachGraphicInDrawOrder([&](const detail::VisitedGraphic& v) {
        if (v.alpha > 0) v.graphic->PopulateDrawItems(out, v.alpha);
    });
    return out;
}

}  // namespace engine::ui
