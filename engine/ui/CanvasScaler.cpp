/*
 * Turns a screen size into a canvas scale factor; the reference setter keeps both components at 1
 * or more, so the ratios below never divide by zero.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void CanvasScaler::SetReferenceResolution(glm::vec2 r) {
    referenceResolution_ = glm::max(r, glm::vec2(1.0f));
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    matchWidthOrHeight_ = std::clamp(match, 0.0f, 1.0f);
}

void CanvasScaler::SetScaleFactor(float factor) {
    scaleFactor_ = factor > 0 ? factor : 1.0f;
}

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
    if (uiScaleMode_ == ScaleMode::ConstantPixelSize) return scaleFactor_;
    // A zero or negative screen size becomes 1, since log2 needs a positive ratio.
    const float w = float(std::max(screenWidth, 1));
    const float h = float(std::max(screenHeight, 1));
    // Blend in log space so that halving and doubling weigh the same.
    const float logW = std::log2(w / referenceResolution_.x);
    const float logH = std::log2(h / referenceResolution_.y);
    // A 2160 x 1920 screen against 1080 x 1920 has logs 1 and 0, so match 0.5 gives 2^0.5, about
    // 1.41.
    return std::exp2(logW + (logH - logW) * matchWidthOrHeight_);
}

}  // namespace engine::ui
