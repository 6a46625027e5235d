#include "game/feel/MotionSettings.h"

#include "engine/save/SaveStore.h"

namespace MotionSettings {

engine::Event<bool> onReducedMotionChanged;

bool ReducedMotion() {
    return engine::SaveStore::Shared().GetBool(kReducedMotionKey).value_or(false);
}

void SetReducedMotion(bool value) {
    if (ReducedMotion() == value && engine::SaveStore::Shared().HasKey(kReducedMotionKey)) return;
    engine::SaveStore::Shared().SetBool(kReducedMotionKey, value);
    onReducedMotionChanged.Invoke(value);
}

}  // namespace MotionSettings
