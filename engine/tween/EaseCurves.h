/*
 * Turns linear progress into eased progress with closed formulas and no stored state. EaseCurve
 * settles the ends first, then picks one formula per curve, so each formula sees only t strictly
 * between 0 and 1. The power and bounce families share the helpers in detail, which do no clamping
 * of their own and rely on that range.
 */
#pragma once
// The curves behind EaseValue, inline, for the tween update's inner loop.
// Everyone else calls EaseValue (Ease.h).
#include <cmath>
#include <numbers>

#include "engine/tween/Ease.h"

namespace engine {
namespace detail {

inline constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolic arcs with the same curvature. Since n1 equals d1 squared, the first arc reaches 1
// at t = 1/d1, and each later offset (0.75, 0.9375, 0.984375) is the low point that brings its arc
// back to 1 at both edges. For t = 0.5 the second arc applies: t becomes about -0.0455, giving
// 0.015625 + 0.75 = 0.765625.
inline float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// t^n, and its mirrored and symmetric forms, for Quad to Quint.
inline float InPow(float t, int n) {
    return std::pow(t, static_cast<float>(n));
}
inline float OutPow(float t, int n) {
    return 1.0f - std::pow(1.0f - t, static_cast<float>(n));
}
// The factor 2^(n-1) makes both halves meet at 0.5. With n = 3, t = 0.25 gives 4 * 0.015625 =
// 0.0625 and t = 0.75 gives 1 - 0.125 / 2 = 0.9375.
inline float InOutPow(float t, int n) {
    const float p = static_cast<float>(n);
    return t < 0.5f ? std::pow(2.0f, p - 1.0f) * std::pow(t, p)
                    : 1.0f - std::pow(-2.0f * t + 2.0f, p) / 2.0f;
}

}  // namespace detail

[[gnu::always_inline]] inline float EaseCurve(Ease ease, float t) {
    // Exact ends, so a finished tween lands exactly on its end value.
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    // Some formulas miss their ends: OutExpo at 1 would give 1 - 2^-10, about 0.999.
    if (t >= 1.0f) return 1.0f;
    constexpr float c1 = kBackOvershoot;
    constexpr float c2 = c1 * 1.525f;
    constexpr float c3 = c1 + 1.0f;
    // One sine cycle per 0.3 of t in InElastic and OutElastic; c5 gives one per 0.225 in
    // InOutElastic.
    constexpr float c4 = 2.0f * detail::kPi / 3.0f;
    constexpr float c5 = 2.0f * detail::kPi / 4.5f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * detail::kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * detail::kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(detail::kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            return detail::InOutPow(t, 2);
        case Ease::InCubic:
            return detail::InPow(t, 3);
        case Ease::OutCubic:
            return detail::OutPow(t, 3);
        case Ease::InOutCubic:
            return detail::InOutPow(t, 3);
        case Ease::InQuart:
            return detail::InPow(t, 4);
        case Ease::OutQuart:
            return detail::OutPow(t, 4);
        case Ease::InOutQuart:
            return detail::InOutPow(t, 4);
        case Ease::InQuint:
            return detail::InPow(t, 5);
        case Ease::OutQuint:
            return detail::OutPow(t, 5);
        case Ease::InOutQuint:
            return detail::InOutPow(t, 5);
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
        // Dips below 0 before rising: t = 0.5 gives about -0.088. It still ends at 1 because c3 -
        // c1 is 1.
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InOutBack:
            return t < 0.5f
                       ? (std::pow(2.0f * t, 2.0f) * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f
                       : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) +
                          2.0f) /
                             2.0f;
        case Ease::InElastic:
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
        case Ease::OutElastic:
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
        // At t = 0.5 the sine's argument is -1.125 * c5, or -pi/2, so both branches give 0.5 and
        // join without a jump.
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) *
                                std::sin((20.0f * t - 11.125f) * c5)) /
                                  2.0f
                            : (std::pow(2.0f, -20.0f * t + 10.0f) *
                               std::sin((20.0f * t - 11.125f) * c5)) /
                                      2.0f +
                                  1.0f;
        // OutBounce run backwards and flipped, so the small bounces come first.
        case Ease::InBounce:
            return 1.0f - detail::OutBounce(1.0f - t);
        case Ease::OutBounce:
            return detail::OutBounce(t);
        // Each half squeezes a whole bounce into half the time and height: t = 0.25 gives (1 -
        // 0.765625) / 2, about 0.117.
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - detail::OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + detail::OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value outside the enumerators, which then moves linearly.
    return t;
}

}  // namespace engine
