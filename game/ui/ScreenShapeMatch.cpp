/*
 * Re-evaluates the canvas scaler's match on enable and on every frame, so a resize needs no event,
 * and writes it only when the value differs.
 */
#include "game/ui/ScreenShapeMatch.h"

#include "engine/platform/Screen.h"
#include "engine/ui/CanvasScaler.h"

float ScreenShapeMatch::MatchFor(int screenWidth, int screenHeight, float referenceWidth,
                                 float referenceHeight) {
    // Also keeps both divisions below from dividing by zero.
    if (screenWidth <= 0 || screenHeight <= 0 || referenceHeight <= 0) return 0.0f;
    const float screenAspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    // With a 1080 by 1920 reference (0.5625), a 1920 by 1080 window gives 1 and an equal shape
    // gives 0.
    return screenAspect > referenceWidth / referenceHeight ? 1.0f : 0.0f;
}

void ScreenShapeMatch::OnEnable() {
    Apply();
}

void ScreenShapeMatch::Update() {
    Apply();
}

void ScreenShapeMatch::Apply() {
    auto* scaler = GetComponent<engine::ui::CanvasScaler>();
    if (!scaler) return;
    const glm::vec2 ref = scaler->referenceResolution();
    const float match = MatchFor(engine::Screen::width(), engine::Screen::height(), ref.x, ref.y);
    if (scaler->matchWidthOrHeight() != match) scaler->SetMatchWidthOrHeight(match);
}
