/*
 * Passes the interface's ad requests on and settles what happens while no ad manager exists: the
 * queries answer false and the show requests do nothing.
 */
#include "content/ui/AdMobService.h"

#include <memory>

#include "shell/ad/ADMob.h"

namespace content {

bool AdMobService::IsPresent() const {
    return shell::ADMob::Instance() != nullptr;
}

void AdMobService::AddMethodOnRewardAdComplete(std::function<void()> method) {
    // A static member of ADMob, so registering needs no live instance and no null check.
    shell::ADMob::AddMethodOnRewardAdComplete(std::move(method));
}

void AdMobService::ShowRewardedAd(std::function<void(RewardMiss)> onMissed) {
    shell::ADMob* ads = shell::ADMob::Instance();
    // Returns without running onMissed, so a caller waiting for a reason has to ask IsPresent
    // first.
    if (!ads) return;
    if (!onMissed) {
        ads->ShowRewardedAd();
        return;
    }
    // The two RewardMiss enums are separate types, matched by name here. A reason added to ADMob
    // needs its own case, or onMissed stays silent for it.
    ads->ShowRewardedAd([onMissed = std::move(onMissed)](shell::ADMob::RewardMiss why) {
        switch (why) {
            case shell::ADMob::RewardMiss::NotReady:
                return onMissed(RewardMiss::NotReady);
            case shell::ADMob::RewardMiss::FailedToOpen:
                return onMissed(RewardMiss::FailedToOpen);
            case shell::ADMob::RewardMiss::ClosedEarly:
                return onMissed(RewardMiss::ClosedEarly);
        }
    });
}

bool AdMobService::CanShowInterstitialAd() const {
    shell::ADMob* ads = shell::ADMob::Instance();
    return ads && ads->CanShowInterstitialAd();
}

void AdMobService::ShowInterstitialAd(std::function<void()> onEnded) {
    if (shell::ADMob* ads = shell::ADMob::Instance()) ads->ShowInterstitialAd(std::move(onEnded));
}

bool AdMobService::IsADShowing() const {
    shell::ADMob* ads = shell::ADMob::Instance();
    return ads && ads->isADShowing;
}

void InstallAdMobService() {
    AdService::Install(std::make_shared<AdMobService>());
}

}  // namespace content
