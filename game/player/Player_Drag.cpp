/*
 * Turns pointer travel into the player's x, with the camera moving by a share of it. Awake and
 * Start capture the camera and its home position, which the state handler later restores. A press
 * records the starting values in BeginDrag, each held frame recomputes x from them in
 * ApplyDragMovement, and a release ends the drag. Mouse and touch share one isDragging flag and
 * one set of start values, and neither is read while canDrag is false.
 */
#include "game/player/Player_Drag.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/manager/GameManager.h"

void Player_Drag::Awake() {
    mainCamera = engine::Camera::main();
}

void Player_Drag::Start() {
    if (engine::Camera* cam = mainCamera.get()) initialCameraPosition = cam->transform().position();
}

// State changes raised while this component was disabled were missed, so the current state is read
// as well; with no gameManager, canDrag keeps its old value.
void Player_Drag::OnEnable() {
    GameManager::onGameStateChanged.Subscribe(this, &Player_Drag::OnGameStateChanged);
    if (GameManager* gm = gameManager.get()) canDrag = gm->currentGameState() == GameState::InGame;
}

void Player_Drag::OnDisable() {
    GameManager::onGameStateChanged.Unsubscribe(this, &Player_Drag::OnGameStateChanged);
}

void Player_Drag::Update() {
    if (!canDrag) return;
    HandleMouseInput();
    HandleTouchInput();
}

void Player_Drag::HandleMouseInput() {
    const glm::vec2 pointer = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0)) BeginDrag(pointer);
    if (engine::Input::GetMouseButton(0) && isDragging) {
        dragCurrentPosition = pointer;
        ApplyDragMovement(pointer - dragStartPosition);
    }
    if (engine::Input::GetMouseButtonUp(0)) {
        if (isDragging) OnDragEnd(pointer - dragStartPosition);
        isDragging = false;
    }
}

void Player_Drag::HandleTouchInput() {
    if (engine::Input::touchCount() < 1) return;
    // Only the first finger steers; others are ignored.
    const engine::Touch touch = engine::Input::GetTouch(0);
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            BeginDrag(touch.position);
            break;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary:
            if (isDragging) {
                dragCurrentPosition = touch.position;
                ApplyDragMovement(touch.position - dragStartPosition);
            }
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            if (isDragging) OnDragEnd(touch.position - dragStartPosition);
            isDragging = false;
            break;
    }
}

void Player_Drag::BeginDrag(glm::vec2 q) {
    isDragging = true;
    dragStartPosition = q;
    startPlayerX = transform().position().x;
    if (engine::Camera* cam = mainCamera.get()) startCameraX = cam->transform().position().x;
}

void Player_Drag::ApplyDragMovement(glm::vec2 delta) {
    // Measured from the drag's start, so a still pointer holds the player still.
    float x = startPlayerX + delta.x * dragSensitivity;
    if (x < minXRange) {
        x = minXRange;
    } else if (x > maxXRange) {
        x = maxXRange;
    }
    const glm::vec3 p = transform().position();
    transform().SetPosition({x, p.y, p.z});
    if (engine::Camera* cam = mainCamera.get()) {
        engine::Transform& ct = cam->transform();
        const glm::vec3 c = ct.position();
        // The camera follows the clamped x, so it stops when the player reaches a bound. With the
        // default bounds and ratio, a drag from x 1 towards 6 stops at 4 and moves a camera that
        // began at 0 to (4 - 1) * 0.5 = 1.5.
        ct.SetPosition({startCameraX + (x - startPlayerX) * cameraFollowRatio, c.y, c.z});
    }
}

void Player_Drag::OnDragEnd(glm::vec2 totalDelta) {
    // The player stays where the drag left it: no snapping, no inertia.
    (void)totalDelta;
}

void Player_Drag::ResetCameraXPosition() {
    engine::Camera* cam = mainCamera.get();
    if (!cam) return;
    const glm::vec3 c = cam->transform().position();
    cam->transform().SetPosition({0.0f, c.y, c.z});
}

void Player_Drag::ResetCameraPosition() {
    engine::Camera* cam = mainCamera.get();
    if (!cam) return;
    cam->transform().SetPosition(initialCameraPosition);
}

// Leaving a run also drops a drag in progress, so a pointer still held when the next run begins
// steers nothing until it is pressed anew. The camera is centred in x for Main, left alone for
// other states outside a run, and put back at its recorded position for InGame.
void Player_Drag::OnGameStateChanged(GameState newState) {
    canDrag = newState == GameState::InGame;
    if (newState != GameState::InGame) {
        isDragging = false;
        if (newState == GameState::Main) ResetCameraXPosition();
    } else {
        ResetCameraPosition();
    }
}
