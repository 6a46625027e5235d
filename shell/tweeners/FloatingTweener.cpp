/*
 * Bobs the transform with an endless tween; OnDisable kills it, and the kill callback writes back
 * the saved position.
 */
#include "shell/tweeners/FloatingTweener.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace shell {

void FloatingTweener::OnEnable() {
    StartFloating();
}

void FloatingTweener::OnDisable() {
    engine::Tweens::Kill(&transform(), false);
}

void FloatingTweener::StartFloating() {
    engine::Transform* t = &transform();
    // Read before the tween starts, so it is the resting place and not a point along the bob.
    const glm::vec3 start = t->position();
    engine::Ref<engine::Transform> ref(t);
    engine::Tweens::MoveY(t, floatingPower, 2.0f)
        .SetRelative()
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .OnKill([ref, start] {
            if (engine::Transform* tr = ref.get()) tr->SetPosition(start);
        });
}

}  // namespace shell
