#pragma once
// Runs frames with a fixed step: the headless driver and tests use it.
namespace engine {

constexpr float kHeadlessStep = 1.0f / 60.0f;

// Runs `count` frames of `step` seconds each.
void RunFrames(int count, float step = kHeadlessStep);
// Runs frames of `step` until at least `seconds` of unscaled time have passed.
void RunSeconds(float seconds, float step = kHeadlessStep);

}  // namespace engine
