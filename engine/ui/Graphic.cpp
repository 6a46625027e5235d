/*
 * Supplies what graphics share: the lookup of their canvas, a rectangular hit test and the tinted
 * quad that subclasses can build on.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Canvas* Graphic::canvas() const {
    // A disabled canvas is passed over, so one further up can still be found.
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

bool Graphic::Raycast(glm::vec2 screenPoint) const {
    const RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(screenPoint);
}

Color Graphic::DrawColor(float alpha) const {
    const Color c = color();
    return {c.r * stateTint_.r, c.g * stateTint_.g, c.b * stateTint_.b, c.a * stateTint_.a * alpha};
}

std::optional<DrawItem> Graphic::RectItem(float alpha) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return std::nullopt;
    const Color color = DrawColor(alpha);
    // Tests the finished product, so a zero in the colour, the tint or the group alpha is enough
    // to drop the quad.
    if (color.a <= 0) return std::nullopt;
    const Rect r = rt->worldRect();
    return DrawItem{.position = r.min(), .size = r.size(), .color = color};
}

}  // namespace engine::ui
