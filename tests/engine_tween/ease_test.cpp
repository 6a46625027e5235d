/*
 * Checks the easing curves against values worked out separately in double precision, then checks
 * that the listed curves start at 0, end at 1 and clamp input outside that range. The first test
 * pins the shape of a curve at chosen points; the second covers the ends, where tweens rely on
 * exact values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/tween/Ease.h"

using engine::Ease;
using engine::EaseValue;

namespace {

// Kept by hand: a curve added to the enum but not here misses the checks on its ends.
constexpr Ease kAll[] = {
    Ease::Linear,      Ease::InSine,     Ease::OutSine,      Ease::InOutSine, Ease::InQuad,
    Ease::OutQuad,     Ease::InOutQuad,  Ease::InCubic,      Ease::OutCubic,  Ease::InOutCubic,
    Ease::InQuart,     Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,   Ease::OutQuint,
    Ease::InOutQuint,  Ease::InExpo,     Ease::OutExpo,      Ease::InOutExpo, Ease::InCirc,
    Ease::OutCirc,     Ease::InOutCirc,  Ease::InBack,       Ease::OutBack,   Ease::InOutBack,
    Ease::InElastic,   Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(EaseTest, ValuesAtKnownPoints) {
    struct Case {
        Ease ease;
        float t;
        double expected;
    };
    const double pi = 3.14159265358979323846;
    const double s = 1.70158;           // back overshoot
    const double s2 = 1.70158 * 1.525;  // in-out back overshoot
    // The in-out curves run the in curve at double speed and half height in their first half:
    // InOutQuad at 0.25 is 0.5^2 / 2 = 0.125. Out curves mirror in curves: OutQuad at 0.25 is 1 -
    // 0.75^2 = 0.4375, and InBounce at 0.5 is 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25},
        {Ease::Linear, 0.8f, 0.8},
        {Ease::InSine, 0.5f, 1 - std::cos(pi / 4)},
        {Ease::OutSine, 0.5f, std::sin(pi / 4)},
        {Ease::InOutSine, 0.25f, (1 - std::cos(pi / 4)) / 2},
        {Ease::InOutSine, 0.5f, 0.5},
        {Ease::InOutSine, 0.75f, (1 + std::cos(pi / 4)) / 2},
        {Ease::InQuad, 0.5f, 0.25},
        {Ease::OutQuad, 0.25f, 0.4375},
        {Ease::OutQuad, 0.5f, 0.75},
        {Ease::InOutQuad, 0.25f, 0.125},
        {Ease::InOutQuad, 0.75f, 0.875},
        {Ease::InCubic, 0.5f, 0.125},
        {Ease::OutCubic, 0.5f, 0.875},
        {Ease::InOutCubic, 0.25f, 0.0625},
        {Ease::InOutCubic, 0.75f, 0.9375},
        {Ease::InQuart, 0.5f, 0.0625},
        {Ease::OutQuart, 0.5f, 0.9375},
        {Ease::InOutQuart, 0.25f, 0.03125},
        {Ease::InQuint, 0.5f, 0.03125},
        {Ease::OutQuint, 0.5f, 0.96875},
        {Ease::InOutQuint, 0.25f, 0.015625},
        {Ease::InExpo, 0.5f, 0.03125},
        {Ease::OutExpo, 0.5f, 0.96875},
        {Ease::InOutExpo, 0.25f, 0.015625},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75)},
        {Ease::InOutCirc, 0.25f, (1 - std::sqrt(0.75)) / 2},
        {Ease::InBack, 0.5f, (s + 1) * 0.125 - s * 0.25},
        {Ease::OutBack, 0.5f, 1 - (s + 1) * 0.125 + s * 0.25},
        {Ease::OutBack, 0.25f, 1 - (s + 1) * 0.421875 + s * 0.5625},
        {Ease::InOutBack, 0.25f, 0.25 * ((s2 + 1) * 0.5 - s2) / 2},
        {Ease::OutElastic, 0.1f, 1.25},
        {Ease::InElastic, 0.9f, -0.25},
        {Ease::InOutElastic, 0.5f, 0.5},
        {Ease::OutBounce, 0.5f, 0.765625},
        {Ease::OutBounce, 1 / 2.75f, 1.0},
        {Ease::InBounce, 0.5f, 0.234375},
        {Ease::InOutBounce, 0.25f, 0.1171875},
    };
    // The tolerance leaves room for float rounding, since the expected values are doubles.
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 2e-6)
            << engine::EaseName(c.ease) << " at " << c.t;
}

TEST(EaseTest, EveryCurveStartsAndEndsExactlyAndClamps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Ease e : kAll) {
        SCOPED_TRACE(engine::EaseName(e));
        // Exact on purpose: a tween that ends must land on its end value, not close to it.
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
        EXPECT_EQ(EaseValue(e, -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(e, 2.0f), 1.0f);
        // NaN compares false with everything, so clamping by comparisons alone could let it
        // through into a position.
        EXPECT_EQ(EaseValue(e, nan), 0.0f);
        // Continuous near the ends: no curve jumps at its first or last step.
        EXPECT_NEAR(EaseValue(e, 1e-6f), 0.0f, 0.01f);
        EXPECT_NEAR(EaseValue(e, 1.0f - 1e-6f), 1.0f, 0.01f);
    }
    // Wrapped in std::string so that the text is compared and not a pointer.
    EXPECT_EQ(std::string(engine::EaseName(Ease::OutBack)), "OutBack");
    EXPECT_EQ(std::string(engine::EaseName(Ease::InOutBounce)), "InOutBounce");
}

}  // namespace
