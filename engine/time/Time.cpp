/*
 * Keeps one process-wide set of clocks that the driver advances and everything else reads.
 * BeginFrame or BeginFrozenFrame sets the deltas once per frame, and the getters return those
 * stored numbers until the next one. SetInFixedStep switches deltaTime and timeD over to the fixed
 * clock, which moves only through AdvanceFixed.
 */
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {
namespace {
struct Clock {
    double time = 0, unscaledTime = 0, fixedTime = 0;
    float delta = 0, unscaledDelta = 0, realDelta = 0, scale = 1;
    std::uint64_t frame = 0;
    bool inFixed = false;
};
Clock& C() {
    static Clock c;
    return c;
}
constexpr float kFixedStep = 0.02f;
}  // namespace

float Time::deltaTime() {
    return C().inFixed ? kFixedStep : C().delta;
}
float Time::unscaledDeltaTime() {
    return C().unscaledDelta;
}
float Time::realDeltaTime() {
    return C().realDelta;
}
double Time::timeD() {
    return C().inFixed ? C().fixedTime : C().time;
}
double Time::unscaledTimeD() {
    return C().unscaledTime;
}
float Time::timeScale() {
    return C().scale;
}
// Takes effect at the next BeginFrame; the current frame's delta is already computed.
void Time::SetTimeScale(float scale) {
    C().scale = std::max(0.0f, scale);
}
std::uint64_t Time::frameCount() {
    return C().frame;
}
float Time::fixedDeltaTime() {
    return kFixedStep;
}
float Time::fixedTime() {
    return static_cast<float>(C().fixedTime);
}
bool Time::inFixedTimeStep() {
    return C().inFixed;
}

void Time::BeginFrame(float unscaledSeconds) {
    Clock& c = C();
    // A 1 s hitch counts as 0.25 s on every clock; at scale 0.5, delta is then 0.125.
    c.unscaledDelta = std::clamp(unscaledSeconds, 0.0f, 0.25f);
    c.realDelta = c.unscaledDelta;
    c.delta = c.unscaledDelta * c.scale;
    c.unscaledTime += c.unscaledDelta;
    c.time += c.delta;
    ++c.frame;
}

void Time::BeginFrozenFrame(float realSeconds) {
    Clock& c = C();
    c.realDelta = std::clamp(realSeconds, 0.0f, 0.25f);
    c.unscaledDelta = 0;
    c.delta = 0;
    ++c.frame;
}

void Time::SetInFixedStep(bool inStep) {
    C().inFixed = inStep;
}
void Time::AdvanceFixed() {
    C().fixedTime += kFixedStep;
}
// Also restores scale to 1 and leaves fixed-step mode.
void Time::Reset() {
    C() = Clock{};
}

}  // namespace engine
