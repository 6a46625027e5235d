#pragma once
// The player's reduced-motion choice: with it on, the game leaves out screen
// shake and confetti. Kept in the save store under its own key, beside (never
// inside) the progress keys.
#include "engine/core/Event.h"

namespace MotionSettings {

// The save key (the player's settings own it).
inline constexpr const char* kReducedMotionKey = "ReducedMotion";

// The saved choice; off when it was never set or cannot be read.
bool ReducedMotion();
// Saves the choice through the settings and raises onReducedMotionChanged when it changed.
void SetReducedMotion(bool value);

extern engine::Event<bool> onReducedMotionChanged;

}  // namespace MotionSettings
