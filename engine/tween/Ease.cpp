/*
 * Gives callers an ordinary function over the inline curve code, plus a lookup from curve to
 * printable name.
 */
#include "engine/tween/Ease.h"

#include <cstddef>

#include "engine/tween/EaseCurves.h"

namespace engine {

float EaseValue(Ease ease, float t) {
    return EaseCurve(ease, t);
}

const char* EaseName(Ease ease) {
    // Indexed by the enum's numeric value, so the order must match Ease exactly; a curve inserted
    // in only one of them shifts every later name.
    static const char* const kNames[] = {
        "Linear",      "InSine",    "OutSine",    "InOutSine",    "InQuad",   "OutQuad",
        "InOutQuad",   "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",  "OutQuart",
        "InOutQuart",  "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",   "OutExpo",
        "InOutExpo",   "InCirc",    "OutCirc",    "InOutCirc",    "InBack",   "OutBack",
        "InOutBack",   "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
        "InOutBounce",
    };
    const auto i = static_cast<std::size_t>(ease);
    return i < sizeof(kNames) / sizeof(kNames[0]) ? kNames[i] : "Unknown";
}

}  // namespace engine
