/*
 * Turns keys, pad buttons and button calls into pausing, dialogs and leaving a run. Whether the
 * game is paused is not stored here but read from the world's player freeze, while the open
 * dialogs are read from their panels' active flags. Update picks one action per frame, and Back
 * and PressMain then choose by what is open, dialogs before game state. Resume is the shared way
 * out of a pause, used by the player, by ConfirmHome and by a state change that ends the run.
 */
#include "game/ui/PauseMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/settings/GameSettings.h"

namespace {
// An unset reference counts as not shown, so a scene without some panel still works.
bool Shown(const engine::Ref<engine::GameObject>& o) {
    return o && o->activeSelf();
}
void Show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

void PauseMenu::Awake() {
    KeepRunningWhileFrozen();
}

void PauseMenu::Start() {
    GameSettings::ApplyAll();
}

void PauseMenu::OnEnable() {
    GameManager::onGameStateChanged.Subscribe(this, &PauseMenu::OnGameStateChanged);
}

void PauseMenu::OnDisable() {
    GameManager::onGameStateChanged.Unsubscribe(this, &PauseMenu::OnGameStateChanged);
    // Without this the world would stay frozen with no enabled menu to resume it.
    engine::World::Get().SetFrozen(engine::FreezeReason::Player, false);
}

// With no manager the answer is Main, so Pause does nothing and Back falls through to the quit
// question.
GameState PauseMenu::State() const {
    const GameManager* gm = gameManager.get();
    return gm ? gm->currentGameState() : GameState::Main;
}

bool PauseMenu::IsPaused() const {
    return engine::World::Get().frozenFor(engine::FreezeReason::Player);
}

void PauseMenu::Pause() {
    // A second call while paused, or a call outside a run, changes nothing.
    if (State() != GameState::InGame || IsPaused()) return;
    engine::World::Get().SetFrozen(engine::FreezeReason::Player, true);
    Show(pausePanel, true);
}

// The dialogs are closed along with the panel, so none is left over a running game.
void PauseMenu::Resume() {
    Show(homeConfirm, false);
    Show(settingsPanel, false);
    Show(pausePanel, false);
    engine::World::Get().SetFrozen(engine::FreezeReason::Player, false);
}

void PauseMenu::AskHome() {
    if (IsPaused()) Show(homeConfirm, true);
}

void PauseMenu::CancelHome() {
    Show(homeConfirm, false);
}

void PauseMenu::ConfirmHome() {
    if (!IsPaused()) return;
    // Unfreezes before the state changes below, so OnGameStateChanged finds no pause left to end.
    Resume();
    GameManager* gm = gameManager.get();
    if (!gm || gm->currentGameState() != GameState::InGame) return;
    engine::Log::Info("The run was abandoned from the pause panel");
    // A loss, seen by everything that follows the state, then home at once:
    // no end panel, no roulette, no gold; nothing of the run is kept.
    gm->GameOver();
    gm->SetcurrentGameState(GameState::GameEnd);
    // The run's counters in the store are cleared before the switch to Main, so whatever reacts to
    // that state already sees them reset.
    if (DataManager* store = DataManager::Instance()) {
        store->girlChangeCount = 0;
        store->mapCycle = 0;
        store->changedCharIdxList.clear();
    }
    gm->SetcurrentGameState(GameState::Main);
}

void PauseMenu::AskQuit() {
    Show(quitConfirm, true);
}

void PauseMenu::CancelQuit() {
    Show(quitConfirm, false);
}

void PauseMenu::ConfirmQuit() {
    Show(quitConfirm, false);
    engine::Application::Quit();
}

void PauseMenu::OpenSettings() {
    // Outside a pause the tab takes over entirely: if it exists but is hidden, nothing opens.
    // During a pause the panel is shown directly over the pause panel.
    if (engine::ui::Button* tab = settingsTab.get(); tab && !IsPaused()) {
        if (tab->gameObject().activeInHierarchy()) tab->Press();
        return;
    }
    Show(settingsPanel, true);
}

void PauseMenu::CloseSettings() {
    // Opened as a tab, closing it goes back to the Home tab.
    if (engine::ui::Button* tab = homeTab.get();
        tab && !IsPaused() && tab->gameObject().activeInHierarchy()) {
        tab->Press();
        // If the Home tab's press already hid the panel, the work is done; otherwise it is hidden
        // below.
        if (!Shown(settingsPanel)) return;
    }
    Show(settingsPanel, false);
}

// One layer per call: with settings open over a pause, the first call closes settings and the
// second resumes the run.
void PauseMenu::Back() {
    if (Shown(settingsPanel)) {
        CloseSettings();
    } else if (Shown(homeConfirm)) {
        CancelHome();
    } else if (Shown(quitConfirm)) {
        CancelQuit();
    } else if (IsPaused()) {
        Resume();
    } else if (State() == GameState::InGame) {
        Pause();
    } else {
        AskQuit();
    }
}

// On either confirmation the cancel button is chosen, so a stray Enter does not lose the run or
// quit.
void PauseMenu::PressMain() {
    std::string name;
    if (Shown(settingsPanel))
        return;  // no single main choice among the settings
    else if (Shown(homeConfirm))
        name = homeCancelButton;
    else if (Shown(quitConfirm))
        name = quitCancelButton;
    else if (IsPaused())
        name = resumeButton;
    else if (State() == GameState::Main)
        name = startButton;
    else if (State() == GameState::GameEnd)
        name = claimButton;
    // Stays empty in an unpaused run, where these keys press nothing here.
    if (name.empty()) return;
    engine::GameObject* o = engine::GameObject::Find(name);
    // The press goes through only while the button is active in the scene, so a hidden one cannot
    // be triggered by key.
    if (o && o->activeInHierarchy()) engine::ui::ClickByName(name);
}

void PauseMenu::PadBack() {
    const bool dialog = Shown(settingsPanel) || Shown(homeConfirm) || Shown(quitConfirm);
    // Only a bare end screen goes on to the button below; an open dialog or a pause is handled by
    // Back first.
    if (State() != GameState::GameEnd || dialog || IsPaused()) return Back();
    // The end screen's way back is its safe choice; nothing before it shows.
    engine::GameObject* o = engine::GameObject::Find(noThanksButton);
    if (o && o->activeInHierarchy()) engine::ui::ClickByName(noThanksButton);
}

void PauseMenu::Update() {
    // Not in front (focus lost, an ad on screen): the keys are not ours.
    if (engine::World::Get().paused()) return;
    using engine::Input;
    using engine::Key;
    using engine::PadButton;
    // The chain lets one action through per frame, so Escape and P pressed together cannot close a
    // pause and reopen it.
    if (Input::GetKeyDown(Key::Escape)) {
        Back();
    } else if (Input::GetPadButtonDown(PadButton::B)) {
        PadBack();
    } else if (Input::GetKeyDown(Key::P) || Input::GetPadButtonDown(PadButton::Start)) {
        if (IsPaused())
            Resume();
        else
            Pause();
    } else if (Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::Enter) ||
               Input::GetPadButtonDown(PadButton::A)) {
        PressMain();
    }
}

void PauseMenu::OnGameStateChanged(GameState state) {
    // A run that ends, however, takes its pause with it.
    if (state != GameState::InGame && IsPaused()) Resume();
}
