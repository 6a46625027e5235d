/*
 * Switches a panel on or off with the game state: the state event and Start both lead to Apply,
 * which asks ShowsIn for that state's flag.
 */
#include "game/ui/StatePanel.h"

#include "engine/core/GameObject.h"
#include "game/manager/GameManager.h"

bool StatePanel::ShowsIn(GameState state) const {
    switch (state) {
        case GameState::Main:
            return showInMain;
        case GameState::InGame:
            return showInGame;
        case GameState::GameEnd:
            return showInGameEnd;
    }
    // A value outside the three named states hides the panel.
    return false;
}

void StatePanel::Apply(GameState state) {
    if (engine::GameObject* panel = target.get()) panel->SetActive(ShowsIn(state));
}

void StatePanel::OnEnable() {
    GameManager::onGameStateChanged.Subscribe(this, &StatePanel::Apply);
}

void StatePanel::Start() {
    GameManager* flow = GameManager::Existing();
    Apply(flow ? flow->currentGameState() : GameState::Main);
}

void StatePanel::OnDisable() {
    GameManager::onGameStateChanged.UnsubscribeAll(this);
}
