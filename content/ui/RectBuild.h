#pragma once
// What every screen's assembly lays its rectangles out with: the calls, the
// anchor points, the shared colours, and the pictures and labels put on them.
#include <string>

#include <glm/vec2.hpp>

#include "content/art/Art.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content::rect {

// Where a rectangle is pinned on its parent.
inline constexpr glm::vec2 kCenter{0.5f, 0.5f};
inline constexpr glm::vec2 kTop{0.5f, 1.0f};
inline constexpr glm::vec2 kBottom{0.5f, 0.0f};
inline constexpr glm::vec2 kLeft{0.0f, 0.5f};
inline constexpr glm::vec2 kRight{1.0f, 0.5f};
inline constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
inline constexpr glm::vec2 kTopRight{1.0f, 1.0f};
inline constexpr glm::vec2 kBottomRight{1.0f, 0.0f};

// The colours every screen shares.
inline constexpr engine::Color kInk = engine::Color::FromHex(0x2B2450);
inline constexpr engine::Color kInkSoft = engine::Color::FromHex(0x6A6390);
inline constexpr engine::Color kWhite = engine::Color::White();
inline constexpr engine::Color kSoftWhite = engine::Color::FromHex(0xE6E1FF);
inline constexpr engine::Color kGold = engine::Color::FromHex(0xFFD34D);
inline constexpr engine::Color kPink = engine::Color::FromHex(0xFF6B93);
inline constexpr engine::Color kShadow = engine::Color(0.10f, 0.05f, 0.25f, 0.55f);
// Over the dark card art.
inline constexpr engine::Color kPill = engine::Color(1.0f, 1.0f, 1.0f, 0.82f);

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

// The named art on a rectangle; `touch` makes it catch the pointer.
inline engine::ui::Image* Picture(engine::GameObject* o, const std::string& sprite,
                                  bool touch = false, engine::Color tint = kWhite) {
    engine::ui::Image* image = o->AddComponent<engine::ui::Image>();
    image->SetSprite(Art::Sprite(sprite));
    image->SetColor(tint);
    image->SetRaycastTarget(touch);
    return image;
}

// A plain colour on a rectangle.
inline engine::ui::Image* Flat(engine::GameObject* o, engine::Color color, bool touch = false) {
    engine::ui::Image* image = o->AddComponent<engine::ui::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(touch);
    return image;
}

// A text in a box pinned to one point of its parent.
inline engine::ui::Text* Label(const std::string& name, engine::GameObject* parent,
                               const std::string& text, float size, engine::Color color,
                               glm::vec2 anchor, glm::vec2 position, glm::vec2 box,
                               bool bold = true,
                               engine::ui::TextAlign align = engine::ui::TextAlign::MiddleCenter) {
    engine::GameObject* o = At(name, parent, anchor, position, box);
    engine::ui::Text* label = o->AddComponent<engine::ui::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetBold(bold);
    label->SetAlignment(align);
    return label;
}

}  // namespace content::rect
