#pragma once
// Haptic feedback with preset patterns. The default backend has no motor to
// drive on a desktop; it counts what was asked, which tests read.
#include <functional>

namespace engine {

enum class HapticPattern {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact
};

class Haptics {
  public:
    // Prepares the facility; safe to call more than once.
    static void Initialize();
    static bool initialized();
    static void Play(HapticPattern pattern);
    static void SetEnabled(bool enabled);
    static bool enabled();
    // Strength of every pattern, 0..1 (values outside are clamped).
    static void SetOutputLevel(float level);
    static float outputLevel();
    // Replaces the backend (nullptr restores the counting default).
    static void SetBackend(std::function<void(HapticPattern)> backend);
    static int PlayedCount(HapticPattern pattern);
    static void ResetCounts();
};

}  // namespace engine
