/*
 * Switches the target on, then off from a coroutine that looks it up again after the wait.
 */
#include "game/ui/TimedHint.h"

#include "engine/core/GameObject.h"

void TimedHint::OnEnable() {
    if (engine::GameObject* hint = target.get()) hint->SetActive(true);
    StartCoroutine(HideLater());
}

engine::Routine TimedHint::HideLater() {
    co_await engine::WaitForSeconds(seconds);
    if (engine::GameObject* hint = target.get()) hint->SetActive(false);
}
