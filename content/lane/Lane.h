#pragma once
// The lane of the game scene: the object templates spawned from stage files,
// registered at their resource paths, and the lane itself (ground, rails,
// the "Enemies" holder and the stage loader).
#include "game/stage/SpawnTypes.h"

namespace content {

// Template paths, from the spawn table (game/stage/SpawnTypes.h).
inline constexpr const char* kWomanTemplate = Spawn(SpawnKind::Woman).templatePath;
inline constexpr const char* kGateTemplate = Spawn(SpawnKind::Gate).templatePath;
inline constexpr const char* kMovingGateTemplate = Spawn(SpawnKind::MovingGate).templatePath;
inline constexpr const char* kItemTemplate = Spawn(SpawnKind::Item).templatePath;
inline constexpr const char* kMoneyTemplate = Spawn(SpawnKind::Money).templatePath;
inline constexpr const char* kObstacleTemplate = Spawn(SpawnKind::Obstacle).templatePath;
inline constexpr const char* kMovingObstacleTemplate =
    Spawn(SpawnKind::MovingObstacle).templatePath;
inline constexpr const char* kFinishLineTemplate = Spawn(SpawnKind::FinishLine).templatePath;

// Half the lane's width: the player steers within it.
inline constexpr float kLaneHalfWidth = 5.0f;
// How far the ground runs ahead of the start.
inline constexpr float kLaneLength = 1200.0f;

// Registers every lane template (idempotent: a second call re-registers the same builders).
void RegisterLaneTemplates();
// Creates the ground and rails, the "Enemies" object and the "StageDataManager" object.
void BuildLane();

}  // namespace content
