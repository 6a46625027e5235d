/*
 * Re-evaluates the canvas scaler's match on enable and every frame, so a resized or rotated screen
 * is picked up, and writes it only when it differs.
 */
#include "game/ui/AspectCanvasMatch.h"

#include "engine/platform/Screen.h"
#include "engine/ui/CanvasScaler.h"

float AspectCanvasMatch::MatchFor(int screenWidth, int screenHeight, float referenceWidth,
                                  float referenceHeight) {
    if (screenWidth <= 0 || screenHeight <= 0 || referenceHeight <= 0) return 0.0f;
    const float screenAspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    // Against a 1080x1920 reference (0.5625), a 1920x1080 screen (1.78) gives 1; an equal or
    // narrower aspect gives 0.
    return screenAspect > referenceWidth / referenceHeight ? 1.0f : 0.0f;
}

void AspectCanvasMatch::OnEnable() {
    Apply();
}

void AspectCanvasMatch::Update() {
    Apply();
}

void AspectCanvasMatch::Apply() {
    auto* scaler = GetComponent<engine::ui::CanvasScaler>();
    if (!scaler) return;
    const glm::vec2 ref = scaler->referenceResolution();
    const float match = MatchFor(engine::Screen::width(), engine::Screen::height(), ref.x, ref.y);
    if (scaler->matchWidthOrHeight() != match) scaler->SetMatchWidthOrHeight(match);
}
