#pragma once
// The lane of the game scene: the object templates spawned from stage files,
// registered at their resource paths, and the lane itself (ground, rails,
// the "Enemies" holder and the stage loader).
namespace content {

// Template paths. The loader finds a type's template as folder + type name;
// the moving obstacle is named by the stage files' prefabPath.
inline constexpr const char* kWomanTemplate = "Resources/Prefab/Girl/Woman";
inline constexpr const char* kGateTemplate = "Resources/Prefab/Gate/Gate";
inline constexpr const char* kMovingGateTemplate = "Resources/Prefab/Gate/MovingGate";
inline constexpr const char* kItemTemplate = "Resources/Prefab/Item/Item";
inline constexpr const char* kMoneyTemplate = "Resources/Prefab/Money/Money";
inline constexpr const char* kObstacleTemplate = "Resources/Prefab/Obstacle/Obstacle";
inline constexpr const char* kMovingObstacleTemplate = "Resources/Prefab/Obstacle/MovingObstacle";
inline constexpr const char* kFinishLineTemplate = "Resources/Prefab/Obstacle/FinishLine";

// Half the lane's width: the player steers within it.
inline constexpr float kLaneHalfWidth = 5.0f;
// How far the ground runs ahead of the start.
inline constexpr float kLaneLength = 1200.0f;

// Registers every lane template (idempotent: a second call re-registers the same builders).
void RegisterLaneTemplates();
// Creates the ground and rails, the "Enemies" object and the "StageDataManager" object.
void BuildLane();

}  // namespace content
