#pragma once
// The engine's one source of time: scaled and unscaled clocks advanced once per
// frame by the driver (window: real frame time; headless: a fixed step).
// Game code reads these, never the wall clock.
#include <cstdint>

namespace engine {

class Time {
  public:
    // Scaled seconds since the last frame (the fixed step inside FixedUpdate).
    static float deltaTime();
    static float unscaledDeltaTime();
    // Wall seconds the last frame lasted, frozen or not: the clock services
    // (ads, forms) keep running on while the game beneath is frozen.
    static float realDeltaTime();
    // Scaled seconds since start.
    static float time() { return static_cast<float>(timeD()); }
    static double timeD();
    static float unscaledTime() { return static_cast<float>(unscaledTimeD()); }
    static double unscaledTimeD();
    // Unscaled seconds since start (same clock as unscaledTime).
    static float realtimeSinceStartup() { return unscaledTime(); }
    // 0 freezes everything on scaled time; negative values are treated as 0.
    static float timeScale();
    static void SetTimeScale(float scale);
    // Frames started since the world was reset (the first frame is 1).
    static std::uint64_t frameCount();
    // 1/50 s of scaled time.
    static float fixedDeltaTime();
    static float fixedTime();
    static bool inFixedTimeStep();

    // --- driver side ---
    // Starts a frame that lasted `unscaledSeconds` (clamped to 0..0.25 s).
    static void BeginFrame(float unscaledSeconds);
    // Starts a frame in which the game is frozen: the frame counts, but no
    // scaled or unscaled game time passes.
    static void BeginFrozenFrame(float realSeconds);
    static void SetInFixedStep(bool inStep);
    static void AdvanceFixed();
    static void Reset();
};

}  // namespace engine
