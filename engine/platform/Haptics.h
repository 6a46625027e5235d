#pragma once
// Haptic feedback with preset patterns. The default backend has no motor to
// drive on a desktop; it counts what was asked, which tests read.
#include <functional>

namespace engine {

enum class HapticPattern { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact };

class Haptics {
public:
    static void Play(HapticPattern pattern);
    static void SetEnabled(bool enabled);
    static bool enabled();
    // Replaces the backend (nullptr restores the counting default).
    static void SetBackend(std::function<void(HapticPattern)> backend);
    static int PlayedCount(HapticPattern pattern);
    static void ResetCounts();
};

}  // namespace engine
