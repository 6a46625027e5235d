/*
 * Finds the layout values of a rectangle by polling the components on its own object. The public
 * getters pick the kind of value, and Get keeps one winner among the enabled components. Nothing
 * is cached and no children are visited, so a nested group's totals must be calculated before they
 * are read here.
 */
#include "engine/ui/LayoutElement.h"

#include <algorithm>
#include <climits>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui::LayoutUtility {
namespace {
enum class Which { Min, Preferred, Flexible };

float Property(const ILayoutElement& e, Which which, int axis) {
    switch (which) {
        case Which::Min:
            return axis == 0 ? e.minWidth() : e.minHeight();
        case Which::Preferred:
            return axis == 0 ? e.preferredWidth() : e.preferredHeight();
        case Which::Flexible:
            return axis == 0 ? e.flexibleWidth() : e.flexibleHeight();
    }
    return -1;
}

// The highest-priority opinion (the largest among equals); 0 without one.
float Get(const RectTransform& rect, Which which, int axis) {
    // Property would take any axis other than 0 for the height.
    if (axis != 0 && axis != 1) return 0;
    int bestPriority = INT_MIN;
    float value = 0;
    for (const auto& c : rect.gameObject().components()) {
        const auto* e = ComponentCast<const ILayoutElement>(c.get());
        if (!e || !c->isActiveAndEnabled()) continue;
        const float v = Property(*e, which, axis);
        // Skipped before priorities are compared, so an unset LayoutElement value doesn't hide an
        // image's size. Zero does count as an opinion.
        if (v < 0) continue;
        const int p = e->layoutPriority();
        // Priority beats size: 50 at priority 1 replaces 200 at priority 0.
        if (p > bestPriority) {
            bestPriority = p;
            value = v;
        } else if (p == bestPriority && v > value) {
            value = v;
        }
    }
    return value;
}
}  // namespace

float GetMinSize(const RectTransform& rect, int axis) {
    return Get(rect, Which::Min, axis);
}
float GetPreferredSize(const RectTransform& rect, int axis) {
    // The two can come from different components: min 80 with preferred 50 gives 80.
    return std::max(Get(rect, Which::Min, axis), Get(rect, Which::Preferred, axis));
}
float GetFlexibleSize(const RectTransform& rect, int axis) {
    return Get(rect, Which::Flexible, axis);
}

bool IgnoresLayout(const RectTransform& rect) {
    for (const LayoutElement* e : rect.gameObject().GetComponents<LayoutElement>())
        if (e->isActiveAndEnabled() && e->ignoreLayout()) return true;
    return false;
}

}  // namespace engine::ui::LayoutUtility
