/*
 * Collects the buttons under this object, then gives each untagged one an extra click listener
 * that asks for an interstitial through a reference to the ad manager found at that moment.
 */
#include "shell/home/AddAdToAllButtons.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "shell/ad/ADMob.h"

namespace {
constexpr engine::Logger kLog{"AddAdToAllButtons"};
}  // namespace

namespace shell {

void AddAdToAllButtons::Start() {
    buttons.clear();
    for (engine::ui::Button* b : gameObject().GetComponentsInChildren<engine::ui::Button>(true))
        buttons.emplace_back(b);
    ADMob* ads = ADMob::Instance();
    if (!ads) {
        kLog.Warning("No ad manager exists; the buttons are left without interstitials.");
        return;
    }
    engine::Ref<ADMob> manager(ads);
    for (const engine::Ref<engine::ui::Button>& ref : buttons) {
        engine::ui::Button* button = ref.get();
        if (!button || button->gameObject().CompareTag(kAdButtonTag)) continue;
        button->onClick.AddListener([manager] {
            // The reference is resolved on every click, so once it no longer yields a manager the
            // click simply shows no ad.
            if (ADMob* m = manager.get()) m->ShowInterstitialAd();
        });
    }
}

}  // namespace shell
