#pragma once
// Decides the scale factor of the canvas on the same object. With
// ScaleWithScreenSize the reference resolution (1080 x 1920, portrait) is
// fitted to the screen: the factor is the screen-to-reference ratio of the
// width (match 0), of the height (match 1), or their geometric blend.
#include <glm/vec2.hpp>

#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

class CanvasScaler : public UIBehaviour {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode() const { return uiScaleMode_; }
    void SetUiScaleMode(ScaleMode mode) { uiScaleMode_ = mode; }
    glm::vec2 referenceResolution() const { return referenceResolution_; }
    // Components below 1 are raised to 1.
    void SetReferenceResolution(glm::vec2 resolution);
    // 0 = match the width, 1 = match the height; clamped to 0..1.
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float match);
    // The factor used with ConstantPixelSize (values at or below 0 become 1).
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor);

    // The factor for a screen of width x height pixels.
    float ComputeScaleFactor(int screenWidth, int screenHeight) const;

  private:
    ScaleMode uiScaleMode_ = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution_{1080.0f, 1920.0f};
    float matchWidthOrHeight_ = 0.0f;
    float scaleFactor_ = 1.0f;
};

}  // namespace engine::ui
