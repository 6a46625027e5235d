#pragma once
// A clickable control. A click (pointer press and release over it, or
// ClickByName) runs the onClick listeners, when the button is interactable.
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

class Button : public Selectable,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
  public:
    using ButtonClickedEvent = UIEvent<>;

    // Listeners added with onClick.AddListener run on every click, in order.
    ButtonClickedEvent onClick;

    // Runs the listeners when active and interactable; true when it did.
    bool Press();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine::ui
