#pragma once
// The game's single point of contact with the ad network: keeps one ad of each
// format loaded, retries failed loads with a jittered back-off, spaces
// interstitials by a timer, shows an app-open ad on return to the foreground
// and tells the game when the user has earned a reward.
//
// The network calls back from its own thread; every callback is handed to the
// main-thread action queue before it touches this component, and it holds
// only a handle to this component, so a late callback after destruction is
// dropped.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "game/common/SingletonPersistent.h"
#include "sdk/ad/AdNetwork.h"

namespace engine {
class GameObject;
}

namespace shell {

class ADMob : public SingletonPersistent<ADMob> {
  public:
    using ADCompleteDelegate = std::function<void()>;
    // Why a rewarded show ended without the reward.
    enum class RewardMiss { NotReady, FailedToOpen, ClosedEarly };
    using RewardMissDelegate = std::function<void(RewardMiss)>;
    // The formats that retry failed loads.
    enum class AdType { Rewarded = 0, Interstitial = 1, AppOpen = 2 };

    // The ad network: the one injected at start-up, or a simulated one made
    // on first use. Any thread.
    static std::shared_ptr<sdk::AdNetwork> Service();
    // Injects the network the ad manager wakes with; nullptr drops it.
    static void UseService(std::shared_ptr<sdk::AdNetwork> network);

    // Raised on the main thread for the event report: format name ("banner",
    // "interstitial", ...) and what happened ("load", "loaded", "failed",
    // "shown", "reward", "closed").
    static engine::Event<const std::string&, const std::string&> onAdActivity;

    // Whether ads may be requested and shown: the consent gate's answer, or
    // always while no gate is set.
    bool AdsAllowed() const;
    // The app-open ad of this start will not be shown: the player was asked
    // for consent first. The loading screen hands over without waiting for it.
    void SkipStartAppOpenAd() { skipStartAppOpen_ = true; }
    bool StartAppOpenAdSkipped() const { return skipStartAppOpen_; }
    // The app-open ad shown when the game scene has loaded, unless skipped.
    void ShowStartAppOpenAd();
    // True when an app-open ad is held and the network says it can be shown.
    bool CanShowAppOpenAd() const;
    // True when a rewarded ad is held and can be shown now.
    bool CanShowRewardedAd() const;
    // Shows the held app-open ad if it can be shown; otherwise does nothing.
    void ShowAppOpenAd();
    // True when an interstitial is held and ready, and the timed gap allows it.
    bool CanShowInterstitialAd() const;
    // Shows an interstitial; isADShowing stays true until it closes or fails to
    // open. `onEnded` runs once when it has closed or failed to open, or a frame
    // later when there was none to show.
    void ShowInterstitialAd(ADCompleteDelegate onEnded = {});
    // Shows a rewarded ad; the registered method runs once, on the main thread,
    // one frame after the reward. Without a ready ad the load-failed panel shows.
    // `onMissed` runs once, a frame later, if this show ends without the reward
    // (nothing ready, failed to open, closed early); a reward drops it.
    void ShowRewardedAd(RewardMissDelegate onMissed = {});
    // Replaces whatever was registered before with `newMethod`.
    static void AddMethodOnRewardAdComplete(ADCompleteDelegate newMethod);
    // As ShowRewardedAd, for the rewarded interstitial.
    void ShowRewardedInterstitialAd(RewardMissDelegate onMissed = {});
    // As AddMethodOnRewardAdComplete, for the rewarded interstitial.
    static void AddMethodOnRewardedInterstitialAdComplete(ADCompleteDelegate newMethod);
    // Act on the banner view if one exists, else do nothing.
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();

    // Settings; the scene assembly (content/Scenes.cpp) keeps these defaults.
    bool isTestAD = true;
    bool EnableAppOpenOnResume = true;
    bool EnableTimedInterstitalAds = true;
    bool ResetOnADShowed = false;
    float duration = 20.0f;
    // Whether the consent flow lets ads be requested (content/startup sets it
    // from the consent service). Until it says yes the network is not even
    // started, so no request leaves; unset, ads are always allowed.
    std::function<bool()> adsAllowed;
    // A full-screen ad (or the review flow) was started by the game: the next
    // return to the foreground belongs to it.
    bool isADShowing = false;

    // What the player reads when a rewarded ad cannot be shown, or was closed
    // before its reward.
    static constexpr const char* kNoAdNotice = "No ad available right now";
    static constexpr const char* kWholeAdNotice = "Watch the whole ad to get the reward";

    // Where the production unit ids and the rewarded-interstitial keyword are read from.
    static constexpr const char* kUnitConfigPath = "Config/AdUnits";

  protected:
    // Becomes the instance and survives scene loads, or removes a duplicate.
    void Awake() override;
    // Obtains the main-thread queue and initialises the network.
    void Start() override;
    // Feeds the network its clock and advances the interstitial gap.
    void Update() override;
    // Handles the return to the foreground.
    void OnApplicationPause(bool paused) override;
    // Releases the held ads so that nothing of this component is called again.
    void OnDestroy() override;

  private:
    // Runs `fn` on the main thread if this component still lives then.
    void Post(std::function<void(ADMob&)> fn);
    std::string UnitId(sdk::AdFormat format) const;
    void ReadUnitConfig();
    // One format's unit ids: active, test, Android and iOS.
    struct UnitSlot {
        sdk::AdFormat format;
        const char* key;  // in the unit configuration
        std::string ADMob::*active;
        std::string ADMob::*test;
        std::string ADMob::*android;
        std::string ADMob::*ios;
    };
    static const std::array<UnitSlot, 5>& Units();
    static void Activity(const char* format, const char* what);
    std::shared_ptr<sdk::FullScreenAd>& HeldAd(sdk::AdFormat format);

    // Initialises the network and loads every format, once.
    void StartNetwork();
    // Back online: loads again whatever is not held.
    void ReloadAfterOffline();
    void LoadBannerAd();
    void CreateBannerView();
    void ListenToAdEvents();
    void LoadAppOpenAd();
    void LoadInterstitialAd();
    void LoadRewardedAd();
    void LoadRewardedInterstitialAd();
    // The load of a full-screen format, run on the main thread.
    void LoadFullScreen(sdk::AdFormat format);
    void OnFullScreenLoaded(sdk::AdFormat format, std::shared_ptr<sdk::FullScreenAd> ad,
                            std::optional<sdk::AdError> error);
    void RegisterEventHandlers(sdk::AdFormat format, const std::shared_ptr<sdk::FullScreenAd>& ad);
    void OnOpened(sdk::AdFormat format);
    void OnClosed(sdk::AdFormat format);
    void OnFailedToOpen(sdk::AdFormat format, const sdk::AdError& error);
    // The next load of a full-screen format, through that format's own load.
    void LoadAgain(sdk::AdFormat format);
    void ResetTimedInterstitial();
    // Shows the held rewarded or rewarded-interstitial ad, which must be ready.
    void ShowForReward(sdk::AdFormat format, RewardMissDelegate onMissed);
    // A rewarded format's show ended without its reward: tell the player and,
    // a frame later, whoever asked for the show.
    void MissReward(sdk::AdFormat format, RewardMiss why);
    // Runs `fn` on the next frame, if this component still lives then.
    engine::Routine RunNextFrame(ADCompleteDelegate fn);
    // Runs and drops whatever waits for the interstitial shown last to end.
    void EndInterstitial();
    // Clears `flag` after 2 seconds of scaled game time.
    engine::Routine ResetFlagAfterTwoSeconds(bool ADMob::*flag);
    // The per-show state of a rewarded format.
    struct RewardShow {
        RewardMissDelegate onMissed;
        bool earned = false;
    };
    RewardShow& RewardShowOf(sdk::AdFormat format);
    static void ReplaceHandler(engine::Event<>& handlers, ADCompleteDelegate newMethod);
    engine::Routine InvokeRewardAdComplete();
    engine::Routine InvokeRewardedInterstitialAdComplete();
    // Waits a frame, then runs and clears what is registered in `registered`.
    engine::Routine InvokeNextFrame(engine::Event<>& registered);
    engine::Routine ShowLoadFailed();
    engine::Routine ResetInterstitialAdFlag();
    engine::Routine ResetRewardedAdFlag();
    void RetryLoadAd(AdType type);
    engine::Routine RetryLoadAdAfter(float delay, AdType type);

    bool FlagInterstitial = false;
    bool networkStarted_ = false;
    bool skipStartAppOpen_ = false;
    bool bannerLoaded_ = false;
    bool wasOffline_ = false;
    bool lastAllowed_ = false;
    std::uint64_t alertToken_ = 0;
    float elapsedTime = 0.0f;
    std::string bannerId, appopenId, interId, rewardedId, rewardedinterstitalId;
    std::string AndroidBannerId, AndroidAppOpenId, AndroidInterstitalId, AndroidRewardedId,
        AndroidRewardedInterstitialID;
    std::string IOSBannerId, IOSAppOpenId, IOSInterstitalId, IOSRewardedId,
        IOSRewardedInterstitialID;
    bool isInterstitialAdShowing = false;
    bool isRewardedAdShowing = false;
    // As the two above, for the app-open and rewarded-interstitial formats.
    bool isAppOpenAdShowing = false;
    bool isRewardedInterstitialAdShowing = false;
    std::shared_ptr<sdk::FullScreenAd> _interstitialAd;
    std::shared_ptr<sdk::BannerView> _bannerView;
    std::shared_ptr<sdk::FullScreenAd> _rewardedAd;
    std::shared_ptr<sdk::FullScreenAd> _rewardedInterstitialAd;
    engine::Ref<engine::GameObject> _loadFailedPanel;
    std::shared_ptr<sdk::FullScreenAd> _appOpenAd;
    std::map<AdType, int> _retryCount;
    std::string _bannerAdTestUnitId, _rewardedAdTestUnitId, _appOpenadTestUnitId,
        _interstitialAdTestUnitId, _rewardedInterstitialadTestUnitId;

    std::string rewardedInterstitialKeyword = "beamrun";
    bool rewardedInterstitialLoading = false;
    RewardShow rewardedShow_, rewardedInterstitialShow_;
    ADCompleteDelegate interstitialEnded_;
    // Retry jitter has its own stream, seeded from the game's seed, so an ad
    // fault never shifts the shared sequence the stages draw from.
    engine::RandomStream jitter_;
    std::shared_ptr<sdk::AdNetwork> network;

    static engine::Event<> OnRewardAdComplete;
    static engine::Event<> OnRewardedInterstitialAdComplete;
};

}  // namespace shell
