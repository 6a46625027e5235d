#pragma once
// Our own ad network: no ad SDK exists for this platform, so this one behaves
// like a real network. Loads take a latency and complete on a worker thread,
// shown ads open, play for their length, pay out the reward after their watch
// time and close; every callback comes from the worker thread.
//
// Its clock is fed: the game calls Advance once per frame with the unscaled
// delta, and Advance returns only after the worker has raised everything that
// came due. With the same inputs the same callbacks therefore reach the game in
// the same frames, which keeps headless runs repeatable.
//
// What it answers is set per format by a mode (see AdMode), for the command
// line and scripts. A held ad cannot be shown while its format is set to
// "no-fill" or "error": the network treats it as expired, so a fault set
// during a run shows at the next show, not only after the next load.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/ad/AdNetwork.h"

namespace sdk {

struct SimulatedAdFormatSettings {
    double loadLatency = 0.5;       // seconds from request to completion
    double length = 5.0;            // seconds a shown ad plays before it closes by itself
    double rewardAfter = 5.0;       // watch time that earns the reward (rewarded formats)
    double closeButtonAfter = 0.0;  // seconds before the user may close the ad
    std::int64_t paidMicros = 10000;
};

struct SimulatedAdNetworkSettings {
    double initLatency = 0.1;
    std::array<SimulatedAdFormatSettings, kAdFormatCount> formats = Defaults();
    // Headless there is nobody to press close: the ad ends after its length.
    bool autoClose = true;
    std::string currencyCode = "USD";
    AdReward reward{"coins", 1};

    static std::array<SimulatedAdFormatSettings, kAdFormatCount> Defaults();
    SimulatedAdFormatSettings& For(AdFormat f) { return formats[static_cast<int>(f)]; }
    const SimulatedAdFormatSettings& For(AdFormat f) const { return formats[static_cast<int>(f)]; }
};

// What the overlay needs to draw the ad on screen.
struct ShownAdState {
    bool showing = false;
    AdFormat format = AdFormat::Interstitial;
    double secondsLeft = 0;       // until the ad closes by itself
    double secondsToReward = -1;  // until the reward; -1 when none is pending
    bool closeAvailable = false;  // the close button may be offered
    bool rewardEarned = false;
};

struct BannerOnScreen {
    bool visible = false;  // a banner view holds a loaded ad and is not hidden
    AdPosition position = AdPosition::Bottom;
    AdSize size;
};

class SimulatedAdNetwork final : public AdNetwork {
  public:
    explicit SimulatedAdNetwork(SimulatedAdNetworkSettings settings = {});
    // Drops pending work and joins the worker; no callback runs afterwards.
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    void Initialize(std::function<void(const std::string& status)> onComplete) override;
    void Load(AdFormat format, const std::string& unitId, const AdRequest& request,
              LoadCallback onComplete) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                 AdPosition position) override;
    void Advance(double seconds) override;
    std::string TestUnitId(AdFormat format) const override;

    // Sets the mode of one format; a request already on its way keeps the
    // answer it was given.
    void SetMode(AdFormat format, AdMode mode);
    void SetModeAll(AdMode mode);
    // By names, as in `--ads no-fill` and `{"ads": {"rewarded": "error"}}`:
    // a format name or "all", and a mode name. Returns false (and changes
    // nothing) for an unknown name.
    bool SetMode(std::string_view format, std::string_view mode);
    AdMode Mode(AdFormat format) const;
    // Load latency in seconds for a format name or "all"; false when unknown.
    bool SetLoadLatency(std::string_view format, double seconds);
    SimulatedAdNetworkSettings Settings() const;
    void SetSettings(const SimulatedAdNetworkSettings& settings);

    // The device's connection: while unreachable every load fails with a
    // network error, held ads cannot be shown and no banner is on screen.
    void SetReachable(bool reachable);
    bool Reachable() const;

    ShownAdState ShownAd() const;
    // The overlay's close button: ends the shown ad once closing is allowed.
    // Before the watch time this forfeits the reward. Returns whether it closed.
    bool CloseShownAd();
    // The user tapped the shown ad.
    void ClickShownAd();
    BannerOnScreen Banner() const;

    // Seconds on the network's clock.
    double Now() const;
    int LoadRequests(AdFormat format) const;
    int ShowRequests(AdFormat format) const;
    // Callbacks waiting for their time (loads, playback steps).
    std::size_t PendingCallbacks() const;

    struct Core;

  private:
    std::shared_ptr<Core> core_;
};

}  // namespace sdk
