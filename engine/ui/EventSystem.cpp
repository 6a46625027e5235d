#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quoted.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FrameHook.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

Event<const std::string&> EventSystem::onClick;

namespace {
Ref<EventSystem>& Cached() {
    static Ref<EventSystem> cached;
    return cached;
}

// Every event system alive, so finding the current one needs no scene search.
std::vector<EventSystem*>& AllEventSystems() {
    static std::vector<EventSystem*> all;
    return all;
}

// Handler components of type H on `object` that may receive events now.
template <class H>
std::vector<H*> HandlersOn(GameObject& object) {
    std::vector<H*> out;
    for (const auto& c : object.components())
        if (auto* h = ComponentCast<H>(c.get()); h && c->isActiveAndEnabled()) out.push_back(h);
    return out;
}

// The object itself or its nearest ancestor with a handler of type H.
template <class H>
GameObject* FindHandlerUp(GameObject* object) {
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
        if (!HandlersOn<H>(t->gameObject()).empty()) return &t->gameObject();
    return nullptr;
}

template <class H, class F>
void Execute(const Ref<GameObject>& target, F f) {
    GameObject* object = target.get();
    if (!object || !object->activeInHierarchy()) return;
    for (H* h : HandlersOn<H>(*object)) f(*h);
}

// The topmost hit, when the pointer may reach it now: while the game is not
// in front only the content in front answers, and whatever lies above or
// beneath it takes nothing.
GameObject* TopmostHit(glm::vec2 p) {
    const auto hits = EventSystem::RaycastAll(p);
    if (hits.empty() || !World::Get().PointerReaches(*hits.front().gameObject)) return nullptr;
    return hits.front().gameObject;
}

// Whether the press under way may go on: none of its targets lies outside
// what the pointer reaches now.
bool PressReachable(const PointerEventData& e) {
    for (const Ref<GameObject>* target : {&e.pointerPress, &e.pointerClick, &e.pointerDrag})
        if (const GameObject* o = target->get(); o && !World::Get().PointerReaches(*o))
            return false;
    return true;
}

glm::vec2 PointerPosition() {
    if (Input::touchCount() > 0) return Input::GetTouch(0).position;
    return Input::mousePosition();
}

// Raises onClick and runs the click handlers, unless the target is a
// control that is not interactable (then nothing was clicked).
void DispatchClick(GameObject& object, PointerEventData& e) {
    if (auto* s = object.GetComponent<Selectable>(); s && !s->IsInteractable()) return;
    Ref<GameObject> ref(&object);
    const std::string name = object.name();
    EventSystem::onClick.Invoke(name);
    Execute<IPointerClickHandler>(ref, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
}
}  // namespace

EventSystem::EventSystem() {
    AllEventSystems().push_back(this);
}

EventSystem::~EventSystem() {
    std::erase(AllEventSystems(), this);
}

EventSystem* EventSystem::current() {
    Ref<EventSystem>& cached = Cached();
    if (EventSystem* es = cached.get(); es && es->IsActive()) return es;
    // The first active one in object creation order.
    EventSystem* first = nullptr;
    for (EventSystem* es : AllEventSystems())
        if (es->IsActive() &&
            (!first || es->gameObject().creationRank() < first->gameObject().creationRank()))
            first = es;
    if (first) cached = first;
    return first;
}

EventSystem* EventSystem::EnsureExists() {
    if (EventSystem* es = current()) return es;
    return GameObject::Create("EventSystem")->AddComponent<EventSystem>();
}

void EventSystem::OnEnable() {
    detail::EnsureFrameHook();
    if (!Cached().get()) Cached() = this;
}

void EventSystem::OnDisable() {
    CancelPress();
}

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 p) {
    std::vector<RaycastResult> hits;
    detail::ForEachGraphicInDrawOrder([&](const detail::VisitedGraphic& v) {
        if (!v.blocksRaycasts || !v.graphic->raycastTarget() || !v.graphic->Raycast(p)) return;
        hits.push_back(
            {&v.graphic->gameObject(), v.graphic, p, v.rootCanvas->sortingOrder(), v.depth});
    });
    std::reverse(hits.begin(), hits.end());  // front first
    return hits;
}

bool EventSystem::IsPointerOverGameObject() const {
    return !RaycastAll(PointerPosition()).empty();
}

void EventSystem::Process() {
    // A form that comes in front cancels the press beneath it, as a phone
    // cancels the touches under a dialog: no click, and no drag goes on. The
    // pointer stays held, so lifting it over the form presses nothing either.
    if (pressed_ && !PressReachable(pointer_)) EndPressTargets();
    if (Input::touchCount() > 0) {
        const Touch t = Input::GetTouch(0);
        if (pressed_ && pointer_.pointerId != t.fingerId) Release(pointer_.position);
        switch (t.phase) {
            case TouchPhase::Began:
                if (pressed_) Release(pointer_.position);
                Press(t.position, t.fingerId);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (pressed_) Move(t.position);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                // A tap can begin and end within one frame.
                if (!pressed_) Press(t.position, t.fingerId);
                Release(t.position);
                break;
        }
        return;
    }
    if (pressed_ && pointer_.pointerId >= 0) Release(pointer_.position);  // touch vanished
    const glm::vec2 mouse = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        if (pressed_) Release(pointer_.position);
        Press(mouse, -1);
    }
    if (pressed_ && pointer_.pointerId < 0) {
        if (Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0))
            Release(mouse);
        else
            Move(mouse);
    }
}

void EventSystem::Press(glm::vec2 position, int pointerId) {
    pointer_ = PointerEventData{};
    pointer_.pointerId = pointerId;
    pointer_.position = pointer_.pressPosition = position;
    pointer_.eligibleForClick = true;
    pressed_ = true;
    GameObject* hit = TopmostHit(position);
    if (!hit) return;
    GameObject* down = FindHandlerUp<IPointerDownHandler>(hit);
    GameObject* click = FindHandlerUp<IPointerClickHandler>(hit);
    pointer_.pointerPress = down ? down : click;
    pointer_.pointerClick = click;
    pointer_.pointerDrag = FindHandlerUp<IDragHandler>(hit);
    Ref<GameObject> downRef(down);
    Execute<IPointerDownHandler>(downRef,
                                 [&](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
}

void EventSystem::Move(glm::vec2 position) {
    pointer_.delta = position - pointer_.position;
    pointer_.position = position;
    if (!pointer_.pointerDrag) return;
    if (!pointer_.dragging) {
        const glm::vec2 d = position - pointer_.pressPosition;
        const float threshold = float(pixelDragThreshold_);
        if (d.x * d.x + d.y * d.y < threshold * threshold) return;
        pointer_.dragging = true;
        pointer_.eligibleForClick = false;
        // A drag is not a press of whatever was under the finger.
        if (pointer_.pointerPress && !(pointer_.pointerPress == pointer_.pointerDrag)) {
            Execute<IPointerUpHandler>(pointer_.pointerPress,
                                       [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
            pointer_.pointerPress = nullptr;
        }
        Execute<IBeginDragHandler>(pointer_.pointerDrag,
                                   [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer_); });
        Execute<IDragHandler>(pointer_.pointerDrag, [&](IDragHandler& h) { h.OnDrag(pointer_); });
        return;
    }
    if (pointer_.delta != glm::vec2(0.0f))
        Execute<IDragHandler>(pointer_.pointerDrag, [&](IDragHandler& h) { h.OnDrag(pointer_); });
}

void EventSystem::Release(glm::vec2 position) {
    if (!pressed_) return;
    if (position != pointer_.position) Move(position);
    pressed_ = false;
    Execute<IPointerUpHandler>(pointer_.pointerPress,
                               [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
    if (pointer_.eligibleForClick && pointer_.pointerClick) {
        GameObject* now = FindHandlerUp<IPointerClickHandler>(TopmostHit(position));
        if (now && now == pointer_.pointerClick.get()) DispatchClick(*now, pointer_);
    }
    if (pointer_.dragging) {
        Execute<IEndDragHandler>(pointer_.pointerDrag,
                                 [&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
    }
    pointer_.dragging = false;
    pointer_.eligibleForClick = false;
}

void EventSystem::CancelPress() {
    if (!pressed_) return;
    pressed_ = false;
    EndPressTargets();
}

void EventSystem::EndPressTargets() {
    Execute<IPointerUpHandler>(pointer_.pointerPress,
                               [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
    if (pointer_.dragging)
        Execute<IEndDragHandler>(pointer_.pointerDrag,
                                 [&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
    pointer_.dragging = false;
    pointer_.eligibleForClick = false;
    pointer_.pointerPress = pointer_.pointerClick = pointer_.pointerDrag = nullptr;
}

bool ClickByName(const std::string& name) {
    bool foundInactive = false, foundBehind = false;
    for (Button* b : GameObject::FindObjectsOfType<Button>()) {
        if (b->gameObject().name() != name) continue;
        if (!b->IsActive() || !b->IsInteractable()) {
            foundInactive = true;
            continue;
        }
        // A pointer could not press it either.
        if (!World::Get().PointerReaches(b->gameObject())) {
            foundBehind = true;
            continue;
        }
        EventSystem::onClick.Invoke(name);
        b->Press();
        return true;
    }
    const std::string shown = Quoted(name);
    Log::Warning(foundBehind ? "ClickByName: " + shown +
                                   " was not pressed: the game is not in front, and the "
                                   "button is no part of what is"
                 : foundInactive ? "ClickByName: button " + shown + " is not interactable"
                                 : "ClickByName: no active button named " + shown);
    return false;
}

}  // namespace engine::ui
