#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/FrameHook.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
LayoutPassStats gLastCanvasPass;
LayoutPassStats* gCounting = nullptr;  // the pass being counted, if any
}  // namespace

// The layout pass, with access to the rectangles' marks.
struct LayoutPass {
    static void Fit(GameObject& object) {
        for (ContentSizeFitter* f : object.GetComponents<ContentSizeFitter>()) {
            if (!f->IsActive()) continue;
            f->SetLayoutHorizontal();
            f->SetLayoutVertical();
            if (gCounting) ++gCounting->fittersRun;
        }
    }

    static void Place(RectTransform* rect, HorizontalLayoutGroup& g) {
        // Its own placing changes none of its inputs: the children's marks stop below it.
        const bool was = rect && rect->placing_;
        if (rect) rect->placing_ = true;
        g.SetLayoutHorizontal();
        g.SetLayoutVertical();
        if (rect) rect->placing_ = was;
        if (gCounting) ++gCounting->groupsPlaced;
    }

    static void PlaceGroups(GameObject& object, bool force) {
        RectTransform* rect = ComponentCast<RectTransform>(&object.transform());
        for (HorizontalLayoutGroup* g : object.GetComponents<HorizontalLayoutGroup>()) {
            if (!g->IsActive()) continue;
            const bool changed = g->TakeInputsChanged();
            if (!force && !changed) continue;
            Place(rect, *g);
        }
    }

    // Everything under `object`, as the old whole-tree pass: fitters always,
    // groups whose inputs changed (all of them with `force`).
    static void PlaceDown(GameObject& object, bool force) {
        if (!object.activeInHierarchy()) return;
        // The object's own size first, then its children.
        Fit(object);
        PlaceGroups(object, force);
        const std::vector<Transform*> children = object.transform().children();
        for (Transform* c : children) PlaceDown(c->gameObject(), force);
    }

    // Totals of the dirty groups, children first.
    static void DirtyInputs(RectTransform& rect) {
        if (!rect.dirtyBelow_ || !rect.gameObject().activeInHierarchy()) return;
        for (Transform* c : rect.children())
            if (auto* rc = ComponentCast<RectTransform>(c)) DirtyInputs(*rc);
        if (!rect.layoutDirty_) return;
        for (HorizontalLayoutGroup* g : rect.gameObject().GetComponents<HorizontalLayoutGroup>())
            if (g->IsActive()) {
                g->CalculateLayoutInputHorizontal();
                g->CalculateLayoutInputVertical();
            }
    }

    // Parents first: the dirty rectangles' fitters, then their groups (when
    // an input changed). Marks set while placing lead to the rectangles the
    // placing changed, further down this same pass, or to next frame's pass
    // when they are above it. Inactive subtrees keep their marks for when
    // they are shown again, without marking their parents.
    static void DirtyPlace(RectTransform& rect) {
        if (!rect.dirtyBelow_ || !rect.gameObject().activeInHierarchy()) return;
        if (gCounting) ++gCounting->rectsVisited;
        GameObject& object = rect.gameObject();
        if (rect.layoutDirty_) {
            Fit(object);
            rect.layoutDirty_ = false;  // the fitters' own resize is done with
            PlaceGroups(object, false);
        }
        bool below = false;
        const std::vector<Transform*> children = rect.children();
        for (Transform* c : children) {
            auto* rc = ComponentCast<RectTransform>(c);
            if (!rc) continue;
            DirtyPlace(*rc);
            below = below || (rc->dirtyBelow_ && rc->gameObject().activeInHierarchy());
        }
        rect.dirtyBelow_ = below || rect.layoutDirty_;
    }
};

namespace detail {

void RunLayout(GameObject& root, bool force) {
    const auto groups = root.GetComponentsInChildren<HorizontalLayoutGroup>();
    if (groups.empty() && !root.GetComponentInChildren<ContentSizeFitter>()) return;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        if ((*it)->IsActive()) (*it)->CalculateLayoutInputHorizontal();
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        if ((*it)->IsActive()) (*it)->CalculateLayoutInputVertical();
    LayoutPass::PlaceDown(root, force);
}

void BeginCanvasLayout() {
    gLastCanvasPass = {};
    gCounting = &gLastCanvasPass;
}

void RunDirtyLayout(RectTransform& root) {
    LayoutPass::DirtyInputs(root);
    LayoutPass::DirtyPlace(root);
}

void EndCanvasLayout() {
    gCounting = nullptr;
}

}  // namespace detail

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (rect) detail::RunLayout(rect->gameObject(), true);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect) return;
    for (RectTransform* r : rect->gameObject().GetComponentsInChildren<RectTransform>(true))
        r->SetLayoutDirty();
    for (HorizontalLayoutGroup* g :
         rect->gameObject().GetComponentsInChildren<HorizontalLayoutGroup>(true))
        g->MarkDirty();
    rect->SetLayoutInputsDirty();
    for (Transform* p = rect->parent(); p; p = p->parent())
        if (auto* g = p->GetComponent<HorizontalLayoutGroup>()) {
            g->MarkDirty();
            if (auto* r = ComponentCast<RectTransform>(p)) r->SetLayoutDirty();
        }
}

LayoutPassStats LayoutRebuilder::LastCanvasPass() {
    return gLastCanvasPass;
}

}  // namespace engine::ui
