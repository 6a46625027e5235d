/*
 * Runs two endless tweens on the object's own transform, and relies on their kill callbacks to put
 * back the position and angles captured at the start. OnDisable therefore only has to kill the
 * tweens.
 */
#include "shell/tweeners/FloatingAndRotationTweener.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace shell {

void FloatingAndRotationTweener::OnEnable() {
    StartFloatingAndRotating();
}

void FloatingAndRotationTweener::OnDisable() {
    engine::Tweens::Kill(&transform(), false);
}

void FloatingAndRotationTweener::StartFloatingAndRotating() {
    engine::Transform* t = &transform();
    const glm::vec3 position = t->position();
    const glm::vec3 angles = t->localEulerAngles();
    engine::Ref<engine::Transform> ref(t);
    // Relative to the current height: from y = 1 with a power of 0.5 it rises to 1.5 in two
    // seconds and returns in two more.
    engine::Tweens::MoveY(t, floatingPower, 2.0f)
        .SetRelative()
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .OnKill([ref, position] {
            if (engine::Transform* tr = ref.get()) tr->SetPosition(position);
        });
    engine::Tweens::Rotate(t, {angles.x, 360.0f, angles.z}, 4.0f, engine::RotateMode::Beyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental)
        .OnKill([ref, angles] {
            if (engine::Transform* tr = ref.get()) tr->SetLocalEulerAngles(angles);
        });
}

}  // namespace shell
