/*
 * Turns a list of button pairs into a selector. Awake makes sure an event system exists and hooks
 * the inactive button of each pair; a click then resets every pair through InActivateAll and
 * switches the chosen one on. The reset has to come first, since it would otherwise undo the new
 * selection.
 */
#include "shell/home/SceneController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

namespace {
// The services log plain sentences, without a tag.
constexpr engine::Logger kLog = engine::Logger::Untagged();
}  // namespace

namespace shell {
namespace {

void SetButtonActive(const engine::Ref<engine::ui::Button>& button, bool active) {
    if (engine::ui::Button* b = button.get()) b->gameObject().SetActive(active);
}

}  // namespace

void SceneController::Awake() {
    if (!engine::ui::EventSystem::current()) {
        kLog.Error("There is no EventSystem in the scene; creating one.");
        engine::ui::EventSystem::EnsureExists();
    }
    engine::Ref<SceneController> self(this);
    for (std::size_t i = 0; i < Pairs.size(); ++i) {
        engine::ui::Button* button = Pairs[i].inactiveButton.get();
        if (!button) continue;
        // The listener keeps an index rather than a pointer into Pairs, because SetPairs can
        // replace the vector later; the bound check then drops a click whose pair no longer
        // exists.
        button->onClick.AddListener([self, i] {
            SceneController* c = self.get();
            if (c && i < c->Pairs.size()) c->OnButtonClicked(c->Pairs[i]);
        });
        kLog.Info("Button Func Added");
    }
}

void SceneController::OnButtonClicked(const ScenePair& pair) {
    kLog.Info("Button Clicked");
    const ScenePair chosen = pair;  // InActivateAll does not touch Pairs, but stay safe
    InActivateAll();
    SetButtonActive(chosen.activeButton, true);
    SetButtonActive(chosen.inactiveButton, false);
    if (engine::GameObject* panel = chosen.Panel.get()) panel->SetActive(true);
}

void SceneController::InActivateAll() {
    for (const ScenePair& p : Pairs) {
        SetButtonActive(p.activeButton, false);
        SetButtonActive(p.inactiveButton, true);
        if (engine::GameObject* panel = p.Panel.get()) panel->SetActive(false);
    }
}

}  // namespace shell
