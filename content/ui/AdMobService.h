#pragma once
// Hands the game's interface the ad manager of the services shell: every call
// goes to ADMob's live instance, found afresh each time, so the adapter works
// whether the ad manager was created before or after the interface.
#include "game/ui/AdService.h"

namespace content {

class AdMobService : public AdService {
  public:
    bool IsPresent() const override;
    void AddMethodOnRewardAdComplete(std::function<void()> method) override;
    void ShowRewardedAd(std::function<void(RewardMiss)> onMissed) override;
    bool CanShowInterstitialAd() const override;
    void ShowInterstitialAd(std::function<void()> onEnded) override;
    bool IsADShowing() const override;
};

// Installs the adapter as the game's ad service (once is enough; again is harmless).
void InstallAdMobService();

}  // namespace content
