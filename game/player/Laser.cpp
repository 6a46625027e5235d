/*
 * Fires two laser lines from the player's side at one enemy at a time and takes hit points from it
 * at a set interval. Entering InGame builds a sorted list of targets; Update then looks at the one
 * under current_enemy_index and drops it, passes it, waits for it or hits it. Drawing and hiding
 * the lines also switch the player's slow-down, so the two must stay paired. lastHitTimes keeps a
 * separate interval for each target and is cleared with the list.
 */
#include "game/player/Laser.h"
#include "game/common/Require.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/player/Player_Move.h"
#include "game/woman/Woman.h"

// The generation fills the upper 32 bits, so objects that share an index but not a generation get
// separate hit times: generation 2 with index 5 gives 2 * 2^32 + 5 = 8,589,934,597.
std::uint64_t Laser::Key(const engine::GameObject* o) {
    const engine::ObjectId id = o->id();
    return (std::uint64_t(id.generation) << 32) | id.index;
}

void Laser::Awake() {
    if (engine::Transform* parent = transform().parent()) {
        player = &parent->gameObject();
        playerMove = parent->gameObject().GetComponent<Player_Move>();
    }
    enemiesParent = engine::GameObject::FindWithTag("Enemies");
    if (engine::GameObject* l = leftLaser.get())
        leftLaserLine = l->GetComponent<engine::LineRenderer>();
    if (engine::GameObject* r = rightLaser.get())
        rightLaserLine = r->GetComponent<engine::LineRenderer>();
}

void Laser::OnEnable() {
    GameManager::onGameStateChanged.Subscribe(this, &Laser::OnGameStateChanged);
}

void Laser::OnDisable() {
    GameManager::onGameStateChanged.Unsubscribe(this, &Laser::OnGameStateChanged);
}

void Laser::OnGameStateChanged(GameState newState) {
    if (newState == GameState::InGame) {
        isInGame = true;
        // The list is a snapshot: enemies added under the parent later in the run are not targeted
        // until InGame is entered again.
        set_enemies();
        init_current_enemy_index();
    } else {
        isInGame = false;
        HideLaserLines();
    }
}

void Laser::init_current_enemy_index() {
    current_enemy_index = 0;
}

void Laser::set_enemies() {
    enemies.clear();
    lastHitTimes.clear();
    engine::GameObject* p = player.get();
    engine::GameObject* parent = enemiesParent.get();
    if (!p || !parent) return;
    const float playerZ = p->transform().position().z;

    for (engine::Transform* child : parent->transform().children())
        enemies.emplace_back(&child->gameObject());

    auto levelOf = [](engine::GameObject* o) {
        const Woman* w = o->GetComponent<Woman>();
        return w ? w->Girl_Level : INT_MAX;
    };
    // Nearest first; equal distance puts the lower level first; missing last.
    std::stable_sort(
        enemies.begin(), enemies.end(),
        [&](const engine::Ref<engine::GameObject>& ra, const engine::Ref<engine::GameObject>& rb) {
            engine::GameObject* a = ra.get();
            engine::GameObject* b = rb.get();
            // Two missing entries must compare as equal, because stable_sort needs a strict weak
            // order; only a live entry against a missing one yields true.
            if (!a || !b) return a != nullptr && b == nullptr;
            const float da = std::fabs(a->transform().position().z - playerZ);
            const float db = std::fabs(b->transform().position().z - playerZ);
            if (da != db) return da < db;
            return levelOf(a) < levelOf(b);
        });
}

void Laser::Update() {
    if (!isInGame) return;
    const int count = static_cast<int>(enemies.size());
    if (player && count > 0) {
        if (current_enemy_index < 0 || current_enemy_index >= count) {
            current_enemy_index = 0;
            return;
        }
        engine::GameObject* e = enemies[current_enemy_index].get();
        if (!e) {
            // The next target slides into this index, so the index stays unless the erased entry
            // was the last. When the list is now empty, control falls through to hide the lines.
            enemies.erase(enemies.begin() + current_enemy_index);
            if (!enemies.empty()) {
                if (current_enemy_index >= static_cast<int>(enemies.size()))
                    current_enemy_index = 0;
                return;
            }
        } else {
            // A hidden target (vanished or collected) counts as passed: firing
            // at it would aim at nothing and starve the targets behind it.
            const bool front = e->activeInHierarchy() && check_is_enemy_front(e);
            const bool near = check_is_enemy_near(e);
            if (!front) {
                if (laserVisible) HideLaserLines();
                // One target is passed per frame and the index wraps: with 3 targets it goes 0, 1,
                // 2, 0.
                current_enemy_index = current_enemy_index < count - 1 ? current_enemy_index + 1 : 0;
                return;
            }
            if (near) {
                DrawLaserLines(e);
                ApplyLaserDamage(e);
                // Runs on each frame the target is in the window, while ApplyLaserDamage lowers
                // the hit points only once per interval.
                if (Woman* w = e->GetComponent<Woman>()) w->is_Laser_Hit();
                return;
            }
            // In front but not yet in the window: keep the index and wait.
        }
    }
    if (laserVisible) HideLaserLines();
}

bool Laser::check_is_enemy_front(engine::GameObject* enemy) const {
    engine::GameObject* p = player.get();
    if (!enemy || !p) return false;
    return enemy->transform().position().z > p->transform().position().z;
}

bool Laser::check_is_enemy_near(engine::GameObject* enemy) const {
    engine::GameObject* p = player.get();
    DataManager* store = DataManager::Instance();
    if (!enemy || !p || !store) return false;
    const float d = std::fabs(enemy->transform().position().z - p->transform().position().z);
    // Both bounds are exclusive. The distance has no sign, so a target behind the player can pass
    // this test too; Update rules that out with check_is_enemy_front.
    return d < store->Arrange() && d > kNearEdge;
}

void Laser::DrawLaserLines(engine::GameObject* targetEnemy) {
    if (!targetEnemy) return;
    engine::Transform* eye = targetEnemy->transform().Find("Eye_Pointer");
    if (!eye) return;
    const glm::vec3 end = eye->position();
    auto draw = [&](engine::LineRenderer* line, engine::GameObject* origin) {
        if (!line || !origin) return;
        line->SetPositionCount(2);
        line->SetPosition(0, origin->transform().position());
        line->SetPosition(1, end);
        line->SetEnabled(true);
    };
    draw(leftLaserLine.get(), leftLaser.get());
    draw(rightLaserLine.get(), rightLaser.get());
    if (Player_Move* move = playerMove.get()) move->SetLaserSlowDown(true);
    laserVisible = true;
}

void Laser::HideLaserLines() {
    if (engine::LineRenderer* l = leftLaserLine.get()) l->SetEnabled(false);
    if (engine::LineRenderer* r = rightLaserLine.get()) r->SetEnabled(false);
    // Undoes the slow-down set by DrawLaserLines; hiding the lines alone would leave the player
    // slowed.
    if (Player_Move* move = playerMove.get()) move->SetLaserSlowDown(false);
    laserVisible = false;
}

void Laser::ApplyLaserDamage(engine::GameObject* targetEnemy) {
    if (!targetEnemy) return;
    Woman* w = targetEnemy->GetComponent<Woman>();
    DataManager* store = DataManager::Instance();
    if (!store) return;
    const float rate = store->FireRate();
    if (!gameManager_) gameManager_ = GameManager::Existing();
    // A hit takes off the current game level when a GameManager exists, and the store's damage
    // otherwise.
    const int damage = gameManager_ ? gameManager_->CurrentGameLevel() : store->Damage();
    if (rate <= 0.0f || damage < 1) return;
    const std::uint64_t key = Key(targetEnemy);
    const auto it = lastHitTimes.find(key);
    const float last = it == lastHitTimes.end() ? 0.0f : it->second;
    const float now = engine::Time::time();
    // FireRate acts as the gap between two hits, not as hits per unit of time: at 0.5, after a hit
    // at 10.0, a call at 10.4 is too soon and one at 10.5 hits. A target without an entry counts
    // as last hit at 0.
    if (now < last + rate) return;
    BEAMRUN_REQUIRE(w);  // every target carries one: the lane template adds it
    // Hit points stop at 0: 3 points less 5 damage leave 0, not -2.
    w->SetCurrentHp(std::max<std::int64_t>(0, w->CurrentHp() - damage));
    lastHitTimes[key] = now;
}
