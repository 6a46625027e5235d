/*
 * Keeps an upgrade button's ad face in step with the player's gold and with whether a rewarded ad
 * can be shown. Store events and the per-frame update both lead to one refresh, which compares the
 * result with the last one applied and touches the widgets only on a difference.
 */
#include "content/ui/UpgradeAdFace.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/manager/DataManager.h"
#include "game/manager/UI_Manager.h"
#include "shell/ad/ADMob.h"

namespace content {

void UpgradeAdFace::OnEnable() {
    DataManager::onGoldChanged.Subscribe(this, &UpgradeAdFace::OnChanged);
    DataManager::onStartLevelChanged.Subscribe(this, &UpgradeAdFace::OnChanged);
    DataManager::onUpgradeIncomeLevelChanged.Subscribe(this, &UpgradeAdFace::OnChanged);
    Refresh();
}

void UpgradeAdFace::OnDisable() {
    DataManager::onGoldChanged.Unsubscribe(this, &UpgradeAdFace::OnChanged);
    DataManager::onStartLevelChanged.Unsubscribe(this, &UpgradeAdFace::OnChanged);
    DataManager::onUpgradeIncomeLevelChanged.Unsubscribe(this, &UpgradeAdFace::OnChanged);
}

// Ad readiness can change without any of the subscribed store events, so it is polled here.
void UpgradeAdFace::Update() {
    Refresh();
}

void UpgradeAdFace::Refresh() {
    // Read from the store, not from the face: this may run before the
    // interface has redrawn for the same change.
    const DataManager* store = DataManager::Instance();
    bool shown = false;
    if (store) {
        const int level = startLevel ? store->StartLevel() : store->UpgradeIncomeLevel();
        // The ad is offered only while gold is below the cost: with a cost of 100, 99 shows it and
        // 100 does not.
        shown = store->Gold() < UI_Manager::UpgradeCost(level);
    } else if (const engine::GameObject* f = face.get()) {
        shown = f->activeSelf();
    }
    const shell::ADMob* ads = shell::ADMob::Instance();
    // With enough gold the button stays enabled whether or not an ad is ready.
    const bool available = !shown || (ads && ads->CanShowRewardedAd());
    // Copied ahead of the early return, since the price can change while both flags stay the same.
    if (auto* from = goldPrice.get())
        if (auto* to = price.get(); to && to->text() != from->text()) to->SetText(from->text());
    if (!first_ && available == available_ && shown == shown_) return;
    first_ = false;
    available_ = available;
    shown_ = shown;
    if (engine::ui::Button* b = button.get()) b->SetInteractable(available);
    if (engine::ui::Image* image = back.get()) image->SetSprite(available ? ready : unavailable);
    if (engine::ui::Text* t = state.get()) t->SetText(available ? "AD" : "NO AD");
    if (engine::GameObject* icon = play.get()) icon->SetActive(available);
}

}  // namespace content
