#include "content/Scenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace content {
namespace {

void BuildGameScene() {
    // Filled in as the game's parts land.
}

}  // namespace

void RegisterScenes() {
    engine::SceneManager::Register(kGameSceneIndex, "Game", BuildGameScene);
}

int FirstSceneIndex() {
    return engine::SceneManager::IsRegistered(kLoadingSceneIndex) ? kLoadingSceneIndex
                                                                 : kGameSceneIndex;
}

}  // namespace content
