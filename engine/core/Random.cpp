/*
 * Keeps one shared generator state and runs the same seeding and stepping code for it and for
 * separate RandomStream objects. A seed is spread over four words, a draw advances them by one
 * step, and floats and ranges are scaled from a single draw. An engine reset puts the shared state
 * back to its fixed start.
 */
#include "engine/core/Random.h"

#include "engine/core/EngineReset.h"

namespace engine {
namespace {
struct State {
    std::uint32_t s[4];
};
std::uint32_t& LastSeed() {
    static std::uint32_t seed = 0;
    return seed;
}
constexpr State kStart{{0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u}};
void ResetRandom();
State& St() {
    static State st = kStart;
    static const bool resets = (AddEngineReset(ResetRandom), true);
    (void)resets;
    return st;
}
void ResetRandom() {
    St() = kStart;
    LastSeed() = 0;
}
std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
std::uint32_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
}
void SeedState(std::uint32_t (&s)[4], std::uint64_t seed) {
    std::uint64_t x = seed;
    for (auto& v : s) v = SplitMix(x);
    // From an all-zero state the step could only produce zeros forever.
    if (!(s[0] | s[1] | s[2] | s[3])) s[0] = 1;
}
std::uint32_t NextState(std::uint32_t (&s)[4]) {
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}
}  // namespace

void Random::InitState(std::uint32_t seed) {
    LastSeed() = seed;
    SeedState(St().s, seed);
}

std::uint32_t Random::Seed() {
    return LastSeed();
}

std::uint32_t Random::NextUInt() {
    return NextState(St().s);
}

void RandomStream::Reseed(std::uint64_t seed) {
    SeedState(s_, seed);
}

std::uint32_t RandomStream::NextUInt() {
    return NextState(s_);
}

float Random::value() {
    // The top 24 bits fit a float exactly, and dividing by 0xFFFFFF lets 1.0 itself come out.
    return float(NextUInt() >> 8) / float(0xFFFFFF);
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Keeps the high half of a 64-bit product: for 0 to 10, a draw of 0x80000000 gives 5. The wide
    // span holds even the full int range.
    const std::uint64_t span = std::uint64_t(std::int64_t(max) - min);
    return static_cast<int>(min + std::int64_t((std::uint64_t(NextUInt()) * span) >> 32));
}

}  // namespace engine
