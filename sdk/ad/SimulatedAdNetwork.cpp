/*
 * Plays the part of an ad network on a clock that moves only through Advance. Requests become
 * timed items on one queue, and load results, ad events and rewards are raised as the clock
 * reaches them. The network, its ad handles and its banner views all work on one shared Core; the
 * handles hold it weakly, so they may outlive the network. A full-screen ad is loaded, given its
 * events and shown at most once, and a single show at a time can be on screen. Modes and
 * reachability decide how loads and shows turn out.
 */
#include "sdk/ad/SimulatedAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "sdk/ad/AdTimerQueue.h"

namespace sdk {
namespace {

// Rounds to the nearest microsecond: 0.3 becomes 300000. Negative, infinite and NaN input gives 0,
// so a bad delay means "due now" and a bad frame delta leaves the clock where it is.
std::int64_t ToMicros(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    return static_cast<std::int64_t>(std::llround(seconds * 1e6));
}

double ToSeconds(std::int64_t micros) {
    return static_cast<double>(micros) / 1e6;
}

bool IsRewardedFormat(AdFormat f) {
    return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial;
}

// These modes also spoil ads that were loaded earlier. FailOpen is not among them: such an ad
// still reports that it can be shown, and the failure comes from Show.
bool ModeHoldsNoAds(AdMode m) {
    return m == AdMode::NoFill || m == AdMode::Error;
}

// An empty result means the load succeeds. FailOpen and CloseEarly load normally and differ only
// once the ad is shown.
std::optional<AdError> LoadOutcome(AdMode mode) {
    if (mode == AdMode::NoFill) return AdError{AdErrorCode::NoFill, "No fill."};
    if (mode == AdMode::Error)
        return AdError{AdErrorCode::NetworkError, "Network error: the request timed out."};
    return std::nullopt;
}

}  // namespace

// The array is indexed by the AdFormat value. The numbers are positional, so they must stay in the
// order in which SimulatedAdFormatSettings declares its fields.
std::array<SimulatedAdFormatSettings, kAdFormatCount> SimulatedAdNetworkSettings::Defaults() {
    std::array<SimulatedAdFormatSettings, kAdFormatCount> f{};
    // Banner: only the latency and the pay matter.
    f[static_cast<int>(AdFormat::Banner)] = {0.3, 0, 0, 0, 1500};
    f[static_cast<int>(AdFormat::Interstitial)] = {0.5, 5.0, 0, 3.0, 12000};
    f[static_cast<int>(AdFormat::Rewarded)] = {0.5, 6.0, 5.0, 0, 25000};
    f[static_cast<int>(AdFormat::RewardedInterstitial)] = {0.5, 6.0, 5.0, 0, 20000};
    f[static_cast<int>(AdFormat::AppOpen)] = {0.4, 4.0, 0, 1.0, 8000};
    return f;
}

// Everything below is guarded by `mutex`. Callbacks are copied out under it
// and called without it, so a callback may call back into the network.
struct SimulatedAdNetwork::Core {
    // Shared by the caller's handle and the queued callbacks, so it lives until the last of them
    // lets go. Neither flag is ever cleared: a shown or destroyed ad cannot be used again.
    struct Ad {
        std::uint64_t id = 0;
        AdFormat format = AdFormat::Interstitial;
        std::string responseInfo;
        FullScreenAdEvents events;
        std::function<void(const AdReward&)> onReward;
        bool destroyed = false;
        bool shown = false;
    };
    struct Banner {
        std::string unitId;
        AdSize size;
        AdPosition position = AdPosition::Bottom;
        BannerViewEvents events;
        std::string responseInfo;
        // Raised by each LoadAd; an answer carrying an older number is dropped.
        std::uint64_t loadGeneration = 0;
        bool loaded = false;
        // True from the start, so a banner appears once loaded unless Hide was called, even before
        // the load.
        bool visible = true;
        bool destroyed = false;
    };
    // The timetable of the show on screen, in microseconds of the queue's clock. A negative reward
    // means the format has none.
    struct Showing {
        std::shared_ptr<Ad> ad;
        // Queued reward and close steps carry this number and do nothing once another show, or
        // none, is on.
        std::uint64_t generation = 0;
        std::int64_t start = 0;
        std::int64_t end = 0;  // < 0: stays until closed
        std::int64_t reward = -1;
        std::int64_t closeButton = 0;
        bool rewardEarned = false;
    };

    mutable std::mutex mutex;
    SimulatedAdNetworkSettings settings;
    std::array<AdMode, kAdFormatCount> modes{};
    std::array<int, kAdFormatCount> loads{};
    std::array<int, kAdFormatCount> shows{};
    std::uint64_t nextId = 1;
    std::uint64_t showGeneration = 0;
    std::optional<Showing> showing;
    // The banner view created last. It is weak, so a view released by its owner disappears from
    // Banner() without further bookkeeping.
    std::weak_ptr<Banner> banner;
    AdTimerQueue queue;

    bool reachable = true;

    std::int64_t Now() const { return queue.Now(); }
    AdMode ModeOf(AdFormat f) const { return modes[static_cast<int>(f)]; }
    // A load's answer: offline nothing can fill, whatever the mode.
    std::optional<AdError> Outcome(AdFormat f) const {
        if (!reachable) return AdError{AdErrorCode::NetworkError, "Network error: no connection."};
        return LoadOutcome(ModeOf(f));
    }
    // Offline a held ad cannot be shown: it would need the network to play.
    bool HoldsNoAds(AdFormat f) const { return !reachable || ModeHoldsNoAds(ModeOf(f)); }
    std::string Response(AdFormat f, const std::string& unitId, std::uint64_t id) const {
        // Only the exact id that TestUnitId gives for this same format counts as a test ad:
        // "sim-test/rewarded" on an interstitial yields "no".
        bool test = unitId == "sim-test/" + std::string(AdFormatName(f));
        return "Response id: sim-" + std::to_string(id) +
               "; network: simulated; format: " + AdFormatName(f) + "; unit: " + unitId +
               "; test ad: " + (test ? "yes" : "no");
    }

    // Raises a full-screen event on the worker unless the ad was destroyed.
    template <class Pick, class... Args>
    void ScheduleAdEvent(std::int64_t due, std::shared_ptr<Ad> ad, Pick pick, Args... args) {
        // The callback is picked when the item runs, not now, so a SetEvents call in between still
        // takes effect. The raw `this` is deliberate: a shared pointer would make the queue own
        // the Core that owns the queue.
        queue.Schedule(due, [this, ad, pick, args...] {
            // The inner lambda is called on the spot, which releases the lock before `fn` runs.
            // For a destroyed ad it returns an empty function of the same type.
            std::function fn = [&] {
                std::lock_guard lock(mutex);
                return ad->destroyed ? decltype(pick(ad->events)){} : pick(ad->events);
            }();
            if (fn) fn(args...);
        });
    }

    // Due at once, yet raised from the queue rather than inside Show, which still holds `mutex`.
    void ScheduleFailedToOpen(std::shared_ptr<Ad> ad, AdError error) {
        ScheduleAdEvent(
            Now(), ad, [](FullScreenAdEvents& e) { return e.onFullScreenContentFailed; },
            std::move(error));
    }

    // Ends the show of `generation` (if it is still on) and raises closed.
    void ScheduleClose(std::int64_t due, std::uint64_t generation) {
        queue.Schedule(due, [this, generation] {
            std::function<void()> fn;
            {
                std::lock_guard lock(mutex);
                if (!showing || showing->generation != generation) return;
                std::shared_ptr<Ad> ad = showing->ad;
                // Cleared before the closed callback runs, so that callback can already show the
                // next ad.
                showing.reset();
                if (!ad->destroyed) fn = ad->events.onFullScreenContentClosed;
            }
            if (fn) fn();
        });
    }

    // A destroyed ad is ignored without an event or a count. Each other call is counted, and a
    // refused one is answered through onFullScreenContentFailed.
    void Show(const std::shared_ptr<Ad>& ad, std::function<void(const AdReward&)> onReward) {
        std::lock_guard lock(mutex);
        if (ad->destroyed) return;
        ++shows[static_cast<int>(ad->format)];
        if (ad->shown) {
            ScheduleFailedToOpen(ad, {AdErrorCode::AlreadyUsed, "The ad has already been shown."});
            return;
        }
        // Set before the checks below, so an ad refused by any of them is used up: a second Show
        // reports AlreadyUsed.
        ad->shown = true;
        if (showing) {
            ScheduleFailedToOpen(ad, {AdErrorCode::Internal, "Another ad is already showing."});
            return;
        }
        // The mode is read at show time, so an ad loaded under Fill can still fail if the mode has
        // changed since.
        AdMode mode = ModeOf(ad->format);
        if (HoldsNoAds(ad->format)) {
            ScheduleFailedToOpen(ad, {AdErrorCode::Internal, "The ad has expired."});
            return;
        }
        if (mode == AdMode::FailOpen) {
            ScheduleFailedToOpen(ad, {AdErrorCode::Internal, "The ad failed to show."});
            return;
        }
        const SimulatedAdFormatSettings& fs = settings.For(ad->format);
        Showing s;
        s.ad = ad;
        s.generation = ++showGeneration;
        s.start = Now();
        // At least one microsecond, so a show that plays through ends after it starts.
        std::int64_t length = std::max<std::int64_t>(ToMicros(fs.length), 1);
        std::int64_t rewardAt = ToMicros(fs.rewardAfter);
        bool rewarded = IsRewardedFormat(ad->format);
        if (rewarded) s.reward = s.start + rewardAt;
        s.closeButton = s.start + ToMicros(fs.closeButtonAfter);
        if (mode == AdMode::CloseEarly) {
            // The user gives up halfway to the reward (or halfway through).
            std::int64_t horizon = rewarded ? std::min(rewardAt, length) : length;
            // With the reward due after 5 s and a length of 6 s, the horizon is 5 s and the ad
            // closes after 2.5 s, ahead of the reward.
            s.end = s.start + horizon / 2;
            if (rewarded && s.end >= s.reward) s.end = s.reward - 1;
            if (s.end < s.start) s.end = s.start;
        } else {
            // Without autoClose there is no end time, and the ad stays up until CloseShownAd or
            // Destroy.
            s.end = settings.autoClose ? s.start + length : -1;
        }
        // Kept only for a show that really starts; a refused Show drops its reward callback.
        ad->onReward = std::move(onReward);
        showing = s;

        // The paid value is fixed here, so later settings do not alter it. The item checks for a
        // destroyed ad but not for the generation, so a show closed before it ran still reports
        // opened, and then closed.
        queue.Schedule(s.start, [this, ad, value = AdValue{fs.paidMicros, settings.currencyCode}] {
            FullScreenAdEvents e;
            {
                std::lock_guard lock(mutex);
                if (ad->destroyed) return;
                e = ad->events;
            }
            if (e.onFullScreenContentOpened) e.onFullScreenContentOpened();
            if (e.onImpressionRecorded) e.onImpressionRecorded();
            if (e.onPaid) e.onPaid(value);
        });
        // Scheduled before the close, so a reward due with the close comes first.
        if (rewarded && (s.end < 0 || s.reward <= s.end)) {
            // Not scheduled when the ad ends first: a show from 10 s to 14 s with its reward due
            // at 15 s never pays.
            queue.Schedule(s.reward, [this, generation = s.generation] {
                std::function<void(const AdReward&)> fn;
                AdReward reward;
                {
                    std::lock_guard lock(mutex);
                    if (!showing || showing->generation != generation) return;
                    // Marked even without a reward callback, because ShownAd reports it.
                    showing->rewardEarned = true;
                    if (!showing->ad->destroyed) fn = showing->ad->onReward;
                    reward = settings.reward;
                }
                if (fn) fn(reward);
            });
        }
        if (s.end >= 0) ScheduleClose(s.end, s.generation);
    }
};

namespace {

// The caller's handle on a loaded ad. Once the network is gone, Show, Destroy and SetEvents do
// nothing and CanShowAd returns false.
class SimulatedFullScreenAd final : public FullScreenAd {
  public:
    SimulatedFullScreenAd(std::weak_ptr<SimulatedAdNetwork::Core> core,
                          std::shared_ptr<SimulatedAdNetwork::Core::Ad> ad)
        : core_(std::move(core)), ad_(std::move(ad)) {}

    AdFormat Format() const override { return ad_->format; }

    bool CanShowAd() const override {
        auto core = core_.lock();
        if (!core) return false;
        std::lock_guard lock(core->mutex);
        // Does not look at the show on screen: while another ad is up this can be true, and Show
        // then fails.
        return !ad_->destroyed && !ad_->shown && !core->HoldsNoAds(ad_->format);
    }

    void Show(std::function<void(const AdReward&)> onReward) override {
        if (auto core = core_.lock()) core->Show(ad_, std::move(onReward));
    }

    void Destroy() override {
        auto core = core_.lock();
        if (!core) return;
        // Declared before the lock, so it is destroyed after the unlock. Whatever the callbacks
        // captured is then released without `mutex` held, and its destructors may call back into
        // the network.
        FullScreenAdEvents dropped;
        std::lock_guard lock(core->mutex);
        ad_->destroyed = true;
        std::swap(dropped, ad_->events);
        // A destroyed ad leaves the screen silently.
        if (core->showing && core->showing->ad == ad_) core->showing.reset();
    }

    // Needs no lock: the text is written before the handle exists and does not change afterwards.
    std::string ResponseInfo() const override { return ad_->responseInfo; }

    void SetEvents(FullScreenAdEvents events) override {
        auto core = core_.lock();
        if (!core) return;
        std::lock_guard lock(core->mutex);
        // The old callbacks move into the parameter, which outlives the lock, so they too are
        // released outside it. A destroyed ad takes no new ones.
        if (!ad_->destroyed) std::swap(ad_->events, events);
    }

    // Letting go of the last reference during a show takes the ad off the screen with no closed
    // event, so the owner has to keep it until that event arrives.
    ~SimulatedFullScreenAd() override { Destroy(); }

  private:
    std::weak_ptr<SimulatedAdNetwork::Core> core_;
    std::shared_ptr<SimulatedAdNetwork::Core::Ad> ad_;
};

class SimulatedBannerView final : public BannerView {
  public:
    SimulatedBannerView(std::weak_ptr<SimulatedAdNetwork::Core> core,
                        std::shared_ptr<SimulatedAdNetwork::Core::Banner> banner)
        : core_(std::move(core)), banner_(std::move(banner)) {}

    ~SimulatedBannerView() override { Destroy(); }

    // The outcome is settled now and delivered after the load latency, so a mode change in between
    // does not affect it. If a second load starts before the first has answered, only the second
    // raises events.
    void LoadAd(const AdRequest&) override {
        auto core = core_.lock();
        if (!core) return;
        std::lock_guard lock(core->mutex);
        auto& b = *banner_;
        if (b.destroyed) return;
        ++core->loads[static_cast<int>(AdFormat::Banner)];
        std::optional<AdError> error = core->Outcome(AdFormat::Banner);
        // A missing unit id takes precedence over whatever the mode or the connection would
        // answer.
        if (b.unitId.empty()) error = AdError{AdErrorCode::InvalidRequest, "Missing ad unit id."};
        std::uint64_t generation = ++b.loadGeneration;
        std::uint64_t id = core->nextId++;
        const auto& fs = core->settings.For(AdFormat::Banner);
        AdValue value{fs.paidMicros, core->settings.currencyCode};
        // A plain pointer, since a shared one stored in the Core's own queue would keep the Core
        // alive.
        SimulatedAdNetwork::Core* c = core.get();
        core->queue.Schedule(core->Now() + ToMicros(fs.loadLatency),
                             [c, banner = banner_, generation, id, error, value] {
                                 BannerViewEvents e;
                                 bool visible = false;
                                 {
                                     std::lock_guard lock(c->mutex);
                                     if (banner->destroyed || banner->loadGeneration != generation)
                                         return;
                                     // A failed reload changes neither field, so the banner loaded
                                     // before it stays on screen with its own response text.
                                     if (!error) {
                                         banner->loaded = true;
                                         banner->responseInfo =
                                             c->Response(AdFormat::Banner, banner->unitId, id);
                                     }
                                     e = banner->events;
                                     visible = banner->visible;
                                 }
                                 if (error) {
                                     if (e.onAdLoadFailed) e.onAdLoadFailed(*error);
                                     return;
                                 }
                                 if (e.onAdLoaded) e.onAdLoaded();
                                 // A banner that is hidden when its load completes reports no
                                 // impression and no pay, and showing it later does not make up
                                 // for them.
                                 if (visible && e.onImpressionRecorded) e.onImpressionRecorded();
                                 if (visible && e.onPaid) e.onPaid(value);
                             });
    }

    void Show() override { SetVisible(true); }
    void Hide() override { SetVisible(false); }

    void Destroy() override {
        auto core = core_.lock();
        if (!core) return;
        // Outlives the lock, so the callbacks are released without `mutex` held.
        BannerViewEvents dropped;
        std::lock_guard lock(core->mutex);
        banner_->destroyed = true;
        std::swap(dropped, banner_->events);
    }

    std::string ResponseInfo() const override {
        auto core = core_.lock();
        if (!core) return {};
        // Locked, unlike the full-screen version, because each successful load rewrites the text.
        std::lock_guard lock(core->mutex);
        return banner_->responseInfo;
    }

    void SetEvents(BannerViewEvents events) override {
        auto core = core_.lock();
        if (!core) return;
        std::lock_guard lock(core->mutex);
        if (!banner_->destroyed) std::swap(banner_->events, events);
    }

  private:
    // Only sets the flag and raises no event, so it also works before the first load.
    void SetVisible(bool visible) {
        auto core = core_.lock();
        if (!core) return;
        std::lock_guard lock(core->mutex);
        banner_->visible = visible;
    }

    std::weak_ptr<SimulatedAdNetwork::Core> core_;
    std::shared_ptr<SimulatedAdNetwork::Core::Banner> banner_;
};

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(SimulatedAdNetworkSettings settings)
    : core_(std::make_shared<Core>()) {
    core_->settings = std::move(settings);
    core_->modes.fill(AdMode::Fill);
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    // Queued items hold plain pointers to the Core, so the queue is stopped while the Core still
    // exists.
    core_->queue.Shutdown();
}

// Each call with a callback gets its own answer after the latency. Load does not depend on it,
// since no "initialized" state is kept.
void SimulatedAdNetwork::Initialize(std::function<void(const std::string&)> onComplete) {
    if (!onComplete) return;
    double latency;
    {
        std::lock_guard lock(core_->mutex);
        latency = core_->settings.initLatency;
    }
    core_->queue.Schedule(core_->Now() + ToMicros(latency), [onComplete = std::move(onComplete)] {
        onComplete("Simulated ad network: ready.");
    });
}

// The result is settled at the time of the request and reported after the format's latency, errors
// included. It never calls back from inside Load, where `mutex` is held.
void SimulatedAdNetwork::Load(AdFormat format, const std::string& unitId, const AdRequest&,
                              LoadCallback onComplete) {
    if (!onComplete) return;
    Core& c = *core_;
    std::lock_guard lock(c.mutex);
    std::optional<AdError> error;
    if (format == AdFormat::Banner)
        error = AdError{AdErrorCode::InvalidRequest, "Banner ads load through a banner view."};
    else if (unitId.empty())
        error = AdError{AdErrorCode::InvalidRequest, "Missing ad unit id."};
    else
        error = c.Outcome(format);
    // Banner loads are counted in the banner view's LoadAd, so a misdirected request does not add
    // to them.
    if (format != AdFormat::Banner) ++c.loads[static_cast<int>(format)];

    std::shared_ptr<Core::Ad> ad;
    if (!error) {
        ad = std::make_shared<Core::Ad>();
        ad->id = c.nextId++;
        ad->format = format;
        ad->responseInfo = c.Response(format, unitId, ad->id);
    }
    // Weak, because the item sits in the Core's own queue; the handle made from it is weak as
    // well.
    std::weak_ptr<Core> weak = core_;
    c.queue.Schedule(c.Now() + ToMicros(c.settings.For(format).loadLatency),
                     [weak, ad, error, onComplete = std::move(onComplete)] {
                         if (error) {
                             onComplete(nullptr, error);
                             return;
                         }
                         // The callback receives the first reference to the handle. If it does not
                         // keep it, the handle's destructor destroys the ad straight away.
                         onComplete(std::make_shared<SimulatedFullScreenAd>(weak, ad),
                                    std::nullopt);
                     });
}

std::shared_ptr<BannerView> SimulatedAdNetwork::CreateBannerView(const std::string& unitId,
                                                                 AdSize size, AdPosition position) {
    auto banner = std::make_shared<Core::Banner>();
    banner->unitId = unitId;
    banner->size = size;
    banner->position = position;
    {
        std::lock_guard lock(core_->mutex);
        // Banner() reports the newest view only. An older one keeps raising its events but no
        // longer counts as the banner on screen.
        core_->banner = banner;
    }
    return std::make_shared<SimulatedBannerView>(core_, banner);
}

void SimulatedAdNetwork::Advance(double seconds) {
    // `mutex` must not be held here: Pump waits for callbacks that lock it themselves. A frame of
    // 0.016 s moves the clock by 16000 microseconds, and a zero delta still runs what is due now.
    core_->queue.Pump(core_->Now() + ToMicros(seconds));
}

std::string SimulatedAdNetwork::TestUnitId(AdFormat format) const {
    return "sim-test/" + std::string(AdFormatName(format));
}

// Affects later loads, later shows and CanShowAd. A load already under way and the show on screen
// keep the course they were given.
void SimulatedAdNetwork::SetMode(AdFormat format, AdMode mode) {
    std::lock_guard lock(core_->mutex);
    core_->modes[static_cast<int>(format)] = mode;
}

void SimulatedAdNetwork::SetModeAll(AdMode mode) {
    std::lock_guard lock(core_->mutex);
    core_->modes.fill(mode);
}

// Both names are parsed before anything is stored, so an unknown one returns false and changes
// nothing. No lock is taken here because the calls below lock `mutex`, which is not recursive.
bool SimulatedAdNetwork::SetMode(std::string_view format, std::string_view mode) {
    std::optional<AdMode> m = ParseAdMode(mode);
    if (!m) return false;
    if (format == "all") {
        SetModeAll(*m);
        return true;
    }
    std::optional<AdFormat> f = ParseAdFormat(format);
    if (!f) return false;
    SetMode(*f, *m);
    return true;
}

AdMode SimulatedAdNetwork::Mode(AdFormat format) const {
    std::lock_guard lock(core_->mutex);
    return core_->ModeOf(format);
}

// Zero is allowed and means the answer is due at once. Loads already queued keep their old due
// time.
bool SimulatedAdNetwork::SetLoadLatency(std::string_view format, double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return false;
    std::optional<AdFormat> f = ParseAdFormat(format);
    if (!f && format != "all") return false;
    std::lock_guard lock(core_->mutex);
    for (int i = 0; i < kAdFormatCount; ++i)
        if (!f || static_cast<int>(*f) == i) core_->settings.formats[i].loadLatency = seconds;
    return true;
}

SimulatedAdNetworkSettings SimulatedAdNetwork::Settings() const {
    std::lock_guard lock(core_->mutex);
    return core_->settings;
}

// Steps already queued keep their times and the paid value, but the reward is read when it falls
// due, so a new one applies even to the show on screen.
void SimulatedAdNetwork::SetSettings(const SimulatedAdNetworkSettings& settings) {
    std::lock_guard lock(core_->mutex);
    core_->settings = settings;
}

ShownAdState SimulatedAdNetwork::ShownAd() const {
    std::lock_guard lock(core_->mutex);
    ShownAdState out;
    if (!core_->showing) return out;
    const Core::Showing& s = *core_->showing;
    std::int64_t now = core_->Now();
    out.showing = true;
    out.format = s.ad->format;
    // An ad that stays until closed also reports 0, as does one whose end has been reached. At 12
    // s, a show ending at 16 s with its reward at 15 s gives 4 s left and 3 s to the reward.
    out.secondsLeft = s.end < 0 ? 0 : ToSeconds(std::max<std::int64_t>(s.end - now, 0));
    if (s.reward >= 0 && !s.rewardEarned)
        out.secondsToReward = ToSeconds(std::max<std::int64_t>(s.reward - now, 0));
    out.closeAvailable = now >= s.closeButton;
    out.rewardEarned = s.rewardEarned;
    return out;
}

bool SimulatedAdNetwork::CloseShownAd() {
    std::lock_guard lock(core_->mutex);
    // Refused until the close button is due: with a start at 10 s and a button after 3 s, the
    // first success comes at 13 s.
    if (!core_->showing || core_->Now() < core_->showing->closeButton) return false;
    // Off the screen now (pending reward and close steps lapse with it); the
    // closed event follows from the worker at the next Advance.
    std::shared_ptr<Core::Ad> ad = core_->showing->ad;
    core_->showing.reset();
    core_->ScheduleAdEvent(core_->Now(), ad,
                           [](FullScreenAdEvents& e) { return e.onFullScreenContentClosed; });
    return true;
}

// A click only raises its event, at the next Advance; the show goes on and its times do not move.
void SimulatedAdNetwork::ClickShownAd() {
    std::lock_guard lock(core_->mutex);
    if (!core_->showing) return;
    core_->ScheduleAdEvent(core_->Now(), core_->showing->ad,
                           [](FullScreenAdEvents& e) { return e.onClicked; });
}

BannerOnScreen SimulatedAdNetwork::Banner() const {
    std::lock_guard lock(core_->mutex);
    BannerOnScreen out;
    auto b = core_->banner.lock();
    if (!b) return out;
    // Losing the connection hides a loaded banner without unloading it, so it is back as soon as
    // the network is reachable again.
    out.visible = b->loaded && b->visible && !b->destroyed && core_->reachable;
    out.position = b->position;
    out.size = b->size;
    return out;
}

// Going offline does not stop a show on screen or change a load already answered. Ads in hand
// cannot be shown until the connection returns, but they are not used up unless Show is tried.
void SimulatedAdNetwork::SetReachable(bool reachable) {
    std::lock_guard lock(core_->mutex);
    core_->reachable = reachable;
}

bool SimulatedAdNetwork::Reachable() const {
    std::lock_guard lock(core_->mutex);
    return core_->reachable;
}

double SimulatedAdNetwork::Now() const {
    return ToSeconds(core_->Now());
}

// Counts requests, not successes: loads that end in an error are included.
int SimulatedAdNetwork::LoadRequests(AdFormat format) const {
    std::lock_guard lock(core_->mutex);
    return core_->loads[static_cast<int>(format)];
}

// Includes refused shows, but not calls on a destroyed ad. Showing a banner view is not counted.
int SimulatedAdNetwork::ShowRequests(AdFormat format) const {
    std::lock_guard lock(core_->mutex);
    return core_->shows[static_cast<int>(format)];
}

std::size_t SimulatedAdNetwork::PendingCallbacks() const {
    // Steps that have lapsed, such as the close of a show already ended, still count until their
    // time comes.
    return core_->queue.Pending();
}

}  // namespace sdk
