#pragma once
// Sweeps the object's first child (a gate or an obstacle) sideways between
// local x -2 and 2, back and forth for as long as the object lives.
#include "engine/core/Component.h"

class GateMoving : public engine::Component {
  public:
    static constexpr float kMinX = -2.0f;
    static constexpr float kMaxX = 2.0f;
    // Largest random change of one sweep's time, in seconds.
    static constexpr float kDurationJitter = 0.2f;

    engine::Ref<engine::Transform> gate;
    // Nominal seconds of one sweep from one end to the other.
    float duration = 2.0f;

    // The sweep time this mover drew (duration plus its offset); 0 before it started.
    float sweepSeconds() const { return sweepSeconds_; }

  protected:
    // Before the first frame: picks the moved part, mirrors an obstacle half
    // the time, and starts the sweep.
    void Start() override;

  private:
    void MoveGate();
    float sweepSeconds_ = 0.0f;
};
