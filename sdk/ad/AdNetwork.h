#pragma once
// The ad network as the game sees it. Like a real mobile ad SDK, every
// completion and ad event may arrive on a thread of the network's own, so
// callers must hand the work over to their main thread themselves.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/ad/AdTypes.h"

namespace sdk {

// Event callbacks of one full-screen ad. Any of them may be empty.
struct FullScreenAdEvents {
    std::function<void(const AdValue&)> onPaid;
    std::function<void()> onImpressionRecorded;
    std::function<void()> onClicked;
    std::function<void()> onFullScreenContentOpened;
    std::function<void()> onFullScreenContentClosed;
    std::function<void(const AdError&)> onFullScreenContentFailed;
};

// One loaded interstitial, rewarded, rewarded-interstitial or app-open ad.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    virtual AdFormat Format() const = 0;
    // True while the ad is loaded, not yet shown and not destroyed.
    virtual bool CanShowAd() const = 0;
    // Opens the ad; the outcome arrives through the events. `onReward` fires
    // when a rewarded format's watch time is reached; other formats ignore it.
    virtual void Show(std::function<void(const AdReward&)> onReward = {}) = 0;
    // Releases the ad: no further events are raised for it.
    virtual void Destroy() = 0;
    // A human-readable description of the response that filled this ad.
    virtual std::string ResponseInfo() const = 0;
    // Replaces the event callbacks; safe before or after Show.
    virtual void SetEvents(FullScreenAdEvents events) = 0;
};

// Event callbacks of a banner view.
struct BannerViewEvents {
    std::function<void()> onAdLoaded;
    std::function<void(const AdError&)> onAdLoadFailed;
    std::function<void(const AdValue&)> onPaid;
    std::function<void()> onImpressionRecorded;
    std::function<void()> onClicked;
    std::function<void()> onFullScreenContentOpened;
    std::function<void()> onFullScreenContentClosed;
};

// A strip ad placed on the screen. A loaded banner is visible until hidden.
class BannerView {
  public:
    virtual ~BannerView() = default;
    // Requests an ad into the view; the outcome arrives through the events.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Removes the view: no further events are raised for it.
    virtual void Destroy() = 0;
    // The response information of the last ad loaded into the view.
    virtual std::string ResponseInfo() const = 0;
    virtual void SetEvents(BannerViewEvents events) = 0;
};

class AdNetwork {
  public:
    // Completion of a full-screen load: exactly one of `ad` and `error` is set.
    using LoadCallback =
        std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

    virtual ~AdNetwork() = default;
    // Starts the network once; `onComplete` fires when it is ready (the
    // argument describes the adapters' status).
    virtual void Initialize(std::function<void(const std::string& status)> onComplete) = 0;
    // Requests one ad of a full-screen format; `onComplete` fires once.
    virtual void Load(AdFormat format, const std::string& unitId, const AdRequest& request,
                      LoadCallback onComplete) = 0;
    // Creates an empty banner view; load an ad into it with LoadAd.
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                         AdPosition position) = 0;
    // Moves the network's clock on; the game calls it once per frame with the
    // frame's unscaled delta, and the network raises what came due.
    virtual void Advance(double seconds) = 0;
    // The sample unit id the network publishes for test ads of a format.
    virtual std::string TestUnitId(AdFormat format) const = 0;
};

}  // namespace sdk
