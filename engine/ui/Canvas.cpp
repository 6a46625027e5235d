/*
 * Keeps a list of living canvases and, once per frame, fits the active roots to the screen, runs
 * their dirty layout and then lets the current event system process input. Canvases join the list
 * when constructed and leave it when destroyed. Both the layout pass and the draw order start from
 * the same filtered, sorted list of roots. Fitting relies on the scale factor, which is resolved
 * at the outermost enabled canvas.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FrameHook.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace detail {
void EnsureFrameHook() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    World::Get().AddSystem(SystemPhase::BeforeUpdate, [] {
        // Layout goes first, so input is handled against this frame's rectangles.
        Canvas::ForceUpdateCanvases();
        if (EventSystem* es = EventSystem::current()) es->Process();
    });
}

}  // namespace detail

namespace {
// Every canvas alive, in the order they were made.
std::vector<Canvas*>& AllCanvases() {
    static std::vector<Canvas*> all;
    return all;
}
}  // namespace

Canvas::Canvas() {
    detail::EnsureFrameHook();
    AllCanvases().push_back(this);
}

Canvas::~Canvas() {
    std::erase(AllCanvases(), this);
}

std::vector<Canvas*> Canvas::ActiveRoots() {
    std::vector<Canvas*> out;
    for (Canvas* c : AllCanvases())
        if (c->IsActive() && c->isRootCanvas()) out.push_back(c);
    // Object creation order, as a scene-wide search would meet them.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->gameObject().creationRank() < b->gameObject().creationRank();
    });
    return out;
}

void Canvas::OnEnable() {
    if (!rectTransform())
        Log::Warning("Canvas: '" + gameObject().name() +
                     "' has a plain Transform; create it with a RectTransform to lay anything out");
    FitToScreen();
}

void Canvas::SetScaleFactor(float factor) {
    // FitToScreen divides by the factor, so zero and negative values become 1.
    ownScaleFactor_ = factor > 0 ? factor : 1.0f;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    // Recurses one level at most, since the outermost canvas is its own root.
    if (root != this) return root->scaleFactor();
    if (const auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->IsActive())
        return scaler->ComputeScaleFactor(Screen::width(), Screen::height());
    return ownScaleFactor_;
}

bool Canvas::isRootCanvas() const {
    return rootCanvas() == this;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // Walks to the top without stopping, so the outermost enabled canvas wins. Disabled ancestors
    // are skipped, which can make a nested canvas a root.
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) root = c;
    }
    return root;
}

void Canvas::FitToScreen() {
    if (renderMode_ != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const float s = scaleFactor();
    scaleFactor_ = s;
    const glm::vec2 screen{float(Screen::width()), float(Screen::height())};
    // On a 1920x1080 screen with s = 2 the size is 960x540, scaled by 2 and centred at (960, 540).
    const glm::vec2 size = screen / s;
    const glm::vec3 scale(s, s, 1.0f);
    if (rt->localScale() != scale) rt->SetLocalScale(scale);
    // Writes only on a difference, so an unchanged screen leaves the rectangle untouched.
    if (rt->anchorMin() != glm::vec2(0.5f) || rt->anchorMax() != glm::vec2(0.5f) ||
        rt->pivot() != glm::vec2(0.5f) || rt->sizeDelta() != size ||
        rt->anchoredPosition() != screen * 0.5f) {
        rt->SetPivot(glm::vec2(0.5f));
        rt->SetLayoutValues(glm::vec2(0.5f), glm::vec2(0.5f), screen * 0.5f, size);
    }
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : ActiveRoots())
        if (c->renderMode() == RenderMode::ScreenSpaceOverlay) out.push_back(c);
    // Being stable, the sort keeps creation order among equal sorting orders.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder() < b->sortingOrder();
    });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    // Every root is fitted before any layout runs.
    const std::vector<Canvas*> roots = ActiveRoots();
    for (Canvas* c : roots) c->FitToScreen();
    detail::BeginCanvasLayout();
    for (Canvas* c : roots)
        if (RectTransform* rt = c->rectTransform()) detail::RunDirtyLayout(*rt);
    detail::EndCanvasLayout();
}

}  // namespace engine::ui
