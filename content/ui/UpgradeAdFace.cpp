#include "content/ui/UpgradeAdFace.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/ad/ADMob.h"

namespace content {

void UpgradeAdFace::Update() {
    engine::GameObject* f = face.get();
    const bool shown = f && f->activeSelf();
    const shell::ADMob* ads = shell::ADMob::Instance();
    const bool available = !shown || (ads && ads->CanShowRewardedAd());
    if (auto* from = goldPrice.get())
        if (auto* to = price.get(); to && to->text() != from->text()) to->SetText(from->text());
    if (available == available_ && shown == shown_) return;
    available_ = available;
    shown_ = shown;
    if (engine::ui::Button* b = button.get()) b->SetInteractable(available);
    if (engine::ui::Image* image = back.get()) image->SetSprite(available ? ready : unavailable);
    if (engine::ui::Text* t = state.get()) t->SetText(available ? "AD" : "NO AD");
    if (engine::GameObject* icon = play.get()) icon->SetActive(available);
}

}  // namespace content
