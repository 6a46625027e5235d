#pragma once
// The shared random generator (xoshiro128**). Seedable, and the same seed
// gives the same sequence on every platform (no library distributions).
#include <cstdint>

namespace engine {

class Random {
  public:
    static void InitState(std::uint32_t seed);
    // Uniform in [0, 1].
    static float value();
    // Uniform float in [min, max].
    static float Range(float min, float max);
    // Uniform int in [min, max) (min when max <= min).
    static int Range(int min, int max);
    static std::uint32_t NextUInt();
};

}  // namespace engine
