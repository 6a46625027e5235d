#pragma once
// Pointer events and the handler interfaces game components implement: a
// component that also derives from, say, IDragHandler receives drags that
// the event system routes to its object.
#include <glm/vec2.hpp>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Graphic;

// One hit of a pointer ray: the topmost first.
struct RaycastResult {
    GameObject* gameObject = nullptr;  // valid for the current frame only
    Graphic* graphic = nullptr;
    glm::vec2 screenPosition{0, 0};
    int sortingOrder = 0;  // of the root canvas
    int depth = 0;         // draw index within the canvas (higher = in front)
};

struct PointerEventData {
    // -1 = the left mouse button, 0.. = touch finger ids.
    int pointerId = -1;
    glm::vec2 position{0, 0};       // screen pixels, origin bottom-left
    glm::vec2 delta{0, 0};          // since the last event
    glm::vec2 pressPosition{0, 0};  // where the press began
    Ref<GameObject> pointerPress;   // receives up (and click) for this press
    Ref<GameObject> pointerClick;   // the click handler found at press time
    Ref<GameObject> pointerDrag;    // the drag handler found at press time
    bool eligibleForClick = false;  // false once a drag began
    bool dragging = false;
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    // The pointer was pressed over this object (or a child without its own handler).
    virtual void OnPointerDown(PointerEventData& e) = 0;
};

class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    // The press that went down on this object was released (anywhere).
    virtual void OnPointerUp(PointerEventData& e) = 0;
};

class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    // Pressed and released over this object without a drag in between.
    virtual void OnPointerClick(PointerEventData& e) = 0;
};

class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    // The pointer moved past the drag threshold while pressed.
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};

class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    // Every pointer move of a drag (also right after it began).
    virtual void OnDrag(PointerEventData& e) = 0;
};

class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    // The pointer was released (or lost) during a drag.
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace engine::ui
