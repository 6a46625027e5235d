/*
 * Spins the transform with an endless tween and, when OnDisable kills it, writes back the angles
 * stored in originalRotation.
 */
#include "shell/tweeners/RotationTweener.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace shell {

void RotationTweener::OnEnable() {
    StartRotating();
}

void RotationTweener::OnDisable() {
    engine::Tweens::Kill(&transform(), false);
}

void RotationTweener::StartRotating() {
    engine::Transform* t = &transform();
    originalRotation = t->eulerAngles();  // each angle in [0, 360)
    engine::Ref<RotationTweener> self(this);
    // Being speed-based, the tween takes speed as a rate and not as a duration: at 90, a full turn
    // lasts four seconds.
    engine::Tweens::Rotate(t, {0.0f, 0.0f, 360.0f}, speed, engine::RotateMode::Beyond360)
        .SetSpeedBased()
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental)
        .OnKill([self] {
            if (RotationTweener* r = self.get()) r->transform().SetEulerAngles(r->originalRotation);
        });
}

}  // namespace shell
