/*
 * Copies the player's pose, movement tuning and stack counters between the live scene and a plain
 * record. The two methods mirror each other field for field, apart from stackIds, which is
 * captured but not written back, so a field added to one normally needs its partner in the other.
 */
#include "game/stage/PlayerData.h"

#include "engine/core/GameObject.h"
#include "game/manager/StackManager.h"
#include "game/player/Player_Move.h"

PlayerData PlayerData::FromSceneObject(engine::GameObject* playerObj) {
    PlayerData data;
    if (!playerObj) return data;
    engine::Transform& t = playerObj->transform();
    data.position = t.position();
    data.rotation = t.eulerAngles();
    data.scale = t.localScale();

    // Only the tuning values the movement component really has travel; the
    // other three keep their defaults.
    if (auto* move = playerObj->GetComponent<Player_Move>()) {
        data.moveSpeed = move->moveSpeed;
        data.laserSlowDownRatio = move->laserSlowDownRatio;
        data.cameraZOffset = move->cameraZOffset;
    }

    auto* stack = StackManager::Existing();
    // Without a stack manager the stack fields keep their defaults: count 0, distance 0.7, no ids.
    if (!stack) return data;
    data.stackCount = stack->stack_count;
    data.stackDistanceZ = stack->stack_distance_z;
    if (engine::GameObject* holder = stack->player_stack.get()) {
        data.stackIds.clear();
        int count = holder->transform().childCount();
        // Stores child indexes, not identities: a holder with three children gives 0, 1, 2.
        for (int i = 0; i < count; ++i) data.stackIds.push_back(i);
    }
    return data;
}

void PlayerData::ApplyToSceneObject(engine::GameObject* playerObj) const {
    if (!playerObj) return;
    engine::Transform& t = playerObj->transform();
    t.SetPosition(position);
    t.SetEulerAngles(rotation);
    t.SetLocalScale(scale);

    if (auto* move = playerObj->GetComponent<Player_Move>()) {
        move->moveSpeed = moveSpeed;
        move->laserSlowDownRatio = laserSlowDownRatio;
        move->cameraZOffset = cameraZOffset;
    }

    auto* stack = StackManager::Existing();
    // The pose and tuning are already written by now; only the stack values are skipped.
    if (!stack) return;
    // Straight into the field: a stage load raises no stack notification.
    stack->stack_count = stackCount;
    stack->stack_distance_z = stackDistanceZ;
}
