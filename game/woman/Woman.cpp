/*
 * Carries a target from full hit points to being collected. SetCurrentHp redraws the bar and, when
 * the points fall from above zero to zero or less, lets the run level decide: a target above that
 * level is switched off, any other runs to the player, joins the stack and raises the run level by
 * one. OnEnable refills the points and subscribes the label to run-level changes; OnDisable ends
 * that subscription. Level changes go through RecalculateMaxHp, which may also swap the character
 * for another stack id.
 */
#include "game/woman/Woman.h"
#include "game/common/Require.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/manager/StackManager.h"
#include "game/manager/UI_Manager.h"
#include "game/player/Player_Move.h"

namespace {
constexpr engine::Logger kLog{"Woman"};
// Lines whose wording is read word for word, without the tag.
constexpr engine::Logger kPlainLog = engine::Logger::Untagged();
}  // namespace

namespace {

// 64-bit so that the product with the int level is computed in 64 bits instead of being widened
// after it overflowed.
constexpr std::int64_t kHpPerLevel = 4;
constexpr float kRunToPlayerSeconds = 0.5f;

void Show(const engine::Ref<engine::GameObject>& object, bool visible) {
    if (engine::GameObject* o = object.get()) o->SetActive(visible);
}

void SetChildSprite(engine::Transform& root, int index, const engine::SpritePtr& sprite) {
    if (index >= root.childCount()) return;
    if (auto* r = root.GetChild(index)->gameObject().GetComponent<engine::SpriteRenderer>())
        r->SetSprite(sprite);
}

}  // namespace

// The value is stored as given, even below zero; only the bar clamps it. Going from 3 to -2 drains
// her, going on from -2 to -5 triggers nothing more.
void Woman::SetCurrentHp(std::int64_t value) {
    const std::int64_t old = currentHp_;
    currentHp_ = value;
    UpdateHpBar();
    if (old > 0 && value <= 0 && !isMovingToPlayer) OnHpZero();
}

void Woman::OnEnable() {
    // The maximum comes first, because SetCurrentHp draws the bar against it.
    CalculateMaxHp();
    SetCurrentHp(kHpPerLevel * Girl_Level);
    Show(Non_Laser_Hit, true);
    Show(Laser_Hit, false);
    Show(Hp_Canvas, false);
    UpdateLevelText();
    CacheReferences();
    GameManager::onCurrentGameLevelChanged.Subscribe(this, &Woman::UpdateLevelColor);
    UpdateLevelColor(-1);
}

void Woman::OnDisable() {
    GameManager::onCurrentGameLevelChanged.Unsubscribe(this, &Woman::UpdateLevelColor);
}

void Woman::UpdateLevelText() {
    if (engine::TextMesh* label = Girl_Level_TMP.get())
        label->SetText("Lv. " + std::to_string(Girl_Level));
    UpdateLevelColor(-1);
}

GameManager* Woman::FlowController() {
    // Every label recolours on each run-level change: no scene search per target.
    if (!gameManager_) gameManager_ = GameManager::Existing();
    return gameManager_.get();
}

// A negative argument means "ask the manager". The test matches the one in OnHpZero: at run level
// 3 a level 4 target is red, at run level 4 it turns green.
void Woman::UpdateLevelColor(int currentGameLevel) {
    engine::TextMesh* label = Girl_Level_TMP.get();
    if (!label) return;
    auto* gm = FlowController();
    if (!gm) return;
    const int level = currentGameLevel < 0 ? gm->CurrentGameLevel() : currentGameLevel;
    label->SetColor(level < Girl_Level ? engine::Color(1, 0, 0, 1) : engine::Color(0, 1, 0, 1));
}

void Woman::CalculateMaxHp() {
    maxHp_ = kHpPerLevel * Girl_Level;
}

// An untouched target stays full: from level 1 to 3, 4 of 4 becomes 12 of 12. A damaged one keeps
// its points up to the new maximum: from level 3 to 2, 10 of 12 becomes 8 of 8, but 5 of 12
// becomes 5 of 8.
void Woman::RecalculateMaxHp() {
    const std::int64_t old = maxHp_;
    const std::int64_t fresh = kHpPerLevel * Girl_Level;
    maxHp_ = fresh;
    if (fresh != old && old >= 1 && currentHp_ == old) {
        SetCurrentHp(fresh);
    } else if (fresh >= 1 && currentHp_ > fresh) {
        SetCurrentHp(fresh);
    } else {
        UpdateHpBar();
    }
    CheckComplete();
}

void Woman::UpdateHpBar() {
    engine::GameObject* bar = Hp_Bar.get();
    if (!bar || maxHp_ <= 0) return;
    // Looked up here as well, because OnEnable sets the hit points before it calls
    // CacheReferences.
    if (!hpBarImage) hpBarImage = bar->GetComponent<engine::ui::Image>();
    engine::ui::Image* image = hpBarImage.get();
    BEAMRUN_REQUIRE(image);  // the target template gives its bar an image
    const float ratio = std::clamp(
        static_cast<float>(static_cast<double>(currentHp_) / double(maxHp_)), 0.0f, 1.0f);
    // The fill shows what is lost: 6 of 8 points give a ratio of 0.75 and a fill of 0.25.
    image->SetFillAmount(1.0f - ratio);
}

void Woman::is_Laser_Hit() {
    // Drained is final: the bar went down with her last hit point.
    Show(Hp_Canvas, currentHp_ > 0);
    Show(Non_Laser_Hit, false);
    Show(Laser_Hit, true);
    UpdateHpBar();
}

// Hp_Canvas is left alone, so a bar already in view stays there when the laser moves off.
void Woman::is_Non_Laser_Hit() {
    Show(Non_Laser_Hit, true);
    Show(Laser_Hit, false);
}

// Fills only the references that are still empty. The nearest ancestor with a Player_Move counts
// as the player; the tag search is the fallback.
void Woman::CacheReferences() {
    if (engine::GameObject* bar = Hp_Bar.get(); bar && !hpBarImage)
        hpBarImage = bar->GetComponent<engine::ui::Image>();
    if (!cachedStackManager) cachedStackManager = StackManager::Existing();
    if (!cachedPlayer) {
        for (engine::Transform* t = transform().parent(); t; t = t->parent()) {
            if (t->gameObject().GetComponent<Player_Move>()) {
                cachedPlayer = &t->gameObject();
                break;
            }
        }
        if (!cachedPlayer) cachedPlayer = engine::GameObject::FindWithTag("Player");
    }
}

void Woman::OnHpZero() {
    auto* gm = FlowController();
    if (!gm) return;
    if (gm->CurrentGameLevel() < Girl_Level) {
        // Too strong to collect: she just leaves the lane.
        gameObject().SetActive(false);
        return;
    }
    Show(Hp_Canvas, false);
    Show(Non_Laser_Hit, false);
    Show(Laser_Hit, true);
    MoveToPlayer();
}

engine::Event<Woman&> Woman::onRunToPlayer;

void Woman::MoveToPlayer() {
    if (isMovingToPlayer) return;
    // While this is set, SetCurrentHp does not call OnHpZero, so she cannot be collected twice
    // during the run.
    isMovingToPlayer = true;
    if (!cachedPlayer) CacheReferences();
    engine::GameObject* player = cachedPlayer.get();
    if (!player) {
        isMovingToPlayer = false;
        return;
    }
    // The callback goes through a Ref and checks it, since she may be gone before the tween ends.
    engine::Ref<Woman> self(this);
    // The end point is where the player stands now; she does not chase it.
    engine::Tweens::Move(transform(), player->transform().position(), kRunToPlayerSeconds)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([self] {
            if (Woman* w = self.get()) w->OnReachedPlayer();
        });
    onRunToPlayer.Invoke(*this);
}

void Woman::OnReachedPlayer() {
    if (!cachedStackManager) cachedStackManager = StackManager::Existing();
    if (StackManager* stack = cachedStackManager.get()) stack->Instantiate_stack(stack_id);
    if (auto* gm = FlowController())
        gm->SetCurrentGameLevel(DataManager::SaturatingAdd(gm->CurrentGameLevel(), 1));
    // OnEnable does not reset this flag, so it is cleared here before she is switched off;
    // otherwise she could not be drained after being enabled again.
    isMovingToPlayer = false;
    gameObject().SetActive(false);
}

void Woman::CheckComplete() {
    DataManager* store = DataManager::Instance();
    if (store && store->IsAlbumComplete(stack_id)) ChangeToOtherGirl();
}

void Woman::ChangeToOtherGirl() {
    DataManager* store = DataManager::Instance();
    if (!store) return;
    const int id = store->GetRandomIncompleteStackId(stack_id);
    // A negative id means there is nothing to swap to, and she stays as she is. It also keeps the
    // sprite lookups below from using a negative index.
    if (id < 0) return;
    stack_id = id;
    if (auto* ui = UI_Manager::Existing()) {
        const auto& hit = ui->Girl_Sprites_Hit;
        const auto& nonHit = ui->Girl_Sprites_Non_Hit;
        // Child 0 carries the hit look and child 1 the not-hit look, so the order of the children
        // matters. A missing sprite is only logged; the new stack_id stays.
        if (id < static_cast<int>(hit.size()))
            SetChildSprite(transform(), 0, hit[id]);
        else
            kLog.Warning("no hit sprite for stack id " + std::to_string(id));
        if (id < static_cast<int>(nonHit.size()))
            SetChildSprite(transform(), 1, nonHit[id]);
        else
            kLog.Warning("no sprite for stack id " + std::to_string(id));
    }
    store->girlChangeCount += 1;
    kPlainLog.Info("stage " + std::to_string(store->CurrentStage()) + " " + gameObject().name() +
                   "change to " + std::to_string(id));
}
