#include "game/feel/MotionSettings.h"

#include "game/settings/GameSettings.h"

namespace MotionSettings {

engine::Event<bool> onReducedMotionChanged;

// The choice itself belongs to the player's settings; this is the feedback's view of it.
bool ReducedMotion() {
    return GameSettings::ReducedMotion();
}

void SetReducedMotion(bool value) {
    const bool before = ReducedMotion();
    GameSettings::SetReducedMotion(value);
    if (ReducedMotion() != before) onReducedMotionChanged.Invoke(value);
}

}  // namespace MotionSettings
