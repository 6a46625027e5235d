/*
 * Drives the pointer's anchored x with one endless tween, built on enable and killed on disable,
 * while the per-frame update pauses or resumes it to follow the roulette's lock.
 */
#include "game/ui/roulette/RoulettePointer.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/roulette/RouletteController.h"

namespace {
constexpr engine::Logger kLog{"RoulettePointer"};
}  // namespace

void RoulettePointer::OnEnable() {
    auto* rect = engine::ComponentCast<engine::ui::RectTransform>(&transform());
    RouletteController* r = roulette.get();
    if (!rect || !r) {
        kLog.Warning("The pointer needs a rectangle and its roulette to sweep");
        return;
    }
    // Ends any earlier sweep first, so two tweens never write the same x.
    sweep_.Kill();
    const float y = rect->anchoredPosition().y;
    rect->SetAnchoredPosition({r->leftX, y});
    engine::Ref<engine::ui::RectTransform> handle(rect);
    // The setter rereads y on each step, so the sweep owns x alone. With the default ends, x goes
    // from -360 to 360 in sweepSeconds and takes as long to come back.
    sweep_ =
        engine::Tweens::ToFloat([handle] { return handle ? handle->anchoredPosition().x : 0.0f; },
                                [handle](float x) {
                                    if (auto* t = handle.get())
                                        t->SetAnchoredPosition({x, t->anchoredPosition().y});
                                },
                                r->rightX, sweepSeconds)
            .SetEase(ease)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetUpdate(true)
            .SetTarget(rect);
}

void RoulettePointer::OnDisable() {
    sweep_.Kill();
}

void RoulettePointer::Update() {
    RouletteController* r = roulette.get();
    if (!r || !sweep_.IsActive()) return;
    if (r->isLocked)
        sweep_.Pause();
    else if (!sweep_.IsPlaying())
        sweep_.Play();
}
