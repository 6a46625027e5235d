#include "content/Scenes.h"

#include "content/core/GameCore.h"
#include "content/lane/Lane.h"
#include "content/lane/PlayerObject.h"
#include "content/roster/Roster.h"
#include "content/ui/Interface.h"
#include "content/ui/NoticeView.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "shell/ad/ADMob.h"
#include "shell/ad/AdTemplates.h"

namespace content {
namespace {

void BuildGameScene() {
    // Templates before the objects that spawn from them; the roster hands its
    // figure templates to the stack counter, so that comes first.
    shell::RegisterAdTemplates();
    content::RegisterLaneTemplates();
    content::BuildGameCore();
    content::RegisterRoster();
    content::BuildLane();
    content::BuildPlayer();
    content::BuildInterface();
    content::BuildNoticeView();
    // The ad manager outlives scene loads, so only the first load creates it.
    if (!shell::ADMob::Instance()) {
        engine::BuildScope scope;
        auto* ads = engine::GameObject::Create("ADMob")->AddComponent<shell::ADMob>();
        // Every shown ad restarts the interstitial gap, so the buttons hooked
        // to interstitials show one at most every `duration` seconds.
        ads->ResetOnADShowed = true;
    }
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
