/*
 * Loads, shows and reloads the game's ads in five formats: a banner and four full-screen kinds.
 * Awake resolves the unit ids, Start or a later Update starts the network once ads are allowed,
 * and the first loads follow from its completion. Network callbacks arrive on another thread, so
 * each is queued through PostTo, which drops it if the component is gone; the state here is
 * therefore changed on the main thread. A full-screen ad is used once: closing it or failing to
 * open it leads to LoadAgain. The isADShowing flag and the per-format flags together keep a resume
 * from opening an app-open ad over or right after another ad.
 */
#include "shell/ad/ADMob.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/json/JsonReader.h"
#include "engine/platform/Application.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Routine.h"
#include "engine/time/Time.h"
#include "game/common/Notices.h"
#include "sdk/ad/SimulatedAdNetwork.h"
#include "sdk/common/ServiceSlot.h"
#include "shell/ad/AdTemplates.h"
#include "shell/connectivity/InternetConnectionChecker.h"

namespace {
// The services log plain sentences, without a tag.
constexpr engine::Logger kLog = engine::Logger::Untagged();
}  // namespace

namespace shell {
namespace {

using sdk::AdFormat;

// The log texts of one format, as the rest of the game and its tests expect them.
struct FormatText {
    const char* name;         // for the event report
    const char* subject;      // "Interstitial ad", "Banner view", ...
    const char* loading;      // "Loading the interstitial ad."
    const char* loadFailed;   // followed by the error's text
    const char* loadedLabel;  // followed by the response information
};

// The returned reference is to a function-local static, so it may be kept across callbacks. The
// failure texts differ in their first letter between formats, and that spelling is part of what is
// expected. A value outside the enum gets the interstitial texts.
const FormatText& Text(AdFormat f) {
    static const FormatText banner{"banner", "Banner view", "Loading banner ad.",
                                   "Banner view failed to load an ad with error : ",
                                   "Banner view loaded an ad with response : "};
    static const FormatText appOpen{
        "app-open", "App open ad", "Loading the app open ad.",
        "app open ad failed to load an ad with error : ", "App open ad loaded with response : "};
    static const FormatText inter{"interstitial", "Interstitial ad", "Loading the interstitial ad.",
                                  "interstitial ad failed to load an ad with error : ",
                                  "Interstitial ad loaded with response : "};
    static const FormatText rewarded{
        "rewarded", "Rewarded ad", "Loading the rewarded ad.",
        "Rewarded ad failed to load an ad with error : ", "Rewarded ad loaded with response : "};
    static const FormatText rewardedInter{
        "rewarded-interstitial", "Rewarded interstitial ad",
        "Loading the rewarded interstitial ad.",
        "rewarded interstitial ad failed to load an ad with error : ",
        "Rewarded interstitial ad loaded with response : "};
    switch (f) {
        case AdFormat::Banner:
            return banner;
        case AdFormat::AppOpen:
            return appOpen;
        case AdFormat::Interstitial:
            return inter;
        case AdFormat::Rewarded:
            return rewarded;
        case AdFormat::RewardedInterstitial:
            return rewardedInter;
    }
    return inter;
}

std::string Subject(AdFormat f, const char* rest) {
    return std::string(Text(f).subject) + rest;
}

// The amount is printed in micros exactly as reported, without division: valueMicros 1500 with
// currency code USD on a rewarded ad gives "Rewarded ad paid 1500 USD."
std::string PaidLine(AdFormat f, const sdk::AdValue& v) {
    return Subject(f, " paid ") + std::to_string(v.valueMicros) + " " + v.currencyCode + ".";
}

// The retry type of a format that retries failed loads; none for the others.
std::optional<ADMob::AdType> RetryType(AdFormat f) {
    switch (f) {
        case AdFormat::AppOpen:
            return ADMob::AdType::AppOpen;
        case AdFormat::Interstitial:
            return ADMob::AdType::Interstitial;
        case AdFormat::Rewarded:
            return ADMob::AdType::Rewarded;
        default:
            return std::nullopt;
    }
}

// The inverse of RetryType for the three formats that retry. A type added to AdType needs a case
// in both functions, otherwise its retry would load an interstitial here.
AdFormat FormatOf(ADMob::AdType type) {
    switch (type) {
        case ADMob::AdType::AppOpen:
            return AdFormat::AppOpen;
        case ADMob::AdType::Rewarded:
            return AdFormat::Rewarded;
        default:
            return AdFormat::Interstitial;
    }
}

sdk::ServiceSlot<sdk::AdNetwork>& NetworkSlot() {
    static sdk::ServiceSlot<sdk::AdNetwork> slot;
    return slot;
}

// Runs `fn` on the main thread if the component behind `self` still lives.
// Safe from any thread: it only copies the handle.
void PostTo(engine::Ref<ADMob> self, std::function<void(ADMob&)> fn) {
    engine::MainThreadQueue::Enqueue([self, fn = std::move(fn)] {
        if (ADMob* m = self.get()) fn(*m);
    });
}

bool IsRewardedFormat(AdFormat f) {
    return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial;
}

// Mixed into the game's seed so the jitter stream is not the shared one.
constexpr std::uint64_t kJitterSalt = 0xAD5EEDull << 32;

}  // namespace

engine::Event<const std::string&, const std::string&> ADMob::onAdActivity;
engine::Event<> ADMob::OnRewardAdComplete;
engine::Event<> ADMob::OnRewardedInterstitialAdComplete;

std::shared_ptr<sdk::AdNetwork> ADMob::Service() {
    return NetworkSlot().Get([] { return std::make_shared<sdk::SimulatedAdNetwork>(); });
}

// Must be called before the component's Awake to have an effect on it: Awake copies the slot's
// network into its own member and the methods below use that copy.
void ADMob::UseService(std::shared_ptr<sdk::AdNetwork> network) {
    NetworkSlot().Set(std::move(network));
}

void ADMob::Activity(const char* format, const char* what) {
    onAdActivity.Invoke(std::string(format), std::string(what));
}

// The work is queued even when the caller is already on the main thread, so nothing done by `fn`
// has happened yet when this returns.
void ADMob::Post(std::function<void(ADMob&)> fn) {
    PostTo(engine::Ref<ADMob>(this), std::move(fn));
}

// ---- lifecycle ----

void ADMob::Awake() {
    SingletonPersistent::Awake();
    // A duplicate must stop here, before it subscribes to anything or takes the network. OnDestroy
    // makes the same test, so a duplicate's end does not touch what the real instance owns.
    if (Instance() != this) return;  // a later copy, on its way out
    jitter_.Reseed(kJitterSalt ^ engine::Random::Seed());
    // An ad plays on while the game beneath it is frozen.
    KeepRunningWhileFrozen();
    // Offline nothing can load; back online, whatever failed loads again.
    wasOffline_ =
        engine::Application::internetReachability() == engine::NetworkReachability::NotReachable;
    // The subscription holds a handle and not `this`, so an alert raised after the component has
    // died finds nothing and returns.
    engine::Ref<ADMob> self(this);
    alertToken_ = InternetConnectionChecker::onAlert.Subscribe([self](bool offline) {
        ADMob* m = self.get();
        if (!m) return;
        if (offline) {
            // Going offline is only remembered. The reload needs an offline phase first, so an
            // "online" alert without one does nothing, while a game started offline reloads on its
            // first "online" alert because Awake has preset the flag.
            m->wasOffline_ = true;
        } else if (m->wasOffline_) {
            m->wasOffline_ = false;
            m->ReloadAfterOffline();
        }
    });

    // The order matters from here on: the test ids come from the network, ReadUnitConfig copies
    // them as fallbacks, and the active ids are taken from the Android ids only after the
    // configuration has had its chance to replace them.
    network = Service();
    if (network)
        for (const UnitSlot& u : Units()) this->*u.test = network->TestUnitId(u.format);
    ReadUnitConfig();
    for (const UnitSlot& u : Units()) this->*u.active = this->*u.android;
}

// Each row ties a format to members of this class through member pointers: the active id, the test
// id, the Android id and the iOS id, in that order. Loops over the table handle every format
// alike, so a new format needs a row here and the array size raised.
const std::array<ADMob::UnitSlot, 5>& ADMob::Units() {
    // Every format's unit ids, and the configuration key they are read under.
    static const std::array<UnitSlot, 5> units{{
        {AdFormat::Banner, "banner", &ADMob::bannerId, &ADMob::_bannerAdTestUnitId,
         &ADMob::AndroidBannerId, &ADMob::IOSBannerId},
        {AdFormat::AppOpen, "appOpen", &ADMob::appopenId, &ADMob::_appOpenadTestUnitId,
         &ADMob::AndroidAppOpenId, &ADMob::IOSAppOpenId},
        {AdFormat::Interstitial, "interstitial", &ADMob::interId, &ADMob::_interstitialAdTestUnitId,
         &ADMob::AndroidInterstitalId, &ADMob::IOSInterstitalId},
        {AdFormat::Rewarded, "rewarded", &ADMob::rewardedId, &ADMob::_rewardedAdTestUnitId,
         &ADMob::AndroidRewardedId, &ADMob::IOSRewardedId},
        {AdFormat::RewardedInterstitial, "rewardedInterstitial", &ADMob::rewardedinterstitalId,
         &ADMob::_rewardedInterstitialadTestUnitId, &ADMob::AndroidRewardedInterstitialID,
         &ADMob::IOSRewardedInterstitialID},
    }};
    return units;
}

void ADMob::ReadUnitConfig() {
    // The rewarded-interstitial and iOS ids fall back to the sample ids.
    for (const UnitSlot& u : Units()) {
        // These fallbacks are set before the file is opened, because each early return below
        // leaves them as the final values. The Android ids of the other four formats keep the
        // value their members already have.
        this->*u.ios = this->*u.test;
        if (u.format == AdFormat::RewardedInterstitial) this->*u.android = this->*u.test;
    }

    std::optional<std::string> text = engine::Resources::LoadText(kUnitConfigPath);
    if (!text) {
        kLog.Warning(std::string("Ad unit configuration \"") + kUnitConfigPath +
                     "\" is missing; only test ads can load.");
        return;
    }
    // The nesting depth is checked on the raw text, so a file that is nested too deeply is turned
    // away before the parser builds anything from it.
    if (std::optional<std::string> deep = engine::JsonNestingError(*text)) {
        kLog.Error(std::string("Ad unit configuration \"") + kUnitConfigPath +
                   "\" is refused: " + *deep + "; only test ads can load.");
        return;
    }
    // With exceptions switched off, a syntax error yields a discarded value instead of a throw.
    // That value is not an object, so malformed text and valid JSON of another type, such as a
    // list, both end in the branch below.
    nlohmann::json config = nlohmann::json::parse(*text, nullptr, false);
    if (!config.is_object()) {
        kLog.Error(std::string("Ad unit configuration \"") + kUnitConfigPath +
                   "\" is not a JSON object; only test ads can load.");
        return;
    }
    // A value of the wrong type is named and left out, as a missing one is.
    auto wrongType = [](const std::string& where, const char* expected,
                        const nlohmann::json& found) {
        kLog.Error(std::string("Ad unit configuration \"") + kUnitConfigPath + "\": " + where +
                   " must be " + expected + ", found " + found.type_name() + "; it is ignored.");
    };
    // Reported here once per platform. The reader below then returns silently for a platform that
    // is not an object, which avoids one error for each of the five keys.
    for (const char* platform : {"android", "ios"}) {
        auto p = config.find(platform);
        if (p != config.end() && !p->is_object()) wrongType(platform, "an object", *p);
    }
    // Overwrites `field` only with a non-empty string. A missing platform, a missing key, a wrong
    // type or an empty string all leave the fallback in place, so one bad entry does not spoil the
    // others.
    auto read = [&](const char* platform, const char* key, std::string& field) {
        auto p = config.find(platform);
        if (p == config.end() || !p->is_object()) return;
        auto v = p->find(key);
        if (v == p->end()) return;
        if (!v->is_string()) return wrongType(std::string(platform) + "." + key, "a string", *v);
        if (!v->get<std::string>().empty()) field = v->get<std::string>();
    };
    for (const UnitSlot& u : Units()) {
        read("android", u.key, this->*u.android);
        read("ios", u.key, this->*u.ios);
    }
    auto kw = config.find("rewardedInterstitialKeyword");
    if (kw != config.end() && kw->is_string())
        rewardedInterstitialKeyword = kw->get<std::string>();
    else if (kw != config.end())
        wrongType("rewardedInterstitialKeyword", "a string", *kw);
}

void ADMob::Start() {
    // The queue is asked for here, on the main thread, before the network is started and its own
    // thread begins to post to it.
    engine::MainThreadQueue::Instance();
    if (!network) {
        kLog.Error("No ad network is available; ads are off.");
        return;
    }
    if (!isTestAD && std::any_of(Units().begin(), Units().end(),
                                 [&](const UnitSlot& u) { return (this->*u.active).empty(); }))
        kLog.Warning("Some production ad unit ids are not configured; those formats cannot load.");

    // Remembering the answer makes Update react only to later changes. If ads are not allowed yet,
    // the network stays unstarted and Update starts it on the frame the answer turns true.
    lastAllowed_ = AdsAllowed();
    if (lastAllowed_) StartNetwork();
}

// With no callback installed ads count as allowed. The callback is asked afresh on each call, so a
// withdrawn consent blocks the next show even while a loaded ad is still held.
bool ADMob::AdsAllowed() const {
    return !adsAllowed || adsAllowed();
}

void ADMob::StartNetwork() {
    if (networkStarted_ || !network) return;
    // Set before Initialize and not reset by the methods here, so consent that is withdrawn and
    // given again shows the banner but does not initialize the network a second time.
    networkStarted_ = true;
    engine::Ref<ADMob> self(this);
    // Completes on the network's thread; each load queues its own work.
    network->Initialize([self](const std::string&) {
        PostTo(self, [](ADMob& m) {
            m.LoadBannerAd();
            m.LoadAppOpenAd();
            m.LoadInterstitialAd();
            m.LoadRewardedAd();
        });
    });
}

// Before the network has started there is nothing to repeat, since its completion makes the first
// loads itself. Clearing the counts gives each format its full set of retries again, even if it
// used them up while offline. An ad that can still be shown is kept, because loading would destroy
// it. The rewarded interstitial is left out: it is loaded on request.
void ADMob::ReloadAfterOffline() {
    if (!networkStarted_) return;
    _retryCount.clear();
    if (!bannerLoaded_) LoadBannerAd();
    for (AdFormat f : {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded}) {
        const auto& held = HeldAd(f);
        if (!held || !held->CanShowAd()) LoadAgain(f);
    }
}

void ADMob::Update() {
    // The consent flow may allow ads at any frame (the network starts then),
    // and a reset of consent takes them back (the banner goes).
    const bool allowed = AdsAllowed();
    if (allowed != lastAllowed_) {
        lastAllowed_ = allowed;
        // On the first permission the ShowBanner below finds no view yet and returns, as the
        // banner is created by work still in the queue. On a later permission the hidden view
        // exists and comes back without a new load.
        if (allowed && !networkStarted_) StartNetwork();
        if (allowed)
            ShowBanner();
        else
            HideBanner();
    }
    // The network gets real time and the interstitial timer below gets game time, so a frozen game
    // holds back the next timed interstitial but not an ad that is playing.
    if (network) network->Advance(engine::Time::realDeltaTime());
    // The timer stops once the flag is up, and the flag stays up until ResetTimedInterstitial
    // lowers it. With a duration of 60, an interstitial becomes possible after 60 seconds and
    // remains so however late it is asked for.
    if (EnableTimedInterstitalAds && !FlagInterstitial) {
        elapsedTime += engine::Time::deltaTime();
        if (elapsedTime >= duration) FlagInterstitial = true;
    }
}

void ADMob::OnApplicationPause(bool paused) {
    if (paused || !EnableAppOpenOnResume) return;
    // This resume comes from one of the game's own ads going away. The flag is used up by it, so
    // the next resume, from a real trip out of the game, may show an app-open ad.
    if (isADShowing) {
        isADShowing = false;
        return;
    }
    if (!isInterstitialAdShowing && !isRewardedAdShowing && !isAppOpenAdShowing &&
        !isRewardedInterstitialAdShowing)
        ShowAppOpenAd();
}

// Events and loads still in flight need no cancelling: they hold handles to this component and do
// nothing once it is gone. The ads and the banner are destroyed explicitly, because releasing the
// pointer alone would not tell the network that they are finished with.
void ADMob::OnDestroy() {
    if (Instance() != this) return;
    if (alertToken_) InternetConnectionChecker::onAlert.Unsubscribe(alertToken_);
    alertToken_ = 0;
    for (auto* ad : {&_interstitialAd, &_rewardedAd, &_rewardedInterstitialAd, &_appOpenAd}) {
        if (*ad) (*ad)->Destroy();
        ad->reset();
    }
    if (_bannerView) _bannerView->Destroy();
    _bannerView.reset();
}

// Test mode picks the network's sample id and otherwise the active id, which may be empty when
// nothing was configured. The mode is read at each load, so a change affects the next load and not
// an ad already held.
std::string ADMob::UnitId(AdFormat format) const {
    for (const UnitSlot& u : Units())
        if (u.format == format) return isTestAD ? this->*u.test : this->*u.active;
    return {};
}

// ---- full-screen loads ----

std::shared_ptr<sdk::FullScreenAd>& ADMob::HeldAd(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen:
            return _appOpenAd;
        case AdFormat::Rewarded:
            return _rewardedAd;
        case AdFormat::RewardedInterstitial:
            return _rewardedInterstitialAd;
        default:
            return _interstitialAd;
    }
}

void ADMob::LoadAppOpenAd() {
    Post([](ADMob& m) { m.LoadFullScreen(AdFormat::AppOpen); });
}

void ADMob::LoadInterstitialAd() {
    Post([](ADMob& m) { m.LoadFullScreen(AdFormat::Interstitial); });
}

void ADMob::LoadRewardedAd() {
    Post([](ADMob& m) { m.LoadFullScreen(AdFormat::Rewarded); });
}

// Runs at once: nothing in the game shows this format on a tight schedule.
void ADMob::LoadRewardedInterstitialAd() {
    LoadFullScreen(AdFormat::RewardedInterstitial);
}

// Holds at most one ad per format. The old one is destroyed before the request goes out, so the
// format cannot be shown until the answer arrives, and a failed load leaves it empty.
void ADMob::LoadFullScreen(AdFormat format) {
    auto& held = HeldAd(format);
    if (held) {
        held->Destroy();
        held.reset();
    }
    const FormatText& text = Text(format);
    kLog.Info(text.loading);
    Activity(text.name, "load");
    if (!network) return;
    sdk::AdRequest request;
    if (format == AdFormat::RewardedInterstitial) {
        request.keywords.push_back(rewardedInterstitialKeyword);
        // Set only after the network check, since without a network no answer would come to clear
        // it. ShowRewardedInterstitialAd reads it to avoid asking again while a load is under way.
        rewardedInterstitialLoading = true;
    }
    engine::Ref<ADMob> self(this);
    network->Load(
        format, UnitId(format), request,
        [self, format](std::shared_ptr<sdk::FullScreenAd> ad, std::optional<sdk::AdError> error) {
            PostTo(self,
                   [format, ad, error](ADMob& m) { m.OnFullScreenLoaded(format, ad, error); });
        });
}

// The main-thread end of a load. A missing ad without an error counts as a failure too. Failure
// schedules a retry for the three formats that have one; a rewarded interstitial waits for the
// next request to show it.
void ADMob::OnFullScreenLoaded(AdFormat format, std::shared_ptr<sdk::FullScreenAd> ad,
                               std::optional<sdk::AdError> error) {
    const FormatText& text = Text(format);
    if (format == AdFormat::RewardedInterstitial) rewardedInterstitialLoading = false;
    if (error || !ad) {
        kLog.Error(std::string(text.loadFailed) +
                   (error ? error->ToString() : std::string("no ad was returned.")));
        Activity(text.name, "failed");
        if (std::optional<AdType> type = RetryType(format)) RetryLoadAd(*type);
        return;
    }
    kLog.Info(text.loadedLabel + ad->ResponseInfo());
    Activity(text.name, "loaded");
    auto& held = HeldAd(format);
    // Two loads of one format can overlap, for example a retry and a reload after coming back
    // online. The answer handled last wins and the ad it displaces is destroyed; the identity test
    // guards against destroying the ad that is about to be kept.
    if (held && held != ad) held->Destroy();
    held = ad;
    RegisterEventHandlers(format, ad);
    if (std::optional<AdType> type = RetryType(format)) {
        // Success restores the full number of retries. Looking the entry up first avoids creating
        // one for a format that has not failed.
        auto it = _retryCount.find(*type);
        if (it != _retryCount.end()) it->second = 0;
    }
}

void ADMob::RegisterEventHandlers(AdFormat format, const std::shared_ptr<sdk::FullScreenAd>& ad) {
    engine::Ref<ADMob> self(this);
    // Each event arrives on the network's thread and is handled on the main one.
    auto on = [self](std::function<void(ADMob&)> fn) {
        return [self, fn = std::move(fn)] { PostTo(self, fn); };
    };
    sdk::FullScreenAdEvents e;
    // The value, like the error further down, is captured by copy: the reference belongs to the
    // network's call and may be gone when the main thread gets to the work.
    e.onPaid = [self, format](const sdk::AdValue& v) {
        PostTo(self, [format, v](ADMob&) { kLog.Info(PaidLine(format, v)); });
    };
    e.onImpressionRecorded =
        on([format](ADMob&) { kLog.Info(Subject(format, " recorded an impression.")); });
    e.onClicked = on([format](ADMob&) { kLog.Info(Subject(format, " was clicked.")); });
    e.onFullScreenContentOpened = on([format](ADMob& m) { m.OnOpened(format); });
    e.onFullScreenContentClosed = on([format](ADMob& m) { m.OnClosed(format); });
    e.onFullScreenContentFailed = [self, format](const sdk::AdError& error) {
        PostTo(self, [format, error](ADMob& m) { m.OnFailedToOpen(format, error); });
    };
    ad->SetEvents(std::move(e));
}

void ADMob::OnOpened(AdFormat format) {
    kLog.Info(Subject(format, " full screen content opened."));
    Activity(Text(format).name, "shown");
    // Raised only when the ad really is in front, later than isADShowing, which is raised when the
    // show is requested.
    if (format == AdFormat::Interstitial) isInterstitialAdShowing = true;
    if (format == AdFormat::Rewarded) isRewardedAdShowing = true;
    if (format == AdFormat::AppOpen) isAppOpenAdShowing = true;
    if (format == AdFormat::RewardedInterstitial) isRewardedInterstitialAdShowing = true;
}

// Works for each full-screen format. The per-format flag outlives the close by two seconds: if the
// close is handled first and the resume half a second later, isADShowing is already false but the
// format's flag still blocks the app-open ad.
void ADMob::OnClosed(AdFormat format) {
    kLog.Info(Subject(format, " full screen content closed."));
    Activity(Text(format).name, "closed");
    // Every format's close ends the game's full-screen ad; the per-format
    // flag keeps a resume reported just after it from opening an app-open ad.
    isADShowing = false;
    if (format == AdFormat::Interstitial) {
        StartCoroutine(ResetInterstitialAdFlag());
        EndInterstitial();
    }
    if (format == AdFormat::Rewarded) StartCoroutine(ResetRewardedAdFlag());
    if (format == AdFormat::AppOpen)
        StartCoroutine(ResetFlagAfterTwoSeconds(&ADMob::isAppOpenAdShowing));
    if (format == AdFormat::RewardedInterstitial)
        StartCoroutine(ResetFlagAfterTwoSeconds(&ADMob::isRewardedInterstitialAdShowing));
    // Relies on the reward having been handled before the close. `earned` is set by the reward
    // callback, so a close that finds it false means the user left early.
    if (IsRewardedFormat(format) && !RewardShowOf(format).earned)
        MissReward(format, RewardMiss::ClosedEarly);
    LoadAgain(format);
}

// The counterpart of OnClosed for an ad that never came up. Whoever waits on the show is still
// answered, through EndInterstitial or MissReward, so game flow does not hang on a failed ad. The
// failed ad is replaced by a new load.
void ADMob::OnFailedToOpen(AdFormat format, const sdk::AdError& error) {
    kLog.Error(Subject(format, " failed to open full screen content with error : ") +
               error.ToString());
    Activity(Text(format).name, "failed");
    isADShowing = false;
    if (format == AdFormat::Interstitial) EndInterstitial();
    if (format == AdFormat::Rewarded) isRewardedAdShowing = false;
    if (format == AdFormat::RewardedInterstitial) isRewardedInterstitialAdShowing = false;
    if (format == AdFormat::AppOpen) isAppOpenAdShowing = false;
    if (IsRewardedFormat(format)) MissReward(format, RewardMiss::FailedToOpen);
    LoadAgain(format);
}

// The rewarded interstitial is loaded immediately and the other three through the queue. A banner
// is ignored here, as its view is kept and reloaded by LoadBannerAd.
void ADMob::LoadAgain(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen:
            LoadAppOpenAd();
            break;
        case AdFormat::Interstitial:
            LoadInterstitialAd();
            break;
        case AdFormat::Rewarded:
            LoadRewardedAd();
            break;
        case AdFormat::RewardedInterstitial:
            LoadRewardedInterstitialAd();
            break;
        case AdFormat::Banner:
            break;
    }
}

// ---- retries ----

void ADMob::RetryLoadAd(AdType type) {
    Post([type](ADMob& m) {
        int& count = m._retryCount.try_emplace(type, 0).first->second;
        if (count > 2) return;
        const int n = ++count;
        const double h = std::pow(2.0, n) / 2.0;
        const double r = m.jitter_.Fraction();
        const float delay = static_cast<float>(h + static_cast<float>(h * r));
        m.StartCoroutine(m.RetryLoadAdAfter(delay, type));
    });
}

engine::Routine ADMob::RetryLoadAdAfter(float delay, AdType type) {
    co_await engine::WaitForSeconds(delay);
    LoadAgain(FormatOf(type));
}

// ---- showing ----

bool ADMob::CanShowAppOpenAd() const {
    return AdsAllowed() && _appOpenAd && _appOpenAd->CanShowAd();
}

void ADMob::ShowStartAppOpenAd() {
    if (skipStartAppOpen_) {
        kLog.Info("The app open ad of this start is skipped: consent was asked first.");
        return;
    }
    // From here it is an ordinary show, which does nothing if no app-open ad is ready. The skip
    // above applies to this start-up call alone, not to the ads shown on resume.
    ShowAppOpenAd();
}

bool ADMob::CanShowRewardedAd() const {
    return AdsAllowed() && _rewardedAd && _rewardedAd->CanShowAd();
}

void ADMob::ShowAppOpenAd() {
    if (!CanShowAppOpenAd()) return;
    kLog.Info("Showing app open ad.");
    // Raised before Show, so that a pause and resume caused by the ad itself already finds it set.
    isADShowing = true;
    _appOpenAd->Show();
}

bool ADMob::CanShowInterstitialAd() const {
    return AdsAllowed() && _interstitialAd && _interstitialAd->CanShowAd() &&
           (!EnableTimedInterstitalAds || FlagInterstitial);
}

// `onEnded` runs exactly when the game may go on, whether or not an ad was seen: on the next frame
// if none can be shown, otherwise when the ad closes or fails to open. In the first case it does
// not run inside this call, so callers can finish their own work first.
void ADMob::ShowInterstitialAd(ADCompleteDelegate onEnded) {
    if (!CanShowInterstitialAd()) {
        kLog.Error("Interstitial ad is not ready yet.");
        if (onEnded) StartCoroutine(RunNextFrame(std::move(onEnded)));
        return;
    }
    EndInterstitial();  // a wait for an earlier one ends with it
    interstitialEnded_ = std::move(onEnded);
    ResetTimedInterstitial();
    isADShowing = true;
    kLog.Info("Showing interstitial ad.");
    _interstitialAd->Show();
}

// Rewarded shows come through here too. With ResetOnADShowed on and a duration of 60, a rewarded
// ad shown at second 50 sets the timer back to 0, so the next interstitial is 60 seconds away
// instead of 10.
void ADMob::ResetTimedInterstitial() {
    if (!ResetOnADShowed) return;
    elapsedTime = 0.0f;
    FlagInterstitial = false;
}

void ADMob::ShowRewardedAd(RewardMissDelegate onMissed) {
    // Stored before the readiness test because MissReward takes the callback from there. The
    // earned mark of the previous show is cleared at the same time.
    rewardedShow_ = {std::move(onMissed), false};
    if (!CanShowRewardedAd()) {
        StartCoroutine(ShowLoadFailed());
        MissReward(AdFormat::Rewarded, RewardMiss::NotReady);
        return;
    }
    ShowForReward(AdFormat::Rewarded, std::move(rewardedShow_.onMissed));
}

void ADMob::AddMethodOnRewardAdComplete(ADCompleteDelegate newMethod) {
    // Despite the name, the new handler replaces those registered before, and an empty one just
    // clears them. Register before the show whose reward it should receive, since the handlers are
    // used up by one reward.
    ReplaceHandler(OnRewardAdComplete, std::move(newMethod));
}

void ADMob::ShowRewardedInterstitialAd(RewardMissDelegate onMissed) {
    rewardedInterstitialShow_ = {std::move(onMissed), false};
    if (!AdsAllowed() || !_rewardedInterstitialAd || !_rewardedInterstitialAd->CanShowAd()) {
        // Nothing loads this format at start; the first request for it does.
        if (!_rewardedInterstitialAd && !rewardedInterstitialLoading) LoadRewardedInterstitialAd();
        StartCoroutine(ShowLoadFailed());
        MissReward(AdFormat::RewardedInterstitial, RewardMiss::NotReady);
        return;
    }
    ShowForReward(AdFormat::RewardedInterstitial, std::move(rewardedInterstitialShow_.onMissed));
}

void ADMob::AddMethodOnRewardedInterstitialAdComplete(ADCompleteDelegate newMethod) {
    ReplaceHandler(OnRewardedInterstitialAdComplete, std::move(newMethod));
}

void ADMob::ReplaceHandler(engine::Event<>& handlers, ADCompleteDelegate newMethod) {
    handlers.Clear();
    if (newMethod) handlers.Subscribe(std::move(newMethod));
}

// The callback is taken by value because callers move it out of the same record that the first
// line overwrites. The caller must have checked that the held ad exists and can be shown.
void ADMob::ShowForReward(AdFormat format, RewardMissDelegate onMissed) {
    RewardShowOf(format) = {std::move(onMissed), false};
    isADShowing = true;
    ResetTimedInterstitial();
    engine::Ref<ADMob> self(this);
    // The reward comes from the network's thread; the game hears of it on the main one.
    HeldAd(format)->Show([self, format](const sdk::AdReward&) {
        PostTo(self, [format](ADMob& m) {
            Activity(Text(format).name, "reward");
            // Earned: whatever happens to the show now, it is not a miss.
            m.RewardShowOf(format) = {{}, true};
            m.StartCoroutine(format == AdFormat::RewardedInterstitial
                                 ? m.InvokeRewardedInterstitialAdComplete()
                                 : m.InvokeRewardAdComplete());
        });
    });
}

engine::Routine ADMob::InvokeRewardAdComplete() {
    return InvokeNextFrame(OnRewardAdComplete);
}

engine::Routine ADMob::InvokeRewardedInterstitialAdComplete() {
    return InvokeNextFrame(OnRewardedInterstitialAdComplete);
}

// The reference must outlive the wait. Both callers pass a static event, which does; a local one
// would not.
engine::Routine ADMob::InvokeNextFrame(engine::Event<>& registered) {
    co_await engine::NextFrame();
    // Cleared before the call, so a handler that registers the next one keeps it.
    engine::Event<> handlers;
    std::swap(handlers, registered);
    if (!handlers.Empty()) handlers.Invoke();
}

ADMob::RewardShow& ADMob::RewardShowOf(AdFormat format) {
    return format == AdFormat::RewardedInterstitial ? rewardedInterstitialShow_ : rewardedShow_;
}

void ADMob::MissReward(AdFormat format, RewardMiss why) {
    Notices::Post(why == RewardMiss::ClosedEarly ? kWholeAdNotice : kNoAdNotice);
    // Taken out before use so that one show reports at most one miss. The explicit null is needed
    // because a moved-from std::function is not guaranteed to be empty. The callback runs on the
    // next frame, after the show call or event handler that led here has finished.
    RewardMissDelegate onMissed = std::move(RewardShowOf(format).onMissed);
    RewardShowOf(format).onMissed = nullptr;
    if (onMissed) StartCoroutine(RunNextFrame([onMissed, why] { onMissed(why); }));
}

// Takes the function by value, so the coroutine keeps it alive across the frame. It is called
// without a test; callers pass only non-empty ones.
engine::Routine ADMob::RunNextFrame(ADCompleteDelegate fn) {
    co_await engine::NextFrame();
    fn();
}

void ADMob::EndInterstitial() {
    ADCompleteDelegate ended = std::move(interstitialEnded_);
    // Emptied before the call, so that an ended callback which starts another interstitial can
    // store its own callback without losing it. With nothing waiting the method does nothing, so
    // calling it twice is harmless.
    interstitialEnded_ = nullptr;
    if (ended) ended();
}

engine::Routine ADMob::ResetFlagAfterTwoSeconds(bool ADMob::*flag) {
    co_await engine::WaitForSeconds(2.0f);
    this->*flag = false;
}

// The panel is created on first need and then reused, or created again if it has been destroyed
// meanwhile.
engine::Routine ADMob::ShowLoadFailed() {
    if (!_loadFailedPanel) {
        engine::GameObject* panel =
            engine::Instantiate(engine::Resources::LoadTemplate(kAdLoadFailedTemplate));
        if (!panel) co_return;  // the template is missing; already logged
        _loadFailedPanel = panel;
    }
    _loadFailedPanel->SetActive(true);
    co_await engine::WaitForSeconds(2.0f);
    // The handle is read again after the wait, since the panel may have been destroyed during
    // those two seconds, for instance with its scene.
    if (engine::GameObject* panel = _loadFailedPanel.get()) panel->SetActive(false);
}

engine::Routine ADMob::ResetInterstitialAdFlag() {
    co_await engine::WaitForSeconds(2.0f);
    isInterstitialAdShowing = false;
}

engine::Routine ADMob::ResetRewardedAdFlag() {
    co_await engine::WaitForSeconds(2.0f);
    isRewardedAdShowing = false;
}

// ---- banner ----

void ADMob::LoadBannerAd() {
    Post([](ADMob& m) {
        // An existing view is reused, so a reload does not stack a second banner. Without a
        // network CreateBannerView leaves the pointer empty, which is why it is tested again
        // before LoadAd.
        if (!m._bannerView) m.CreateBannerView();
        sdk::AdRequest request;
        kLog.Info("Loading banner ad.");
        Activity("banner", "load");
        if (m._bannerView) m._bannerView->LoadAd(request);
    });
}

void ADMob::CreateBannerView() {
    kLog.Info("Creating banner view");
    if (_bannerView) DestroyBanner();
    if (!network) return;
    _bannerView = network->CreateBannerView(UnitId(AdFormat::Banner), sdk::AdSize::Banner(),
                                            sdk::AdPosition::Bottom);
    // The listeners are attached before the caller asks the new view to load, so the result of the
    // first load is not missed.
    ListenToAdEvents();
}

void ADMob::ListenToAdEvents() {
    if (!_bannerView) return;
    engine::Ref<ADMob> self(this);
    // The view stores these handlers, so a shared pointer inside them would make it keep itself
    // alive. If the view is gone when the loaded event is handled, the log line simply has no
    // response information.
    std::weak_ptr<sdk::BannerView> view = _bannerView;
    auto log = [self](const std::string& line) {
        return [self, line] { PostTo(self, [line](ADMob&) { kLog.Info(line); }); };
    };
    sdk::BannerViewEvents e;
    e.onAdLoaded = [self, view] {
        PostTo(self, [view](ADMob& m) {
            auto v = view.lock();
            kLog.Info(Text(AdFormat::Banner).loadedLabel + (v ? v->ResponseInfo() : std::string()));
            Activity("banner", "loaded");
            m.bannerLoaded_ = true;
        });
    };
    // A failed banner has no timed retry. It leaves bannerLoaded_ as it was, and if no banner has
    // loaded so far, ReloadAfterOffline tries again once the connection returns.
    e.onAdLoadFailed = [self](const sdk::AdError& error) {
        PostTo(self, [error](ADMob&) {
            kLog.Error(Text(AdFormat::Banner).loadFailed + error.ToString());
            Activity("banner", "failed");
        });
    };
    e.onPaid = [self](const sdk::AdValue& v) {
        PostTo(self, [v](ADMob&) { kLog.Info(PaidLine(AdFormat::Banner, v)); });
    };
    e.onImpressionRecorded = log("Banner view recorded an impression.");
    e.onClicked = log("Banner view was clicked.");
    e.onFullScreenContentOpened = log("Banner view full screen content opened.");
    e.onFullScreenContentClosed = log("Banner view full screen content closed.");
    _bannerView->SetEvents(std::move(e));
}

void ADMob::ShowBanner() {
    if (!_bannerView || !AdsAllowed()) return;
    kLog.Info("Showing banner view.");
    _bannerView->Show();
}

// Hiding keeps the view and its loaded ad, so ShowBanner can bring it back at once; DestroyBanner
// gives both up, and a new view then needs LoadBannerAd.
void ADMob::HideBanner() {
    if (!_bannerView) return;
    kLog.Info("Hiding banner view.");
    _bannerView->Hide();
}

void ADMob::DestroyBanner() {
    if (!_bannerView) return;
    kLog.Info("Destroying banner view.");
    _bannerView->Destroy();
    _bannerView.reset();
}

}  // namespace shell
