#pragma once
// The few calls every screen's assembly lays its rectangles out with.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace content::rect {

inline engine::ui::RectTransform& Rect(engine::GameObject* o) {
    return static_cast<engine::ui::RectTransform&>(o->transform());
}

// A bare rectangle under `parent` (a root one without a parent).
inline engine::GameObject* Node(const std::string& name, engine::GameObject* parent) {
    return engine::GameObject::CreateWith<engine::ui::RectTransform>(
        name, parent ? &parent->transform() : nullptr);
}

// A rectangle pinned to one point of its parent, pivoting on the same point.
inline engine::GameObject* At(const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                              glm::vec2 position, glm::vec2 size) {
    engine::GameObject* o = Node(name, parent);
    engine::ui::RectTransform& r = Rect(o);
    r.SetAnchors(anchor, anchor);
    r.SetPivot(anchor);
    r.SetAnchoredPosition(position);
    r.SetSizeDelta(size);
    return o;
}

// A rectangle covering its parent.
inline engine::GameObject* Fill(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* o = Node(name, parent);
    engine::ui::RectTransform& r = Rect(o);
    r.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    r.SetSizeDelta({0.0f, 0.0f});
    r.SetAnchoredPosition({0.0f, 0.0f});
    return o;
}

}  // namespace content::rect
