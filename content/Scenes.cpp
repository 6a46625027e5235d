#include "content/Scenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "shell/ad/ADMob.h"
#include "shell/ad/AdTemplates.h"

namespace content {
namespace {

void BuildGameScene() {
    shell::RegisterAdTemplates();
    // The ad manager outlives scene loads, so only the first load creates it.
    if (!shell::ADMob::Instance()) engine::GameObject::Create("ADMob")->AddComponent<shell::ADMob>();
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
