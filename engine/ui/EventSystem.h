#pragma once
// The interface's pointer dispatcher. Once per frame, before Update, it reads
// the first touch (or, without touches, the left mouse button) from
// engine::Input and delivers:
//  - pointer down / up to the nearest handler above the topmost hit graphic,
//  - click when the press and the release hit the same click handler and no
//    drag happened in between,
//  - drag begin once the pointer moved pixelDragThreshold pixels from the
//    press, then drag on every move and drag end on release, to the nearest
//    object above the hit that has a drag handler (every enabled handler
//    component on that object receives them).
// Hit-testing looks at raycast-target graphics on active overlay canvases,
// topmost first, and skips graphics under a canvas group that does not block
// raycasts. While the game is not in front, a hit counts only when it lies in
// the content in front (World::PointerReaches), and a press begun elsewhere
// is cancelled. Everything works without a window.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

class EventSystem : public UIBehaviour {
  public:
    EventSystem();
    ~EventSystem() override;

    // The dispatcher of the scene (the first enabled one), or nullptr.
    static EventSystem* current();
    // current(), creating an object "EventSystem" with one when there is none.
    static EventSystem* EnsureExists();

    // Raised with the clicked object's name on every click, by pointer or by
    // ClickByName, before the click's listeners run.
    static Event<const std::string&> onClick;

    // Pixels the pointer must travel from the press before a drag begins.
    int pixelDragThreshold() const { return pixelDragThreshold_; }
    void SetPixelDragThreshold(int px) { pixelDragThreshold_ = px < 0 ? 0 : px; }

    // Every hit at a screen point (pixels), topmost first.
    static std::vector<RaycastResult> RaycastAll(glm::vec2 screenPoint);
    // True when the pointer (first touch, else the mouse) is over a hit graphic.
    bool IsPointerOverGameObject() const;

    // The pointer's state this frame (for handlers and tests).
    const PointerEventData& pointer() const { return pointer_; }
    bool isPointerPressed() const { return pressed_; }

    // Reads input and delivers this frame's events; the frame loop calls it.
    void Process();

  protected:
    void OnEnable() override;
    // A pointer held when the dispatcher goes away ends its drag cleanly.
    void OnDisable() override;

  private:
    void Press(glm::vec2 position, int pointerId);
    void Move(glm::vec2 position);
    void Release(glm::vec2 position);
    void CancelPress();
    // Ends the press for its targets (up, end of drag); the pointer may stay held.
    void EndPressTargets();

    int pixelDragThreshold_ = 10;
    PointerEventData pointer_;
    bool pressed_ = false;
};

// Clicks the active, interactable Button on an active object named `name`
// as a pointer would (onClick raises, then the listeners run). Returns false,
// with a warning, when there is no such button or the pointer cannot reach
// it now (World::PointerReaches: the game is not in front and the button is
// no part of the content in front).
bool ClickByName(const std::string& name);

}  // namespace engine::ui
