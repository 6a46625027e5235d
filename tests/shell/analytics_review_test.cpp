/*
 * Checks the analytics manager and the store review prompt against simulated services in a running
 * world. Each test picks a service mode, installs the service, creates the component and steps
 * frames until a token, a review flow or an opened URL shows the result. The review tests also
 * create an ad manager, because accepting the prompt raises its showing flag to keep an app open
 * ad from greeting the returning player. Services must be in place before the components that use
 * them.
 */
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "shell/analytics/FirebaseManager.h"
#include "shell/review/ReviewPanel.h"
#include "shell/review/StoreReview.h"
#include "startup_fixture.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using shell::FirebaseManager;
namespace ui = engine::ui;

class FirebaseManagerTest : public StartupTest {
  protected:
    // Call before creating the manager, so the service is already installed when it starts. The
    // mode decides whether its dependencies are reported as present.
    std::shared_ptr<sdk::SimulatedAnalyticsService> Analytics(sdk::AnalyticsMode mode) {
        auto s = std::make_shared<sdk::SimulatedAnalyticsService>(dir, mode);
        shell::FirebaseManager::UseService(s);
        // The test's own view of the token, to prove it never reaches the log.
        s->TokenReceived.Subscribe(
            [this](const void*, const sdk::TokenReceivedEventArgs* e) { token = e->Token; });
        return s;
    }
    int Recorded(const sdk::SimulatedAnalyticsService& s, const std::string& name) const {
        int n = 0;
        for (const auto& e : s.Outbox()) n += e.name == name;
        return n;
    }
    std::string token;
};

TEST_F(FirebaseManagerTest, AReadyServiceRecordsOneEventAndLogsMessagesButNeverTheToken) {
    auto s = Analytics(sdk::AnalyticsMode::Available);
    GameObject::Create("Firebase")->AddComponent<FirebaseManager>();
    // The token's arrival marks the end of a successful start, and it also gives the search
    // through the log below something to look for.
    ASSERT_TRUE(RunUntil([&] { return !token.empty(); }));
    ASSERT_NE(FirebaseManager::Instance()->App(), nullptr);
    EXPECT_EQ(Recorded(*s, "Analytics test"), 1);
    EXPECT_EQ(log->Count(LogLevel::Info, "Received a registration token"), 1);
    for (const auto& line : log->Lines())
        EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;

    // Without a notification the message must leave no trace in the log, so of the two injected
    // messages only "news" counts as "From: ".
    s->InjectMessage({"sync", std::nullopt, {{"stage", "4"}}});  // data only
    s->InjectMessage({"news", sdk::Notification{"Hello", "Stage 4 is out"}, {}});
    engine::RunFrames(10);
    EXPECT_EQ(log->Count(LogLevel::Info, "From: "), 1);
    EXPECT_TRUE(log->Contains("From: news, Title: Hello, Text: Stage 4 is out"));
    EXPECT_FALSE(log->Contains("sync"));
}

TEST_F(FirebaseManagerTest, MissingDependenciesAreAnErrorAndNothingIsSubscribed) {
    auto s = Analytics(sdk::AnalyticsMode::Missing);
    GameObject::Create("Firebase")->AddComponent<FirebaseManager>();
    engine::RunFrames(30);
    EXPECT_EQ(log->Count(LogLevel::Error, "UnavailableMissing"), 1);
    EXPECT_EQ(FirebaseManager::Instance()->App(), nullptr);
    EXPECT_EQ(Recorded(*s, "Analytics test"), 0);
    // Sent to a service whose dependencies are missing; a manager that had subscribed anyway would
    // log it.
    s->InjectMessage({"news", sdk::Notification{"Hello", "There"}, {}});
    engine::RunFrames(10);
    EXPECT_FALSE(log->Contains("From: "));
}

TEST_F(FirebaseManagerTest, ASecondManagerRemovesItselfAndInitialisesNothing) {
    auto s = Analytics(sdk::AnalyticsMode::Available);
    FirebaseManager* first = GameObject::Create("Firebase")->AddComponent<FirebaseManager>();
    engine::RunFrames(30);
    // Held as a Ref because the second manager destroys itself; the Ref then tests false where a
    // raw pointer would dangle.
    engine::Ref<FirebaseManager> second =
        GameObject::Create("Firebase2")->AddComponent<FirebaseManager>();
    engine::RunFrames(30);
    EXPECT_FALSE(second);
    EXPECT_EQ(FirebaseManager::Instance(), first);
    // A second initialisation would have recorded the event twice.
    EXPECT_EQ(Recorded(*s, "Analytics test"), 1);
}

class StoreReviewTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        urlToken_ = engine::Application::onURLOpened().Subscribe(
            [this](const std::string& u) { urls.push_back(u); });
    }
    // Undoes SetUp in reverse: the subscription captures this fixture and is dropped before the
    // base class cleans up.
    void TearDown() override {
        engine::Application::onURLOpened().Unsubscribe(urlToken_);
        StartupTest::TearDown();
    }
    std::shared_ptr<sdk::SimulatedReviewService> Review(sdk::ReviewMode mode) {
        auto s = std::make_shared<sdk::SimulatedReviewService>(mode);
        shell::StoreReview::UseService(s);
        return s;
    }
    // The prompt with its two buttons, shown.
    GameObject* Prompt() {
        // Both buttons are assigned while the scope is open, so the panel finds them when it
        // wakes.
        engine::BuildScope scope;
        GameObject* panel = GameObject::CreateWith<ui::RectTransform>("ReviewPanel");
        auto* review = panel->AddComponent<shell::ReviewPanel>();
        review->yesBtn = GameObject::CreateWith<ui::RectTransform>("Rate", &panel->transform())
                             ->AddComponent<ui::Button>();
        review->noBtn = GameObject::CreateWith<ui::RectTransform>("Later", &panel->transform())
                            ->AddComponent<ui::Button>();
        return panel;
    }
    std::vector<std::string> urls;

  private:
    std::uint64_t urlToken_ = 0;
};

TEST_F(StoreReviewTest, AcceptingRunsTheFlowAndTheReturnShowsNoAppOpenAd) {
    auto net = Ads(0.01);
    shell::ADMob* ads = MakeAdManager();
    auto review = Review(sdk::ReviewMode::Ok);
    GameObject* panel = Prompt();
    ASSERT_TRUE(RunUntil([&] { return ads->CanShowAppOpenAd(); }));

    panel->transform().Find("Rate")->gameObject().GetComponent<ui::Button>()->Press();
    EXPECT_FALSE(panel->activeSelf());
    // Raised by the press itself, before the flow shows, so it is already up when the world
    // pauses.
    EXPECT_TRUE(ads->isADShowing);
    ASSERT_TRUE(RunUntil([&] { return review->FlowShowing(); }));
    EXPECT_TRUE(log->Contains("playReviewInfo Not Null!"));
    EXPECT_TRUE(engine::World::Get().paused());
    ASSERT_TRUE(RunUntil([&] { return !review->FlowShowing(); }));
    // Gives the resume that follows the flow time to be handled. It clears the flag instead of
    // showing an ad.
    engine::RunFrames(2);
    EXPECT_FALSE(engine::World::Get().paused());
    EXPECT_FALSE(ads->isADShowing) << "the return from the flow cleared it";
    EXPECT_EQ(net->ShowRequests(sdk::AdFormat::AppOpen), 0);
    EXPECT_TRUE(urls.empty());
}

TEST_F(StoreReviewTest, WhenTheFlowCannotRunTheStorePageOpens) {
    struct Case {
        sdk::ReviewMode mode;
        const char* logged;
    };
    for (const Case c : {Case{sdk::ReviewMode::Error, nullptr},
                         Case{sdk::ReviewMode::NoInfo, "playReviewInfo Null"}}) {
        // Each case starts from an empty world, so the queue, ads, review service and prompt are
        // all set up again, and `urls` is emptied to keep the first case's page out of the second.
        engine::World::Get().Reset();
        engine::MainThreadQueue::Instance();
        urls.clear();
        Ads();
        MakeAdManager();
        Review(c.mode);
        GameObject* panel = Prompt();
        engine::RunFrames(1);
        panel->transform().Find("Rate")->gameObject().GetComponent<ui::Button>()->Press();
        ASSERT_TRUE(RunUntil([&] { return !urls.empty(); }));
        EXPECT_EQ(urls, std::vector<std::string>{shell::StoreReview::StorePageURL()});
        EXPECT_EQ(urls[0], std::string(shell::StoreReview::kStoreDetailsPage) +
                               engine::Application::identifier());
        // A null `logged` means the case expects no particular line.
        if (c.logged) {
            EXPECT_TRUE(log->Contains(c.logged));
        }
        EXPECT_FALSE(log->Contains("Not Null"));
    }
}

TEST_F(StoreReviewTest, DecliningOnlyHidesThePrompt) {
    Ads();
    shell::ADMob* ads = MakeAdManager();
    Review(sdk::ReviewMode::Ok);
    GameObject* panel = Prompt();
    engine::RunFrames(1);
    panel->transform().Find("Later")->gameObject().GetComponent<ui::Button>()->Press();
    // One second in which a flow or store page started by mistake would show itself.
    engine::RunFrames(60);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(ads->isADShowing);
    EXPECT_TRUE(urls.empty());
    panel->SetActive(true);  // it may be shown again
    EXPECT_TRUE(panel->activeSelf());
}

}  // namespace
