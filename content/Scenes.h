#pragma once
// The game's scenes, assembled in code: build index 0 is the loading scene,
// 1 the game scene.
namespace content {

constexpr int kLoadingSceneIndex = 0;
constexpr int kGameSceneIndex = 1;

// Registers every scene and template with the engine. Idempotent.
void RegisterScenes();
// The build index the application opens on.
int FirstSceneIndex();

}  // namespace content
