/*
 * Folds the enabled groups on an object and its ancestors into one alpha or flag; the three
 * queries differ only in the lambda they hand to the shared upward walk.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine::ui {

void CanvasGroup::SetAlpha(float a) {
    alpha_ = std::clamp(a, 0.0f, 1.0f);
}

namespace {
// Calls f on every enabled group from `object` upwards, stopping after the
// object whose group ignores its parents.
template <class F>
void ForEachGroupUp(const GameObject& object, F f) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        // Checked only after the inner loop, so every enabled group on this object still counts,
        // whichever order the components come in.
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            f(*g);
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) break;
    }
}
}  // namespace

float CanvasGroup::AlphaAt(const GameObject& object) {
    // With no groups on the path the result stays 1; groups of 0.5 and 0.4 give 0.2.
    float a = 1.0f;
    ForEachGroupUp(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    bool v = true;
    ForEachGroupUp(object, [&](const CanvasGroup& g) { v = v && g.interactable(); });
    return v;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    bool v = true;
    ForEachGroupUp(object, [&](const CanvasGroup& g) { v = v && g.blocksRaycasts(); });
    return v;
}

}  // namespace engine::ui
