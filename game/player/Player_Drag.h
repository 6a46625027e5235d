#pragma once
// Steers the player sideways by a mouse or one-finger drag, measured from the
// drag's start, within fixed bounds; the camera follows by a share of it.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "game/common/GameState.h"

namespace engine {
class Camera;
}
class GameManager;

class Player_Drag : public engine::Component {
  public:
    float minXRange = -4.0f;
    float maxXRange = 4.0f;
    // World units of x per pixel of pointer travel.
    float dragSensitivity = 10000.0f;
    float cameraFollowRatio = 0.5f;
    engine::Ref<GameManager> gameManager;

    bool isDragging = false;
    bool canDrag = true;
    glm::vec2 dragStartPosition{0.0f};
    glm::vec2 dragCurrentPosition{0.0f};
    float startPlayerX = 0.0f;
    float startCameraX = 0.0f;
    engine::Ref<engine::Camera> mainCamera;
    glm::vec3 initialCameraPosition{0.0f};

  protected:
    // When created: takes the main camera.
    void Awake() override;
    // Before the first frame: remembers where the camera stands.
    void Start() override;
    // On enable: follows the game state and reads whether a run is on.
    void OnEnable() override;
    // On disable: stops following the game state.
    void OnDisable() override;
    // Every frame: reads the mouse, then the first touch.
    void Update() override;

  private:
    void HandleMouseInput();
    void HandleTouchInput();
    void BeginDrag(glm::vec2 q);
    void ApplyDragMovement(glm::vec2 delta);
    void OnDragEnd(glm::vec2 totalDelta);
    void ResetCameraXPosition();
    void ResetCameraPosition();
    void OnGameStateChanged(GameState newState);
};
