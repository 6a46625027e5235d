/*
 * Turns pointer events into a pressed state and onClick calls; pointer-up clears that state even
 * if the button was disabled meanwhile.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

bool Button::Press() {
    if (!IsActive() || !IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerDown(PointerEventData&) {
    if (IsActive() && IsInteractable()) SetPressed(true);
}

void Button::OnPointerUp(PointerEventData&) {
    SetPressed(false);
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

}  // namespace engine::ui
