/*
 * Counts the haptic patterns requested and forwards each to an optional backend, with all settings
 * in one lazily created State. While disabled, Play neither counts nor forwards.
 */
#include "engine/platform/Haptics.h"

#include <algorithm>
#include <array>

#include "engine/core/EngineReset.h"

namespace engine {
namespace {
struct State {
    bool enabled = true;
    bool initialized = false;
    float outputLevel = 1.0f;
    std::function<void(HapticPattern)> backend;
    std::array<int, 9> counts{};
};
void ResetHaptics();
State& S() {
    static State s;
    static const bool resets = (AddEngineReset(ResetHaptics), true);
    (void)resets;
    return s;
}
void ResetHaptics() {
    // Replaces the whole State, so an engine reset also drops the installed backend and zeroes the
    // counts.
    S() = State{};
}
}  // namespace

void Haptics::Play(HapticPattern p) {
    if (!S().enabled) return;
    // The pattern's enum value is the index, so counts needs one slot per HapticPattern value:
    // nine now, Selection at 0 to SoftImpact at 8.
    ++S().counts[static_cast<std::size_t>(p)];
    if (S().backend) S().backend(p);
}
void Haptics::Initialize() {
    S().initialized = true;
}
bool Haptics::initialized() {
    return S().initialized;
}
void Haptics::SetOutputLevel(float level) {
    S().outputLevel = std::clamp(level, 0.0f, 1.0f);
}
float Haptics::outputLevel() {
    return S().outputLevel;
}
void Haptics::SetEnabled(bool enabled) {
    S().enabled = enabled;
}
bool Haptics::enabled() {
    return S().enabled;
}
void Haptics::SetBackend(std::function<void(HapticPattern)> backend) {
    S().backend = std::move(backend);
}
int Haptics::PlayedCount(HapticPattern p) {
    return S().counts[static_cast<std::size_t>(p)];
}
void Haptics::ResetCounts() {
    S().counts.fill(0);
}

}  // namespace engine
