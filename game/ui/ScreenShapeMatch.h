#pragma once
// Keeps the whole reference screen visible on any window: the canvas scaler
// on the same object matches the width on screens taller than the reference
// (phones) and the height on wider ones (a resized desktop window).
#include "engine/core/Component.h"

class ScreenShapeMatch : public engine::Component {
  public:
    // The match the scaler should use on a screen of this size.
    static float MatchFor(int screenWidth, int screenHeight, float referenceWidth,
                          float referenceHeight);

  protected:
    // Applies the match at once, so the first layout is already right.
    void OnEnable() override;
    // Follows window resizes.
    void Update() override;

  private:
    void Apply();
};
