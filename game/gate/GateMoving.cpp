/*
 * Starts one endless sideways tween on the first child, with a randomly varied sweep time, so
 * movers with the same duration need not stay in step.
 */
#include "game/gate/GateMoving.h"
#include "game/common/Require.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"

void GateMoving::Start() {
    engine::Transform& self = transform();
    if (self.childCount() > 0) {
        engine::Transform* first = self.GetChild(0);
        gate = first;
        if (first->gameObject().CompareTag("Obstacle")) {
            // Half of the moving obstacles are mirrored, which reverses their sweep.
            const float s = (engine::Random::Range(0, 10) % 2 == 1) ? 1.0f : -1.0f;
            self.SetLocalScale({s, 1.0f, 1.0f});
        }
    }
    MoveGate();
}

void GateMoving::MoveGate() {
    engine::Transform* part = gate.get();
    BEAMRUN_REQUIRE(part);  // the moving gate's builder wires its gate
    glm::vec3 p = part->localPosition();
    part->SetLocalPosition({kMinX, p.y, p.z});
    // With the default 2 seconds this gives about 1.8 to 2.2 for the 4 units from end to end, and
    // Yoyo takes as long to come back.
    sweepSeconds_ = duration + engine::Random::Range(-kDurationJitter, kDurationJitter);
    engine::Tweens::LocalMoveX(part, kMaxX, sweepSeconds_)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
}
