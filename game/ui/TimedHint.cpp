/*
 * Sets the target's visibility from showIf on each enable; a coroutine hides it later, looking the
 * target up again after the wait.
 */
#include "game/ui/TimedHint.h"

#include "engine/core/GameObject.h"

void TimedHint::OnEnable() {
    const bool show = !showIf || showIf();
    if (engine::GameObject* hint = target.get()) hint->SetActive(show);
    if (!show) return;
    StartCoroutine(HideLater());
}

engine::Routine TimedHint::HideLater() {
    co_await engine::WaitForSeconds(seconds);
    if (engine::GameObject* hint = target.get()) hint->SetActive(false);
}
