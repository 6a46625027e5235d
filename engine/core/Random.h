#pragma once
// The shared random generator (xoshiro128**). Seedable, and the same seed
// gives the same sequence on every platform (no library distributions).
#include <cstdint>

namespace engine {

class Random {
  public:
    static void InitState(std::uint32_t seed);
    // The seed last given to InitState (0 before any).
    static std::uint32_t Seed();
    // Uniform in [0, 1].
    static float value();
    // Uniform float in [min, max].
    static float Range(float min, float max);
    // Uniform int in [min, max) (min when max <= min).
    static int Range(int min, int max);
    static std::uint32_t NextUInt();
};

// A generator of its own, with the shared one's algorithm, for a service
// whose draws must not move the shared sequence.
class RandomStream {
  public:
    explicit RandomStream(std::uint64_t seed = 0) { Reseed(seed); }
    void Reseed(std::uint64_t seed);
    std::uint32_t NextUInt();
    // Uniform in [0, 1).
    double Fraction() { return static_cast<double>(NextUInt() >> 8) / 16777216.0; }

  private:
    std::uint32_t s_[4];
};

}  // namespace engine
