#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect) return;
    const auto groups = rect->gameObject().GetComponentsInChildren<HorizontalLayoutGroup>();
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        if ((*it)->IsActive()) (*it)->CalculateLayoutInputHorizontal();
    for (HorizontalLayoutGroup* g : groups)
        if (g->IsActive()) g->SetLayoutHorizontal();
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        if ((*it)->IsActive()) (*it)->CalculateLayoutInputVertical();
    for (HorizontalLayoutGroup* g : groups) {
        if (!g->IsActive()) continue;
        g->SetLayoutVertical();
        g->TakeInputsChanged();  // remember what was laid out
    }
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
