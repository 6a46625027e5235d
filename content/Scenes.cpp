#include "content/Scenes.h"

#include "content/art/Art.h"
#include "content/core/GameCore.h"
#include "content/feel/Feel.h"
#include "content/lane/Lane.h"
#include "content/lane/PlayerObject.h"
#include "content/roster/Roster.h"
#include "content/startup/StartupScreens.h"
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
    // The notices first: the progress store tells of a save problem as it loads.
    content::BuildNoticeView();
    content::BuildGameCore();
    content::RegisterRoster();
    content::BuildLane();
    content::BuildPlayer();
    content::BuildInterface();
    content::BuildFeel();
    // The ad manager comes from the loading scene; a game started on this
    // scene directly (tests) makes its own, with the same scene values.
    if (!shell::ADMob::Instance()) content::CreateAdManager();
    content::BuildConsentControls();
    // The screens hold the art they show now; what the loading screen drew
    // ahead and nobody took is freed.
    content::Art::ReleaseHeld();
}

}  // namespace

void RegisterScenes() {
    engine::SceneManager::Register(kLoadingSceneIndex, "Loading", content::BuildLoadingScene);
    engine::SceneManager::Register(kGameSceneIndex, "Game", BuildGameScene);
}

int FirstSceneIndex() {
    return engine::SceneManager::IsRegistered(kLoadingSceneIndex) ? kLoadingSceneIndex
                                                                  : kGameSceneIndex;
}

}  // namespace content
