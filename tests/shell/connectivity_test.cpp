/*
 * Drives the connectivity watcher through a small world and checks three results: whether the
 * alert is active, the time scale, and the notifications sent to subscribers. A test makes a
 * watcher, forces the network on or off, steps frames and then reads the results; the override has
 * to be in place before the frame that should see it. The fixture keeps the notifications in a
 * vector, so a test can check their number and order and not just the last state.
 */
#include <vector>

#include "shell/connectivity/InternetConnectionChecker.h"
#include "startup_fixture.h"

namespace {

using engine::GameObject;
using shell::InternetConnectionChecker;

class ConnectivityTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        // A bare object is enough as the alert. Its name matters, because Alerts() finds it by
        // that name.
        engine::Resources::RegisterTemplate(
            InternetConnectionChecker::kAlertTemplate,
            [](engine::Transform* parent) { return GameObject::Create("Alert", parent); });
        alertToken_ = InternetConnectionChecker::onAlert.Subscribe(
            [this](bool shown) { alerts.push_back(shown); });
    }
    void TearDown() override {
        // The event is static and the handler captures this fixture, so a subscription left behind
        // would call into a dead object during a later test.
        InternetConnectionChecker::onAlert.Unsubscribe(alertToken_);
        StartupTest::TearDown();
    }
    InternetConnectionChecker* MakeWatcher() {
        return GameObject::Create("Watcher")->AddComponent<InternetConnectionChecker>();
    }
    int Alerts() const {
        int n = 0;
        // Empty slots and objects already marked for destruction are skipped, so an alert on its
        // way out is not counted.
        for (GameObject* o : engine::World::Get().objects())
            if (o && o->name() == "Alert" && !o->isPendingDestroy()) ++n;
        return n;
    }
    std::vector<bool> alerts;

  private:
    std::uint64_t alertToken_ = 0;
};

TEST_F(ConnectivityTest, TheFirstFrameAppliesTheStateItStartsIn) {
    struct Case {
        bool online;
        float scale;
    };
    for (const Case c : {Case{false, 0.0f}, Case{true, 1.0f}}) {
        engine::World::Get().Reset();
        // Half speed is neither of the two expected scales, so a watcher that applies nothing in
        // its first frame fails both cases.
        engine::Time::SetTimeScale(0.5f);
        alerts.clear();
        engine::Application::SetReachabilityOverride(c.online);
        InternetConnectionChecker* w = MakeWatcher();
        engine::RunFrames(1);
        ASSERT_NE(w->connectionAlert(), nullptr);
        EXPECT_EQ(w->connectionAlert()->activeSelf(), !c.online);
        EXPECT_EQ(engine::Time::timeScale(), c.scale);
        EXPECT_EQ(alerts, std::vector<bool>{!c.online});
    }
}

TEST_F(ConnectivityTest, GoingOfflineFreezesTheGameBehindTheAlertUntilTheConnectionReturns) {
    InternetConnectionChecker* w = MakeWatcher();
    engine::RunFrames(2);
    engine::Application::SetReachabilityOverride(false);
    engine::RunFrames(1);
    EXPECT_TRUE(w->connectionAlert()->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const double frozenAt = engine::Time::timeD();
    engine::RunFrames(30);
    EXPECT_EQ(engine::Time::timeD(), frozenAt) << "no game time passes offline";
    engine::Application::SetReachabilityOverride(true);
    engine::RunFrames(1);
    EXPECT_FALSE(w->connectionAlert()->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // The first false comes from the starting state, the true from going offline and the last
    // false from the return. The 30 frames spent offline add no entry.
    EXPECT_EQ(alerts, (std::vector<bool>{false, true, false})) << "only changes are applied";
}

TEST_F(ConnectivityTest, ASecondWatcherRemovesItselfAndTheAlertIsNotDuplicated) {
    InternetConnectionChecker* first = MakeWatcher();
    engine::RunFrames(1);
    // Held by Ref because the object goes away during the next frames; a raw pointer could not be
    // tested afterwards.
    engine::Ref<InternetConnectionChecker> second = MakeWatcher();
    engine::RunFrames(2);
    EXPECT_FALSE(second) << "the later copy destroyed its object";
    EXPECT_EQ(Alerts(), 1);
    // The alert is rebuilt when something destroyed it.
    engine::Destroy(first->connectionAlert());
    engine::RunFrames(2);
    EXPECT_EQ(Alerts(), 1);
    EXPECT_FALSE(first->connectionAlert()->activeSelf());
}

}  // namespace
