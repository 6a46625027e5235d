/*
 * Turns the player's trigger contacts into run outcomes, chosen by the other object's tag. Start
 * finds the collaborators; OnTriggerEnter then settles the finish line first, drops whatever
 * arrives after the run has ended, and passes the rest to Lose or Pickup. onContact is raised
 * before either of those, while the object is still in place.
 */
#include "game/player/Player_Hit.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Haptics.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/player/Player_Move.h"
#include "game/woman/Woman.h"

engine::Event<const std::string&, glm::vec3> Player_Hit::onContact;

namespace {
constexpr engine::Logger kLog{"Player_Hit"};
}  // namespace

// Looks for Player_Move on this object first and then from the parent upwards, so the collider may
// sit on a child of the moving player.
void Player_Hit::Start() {
    playerMove = GetComponent<Player_Move>();
    if (!playerMove) {
        engine::Transform* parent = transform().parent();
        if (parent) playerMove = parent->gameObject().GetComponentInParent<Player_Move>();
    }
    gameManager = engine::GameObject::FindObjectOfType<GameManager>();
    if (!gameManager) kLog.Warning("no GameManager in the scene");
    engine::Haptics::Initialize();
    engine::Haptics::SetEnabled(true);
    engine::Haptics::SetOutputLevel(hapticOutputLevel);
}

void Player_Hit::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& obj = other.gameObject();
    GameManager* gm = gameManager.get();

    if (obj.CompareTag("FinishLine")) {
        // A win raises the state change while IsGameOver is still false.
        if (gm && !gm->IsGameOver()) {
            gm->SetcurrentGameState(GameState::GameEnd);
            gm->GameClear();
        }
        return;
    }
    // Once the run has ended nothing else counts, so a second obstacle touched in the same crash
    // cannot call Lose again.
    if (gm && gm->currentGameState() == GameState::GameEnd) return;

    if (obj.CompareTag("Woman")) {
        // A drained target on its way to the player is harmless.
        const Woman* woman = obj.GetComponent<Woman>();
        // Health is compared with 1, so 0 and below count as drained; a tagged object without a
        // Woman component still loses the run.
        if (woman && woman->CurrentHp() < 1) return;
        onContact.Invoke("Woman", obj.transform().position());
        Lose();
    } else if (obj.CompareTag("Obstacle")) {
        onContact.Invoke("Obstacle", obj.transform().position());
        Lose();
    } else if (obj.CompareTag("Money")) {
        DataManager* store = DataManager::Instance();
        // Without a store the coin stays in the lane: no gold, no event, no pickup.
        if (!store) return;
        // Single precision, half to even; a coin worth more than an int holds
        // at the largest one.
        store->AddGold(DataManager::SaturatingRound(store->Income() * 10.0f));
        onContact.Invoke("Money", obj.transform().position());
        Pickup(obj);
    } else if (obj.CompareTag("Item")) {
        if (gm) gm->SetCurrentGameLevel(DataManager::SaturatingAdd(gm->CurrentGameLevel(), 1));
        onContact.Invoke("Item", obj.transform().position());
        Pickup(obj);
    }
}

void Player_Hit::Lose() {
    GameManager* gm = gameManager.get();
    if (!gm) {
        kLog.Warning("no GameManager: the run cannot end");
        return;
    }
    // Marked lost first, so every listener of the state change sees IsGameOver.
    gm->GameOver();
    gm->SetcurrentGameState(GameState::GameEnd);
}

void Player_Hit::Pickup(engine::GameObject& other) {
    if (engine::Haptics::enabled()) engine::Haptics::Play(engine::HapticPattern::MediumImpact);
    engine::Destroy(&other);
}
