#pragma once
// Easing curves: map linear progress 0..1 to eased progress. Every curve
// starts at exactly 0 and ends at exactly 1; Back and Elastic overshoot in
// between.
#include <cstdint>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Overshoot of the Back curves.
constexpr float kBackOvershoot = 1.70158f;

// Eased progress for linear progress `t` (clamped to 0..1).
float EaseValue(Ease ease, float t);

// The curve's name ("OutQuad"), for logs and tests.
const char* EaseName(Ease ease);

}  // namespace engine
