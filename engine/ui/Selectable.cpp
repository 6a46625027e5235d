/*
 * Works out a control's state from its own flag, the canvas groups around it and whether it is
 * pressed, and tints the target graphic to match. The setters refresh the tint at once; LateUpdate
 * repeats it for changes made elsewhere.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

void Selectable::SetInteractable(bool value) {
    interactable_ = value;
    if (!value) pressed_ = false;
    UpdateVisualState();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::InteractableAt(gameObject());
}

Graphic* Selectable::targetGraphic() const {
    if (hasTarget_) return targetGraphic_.get();
    return GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* g) {
    // The old graphic goes back to white first, since later updates no longer reach it. From here
    // on a null graphic means none, without falling back to the one on this object.
    if (Graphic* old = targetGraphic()) old->SetStateTint(Color::White());
    hasTarget_ = true;
    targetGraphic_ = g;
    UpdateVisualState();
}

void Selectable::SetColors(const ColorBlock& c) {
    colors_ = c;
    UpdateVisualState();
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // Disabled wins over pressed, so a control inside a blocked canvas group looks disabled even
    // while held.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    return SelectionState::Normal;
}

void Selectable::UpdateVisualState() {
    Graphic* g = targetGraphic();
    if (!g) return;
    Color c = colors_.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            c = colors_.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors_.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors_.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors_.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors_.disabledColor;
            break;
    }
    const float m = colors_.colorMultiplier;
    // The multiplier scales alpha too, so it also changes transparency.
    g->SetStateTint({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Selectable::LateUpdate() {
    UpdateVisualState();
}

void Selectable::OnDisable() {
    pressed_ = false;
    UpdateVisualState();
}

void Selectable::SetPressed(bool pressed) {
    pressed_ = pressed;
    UpdateVisualState();
}

}  // namespace engine::ui
