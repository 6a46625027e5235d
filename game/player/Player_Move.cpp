/*
 * Advances the player in Update at a speed derived from a base value taken in Start, then places
 * the camera in LateUpdate once that movement is done. The state event opens and closes canMove,
 * and the camera step does not depend on it.
 */
#include "game/player/Player_Move.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/manager/GameManager.h"

void Player_Move::SetLaserSlowDown(bool isActive) {
    isLaserSlowDown = isActive;
    UpdateMoveSpeed();
}

void Player_Move::UpdateMoveSpeed() {
    // Worked out from the base each time, so repeated calls do not compound: 5 * 0.6 = 3, and back
    // to 5 when the slow-down ends.
    currentMoveSpeed = isLaserSlowDown ? baseMoveSpeed * laserSlowDownRatio : baseMoveSpeed;
}

void Player_Move::Start() {
    // The base speed is taken once: later stage loads that write moveSpeed
    // do not change how fast the player runs.
    baseMoveSpeed = moveSpeed;
    currentMoveSpeed = moveSpeed;
    mainCamera = engine::Camera::main();
}

void Player_Move::OnEnable() {
    GameManager::onGameStateChanged.Subscribe(this, &Player_Move::OnGameStateChanged);
}

void Player_Move::OnDisable() {
    GameManager::onGameStateChanged.Unsubscribe(this, &Player_Move::OnGameStateChanged);
}

void Player_Move::OnGameStateChanged(GameState newState) {
    canMove = newState == GameState::InGame;
}

void Player_Move::Update() {
    if (!canMove) return;
    transform().Translate({0.0f, 0.0f, currentMoveSpeed * engine::Time::deltaTime()});
}

void Player_Move::LateUpdate() {
    engine::Camera* cam = mainCamera.get();
    if (!cam) return;
    engine::Transform& ct = cam->transform();
    const glm::vec3 p = ct.position();
    // x and y are kept because Player_Drag moves the camera sideways; a player at z 10 puts the
    // camera at 10 - 4.2 = 5.8.
    ct.SetPosition({p.x, p.y, transform().position().z + cameraZOffset});
}
