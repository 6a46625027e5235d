/*
 * Checks a simulated ad network whose time moves only when a test feeds it through Advance. The
 * fixture pairs a network with a recorder: an ad is loaded by stepping frames until it arrives,
 * the recorder's hooks are attached, and further frames play the ad. Callbacks come from a worker
 * thread, but those that are due have been delivered when Advance returns, so a test can check
 * results right after stepping. Later tests build their own networks to cover lifetime, repeatable
 * timelines and shutdown, and the last one checks the timer queue alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/ad/AdTimerQueue.h"
#include "sdk/ad/SimulatedAdNetwork.h"

namespace {

using namespace sdk;
// Sixty of these make one second of network time, so the frame counts below read as durations: 30
// is half a second, 600 is ten.
constexpr double kFrame = 1.0 / 60.0;

// Records every callback with the network time and the thread it came from.
struct Recorder {
    // Guards both lists, since callbacks add to them from the network's worker while the test
    // thread reads. It is not recursive, so code that holds it must not call Add, Events or Has.
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    // Borrowed for its clock, not owned. While it is null, events are stamped 0.
    SimulatedAdNetwork* net = nullptr;

    void Add(const std::string& what) {
        std::lock_guard lock(mutex);
        char t[32];
        // The stamp is network time, not wall time, so two runs with the same steps can be
        // compared as plain strings.
        std::snprintf(t, sizeof t, "%.4f ", net ? net->Now() : 0.0);
        events.push_back(t + what);
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy, so the caller can walk through it without holding the lock.
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
    // Matches any part of an entry, because each one starts with its time stamp.
    bool Has(const std::string& what) {
        for (auto& e : Events())
            if (e.find(what) != std::string::npos) return true;
        return false;
    }

    // The hooks capture this recorder by pointer, so it must still exist whenever an ad raises one
    // of them.
    FullScreenAdEvents Hooks() {
        FullScreenAdEvents e;
        e.onPaid = [this](const AdValue& v) {
            Add("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
        };
        e.onImpressionRecorded = [this] { Add("impression"); };
        e.onClicked = [this] { Add("clicked"); };
        e.onFullScreenContentOpened = [this] { Add("opened"); };
        e.onFullScreenContentClosed = [this] { Add("closed"); };
        e.onFullScreenContentFailed = [this](const AdError& err) { Add("failed " + err.message); };
        return e;
    }
};

class SimulatedAdNetworkTest : public ::testing::Test {
  protected:
    SimulatedAdNetworkTest() { rec.net = &net; }

    // Advances in single frames rather than one long step, so that follow-up work is met at the
    // same pace as in a running game.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) net.Advance(kFrame);
    }

    // Loads one ad of `format` and plays frames until it arrives.
    std::shared_ptr<FullScreenAd> LoadOne(AdFormat format) {
        std::shared_ptr<FullScreenAd> got;
        net.Load(format, net.TestUnitId(format), {},
                 [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) { got = ad; });
        // Gives up after 600 frames, ten seconds of network time, and then returns null; callers
        // check for that before using the ad. On success the clock stops at the frame of arrival.
        for (int i = 0; i < 600 && !got; ++i) net.Advance(kFrame);
        if (got) got->SetEvents(rec.Hooks());
        return got;
    }

    SimulatedAdNetwork net;
    Recorder rec;
};

TEST_F(SimulatedAdNetworkTest, LoadCompletesOnWorkerThreadOnlyWhenTheFedClockReachesLatency) {
    net.SetLoadLatency("all", 0.5);
    // Atomic because the worker increments it while this thread reads it during the wall-clock
    // sleep.
    std::atomic<int> calls{0};
    std::thread::id callbackThread;
    net.Load(AdFormat::Rewarded, "unit", {},
             [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> err) {
                 callbackThread = std::this_thread::get_id();
                 EXPECT_TRUE(ad);
                 EXPECT_FALSE(err);
                 ++calls;
             });
    // Wall time alone never completes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(calls, 0);
    Frames(29);  // 0.483 s
    EXPECT_EQ(calls, 0);
    Frames(1);  // 0.50001 s: delivered before Advance returns
    EXPECT_EQ(calls, 1);
    EXPECT_NE(callbackThread, std::this_thread::get_id());
    // A default id stands for no thread, so this proves that the callback really wrote the
    // variable.
    EXPECT_NE(callbackThread, std::thread::id());
    Frames(60);
    EXPECT_EQ(calls, 1);
}

// One row of the load table. The code is compared only when the load fails, so filling rows leave
// it value-initialised.
struct LoadCase {
    AdMode mode;
    bool fills;
    AdErrorCode code;
};

class SimulatedAdNetworkLoadModes : public SimulatedAdNetworkTest,
                                    public ::testing::WithParamInterface<LoadCase> {};

// FailOpen and CloseEarly count as fills here: the ad loads and can be shown, and those modes make
// a difference only once it is shown.
TEST_P(SimulatedAdNetworkLoadModes, LoadOutcomeFollowsTheFormatsMode) {
    const LoadCase& c = GetParam();
    net.SetMode(AdFormat::Interstitial, c.mode);
    bool done = false;
    std::shared_ptr<FullScreenAd> got;
    std::optional<AdError> error;
    net.Load(AdFormat::Interstitial, "unit", {},
             [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> err) {
                 got = ad;
                 error = err;
                 done = true;
             });
    Frames(60);
    ASSERT_TRUE(done);
    EXPECT_EQ(bool(got), c.fills);
    // A load yields either an ad or an error, never both and never neither.
    EXPECT_EQ(error.has_value(), !c.fills);
    if (error) {
        EXPECT_EQ(error->code, c.code);
        EXPECT_FALSE(error->ToString().empty());
    } else {
        EXPECT_TRUE(got->CanShowAd());
        EXPECT_NE(got->ResponseInfo().find("unit"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SimulatedAdNetworkLoadModes,
                         ::testing::Values(LoadCase{AdMode::Fill, true, {}},
                                           LoadCase{AdMode::NoFill, false, AdErrorCode::NoFill},
                                           LoadCase{AdMode::Error, false,
                                                    AdErrorCode::NetworkError},
                                           LoadCase{AdMode::FailOpen, true, {}},
                                           LoadCase{AdMode::CloseEarly, true, {}}));

// An empty unit id is refused, and so is a banner requested through the full-screen Load; banners
// have their own view. Both answers go through one callback, so two codes in the list mean that
// each request was answered once.
TEST_F(SimulatedAdNetworkTest, InvalidRequestsFailWithoutAd) {
    std::vector<AdErrorCode> codes;
    auto cb = [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> err) {
        EXPECT_FALSE(ad);
        if (err) codes.push_back(err->code);
    };
    net.Load(AdFormat::Interstitial, "", {}, cb);
    net.Load(AdFormat::Banner, "unit", {}, cb);
    Frames(60);
    EXPECT_EQ(codes, (std::vector{AdErrorCode::InvalidRequest, AdErrorCode::InvalidRequest}));
}

TEST_F(SimulatedAdNetworkTest, RewardedPlaysThroughRewardsAfterWatchTimeThenCloses) {
    auto ad = LoadOne(AdFormat::Rewarded);
    ASSERT_TRUE(ad);
    double start = net.Now();
    std::atomic<int> rewards{0};
    std::thread::id rewardThread;
    ad->Show([&](const AdReward& r) {
        rewardThread = std::this_thread::get_id();
        EXPECT_GT(r.amount, 0);
        rec.Add("reward");
        ++rewards;
    });
    // The ad is used up by Show itself, before any frame has passed.
    EXPECT_FALSE(ad->CanShowAd());
    Frames(1);
    auto overlay = net.ShownAd();
    EXPECT_TRUE(overlay.showing);
    EXPECT_EQ(overlay.format, AdFormat::Rewarded);
    EXPECT_GT(overlay.secondsToReward, 4.9);

    // Just before the watch time: no reward yet.
    while (net.Now() - start < 4.95) Frames(1);
    EXPECT_EQ(rewards, 0);
    Frames(10);
    EXPECT_EQ(rewards, 1);
    EXPECT_NE(rewardThread, std::this_thread::get_id());
    EXPECT_TRUE(net.ShownAd().rewardEarned);
    EXPECT_FALSE(rec.Has("closed"));
    Frames(60);

    auto events = rec.Events();
    // Stops the test here if the count is wrong, since the lines below index up to 4.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_NE(events[0].find("opened"), std::string::npos);
    EXPECT_NE(events[1].find("impression"), std::string::npos);
    // The value is in millionths of the currency unit: 25000 is 0.025 USD.
    EXPECT_NE(events[2].find("paid 25000 USD"), std::string::npos);
    EXPECT_NE(events[3].find("reward"), std::string::npos);
    EXPECT_NE(events[4].find("closed"), std::string::npos);
    EXPECT_FALSE(net.ShownAd().showing);
    // The reward handler records through rec.Add as well, so this covers all five events, the
    // reward included.
    for (auto id : rec.threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(SimulatedAdNetworkTest, CloseEarlyModeClosesBeforeTheRewardAndNeverPays) {
    net.SetMode(AdFormat::Rewarded, AdMode::CloseEarly);
    auto ad = LoadOne(AdFormat::Rewarded);
    ASSERT_TRUE(ad);
    int rewards = 0;
    ad->Show([&](const AdReward&) { ++rewards; });
    // Ten seconds is twice the watch time, so a reward that was merely late would show up.
    Frames(600);
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(rec.Has("opened"));
    EXPECT_TRUE(rec.Has("closed"));
    EXPECT_FALSE(net.ShownAd().showing);
}

TEST_F(SimulatedAdNetworkTest, ClosingByHandBeforeWatchTimeForfeitsTheReward) {
    auto ad = LoadOne(AdFormat::Rewarded);
    ASSERT_TRUE(ad);
    int rewards = 0;
    ad->Show([&](const AdReward&) { ++rewards; });
    Frames(60);
    EXPECT_TRUE(net.CloseShownAd());
    EXPECT_FALSE(net.ShownAd().showing);
    EXPECT_FALSE(rec.Has("closed"));  // raised on the next frame, from the worker
    Frames(1);
    EXPECT_TRUE(rec.Has("closed"));
    // The original reward time passes during these frames, which shows that closing at one second
    // cancelled the reward for good. With nothing on screen any more, the last close request is
    // refused.
    Frames(600);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(net.CloseShownAd());
}

TEST_F(SimulatedAdNetworkTest, InterstitialCloseButtonWaitsForItsDelay) {
    auto ad = LoadOne(AdFormat::Interstitial);
    ASSERT_TRUE(ad);
    ad->Show();
    // One second in, the button is not there yet and a close request is refused without effect. By
    // 3.5 s it is available, so the delay lies between the two.
    Frames(60);
    EXPECT_FALSE(net.ShownAd().closeAvailable);
    EXPECT_FALSE(net.CloseShownAd());
    Frames(150);  // 3.5 s in
    EXPECT_TRUE(net.ShownAd().closeAvailable);
    // A click does not close the ad: the close request after it still succeeds. Both events are in
    // the record after the next frame.
    net.ClickShownAd();
    EXPECT_TRUE(net.CloseShownAd());
    Frames(1);
    EXPECT_TRUE(rec.Has("clicked"));
    EXPECT_TRUE(rec.Has("closed"));
}

TEST_F(SimulatedAdNetworkTest, FailOpenRaisesFailedAndNeverOpens) {
    net.SetMode(AdFormat::Interstitial, AdMode::FailOpen);
    // Loading must succeed in this mode, since the failure comes only from Show.
    auto ad = LoadOne(AdFormat::Interstitial);
    ASSERT_TRUE(ad);
    ad->Show();
    Frames(400);
    EXPECT_TRUE(rec.Has("failed"));
    EXPECT_FALSE(rec.Has("opened"));
    EXPECT_FALSE(net.ShownAd().showing);
}

TEST_F(SimulatedAdNetworkTest, AnAdShowsOnceAndADestroyedAdStaysSilent) {
    auto ad = LoadOne(AdFormat::Interstitial);
    ASSERT_TRUE(ad);
    ad->Show();
    // Nobody closes the ad here; it ends by itself within these 6.7 seconds.
    Frames(400);
    ASSERT_TRUE(rec.Has("closed"));
    // A second Show is answered by the failed event with its message rather than being ignored.
    ad->Show();
    Frames(1);
    EXPECT_TRUE(rec.Has("already been shown"));

    auto second = LoadOne(AdFormat::Interstitial);
    ASSERT_TRUE(second);
    second->Show();
    // Destroyed before any frame has run, so even the opened event must not arrive. The count is
    // taken after the call, and 400 frames later it has to be the same.
    second->Destroy();
    auto before = rec.Events().size();
    Frames(400);
    EXPECT_EQ(rec.Events().size(), before);
    EXPECT_FALSE(net.ShownAd().showing);
}

TEST_F(SimulatedAdNetworkTest, HeldAdExpiresWhileItsFormatIsSetToFail) {
    auto ad = LoadOne(AdFormat::Rewarded);
    ASSERT_TRUE(ad);
    // A held ad looks at its format's current mode each time it is asked, so the change takes
    // effect at once and is undone by setting the format back to fill.
    EXPECT_TRUE(net.SetMode("rewarded", "no-fill"));
    EXPECT_FALSE(ad->CanShowAd());
    EXPECT_TRUE(net.SetMode("all", "fill"));
    EXPECT_TRUE(ad->CanShowAd());
}

// Offline no request can fill, whatever the mode, a held ad cannot be shown
// and no banner is on screen; back online all of it works again.
TEST_F(SimulatedAdNetworkTest, UnreachableNothingFillsOrShows) {
    auto held = LoadOne(AdFormat::Interstitial);
    ASSERT_TRUE(held);
    auto view = net.CreateBannerView(net.TestUnitId(AdFormat::Banner), AdSize::Banner(),
                                     AdPosition::Bottom);
    view->LoadAd({});
    Frames(60);
    ASSERT_TRUE(net.Banner().visible);

    // Takes effect without a frame: the held ad and the visible banner change in the same instant.
    net.SetReachable(false);
    EXPECT_FALSE(net.Reachable());
    EXPECT_FALSE(held->CanShowAd());
    EXPECT_FALSE(net.Banner().visible);
    // The modes are left as they were, so the network error comes from the lost connection alone.
    // Each request is still answered, never left hanging.
    for (AdFormat f : {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded}) {
        SCOPED_TRACE(AdFormatName(f));
        std::optional<AdError> error;
        bool done = false;
        net.Load(f, net.TestUnitId(f), {}, [&](std::shared_ptr<FullScreenAd> ad, auto e) {
            EXPECT_FALSE(ad);
            error = e;
            done = true;
        });
        Frames(60);
        ASSERT_TRUE(done);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, AdErrorCode::NetworkError);
    }
    held->Show();
    Frames(5);
    EXPECT_FALSE(net.ShownAd().showing);

    net.SetReachable(true);
    // The same view comes back without another LoadAd, so going offline hides the banner but does
    // not discard it.
    EXPECT_TRUE(net.Banner().visible);
    EXPECT_TRUE(LoadOne(AdFormat::Rewarded)->CanShowAd());
}

TEST_F(SimulatedAdNetworkTest, ModeNamesAreCheckedBeforeAnythingChanges) {
    EXPECT_TRUE(net.SetMode("all", "error"));
    for (int i = 0; i < kAdFormatCount; ++i)
        EXPECT_EQ(net.Mode(static_cast<AdFormat>(i)), AdMode::Error);
    EXPECT_TRUE(net.SetMode("rewarded-interstitial", "close-early"));
    EXPECT_EQ(net.Mode(AdFormat::RewardedInterstitial), AdMode::CloseEarly);
    EXPECT_FALSE(net.SetMode("video", "fill"));
    EXPECT_FALSE(net.SetMode("all", "sometimes"));
    // Banner still has the mode set at the top, so the refused "all" call with an unknown mode
    // name changed nothing.
    EXPECT_EQ(net.Mode(AdFormat::Banner), AdMode::Error);
    EXPECT_FALSE(net.SetLoadLatency("all", -1));
    EXPECT_FALSE(net.SetLoadLatency("video", 1));
}

TEST_F(SimulatedAdNetworkTest, BannerLoadsAtTheBottomAndHides) {
    auto view = net.CreateBannerView(net.TestUnitId(AdFormat::Banner), AdSize::Banner(),
                                     AdPosition::Bottom);
    BannerViewEvents e;
    e.onAdLoaded = [&] { rec.Add("loaded"); };
    e.onAdLoadFailed = [&](const AdError& err) { rec.Add("load failed " + err.message); };
    e.onPaid = [&](const AdValue&) { rec.Add("paid"); };
    view->SetEvents(e);
    view->LoadAd({});
    // Creating the view and asking for an ad puts nothing on screen; the banner appears only once
    // the load has completed.
    EXPECT_FALSE(net.Banner().visible);
    Frames(60);
    EXPECT_TRUE(rec.Has("loaded"));
    EXPECT_TRUE(rec.Has("paid"));
    EXPECT_NE(view->ResponseInfo().find("test ad: yes"), std::string::npos);
    EXPECT_TRUE(net.Banner().visible);
    EXPECT_EQ(net.Banner().position, AdPosition::Bottom);
    EXPECT_EQ(net.Banner().size.height, 50);
    // Hide and Show toggle the loaded banner with no new request in between.
    view->Hide();
    EXPECT_FALSE(net.Banner().visible);
    view->Show();
    EXPECT_TRUE(net.Banner().visible);

    net.SetMode(AdFormat::Banner, AdMode::NoFill);
    view->LoadAd({});
    Frames(60);
    EXPECT_TRUE(rec.Has("load failed No fill."));
    view->Destroy();
    EXPECT_FALSE(net.Banner().visible);
    // After Destroy the view accepts LoadAd but raises neither a success nor a failure.
    auto before = rec.Events().size();
    view->LoadAd({});
    Frames(60);
    EXPECT_EQ(rec.Events().size(), before);
}

// Each callback requests the next ad from inside itself. A network that held a plain lock while
// calling back would hang here.
TEST_F(SimulatedAdNetworkTest, CallbackMayCallBackIntoTheNetwork) {
    int loads = 0;
    // Declared before it is assigned so that the lambda can refer to itself. It is captured by
    // reference and so has to outlive the loads.
    std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> again;
    again = [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
        ASSERT_TRUE(ad);
        EXPECT_TRUE(ad->CanShowAd());
        if (++loads < 3) net.Load(AdFormat::AppOpen, "unit", {}, again);
    };
    net.Load(AdFormat::AppOpen, "unit", {}, again);
    Frames(24);  // 0.4 s: the first, whose callback requests the next
    EXPECT_EQ(loads, 1);
    // 84 frames, or 1.4 s, are enough for all three loads in a row. The third callback asks for no
    // more, so the count stops at 3.
    Frames(60);
    EXPECT_EQ(loads, 3);
}

TEST_F(SimulatedAdNetworkTest, AdOutlivingItsNetworkIsInert) {
    std::shared_ptr<FullScreenAd> ad;
    {
        // The network dies at the end of this block while the test still holds the ad. The hooks
        // are attached afterwards, so any event from the calls below would be recorded.
        SimulatedAdNetwork other;
        other.Load(AdFormat::Interstitial, "unit", {},
                   [&](std::shared_ptr<FullScreenAd> a, std::optional<AdError>) { ad = a; });
        for (int i = 0; i < 60; ++i) other.Advance(kFrame);
    }
    ASSERT_TRUE(ad);
    EXPECT_FALSE(ad->CanShowAd());
    ad->SetEvents(rec.Hooks());
    ad->Show();
    ad->Destroy();
    EXPECT_TRUE(rec.Events().empty());
}

// Same requests and the same fed clock give the same callbacks at the same times.
TEST(SimulatedAdNetworkDeterminism, SameInputsGiveIdenticalEventTimelines) {
    // Builds everything anew on each call, so the two timelines share no state.
    auto run = [] {
        SimulatedAdNetwork net;
        Recorder rec;
        rec.net = &net;
        std::vector<std::shared_ptr<FullScreenAd>> held;
        net.Initialize([&](const std::string&) { rec.Add("init"); });
        for (AdFormat f : {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded}) {
            net.Load(f, "unit", {}, [&, f](std::shared_ptr<FullScreenAd> ad, auto) {
                rec.Add(std::string("loaded ") + AdFormatName(f));
                ad->SetEvents(rec.Hooks());
                // Borrows the recorder's mutex to guard the list of held ads. It has to be taken
                // after rec.Add, which locks the same mutex; the other order would deadlock.
                std::lock_guard lock(rec.mutex);
                held.push_back(ad);
            });
        }
        for (int frame = 0; frame < 900; ++frame) {
            // Shows the ad that arrived last after one second and the one that arrived first after
            // ten, leaving five more seconds of frames. The order of arrival is therefore part of
            // what the two runs must agree on.
            if (frame == 60) held.back()->Show([&](const AdReward&) { rec.Add("reward"); });
            if (frame == 600) held.front()->Show();
            net.Advance(kFrame);
        }
        return rec.Events();
    };
    auto first = run();
    // Keeps the comparison meaningful: two empty or nearly empty timelines would be equal too.
    EXPECT_GT(first.size(), 10u);
    EXPECT_EQ(first, run());
}

TEST(SimulatedAdNetworkShutdown, PendingLoadsAreDroppedWithoutHanging) {
    auto token = std::make_shared<int>(0);
    // The token itself moves into the task below, so this weak pointer is all the test keeps and
    // it does not prolong the token's life.
    std::weak_ptr<int> watch = token;
    std::atomic<int> calls{0};
    auto done = std::async(std::launch::async, [&, token = std::move(token)]() mutable {
        SimulatedAdNetwork net;
        net.SetLoadLatency("all", 100);
        for (int i = 0; i < 5; ++i)
            net.Load(AdFormat::Rewarded, "unit", {}, [&calls, token](auto, auto) { ++calls; });
        // Drops the task's own reference, which leaves the pending callbacks as the token's last
        // owners.
        token.reset();
        net.Initialize([&calls](const std::string&) { ++calls; });
        net.Advance(0.05);  // before even the start-up completes
    });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(watch.expired());  // the dropped callbacks released what they held
}

// The numbers pushed are the expected places in the run order. The two items due at 10 run in the
// order they were scheduled, and the one added for 15 during the pump still comes before the one
// at 20.
TEST(AdTimerQueueTest, RunsDueItemsInTimeThenScheduleOrder) {
    AdTimerQueue q;
    std::vector<int> order;
    q.Schedule(20, [&] { order.push_back(3); });
    q.Schedule(10, [&] { order.push_back(1); });
    q.Schedule(10, [&] {
        order.push_back(2);
        q.Schedule(15, [&] { order.push_back(4); });  // due within this pump
    });
    q.Schedule(30, [&] { order.push_back(5); });
    q.Pump(20);
    EXPECT_EQ(order, (std::vector{1, 2, 4, 3}));
    // Only the item due at 30 is left, as Pump(20) includes items due at exactly 20.
    EXPECT_EQ(q.Pending(), 1u);
    q.Pump(5);  // the clock never goes back
    EXPECT_EQ(q.Now(), 20);
}

}  // namespace
