#pragma once
// The phases of the game scene. The flow controller owns the transitions.
#include <cstdint>

enum class GameState : std::int32_t {
    Main = 0,     // home screen, no run under way
    InGame = 1,   // a run is under way
    GameEnd = 2,  // the run has ended; end screen and payout pending
};

// "Main", "InGame" or "GameEnd" ("Unknown" for anything else).
const char* GameStateName(GameState state);
