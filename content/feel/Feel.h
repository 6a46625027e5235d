#pragma once
// The game scene's sound, feedback and idle motion: the components and the
// decor that make it answer the player, placed on the scene built before.

namespace content {

// Needs the player, the camera and the interface in place.
void BuildFeel();

}  // namespace content
