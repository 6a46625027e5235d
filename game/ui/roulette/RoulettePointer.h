#pragma once
// Sweeps the roulette's pointer back and forth between the two ends of the
// scale on unscaled time (the label reads it on unscaled time too), and
// holds it still while a payout is under way so it stays on the zone that
// was chosen. Sits on the pointer's rectangle.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

class RouletteController;

class RoulettePointer : public engine::Component {
  public:
    // The roulette whose ends and lock this pointer follows.
    engine::Ref<RouletteController> roulette;
    // Seconds from one end to the other.
    float sweepSeconds = 1.1f;
    engine::Ease ease = engine::Ease::InOutSine;

    bool IsSweeping() const { return sweep_.IsPlaying(); }

  protected:
    // Starts a fresh sweep from the left end.
    void OnEnable() override;
    // Stops the sweep where it is.
    void OnDisable() override;
    // Pauses the sweep while the roulette is locked, resumes it after.
    void Update() override;

  private:
    engine::Tween sweep_;
};
