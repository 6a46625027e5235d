#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/FrameHook.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace detail {
namespace {
void PlaceDown(GameObject& object, bool force) {
    if (!object.activeInHierarchy()) return;
    // The object's own size first, then its children.
    for (ContentSizeFitter* f : object.GetComponents<ContentSizeFitter>()) {
        if (!f->IsActive()) continue;
        f->SetLayoutHorizontal();
        f->SetLayoutVertical();
    }
    for (HorizontalLayoutGroup* g : object.GetComponents<HorizontalLayoutGroup>()) {
        if (!g->IsActive()) continue;
        const bool changed = g->TakeInputsChanged();
        if (!force && !changed) continue;
        g->SetLayoutHorizontal();
        g->SetLayoutVertical();
    }
    const std::vector<Transform*> children = object.transform().children();
    for (Transform* c : children) PlaceDown(c->gameObject(), force);
}
}  // namespace

void RunLayout(GameObject& root, bool force) {
    const auto groups = root.GetComponentsInChildren<HorizontalLayoutGroup>();
    if (groups.empty() && !root.GetComponentInChildren<ContentSizeFitter>()) return;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        if ((*it)->IsActive()) (*it)->CalculateLayoutInputHorizontal();
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        if ((*it)->IsActive()) (*it)->CalculateLayoutInputVertical();
    PlaceDown(root, force);
}
}  // namespace detail

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (rect) detail::RunLayout(rect->gameObject(), true);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect) return;
    for (HorizontalLayoutGroup* g :
         rect->gameObject().GetComponentsInChildren<HorizontalLayoutGroup>(true))
        g->MarkDirty();
    for (Transform* p = rect->parent(); p; p = p->parent())
        if (auto* g = p->GetComponent<HorizontalLayoutGroup>()) g->MarkDirty();
}

}  // namespace engine::ui
