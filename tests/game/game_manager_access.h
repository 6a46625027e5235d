#pragma once
// Puts a run in a state without running that transition's steps, so a test
// can start from the middle of a run.
#include "game/common/GameState.h"
#include "game/manager/GameManager.h"

struct GameManagerTestAccess {
    static void PutState(GameManager& flow, GameState state) { flow._currentGameState = state; }
};
