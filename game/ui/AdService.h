#pragma once
// What the interface needs from the ad manager, seen from the game layer. The
// ad manager lives in the services shell, which sits above the game, so the
// scene builder installs an adapter here; tests install a fake. Main thread
// only.
#include <functional>
#include <memory>

class AdService {
  public:
    // Why a rewarded show ended without the reward.
    enum class RewardMiss { NotReady, FailedToOpen, ClosedEarly };

    virtual ~AdService() = default;

    // False while the ad manager itself does not exist (yet, or any more).
    virtual bool IsPresent() const = 0;
    // Replaces the handler run once, on the main thread, after a reward.
    virtual void AddMethodOnRewardAdComplete(std::function<void()> method) = 0;
    // Without a ready ad the ad manager shows its load-failed panel instead.
    // `onMissed` runs once, on the main thread, if this show ends without the
    // reward; a show that earns it never calls it.
    virtual void ShowRewardedAd(std::function<void(RewardMiss)> onMissed) = 0;
    void ShowRewardedAd() { ShowRewardedAd(nullptr); }
    virtual bool CanShowInterstitialAd() const = 0;
    // `onEnded` runs once, on the main thread, when the interstitial has closed
    // or failed to open (or there was none to show).
    virtual void ShowInterstitialAd(std::function<void()> onEnded) = 0;
    void ShowInterstitialAd() { ShowInterstitialAd(nullptr); }
    // True from the start of a full-screen ad until it closes or fails to open.
    virtual bool IsADShowing() const = 0;

    // The installed service when its ad manager is present, else nullptr.
    static AdService* Instance();
    // Installs (or, with nullptr, removes) the service.
    static void Install(std::shared_ptr<AdService> service);

  private:
    static std::shared_ptr<AdService>& Slot();
};
