#pragma once
// Decides what touching a lane object does: the finish line wins the run, an
// obstacle or an undrained target loses it, money adds gold, items add a level.
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class Player_Move;
class GameManager;

class Player_Hit : public engine::Component {
  public:
    // Raised when a contact acts: the tag ("Money", "Item", "Obstacle", "Woman")
    // and where the other object stood.
    static engine::Event<const std::string&, glm::vec3> onContact;
    // Kept with the component's other tuning; no behaviour reads these three.
    float moneyVibrationAmplitude = 1.0f;
    float moneyVibrationFrequency = 0.4f;
    float moneyVibrationDuration = 0.01f;
    // Output level handed to the haptics facility at start.
    float hapticOutputLevel = 1.0f;

    engine::Ref<Player_Move> playerMove;
    engine::Ref<GameManager> gameManager;

  protected:
    // Before the first frame: finds the movement component and the flow
    // controller, and switches haptics on.
    void Start() override;
    // When the player's collider enters a lane object's trigger volume.
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    void Lose();
    void Pickup(engine::GameObject& other);
};
