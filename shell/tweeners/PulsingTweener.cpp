/*
 * Pulses the scale with an endless tween whose kill callback restores the scale saved on enabling.
 */
#include "shell/tweeners/PulsingTweener.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace shell {

void PulsingTweener::OnEnable() {
    StartPulsing();
}

void PulsingTweener::OnDisable() {
    engine::Tweens::Kill(&transform(), false);
}

void PulsingTweener::StartPulsing() {
    engine::Transform* t = &transform();
    const glm::vec3 start = t->localScale();
    engine::Ref<engine::Transform> ref(t);
    // With the defaults a scale of 1 grows to 1.5 in half a second and shrinks back in the next.
    engine::Tweens::Scale(t, start * pulsingPower, Duration)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .OnKill([ref, start] {
            if (engine::Transform* tr = ref.get()) tr->SetLocalScale(start);
        });
}

}  // namespace shell
