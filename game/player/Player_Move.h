#pragma once
// Runs the player forward along +z while a run is under way and keeps the
// main camera at a fixed z distance behind it in every state.
#include "engine/core/Component.h"
#include "game/common/GameState.h"

namespace engine {
class Camera;
}

class Player_Move : public engine::Component {
  public:
    // Tuning; the stage player record writes these three by name.
    float moveSpeed = 5.0f;
    float laserSlowDownRatio = 0.6f;
    float cameraZOffset = -4.2f;

    bool canMove = false;
    bool isLaserSlowDown = false;
    float currentMoveSpeed = 0.0f;
    float baseMoveSpeed = 0.0f;
    engine::Ref<engine::Camera> mainCamera;

    // Turns the laser slow-down on or off and recomputes the running speed.
    void SetLaserSlowDown(bool isActive);

  protected:
    // Before the first frame: takes the base speed and the main camera.
    void Start() override;
    // On enable: follows the game state.
    void OnEnable() override;
    // On disable: stops following the game state.
    void OnDisable() override;
    // Every frame: advances along +z while allowed.
    void Update() override;
    // After all updates: pins the camera's z to the player's.
    void LateUpdate() override;

  private:
    void UpdateMoveSpeed();
    void OnGameStateChanged(GameState newState);
};
