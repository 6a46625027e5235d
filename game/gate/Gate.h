#pragma once
// A lane gate: applies its operation to the run level each time the player
// enters it, and shows the operation on its label.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/gate/GateOperator.h"

namespace engine {
class TextMesh;
}
class GameManager;

class Gate : public engine::Component {
  public:
    GateOperator Operator = GateOperator::Add;
    int Value = 0;
    engine::Ref<engine::TextMesh> Gate_Number_TMP;
    engine::Ref<GameManager> gameManager;

    // Rewrites the label as the operator's symbol followed by the value.
    void UpdateGateText();
    // The level the operation gives from `level` (32-bit arithmetic, with the
    // clamps that keep subtract and divide from going below zero).
    static int Apply(GateOperator op, int value, int level);

    // Raised when the player passes a gate during a run: the gate, the run
    // level before and after.
    static engine::Event<Gate&, int, int> onGateTaken;

  protected:
    // On enable: refreshes the label.
    void OnEnable() override;
    // Before the first frame: finds the flow controller if none was set.
    void Start() override;
    // When something enters the gate's volume; only the player counts.
    void OnTriggerEnter(engine::Collider& other) override;
};
