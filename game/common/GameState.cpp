/*
 * Maps a GameState to a string literal with static lifetime, so callers never free it.
 */
#include "game/common/GameState.h"

const char* GameStateName(GameState state) {
    switch (state) {
        case GameState::Main:
            return "Main";
        case GameState::InGame:
            return "InGame";
        case GameState::GameEnd:
            return "GameEnd";
    }
    return "Unknown";
}
