#pragma once
// The player of the game scene: the "Player" object with its model, stack
// holder, twin laser emitters and collider, and the main camera behind it.
namespace content {

// Scene-set values of the player and the camera.
inline constexpr float kPlayerMinX = -3.5f;
inline constexpr float kPlayerMaxX = 3.5f;
// A drag across the whole screen width moves the player this far; the
// sensitivity per pixel follows the screen's width. Crossing the whole lane
// takes two thirds of the width: fine control without running out of screen.
inline constexpr float kDragLaneShareOfWidth = 2.0f / 3.0f;
inline constexpr float kDragUnitsPerScreenWidth =
    (kPlayerMaxX - kPlayerMinX) / kDragLaneShareOfWidth;
inline constexpr float kCameraFollowRatio = 0.6f;
inline constexpr float kCameraHeight = 5.5f;
inline constexpr float kCameraPitch = 33.0f;  // degrees, looking down the lane
inline constexpr float kCameraFieldOfView = 65.0f;

// Creates the main camera ("Main Camera", tagged "MainCamera") and the
// "Player" object. Links the flow controller to the drag steering and the
// stack holder to the StackManager when those exist (logged otherwise).
void BuildPlayer();

}  // namespace content
