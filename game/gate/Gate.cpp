/*
 * Changes the run level when the player enters a gate, then reports the change to listeners. The
 * label is built from the same Operator and Value that Apply uses, so code that changes either
 * while the gate is enabled has to call UpdateGateText itself.
 */
#include "game/gate/Gate.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/manager/GameManager.h"

namespace {

// Held at the int limits, as gold is: a huge level never turns small or negative.
int Saturate32(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
}

// Gives null for a number outside the four operators, and UpdateGateText then leaves the label
// alone.
const char* Symbol(GateOperator op) {
    switch (op) {
        case GateOperator::Add:
            return "+";
        case GateOperator::Subtract:
            return "-";
        case GateOperator::Multiply:
            return "X";
        case GateOperator::Divide:
            return "/";
    }
    return nullptr;
}

}  // namespace

// Works in 64 bits so that no sum or product of two ints overflows before Saturate32. A negative
// result becomes 1 but zero stays: 5 - 8 gives 1, 5 - 5 gives 0.
int Gate::Apply(GateOperator op, int value, int level) {
    const std::int64_t l = level;
    const std::int64_t v = value;
    switch (op) {
        case GateOperator::Add:
            return Saturate32(l + v);
        case GateOperator::Subtract: {
            int n = Saturate32(l - v);
            return n < 0 ? 1 : n;
        }
        case GateOperator::Multiply:
            return Saturate32(l * v);
        case GateOperator::Divide: {
            // Zero leaves the level as it is; otherwise division truncates, so 7 / 2 gives 3.
            if (value == 0) return level;
            int n = Saturate32(l / v);
            return n < 0 ? 1 : n;
        }
    }
    return level;
}

void Gate::UpdateGateText() {
    engine::TextMesh* label = Gate_Number_TMP.get();
    const char* symbol = Symbol(Operator);
    if (!label || !symbol) return;
    label->SetText(symbol + std::to_string(Value));
}

void Gate::OnEnable() {
    UpdateGateText();
}

void Gate::Start() {
    if (!gameManager) gameManager = engine::GameObject::FindObjectOfType<GameManager>();
}

engine::Event<Gate&, int, int> Gate::onGateTaken;

void Gate::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    GameManager* gm = gameManager.get();
    if (!gm) return;
    // Read before the level is set, so the event describes the run as the player met the gate.
    const bool running = gm->currentGameState() == GameState::InGame;
    const int before = gm->CurrentGameLevel();
    gm->SetCurrentGameLevel(Apply(Operator, Value, before));
    if (running) onGateTaken.Invoke(*this, before, Apply(Operator, Value, before));
}
