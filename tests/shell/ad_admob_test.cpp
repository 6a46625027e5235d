/*
 * Exercises the ad manager against a simulated ad network, frame by frame, on the engine's own
 * clock. The fixture puts the simulator behind a wrapper that notes requests and completion
 * threads, and installs that wrapper before a test builds the manager. Log lines and ad activity
 * events seen on the main thread go into one stamped list, and tests search it by text to learn
 * what happened, in which order, at what scaled time and in which frame. Tests steer outcomes by
 * changing the simulator's mode per format, so it matters whether a mode is set before the manager
 * loads, while it holds an ad, or just after a show.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "game/common/Notices.h"
#include "sdk/ad/SimulatedAdNetwork.h"
#include "shell/ad/ADMob.h"
#include "shell/ad/AdTemplates.h"
#include "shell/connectivity/InternetConnectionChecker.h"
#include "tests/EngineTest.h"

namespace {

using engine::LogLevel;
using sdk::AdFormat;
using sdk::AdMode;
using shell::ADMob;

// Passes everything to the simulated network and notes the threads its
// completions arrive on.
class ThreadWatchingNetwork : public sdk::AdNetwork {
  public:
    // Shares the simulator with the test, which goes on changing modes and latencies on it while
    // the manager talks to this wrapper.
    explicit ThreadWatchingNetwork(std::shared_ptr<sdk::SimulatedAdNetwork> inner)
        : inner_(std::move(inner)) {}

    // The callback is wrapped so that the thread is noted before the manager's own code runs. The
    // wrapper captures a bare `this`, so this object has to outlive a pending completion.
    void Initialize(std::function<void(const std::string&)> done) override {
        inner_->Initialize([this, done](const std::string& s) {
            Note();
            done(s);
        });
    }
    void Load(AdFormat f, const std::string& unit, const sdk::AdRequest& request,
              LoadCallback done) override {
        {
            // The lock covers only the recording and is released before the call below. A
            // completion goes through Note, which takes the same non-recursive mutex, so holding
            // it across the call would deadlock if the completion ran inside it.
            std::lock_guard lock(mutex_);
            requests_.push_back({f, unit, request});
        }
        inner_->Load(f, unit, request, [this, done](auto ad, auto error) {
            Note();
            done(ad, error);
        });
    }
    std::shared_ptr<sdk::BannerView> CreateBannerView(const std::string& unit, sdk::AdSize size,
                                                      sdk::AdPosition pos) override {
        // Not recorded in `requests_`, so a banner's unit id does not appear in Requests().
        return inner_->CreateBannerView(unit, size, pos);
    }
    void Advance(double s) override { inner_->Advance(s); }
    std::string TestUnitId(AdFormat f) const override { return inner_->TestUnitId(f); }

    // Returns a copy made under the lock, because a completion on another thread may be inserting
    // at the same moment.
    std::set<std::thread::id> Threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }
    struct Request {
        AdFormat format;
        std::string unit;
        sdk::AdRequest request;
    };
    std::vector<Request> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    // Runs on whichever thread delivers a completion. The set keeps each thread once, however
    // often it calls.
    void Note() {
        std::lock_guard lock(mutex_);
        threads_.insert(std::this_thread::get_id());
    }
    std::shared_ptr<sdk::SimulatedAdNetwork> inner_;
    std::mutex mutex_;
    std::set<std::thread::id> threads_;
    std::vector<Request> requests_;
};

class ADMobTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetQuiet(true);
        engine::Resources::SetAssetsRoot(BEAMRUN_SOURCE_DIR "/assets");
        engine::Random::InitState(7);
        sim = std::make_shared<sdk::SimulatedAdNetwork>();
        net = std::make_shared<ThreadWatchingNetwork>(sim);
        // The network is installed before a test calls Make, so the manager finds it when it
        // starts.
        shell::ADMob::UseService(net);
        shell::RegisterAdTemplates();
        // The reward handlers are static and outlive a manager, so one left registered would carry
        // over into this test.
        ADMob::AddMethodOnRewardAdComplete(nullptr);
        ADMob::AddMethodOnRewardedInterstitialAdComplete(nullptr);
        // Must be set before the sink is added: the sink and Stamp compare against it to tell our
        // lines from those of other threads.
        mainThread = std::this_thread::get_id();
        sinkToken = engine::Log::AddSink([this](const engine::LogLine& line) {
            if (std::this_thread::get_id() != mainThread) offMainLines.push_back(line.text);
            Stamp(line.text);
        });
        // The stamped text is the format, a space and the event, for example "rewarded" and
        // "loaded" giving "rewarded loaded", which is the form that Loaded searches for.
        activityToken = ADMob::onAdActivity.Subscribe(
            [this](const std::string& f, const std::string& what) { Stamp(f + " " + what); });
    }

    void TearDown() override {
        // Both subscriptions capture this fixture and sit in static lists, so they have to go
        // before it is destroyed. Removing them first also keeps lines logged during the rest of
        // the teardown out of `stamps`.
        ADMob::onAdActivity.Unsubscribe(activityToken);
        engine::Log::RemoveSink(sinkToken);
        EngineTest::TearDown();
        shell::ADMob::UseService(nullptr);
        // Tests register lambdas that refer to their own local variables, which no longer exist by
        // now.
        ADMob::AddMethodOnRewardAdComplete(nullptr);
        ADMob::AddMethodOnRewardedInterstitialAdComplete(nullptr);
    }

    // Creates the manager with its settings in place before it wakes, as the scene assembly does.
    ADMob* Make(std::function<void(ADMob&)> configure = {}) {
        engine::BuildScope scope;
        auto* go = engine::GameObject::Create("ADMob");
        auto* m = go->AddComponent<ADMob>();
        // The default is an empty function, which tests false, so a plain Make() keeps the
        // manager's own defaults.
        if (configure) configure(*m);
        return m;
    }

    // Runs frames until `done` holds; false if it never did within `maxFrames`.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        // The condition is checked before each frame, so one that already holds costs no frame,
        // and once more after the last. At 1/60 s a frame the default limit of 2000 is about 33 s.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine::RunFrames(1);
        }
        return done();
    }

    // Scaled times at which a log line or activity containing `needle` happened.
    std::vector<double> TimesOf(const std::string& needle) const {
        // The needle may sit anywhere in the text. "interstitial loaded" is therefore also found
        // in "rewarded-interstitial loaded", while "rewarded loaded" is not, because of the
        // hyphen.
        std::vector<double> out;
        for (const auto& s : stamps)
            if (s.text.find(needle) != std::string::npos) out.push_back(s.time);
        return out;
    }
    // The same search, giving frame numbers instead, for checks that must be exact to one frame.
    std::vector<std::uint64_t> FramesOf(const std::string& needle) const {
        std::vector<std::uint64_t> out;
        for (const auto& s : stamps)
            if (s.text.find(needle) != std::string::npos) out.push_back(s.frame);
        return out;
    }
    // Log lines and activity events are mixed here in the order they arrived, so one list can
    // prove an order across both.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& s : stamps) out.push_back(s.text);
        return out;
    }
    bool Seen(const std::string& needle) const { return !TimesOf(needle).empty(); }

    // Asks whether the format has loaded at any time in this test. Stamps are not removed when an
    // ad is used up or by log.Clear(), so tests that need a second load count the entries of
    // TimesOf.
    bool Loaded(const char* what) const { return Seen(std::string(what) + " loaded"); }

    // Found while active, then followed by handle (Find skips inactive objects).
    engine::GameObject* Panel() {
        // The first successful call has to come while the panel is up. Until then it returns null
        // and searches again on the next call.
        if (!panel) panel = engine::GameObject::Find("AD_LoadFailed");
        return panel.get();
    }
    engine::Ref<engine::GameObject> panel;

    // The simulator whose modes, latencies and counters the tests use directly. `net` wraps this
    // same object, so replacing one means replacing both.
    std::shared_ptr<sdk::SimulatedAdNetwork> sim;
    std::shared_ptr<ThreadWatchingNetwork> net;
    engine::LogCapture log;
    std::thread::id mainThread;
    // Lines logged away from the main thread are kept apart here, since Stamp drops them.
    std::vector<std::string> offMainLines;

  private:
    struct Stamp_ {
        std::string text;
        double time;
        std::uint64_t frame;
    };
    void Stamp(const std::string& text) {
        // Only the main thread gets past this, so `stamps` needs no lock.
        if (std::this_thread::get_id() != mainThread) return;
        stamps.push_back({text, engine::Time::timeD(), engine::Time::frameCount()});
    }
    std::vector<Stamp_> stamps;
    int sinkToken = 0;
    engine::Event<const std::string&, const std::string&>::Token activityToken = 0;
};

TEST_F(ADMobTest, StartLoadsBannerAppOpenInterstitialRewardedInOrderWithTestIds) {
    Make();
    ASSERT_TRUE(RunUntil([&] { return Loaded("rewarded"); }));
    // A loaded rewarded ad does not prove that the banner's own lines have arrived, so half a
    // second more is run before they are counted.
    engine::RunFrames(30);

    auto texts = Texts();
    std::vector<std::string> loads;
    // rfind with position 0 is a "starts with" test. Activity texts begin with the format name, so
    // "rewarded load" is not taken for a log line here.
    for (auto& t : texts)
        if (t.rfind("Loading", 0) == 0 || t == "Creating banner view") loads.push_back(t);
    EXPECT_EQ(loads, (std::vector<std::string>{
                         "Creating banner view", "Loading banner ad.", "Loading the app open ad.",
                         "Loading the interstitial ad.", "Loading the rewarded ad."}));
    EXPECT_EQ(log.Count(LogLevel::Info, "Interstitial ad loaded with response : Response id"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Banner view loaded an ad with response : "), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Banner view paid 1500 USD."), 1);
    for (auto& r : net->Requests()) EXPECT_EQ(r.unit, sim->TestUnitId(r.format));
    EXPECT_TRUE(sim->Banner().visible);
    EXPECT_EQ(sim->Banner().position, sdk::AdPosition::Bottom);

    // Completions came from the network's thread; everything logged here came on ours.
    auto threads = net->Threads();
    // Without this, the next check would also pass if no completion had been noted at all.
    ASSERT_FALSE(threads.empty());
    EXPECT_EQ(threads.count(mainThread), 0u);
    EXPECT_TRUE(offMainLines.empty());
}

// Until the consent flow allows ads the network is not even started: nothing
// is requested, shown or on screen; taking consent back hides the banner and
// stops every show.
TEST_F(ADMobTest, NothingIsRequestedOrShownUntilConsentAllowsAds) {
    // The predicate keeps its own share of the flag, so the test can flip the answer later and the
    // flag lives as long as the manager may ask.
    auto allowed = std::make_shared<bool>(false);
    ADMob* m = Make([allowed](ADMob& a) { a.adsAllowed = [allowed] { return *allowed; }; });
    // Two seconds of frames, so that a start which ignored consent would have time to show up as a
    // request.
    engine::RunFrames(120);
    EXPECT_TRUE(net->Requests().empty());
    EXPECT_FALSE(sim->Banner().visible);
    EXPECT_FALSE(m->CanShowAppOpenAd());
    EXPECT_FALSE(m->CanShowRewardedAd());

    *allowed = true;
    ASSERT_TRUE(RunUntil([&] { return Loaded("rewarded") && Loaded("banner"); }));
    engine::RunFrames(30);
    EXPECT_TRUE(sim->Banner().visible);
    EXPECT_TRUE(m->CanShowAppOpenAd());
    EXPECT_TRUE(m->CanShowRewardedAd());

    *allowed = false;  // consent reset
    // No call tells the manager about the withdrawal. It has to notice by itself within one frame.
    engine::RunFrames(1);
    EXPECT_FALSE(sim->Banner().visible);
    EXPECT_FALSE(m->CanShowAppOpenAd());
    EXPECT_FALSE(m->CanShowRewardedAd());
    EXPECT_FALSE(m->CanShowInterstitialAd());
    // Counted after consent is withdrawn: the show below must neither open an ad nor ask for a new
    // one.
    const std::size_t before = net->Requests().size();
    m->ShowAppOpenAd();
    engine::RunFrames(30);
    EXPECT_FALSE(sim->ShownAd().showing);
    EXPECT_EQ(net->Requests().size(), before);
}

// Offline nothing fills and the retries give up; back online every format
// loads again at once.
TEST_F(ADMobTest, OfflineNothingFillsAndBackOnlineEverythingLoadsAgain) {
    // Two switches are needed: this one is what the engine reports, the next decides whether the
    // simulator can fill.
    engine::Application::SetReachabilityOverride(false);
    sim->SetReachable(false);
    ADMob* m = Make();
    // Long enough for the back-off to run out: its delays are below 2, 4 and 8 s, so under 14 s in
    // total.
    engine::RunSeconds(30);
    for (const char* f : {"banner", "app-open", "interstitial", "rewarded"}) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(Loaded(f));
        EXPECT_TRUE(Seen(std::string(f) + " failed"));
    }
    EXPECT_FALSE(sim->Banner().visible);
    EXPECT_FALSE(m->CanShowRewardedAd());

    engine::Application::SetReachabilityOverride(true);
    sim->SetReachable(true);
    // Only the ad manager is built in this test, so the connection checker's event is raised by
    // hand.
    shell::InternetConnectionChecker::onAlert.Invoke(false);
    // The limit of 120 frames, or 2 s, is what checks "at once"; the default would allow about 33
    // s.
    ASSERT_TRUE(RunUntil(
        [&] {
            return Loaded("banner") && Loaded("app-open") && Loaded("interstitial") &&
                   Loaded("rewarded");
        },
        120));
    engine::RunFrames(30);
    EXPECT_TRUE(sim->Banner().visible);
    EXPECT_TRUE(m->CanShowRewardedAd());
}

TEST_F(ADMobTest, ProductionModeUsesTheConfiguredUnitIds) {
    Make([](ADMob& m) { m.isTestAD = false; });
    ASSERT_TRUE(RunUntil([&] { return Loaded("rewarded"); }));
    std::set<std::string> units;
    for (auto& r : net->Requests()) units.insert(r.unit);
    // No banner unit is expected, because the wrapper records only Load calls and the banner goes
    // through CreateBannerView.
    EXPECT_EQ(units,
              (std::set<std::string>{"beamrun/android/app-open", "beamrun/android/interstitial",
                                     "beamrun/android/rewarded"}));
    EXPECT_TRUE(sim->Banner().visible);
}

// A configuration nested far too deep is refused before it is built, like a missing one.
TEST_F(ADMobTest, ADeeplyNestedUnitConfigurationIsRefused) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto assets = std::filesystem::temp_directory_path() /
                        ("beamrun_admob_deep_" + std::to_string(::getpid()));
    std::filesystem::create_directories(assets / "Config");
    std::ofstream config(assets / "Config" / "AdUnits.json");
    config << R"({"android": )";
    for (int i = 0; i < 100000; ++i) config << R"({"banner": )";
    // The 100000 closing braces match the loop, and the last one closes the outer object. The text
    // is therefore well formed, and depth is the only reason to refuse it.
    config << R"("x")" << std::string(100000, '}') << "}";
    // Writes out what is still buffered. The stream stays in scope, so without this the manager
    // could read a cut-off file.
    config.close();
    engine::Resources::SetAssetsRoot(assets.string());
    Make([](ADMob& m) { m.isTestAD = false; });
    engine::RunFrames(60);
    engine::Resources::SetAssetsRoot(BEAMRUN_SOURCE_DIR "/assets");
    std::filesystem::remove_all(assets);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "Ad unit configuration \"Config/AdUnits\" is refused: "
                        "JSON is nested deeper than 32 levels"),
              1);
    // No requested unit may start with the prefix that the project's own configuration uses.
    for (auto& r : net->Requests()) EXPECT_EQ(r.unit.rfind("beamrun/", 0), std::string::npos);
}

// A value of the wrong type is named in an error and left out; the good
// values beside it are still used.
TEST_F(ADMobTest, UnitConfigurationValuesOfTheWrongTypeAreNamed) {
    const auto assets = std::filesystem::temp_directory_path() /
                        ("beamrun_admob_types_" + std::to_string(::getpid()));
    std::filesystem::create_directories(assets / "Config");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the manager reads it.
    std::ofstream(assets / "Config" / "AdUnits.json")
        << R"({"android": {"banner": 7, "appOpen": ["x"], "interstitial": null,
                "rewarded": "beamrun/android/rewarded", "rewardedInterstitial": {}},
               "ios": "none", "rewardedInterstitialKeyword": false})";
    engine::Resources::SetAssetsRoot(assets.string());
    Make([](ADMob& m) { m.isTestAD = false; });
    // The result is kept rather than asserted here, since a failing ASSERT would return before the
    // assets root is restored and the folder removed.
    const bool loaded = RunUntil([&] { return Loaded("rewarded"); });
    engine::Resources::SetAssetsRoot(BEAMRUN_SOURCE_DIR "/assets");
    std::filesystem::remove_all(assets);
    EXPECT_TRUE(loaded);
    const struct {
        const char* what;
    } cases[] = {{"android.banner must be a string, found number"},
                 {"android.appOpen must be a string, found array"},
                 {"android.interstitial must be a string, found null"},
                 {"android.rewardedInterstitial must be a string, found object"},
                 {"ios must be an object, found string"},
                 {"rewardedInterstitialKeyword must be a string, found boolean"}};
    // Each message must appear exactly once. The streamed text tells which case failed, as they
    // share one loop.
    for (const auto& c : cases)
        EXPECT_EQ(
            log.Count(LogLevel::Error, std::string("Ad unit configuration \"Config/AdUnits\": ") +
                                           c.what + "; it is ignored."),
            1)
            << c.what;
    std::set<std::string> units;
    for (auto& r : net->Requests()) units.insert(r.unit);
    EXPECT_EQ(units.count("beamrun/android/rewarded"), 1u);
}

TEST_F(ADMobTest, DuplicateRemovesItselfAndTheFirstStays) {
    ADMob* first = Make();
    engine::RunFrames(1);
    ADMob* second = Make();
    // Taken while the duplicate still exists. After the next frame `second` may dangle, and only
    // this handle can tell that the object is gone.
    engine::Ref<engine::GameObject> secondObject(&second->gameObject());
    engine::RunFrames(1);
    EXPECT_EQ(ADMob::Instance(), first);
    EXPECT_FALSE(secondObject);
}

// The reward contract: the last registration runs once, on the main thread,
// exactly one frame after the reward reached the main thread.
TEST_F(ADMobTest, OnlyTheLastRegistrationRunsOnceOneFrameAfterTheReward) {
    ADMob* m = Make();
    ASSERT_TRUE(RunUntil([&] { return Loaded("rewarded"); }));
    int first = 0, second = 0;
    std::uint64_t ranAt = 0;
    std::thread::id ranOn;
    // Replaced by the registration below, so its counter must stay 0 to the end.
    ADMob::AddMethodOnRewardAdComplete([&] { ++first; });
    ADMob::AddMethodOnRewardAdComplete([&] {
        ++second;
        ranAt = engine::Time::frameCount();
        ranOn = std::this_thread::get_id();
    });
    m->ShowRewardedAd();
    EXPECT_TRUE(m->isADShowing);
    ASSERT_TRUE(RunUntil([&] { return second > 0; }, 1000));
    auto rewardFrames = FramesOf("rewarded reward");
    ASSERT_EQ(rewardFrames.size(), 1u);
    // If the reward is stamped in frame 500, the handler has to run in frame 501: neither in the
    // same frame nor later.
    EXPECT_EQ(ranAt, rewardFrames[0] + 1);
    EXPECT_EQ(ranOn, mainThread);
    ASSERT_TRUE(RunUntil([&] { return Seen("Rewarded ad full screen content closed."); }));
    // More than three further seconds, so that a second run of the handler would be caught.
    engine::RunFrames(200);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(m->isADShowing);
    // The event report sees the whole story in order.
    std::vector<std::string> story;
    // The trailing space keeps out "rewarded-interstitial" events, and the lower case keeps out
    // log lines that begin with "Rewarded ad". The last two expected entries are the reload that
    // follows the close by itself.
    for (auto& t : Texts())
        if (t.rfind("rewarded ", 0) == 0) story.push_back(t);
    EXPECT_EQ(story, (std::vector<std::string>{"rewarded load", "rewarded loaded", "rewarded shown",
                                               "rewarded reward", "rewarded closed",
                                               "rewarded load", "rewarded loaded"}));
}

TEST_F(ADMobTest, RewardedWithNothingReadyShowsThePanelForTwoSecondsAndGrantsNothing) {
    ADMob* m = Make();
    ASSERT_TRUE(RunUntil([&] { return Loaded("rewarded"); }));
    sim->SetMode(AdFormat::Rewarded, AdMode::NoFill);  // the held ad lapses
    int early = 0, late = 0;
    ADMob::AddMethodOnRewardAdComplete([&] { ++early; });
    m->ShowRewardedAd();
    EXPECT_FALSE(m->isADShowing);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->activeSelf());
    // 1.9 s and then 2.1 s bracket the panel's two seconds from both sides.
    engine::RunSeconds(1.9f);
    EXPECT_TRUE(Panel()->activeSelf());
    engine::RunSeconds(0.2f);
    EXPECT_FALSE(Panel()->activeSelf());
    EXPECT_EQ(early, 0);

    // Once an ad is ready again, whatever is registered then is what runs.
    sim->SetMode(AdFormat::Rewarded, AdMode::Fill);
    // Replaces the handler registered for the missed show. `early` staying 0 proves that the miss
    // did not store that handler for a later ad.
    ADMob::AddMethodOnRewardAdComplete([&] { ++late; });
    m->ShowRewardedAd();
    ASSERT_TRUE(RunUntil([&] { return late > 0; }));
    engine::RunSeconds(10);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(late, 1);
    EXPECT_FALSE(Panel()->activeSelf());
}

TEST_F(ADMobTest, NoFillFromStartShowsThePanelAndRunsNothing) {
    sim->SetModeAll(AdMode::NoFill);
    ADMob* m = Make();
    // Longer than the back-off can take (under 14 s), so no retry is still pending when the show
    // is tried.
    engine::RunSeconds(20);
    int runs = 0;
    ADMob::AddMethodOnRewardAdComplete([&] { ++runs; });
    m->ShowRewardedAd();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->activeSelf());
    engine::RunSeconds(2.1f);
    EXPECT_FALSE(Panel()->activeSelf());
    m->ShowRewardedInterstitialAd();
    EXPECT_TRUE(Panel()->activeSelf());
    engine::RunSeconds(5);
    EXPECT_EQ(runs, 0);
    // Four is the first load plus three retries. The banner and the rewarded interstitial fail
    // once each: the latter is first requested by the show above, and the 5 s after it would have
    // had room for a retry.
    EXPECT_EQ(log.Count(LogLevel::Error, "Rewarded ad failed to load an ad with error : "), 4);
    EXPECT_EQ(log.Count(LogLevel::Error, "Banner view failed to load an ad with error : "), 1);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "rewarded interstitial ad failed to load an ad with error : Code 3"),
              1);
}

// The two rewarding formats share their showing; each must still reach only its own handler.
TEST_F(ADMobTest, RewardedInterstitialLoadsOnFirstRequestAndRunsOnlyItsOwnHandler) {
    ADMob* m = Make();
    ASSERT_TRUE(RunUntil([&] { return Loaded("rewarded"); }));
    int rewarded = 0, interstitial = 0;
    std::uint64_t ranAt = 0;
    ADMob::AddMethodOnRewardAdComplete([&] { ++rewarded; });
    ADMob::AddMethodOnRewardedInterstitialAdComplete([&] {
        ++interstitial;
        ranAt = engine::Time::frameCount();
    });
    // This call does two things: it puts up the panel because there is nothing to show, and it
    // starts the first load of this format.
    m->ShowRewardedInterstitialAd();  // nothing held yet
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->activeSelf());
    EXPECT_FALSE(m->isADShowing);
    ASSERT_TRUE(RunUntil([&] { return Loaded("rewarded-interstitial"); }));

    m->ShowRewardedInterstitialAd();
    EXPECT_TRUE(m->isADShowing);
    ASSERT_TRUE(RunUntil([&] { return interstitial > 0; }, 1000));
    auto rewardFrames = FramesOf("rewarded-interstitial reward");
    ASSERT_EQ(rewardFrames.size(), 1u);
    EXPECT_EQ(ranAt, rewardFrames[0] + 1);
    engine::RunSeconds(10);
    EXPECT_EQ(interstitial, 1);
    EXPECT_EQ(rewarded, 0);
    // The plain rewarded format must not even report a reward. The search text does not match
    // "rewarded-interstitial reward", so this tells the two apart.
    EXPECT_TRUE(FramesOf("rewarded reward").empty());
}

TEST_F(ADMobTest, CloseEarlyGrantsNothingAndKeepsTheRegistration) {
    sim->SetMode(AdFormat::Rewarded, AdMode::CloseEarly);
    ADMob* m = Make();
    ASSERT_TRUE(RunUntil([&] { return Loaded("rewarded"); }));
    int runs = 0;
    ADMob::AddMethodOnRewardAdComplete([&] { ++runs; });
    m->ShowRewardedAd();
    ASSERT_TRUE(RunUntil([&] { return Seen("Rewarded ad full screen content closed."); }));
    EXPECT_FALSE(m->isADShowing);
    engine::RunSeconds(10);
    EXPECT_EQ(runs, 0);

    sim->SetMode(AdFormat::Rewarded, AdMode::Fill);
    // The second "rewarded loaded" is the reload after the early close, so the next show has a
    // fresh ad.
    ASSERT_TRUE(RunUntil(
        [&] { return m->isADShowing == false && TimesOf("rewarded loaded").size() == 2; }));
    // Nothing is registered again in between: the handler from before the early close is the one
    // that must run now.
    m->ShowRewardedAd();
    ASSERT_TRUE(RunUntil([&] { return runs > 0; }));
    EXPECT_EQ(runs, 1);
}

TEST_F(ADMobTest, FailedToOpenLogsClearsTheFlagAndReloadsAtOnce) {
    sim->SetMode(AdFormat::Rewarded, AdMode::FailOpen);
    ADMob* m = Make();
    ASSERT_TRUE(RunUntil([&] { return Loaded("rewarded"); }));
    m->ShowRewardedAd();
    // The flag goes up with the show call itself, before it is known whether the ad opens. The
    // next line gives it ten frames to fall again.
    EXPECT_TRUE(m->isADShowing);
    ASSERT_TRUE(RunUntil([&] { return !m->isADShowing; }, 10));
    EXPECT_EQ(
        log.Count(LogLevel::Error, "Rewarded ad failed to open full screen content with error : "),
        1);
    // 60 frames are 1 s, the shortest back-off delay, so a reload that waited for the back-off and
    // then for the network would come too late.
    ASSERT_TRUE(RunUntil([&] { return TimesOf("rewarded loaded").size() == 2; }, 60));
}

// Every way out of every full-screen format leaves the showing flag clear,
// and a rewarded show says how it ended: the reward, or one miss with its
// reason and a notice for the player.
struct WayOutCase {
    AdFormat format;
    AdMode mode;
};

class ADMobWayOutTest : public ADMobTest, public ::testing::WithParamInterface<WayOutCase> {};

TEST_P(ADMobWayOutTest, ClearsTheShowingFlagAndReportsTheOutcome) {
    const WayOutCase& c = GetParam();
    // The gap between interstitials is switched off, otherwise the show below would be refused for
    // the first 20 s.
    ADMob* m = Make([](ADMob& a) { a.EnableTimedInterstitalAds = false; });
    m->ShowRewardedInterstitialAd();  // its first request loads it
    ASSERT_TRUE(RunUntil([&] {
        return Loaded("interstitial") && Loaded("rewarded") && Loaded("app-open") &&
               Loaded("rewarded-interstitial");
    }));
    // The first request also counts as a miss, so its panel has to be gone, and the notices are
    // subscribed to only afterwards.
    engine::RunSeconds(2.5f);  // the panel of that first request is gone
    std::vector<std::string> notices;
    const auto token =
        Notices::onNotice.Subscribe([&](const std::string& text) { notices.push_back(text); });
    int rewards = 0, ended = 0;
    std::vector<ADMob::RewardMiss> misses;
    auto missed = [&](ADMob::RewardMiss why) { misses.push_back(why); };
    ADMob::AddMethodOnRewardAdComplete([&] { ++rewards; });
    ADMob::AddMethodOnRewardedInterstitialAdComplete([&] { ++rewards; });
    // Set only once the formats have loaded, so the mode decides how this show ends, not whether
    // the first load succeeds.
    sim->SetMode(c.format, c.mode);
    log.Clear();

    switch (c.format) {
        case AdFormat::Interstitial:
            m->ShowInterstitialAd([&] { ++ended; });
            break;
        case AdFormat::Rewarded:
            m->ShowRewardedAd(missed);
            break;
        case AdFormat::RewardedInterstitial:
            m->ShowRewardedInterstitialAd(missed);
            break;
        // Stands for the app open format, the only other one that AllWaysOut produces.
        default:
            m->ShowAppOpenAd();
            break;
    }
    // The two modes in which an ad really comes up. Only then is there a close that a following
    // resume could belong to.
    const bool opens = c.mode == AdMode::Fill || c.mode == AdMode::CloseEarly;
    // Holds at once where nothing opened; 600 frames, or 10 s, leave room for an ad to play to its
    // end.
    ASSERT_TRUE(RunUntil([&] { return !m->isADShowing; }, 60 * 10));
    engine::RunFrames(2);
    // A resume reported just after the close belongs to that ad.
    log.Clear();
    engine::World::Get().SetPaused(true);
    engine::World::Get().SetPaused(false);
    if (opens) {
        EXPECT_EQ(log.Count(LogLevel::Info, "Showing app open ad."), 0);
    }
    m->isADShowing = false;  // whatever the resume started is not under test
    engine::RunSeconds(8);
    Notices::onNotice.Unsubscribe(token);

    // Whoever waits for an interstitial hears once that it has gone.
    if (c.format == AdFormat::Interstitial) {
        // Expected in each of the five modes, so the caller is told even when no ad was ready or
        // it failed to open.
        EXPECT_EQ(ended, 1);
    }
    const bool rewarding =
        c.format == AdFormat::Rewarded || c.format == AdFormat::RewardedInterstitial;
    if (!rewarding) return;
    if (c.mode == AdMode::Fill) {
        EXPECT_EQ(rewards, 1);
        EXPECT_TRUE(misses.empty());
        EXPECT_TRUE(notices.empty());
        return;
    }
    EXPECT_EQ(rewards, 0);
    // NoFill and Error share one reason, NotReady. From the player's side only closing early has
    // its own notice; the other misses use the same one.
    const ADMob::RewardMiss expected = c.mode == AdMode::CloseEarly ? ADMob::RewardMiss::ClosedEarly
                                       : c.mode == AdMode::FailOpen
                                           ? ADMob::RewardMiss::FailedToOpen
                                           : ADMob::RewardMiss::NotReady;
    EXPECT_EQ(misses, std::vector<ADMob::RewardMiss>{expected});
    EXPECT_EQ(notices, std::vector<std::string>{c.mode == AdMode::CloseEarly ? ADMob::kWholeAdNotice
                                                                             : ADMob::kNoAdNotice});
}

// Four formats times five modes give 20 cases.
std::vector<WayOutCase> AllWaysOut() {
    std::vector<WayOutCase> out;
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                       AdFormat::AppOpen})
        for (AdMode mode :
             {AdMode::Fill, AdMode::CloseEarly, AdMode::FailOpen, AdMode::NoFill, AdMode::Error})
            out.push_back({f, mode});
    return out;
}

std::string WayOutName(const ::testing::TestParamInfo<WayOutCase>& info) {
    std::string name =
        std::string(sdk::AdFormatName(info.param.format)) + "_" + sdk::AdModeName(info.param.mode);
    // Test names may hold only letters, digits and underscores, so the hyphen of a format name has
    // to be replaced.
    for (char& ch : name)
        if (ch == '-') ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ADMobWayOutTest, ::testing::ValuesIn(AllWaysOut()), WayOutName);

// Retry jitter has a stream of its own: an ad fault leaves the shared
// generator, which the stages draw from, where it was.
TEST_F(ADMobTest, RetryJitterLeavesTheSharedGeneratorAlone) {
    engine::Random::InitState(7);
    // The first number after seeding with 7 is the reference. The generator is then seeded again,
    // so a single draw during the ad faults would make the last check see a later number.
    const std::uint32_t first = engine::Random::NextUInt();
    engine::Random::InitState(7);
    sim->SetMode(AdFormat::Interstitial, AdMode::NoFill);
    Make();
    engine::RunSeconds(40);
    // Proves that jitter was really needed, with one first load and three retries; otherwise the
    // check below would show nothing.
    ASSERT_EQ(TimesOf("Loading the interstitial ad.").size(), 4u);  // three retries ran
    EXPECT_EQ(engine::Random::NextUInt(), first);
}

struct GapCase {
    const char* name;
    bool timed;
    bool resetOnShow;
};

class ADMobGapTest : public ADMobTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(ADMobGapTest, InterstitialWaitsForTheGap) {
    const GapCase& c = GetParam();
    ADMob* m = Make([&](ADMob& a) {
        a.EnableTimedInterstitalAds = c.timed;
        a.ResetOnADShowed = c.resetOnShow;
    });
    ASSERT_TRUE(RunUntil([&] { return Loaded("interstitial") && Loaded("rewarded"); }));
    if (c.timed) {
        EXPECT_FALSE(m->CanShowInterstitialAd());
        m->ShowInterstitialAd();
        EXPECT_EQ(log.Count(LogLevel::Error, "Interstitial ad is not ready yet."), 1);
        EXPECT_FALSE(m->isADShowing);
        while (engine::Time::timeD() < 19.9) engine::RunFrames(1);
        // With the loop above this brackets the gap: still closed at 19.9 s, open at about 20.1 s.
        EXPECT_FALSE(m->CanShowInterstitialAd());
        engine::RunSeconds(0.2f);
    }
    EXPECT_TRUE(m->CanShowInterstitialAd());
    m->ShowInterstitialAd();
    EXPECT_TRUE(m->isADShowing);
    EXPECT_EQ(log.Count(LogLevel::Info, "Showing interstitial ad."), 1);
    ASSERT_TRUE(RunUntil([&] { return !m->isADShowing; }));
    // Waits for the replacement ad, so that a refusal below comes from the restarted gap and not
    // from having nothing to show. Only the case with both flags set expects a refusal.
    ASSERT_TRUE(RunUntil([&] { return TimesOf("interstitial loaded").size() == 2; }));
    // Restarted by the show only when asked to; otherwise the flag stays up.
    EXPECT_EQ(m->CanShowInterstitialAd(), !(c.timed && c.resetOnShow));

    if (c.timed && c.resetOnShow) {
        // A rewarded show restarts the gap too.
        engine::RunSeconds(20.1f);
        // Confirms that the gap has run out again, so the refusal after the rewarded show is
        // caused by that show.
        ASSERT_TRUE(m->CanShowInterstitialAd());
        m->ShowRewardedAd();
        EXPECT_FALSE(m->CanShowInterstitialAd());
    }
}

INSTANTIATE_TEST_SUITE_P(Gap, ADMobGapTest,
                         ::testing::Values(GapCase{"timed", true, false},
                                           GapCase{"timedResetOnShow", true, true},
                                           GapCase{"untimed", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Four failed loads of the interstitial: at start, then after the three
// back-off delays, each counted from the previous failure; then none.
TEST_F(ADMobTest, FailedLoadsRetryThreeTimesWithGrowingDelays) {
    // Returns the times of the failures and of the load attempts. Entry i of the first is followed
    // by entry i + 1 of the second after the i-th delay.
    auto run = [&] {
        sim->SetMode(AdFormat::Interstitial, AdMode::NoFill);
        Make();
        engine::RunSeconds(40);
        return std::pair{TimesOf("interstitial ad failed to load"),
                         TimesOf("Loading the interstitial ad.")};
    };
    auto [failed, loads] = run();
    ASSERT_EQ(failed.size(), 4u);
    ASSERT_EQ(loads.size(), 4u);
    EXPECT_EQ(sim->LoadRequests(AdFormat::Interstitial), 4);
    const double frame = 1.0 / 60.0;
    // Lower bound included, upper bound excluded. The check adds two frames, since a delay can
    // only be noticed on a frame: for the first one, anything from 1 s to just under 2.033 s
    // passes.
    const double ranges[3][2] = {{1, 2}, {2, 4}, {4, 8}};
    for (int i = 0; i < 3; ++i) {
        double delay = loads[i + 1] - failed[i];
        EXPECT_GE(delay, ranges[i][0]) << i;
        EXPECT_LT(delay, ranges[i][1] + 2 * frame) << i;
    }
    // The other formats are unaffected.
    EXPECT_EQ(sim->LoadRequests(AdFormat::Rewarded), 1);

    // Same seed, same script: the same delays.
    engine::World::Get().Reset();
    // A repeat needs the same seed as SetUp and a new simulator, whose counters and modes start
    // afresh. The reset above has already removed the first manager.
    engine::Random::InitState(7);
    sim = std::make_shared<sdk::SimulatedAdNetwork>();
    net = std::make_shared<ThreadWatchingNetwork>(sim);
    shell::ADMob::UseService(net);
    auto firstLoads = loads;
    auto [failed2, loads2] = run();
    ASSERT_EQ(loads2.size(), 8u);  // stamps of both runs; the clock restarted at 0
    // `stamps` still holds the first run, so its four loads come first and the second run starts
    // at index 4. The times are compared exactly, not within a tolerance.
    std::vector<double> second(loads2.begin() + 4, loads2.end());
    EXPECT_EQ(second, firstLoads);
}

TEST_F(ADMobTest, SuccessfulLoadStartsTheBackOffAfresh) {
    sim->SetMode(AdFormat::Interstitial, AdMode::NoFill);
    ADMob* m = Make([](ADMob& a) { a.EnableTimedInterstitalAds = false; });
    // Two failures, so without a new start the next delay would be the third, between 4 and 8 s.
    ASSERT_TRUE(RunUntil([&] { return TimesOf("interstitial ad failed to load").size() == 2; }));
    sim->SetMode(AdFormat::Interstitial, AdMode::Fill);
    ASSERT_TRUE(RunUntil([&] { return Loaded("interstitial"); }));
    sim->SetMode(AdFormat::Interstitial, AdMode::FailOpen);
    m->ShowInterstitialAd();
    // Changed right after the show: the held ad still fails to open, and the reload which that
    // causes then finds no fill. That is load four and failure three.
    sim->SetMode(AdFormat::Interstitial, AdMode::NoFill);
    ASSERT_TRUE(RunUntil([&] { return TimesOf("interstitial ad failed to load").size() == 3; }));
    // The fifth load is the retry after that failure. 200 frames are about 3.3 s, enough for a
    // first delay below 2 s but too short for a third one of at least 4 s.
    ASSERT_TRUE(RunUntil([&] { return TimesOf("Loading the interstitial ad.").size() == 5; }, 200));
    double delay =
        TimesOf("Loading the interstitial ad.")[4] - TimesOf("interstitial ad failed to load")[2];
    EXPECT_GE(delay, 1.0);
    EXPECT_LT(delay, 2.0 + 2.0 / 60.0);
}

struct ResumeCase {
    const char* name;
    bool enabled;
    // An interstitial plays 5 s and is covered for 2 s more, so 2.0 and 6.0 fall inside that span
    // and must not open an app open ad, while 8.0 lies past it and must.
    double resumeAfterShow;  // seconds after ShowInterstitialAd; < 0: no interstitial shown
    bool reviewFlow;         // isADShowing set by the review launcher
    bool appOpenShown;
    // Expected flag after the resume. With the feature on, a resume that opens nothing leaves it
    // clear, even if the review flow had set it; with the feature off, the flag stays as it was.
    bool showingAfter;
};

class ADMobResumeTest : public ADMobTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ADMobResumeTest, ReturnToForeground) {
    const ResumeCase& c = GetParam();
    ADMob* m = Make([&](ADMob& a) {
        a.EnableTimedInterstitalAds = false;
        a.EnableAppOpenOnResume = c.enabled;
    });
    ASSERT_TRUE(RunUntil([&] { return Loaded("interstitial") && Loaded("app-open"); }));
    if (c.resumeAfterShow >= 0) {
        m->ShowInterstitialAd();
        double shownAt = engine::Time::timeD();
        while (engine::Time::timeD() - shownAt < c.resumeAfterShow) engine::RunFrames(1);
    }
    // Sets by hand what the review launcher would set, without running it.
    if (c.reviewFlow) m->isADShowing = true;
    bool before = m->isADShowing;
    // Pausing and unpausing in a row makes one return to the foreground, with no frame in between.
    engine::World::Get().SetPaused(true);
    engine::World::Get().SetPaused(false);
    EXPECT_EQ(log.Count(LogLevel::Info, "Showing app open ad."), c.appOpenShown ? 1 : 0);
    EXPECT_EQ(m->isADShowing, c.showingAfter) << "before: " << before;
}

// The interstitial plays 5 s; its closed event clears the flag, and the
// per-format flag covers the 2 s after it.
INSTANTIATE_TEST_SUITE_P(
    Resume, ADMobResumeTest,
    ::testing::Values(ResumeCase{"nothingShowing", true, -1, false, true, true},
                      ResumeCase{"beforeInterstitialClosed", true, 2.0, false, false, false},
                      ResumeCase{"justAfterInterstitialClosed", true, 6.0, false, false, false},
                      ResumeCase{"wellAfterInterstitialClosed", true, 8.0, false, true, true},
                      ResumeCase{"afterReviewFlow", true, -1, true, false, false},
                      ResumeCase{"featureOff", false, -1, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ADMobTest, TimeScaleZeroFreezesTheGapThePanelAndTheRetries) {
    sim->SetMode(AdFormat::AppOpen, AdMode::NoFill);
    // Keeps the rewarded ad from being ready when it is asked for below, so the panel comes up.
    sim->SetLoadLatency("rewarded", 3.0);
    ADMob* m = Make();
    // The first failure has to be in before time stops, so that a retry is already waiting on the
    // frozen clock.
    ASSERT_TRUE(RunUntil([&] { return Seen("app open ad failed to load"); }));
    engine::Time::SetTimeScale(0.0f);
    m->ShowRewardedAd();  // nothing is ready yet: the panel
    ASSERT_NE(Panel(), nullptr);
    // Loads and shown ads run on real time; the game's waits do not.
    ASSERT_TRUE(RunUntil([&] { return Loaded("rewarded") && Loaded("interstitial"); }));
    // Longer than the 20 s gap, the 2 s panel and the back-off, so any of them running on real
    // time would have ended here.
    engine::RunSeconds(30);
    EXPECT_FALSE(m->CanShowInterstitialAd());
    EXPECT_TRUE(Panel()->activeSelf());
    EXPECT_EQ(sim->LoadRequests(AdFormat::AppOpen), 1);

    engine::Time::SetTimeScale(1.0f);
    engine::RunSeconds(2.1f);
    EXPECT_FALSE(Panel()->activeSelf());
    EXPECT_FALSE(m->CanShowInterstitialAd());
    // With the 2.1 s above this makes 20.1 s of running time after the freeze, enough for the gap
    // and for the three retries, which bring the app open loads to four.
    engine::RunSeconds(18);
    EXPECT_TRUE(m->CanShowInterstitialAd());
    EXPECT_EQ(sim->LoadRequests(AdFormat::AppOpen), 4);
}

TEST_F(ADMobTest, BannerOperationsActOnlyOnAnExistingView) {
    ADMob* m = Make();
    ASSERT_TRUE(RunUntil([&] { return Loaded("banner"); }));
    m->HideBanner();
    EXPECT_FALSE(sim->Banner().visible);
    m->ShowBanner();
    EXPECT_TRUE(sim->Banner().visible);
    m->DestroyBanner();
    EXPECT_FALSE(sim->Banner().visible);
    // The view is gone by now, so these three calls must do nothing and log nothing; each count
    // below stays at the one from the first round.
    m->ShowBanner();
    m->HideBanner();
    m->DestroyBanner();
    EXPECT_EQ(log.Count(LogLevel::Info, "Hiding banner view."), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Showing banner view."), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Destroying banner view."), 1);
}

TEST_F(ADMobTest, CallbacksAfterTheManagerIsGoneAreDropped) {
    // Ten frames are a sixth of a second, so with a latency of 1 s the loads are still under way
    // when the world is reset.
    sim->SetLoadLatency("all", 1.0);
    Make();
    engine::RunFrames(10);  // loads requested, not yet completed
    engine::World::Get().Reset();
    EXPECT_EQ(ADMob::Instance(), nullptr);
    log.Clear();
    // The test moves the simulator on itself: 120 steps of 1/60 s are 2 s, so the delayed
    // completions fall due after the manager has gone.
    for (int i = 0; i < 120; ++i) {
        sim->Advance(1.0 / 60.0);
        engine::RunFrames(1);
    }
    EXPECT_FALSE(log.Contains("loaded with response"));
}

}  // namespace
