/*
 * Runs two parts of the home screen on real button objects: switching between tabs, and hooking a
 * tree of buttons so that presses ask for interstitials. The fixture installs a simulated ad
 * network before a test makes its objects, and the log capture is the main witness, with one
 * "Showing interstitial ad." line standing for one ad shown. Presses go straight to a button or
 * through a lookup by object name, and simulated time is advanced between them to move in and out
 * of the gap between ads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "sdk/ad/SimulatedAdNetwork.h"
#include "shell/ad/ADMob.h"
#include "shell/ad/AdTemplates.h"
#include "shell/home/AddAdToAllButtons.h"
#include "shell/home/SceneController.h"
#include "tests/EngineTest.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
namespace ui = engine::ui;

class HomeShellTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetQuiet(true);
        engine::Resources::SetAssetsRoot(BEAMRUN_SOURCE_DIR "/assets");
        // A fixed seed makes random choices repeat from run to run.
        engine::Random::InitState(3);
        sim = std::make_shared<sdk::SimulatedAdNetwork>();
        shell::ADMob::UseService(sim);
        shell::RegisterAdTemplates();
    }
    // The base class tears down first, and the static service is cleared after that, so this
    // test's network is not left installed for the next one.
    void TearDown() override {
        EngineTest::TearDown();
        shell::ADMob::UseService(nullptr);
    }
    // A null parent makes the button's object a root of the scene.
    static ui::Button* MakeButton(const std::string& name, GameObject* parent) {
        GameObject* o = GameObject::Create(name, parent ? &parent->transform() : nullptr);
        return o->AddComponent<ui::Button>();
    }
    int Shown() const { return log.Count(LogLevel::Info, "Showing interstitial ad."); }

    std::shared_ptr<sdk::SimulatedAdNetwork> sim;
    engine::LogCapture log;
};

TEST_F(HomeShellTest, TabsShowTheClickedPanelAndLookOnly) {
    shell::SceneController* tabs = nullptr;
    ui::Button *active1 = nullptr, *inactive1 = nullptr, *active2 = nullptr, *inactive2 = nullptr;
    GameObject *panel1 = nullptr, *panel2 = nullptr;
    {
        engine::BuildScope scope;
        active1 = MakeButton("Tab1Active", nullptr);
        inactive1 = MakeButton("Tab1", nullptr);
        active2 = MakeButton("Tab2Active", nullptr);
        inactive2 = MakeButton("Tab2", nullptr);
        panel1 = GameObject::Create("Panel1");
        panel2 = GameObject::Create("Panel2");
        // The starting state is set by hand to match a selected first tab: its active look and
        // panel stay on, while its inactive look and everything of the second tab go off.
        inactive1->gameObject().SetActive(false);
        active2->gameObject().SetActive(false);
        panel2->SetActive(false);
        tabs = GameObject::Create("Tabs")->AddComponent<shell::SceneController>();
        // Each entry is read as active look, inactive look, panel; the two looks have the same
        // type, so swapping them would still compile.
        tabs->SetPairs({{active1, inactive1, panel1}, {active2, inactive2, panel2}});
    }
    // No event dispatcher existed: one is made, and each inactive look is hooked.
    EXPECT_EQ(log.Count(LogLevel::Error, "no EventSystem"), 1);
    EXPECT_NE(ui::EventSystem::current(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Info, "Button Func Added"), 2);

    // The selected tab's active look does nothing.
    active1->Press();
    EXPECT_TRUE(panel1->activeSelf());
    EXPECT_EQ(log.Count(LogLevel::Info, "Button Clicked"), 0);

    // "Tab2" is the object with the second tab's inactive look, the one visible while the first
    // tab is selected; the active look is named "Tab2Active".
    EXPECT_TRUE(ui::ClickByName("Tab2"));
    EXPECT_EQ(log.Count(LogLevel::Info, "Button Clicked"), 1);
    EXPECT_FALSE(panel1->activeSelf());
    EXPECT_FALSE(active1->gameObject().activeSelf());
    EXPECT_TRUE(inactive1->gameObject().activeSelf());
    EXPECT_TRUE(panel2->activeSelf());
    EXPECT_TRUE(active2->gameObject().activeSelf());
    EXPECT_FALSE(inactive2->gameObject().activeSelf());

    EXPECT_TRUE(ui::ClickByName("Tab1"));
    EXPECT_TRUE(panel1->activeSelf());
    EXPECT_FALSE(panel2->activeSelf());
}

TEST_F(HomeShellTest, HookedButtonsAskForInterstitialsThatTheGapSpacesOut) {
    shell::ADMob* ads = nullptr;
    ui::Button *plain = nullptr, *tagged = nullptr, *hidden = nullptr;
    int own = 0;
    {
        engine::BuildScope scope;
        ads = GameObject::Create("ADMob")->AddComponent<shell::ADMob>();
        ads->EnableTimedInterstitalAds = true;
        ads->ResetOnADShowed = true;
        GameObject* root = GameObject::Create("Navigation");
        plain = MakeButton("Plain", root);
        // Counts the button's own action, to prove that hooking adds a listener and does not
        // replace this one.
        plain->onClick.AddListener([&own] { ++own; });
        tagged = MakeButton("Claim", root);
        tagged->gameObject().SetTag(shell::AddAdToAllButtons::kAdButtonTag);
        GameObject* folded = GameObject::Create("Folded", &root->transform());
        hidden = MakeButton("Hidden", folded);
        // Switched off before the hooking component is added, so finding the button inside
        // requires a search that includes inactive objects.
        folded->SetActive(false);
        root->AddComponent<shell::AddAdToAllButtons>();
    }
    engine::RunFrames(1);
    EXPECT_EQ(plain->onClick.listenerCount(), 2u);  // its own action and the interstitial
    EXPECT_EQ(tagged->onClick.listenerCount(), 0u);
    EXPECT_EQ(hidden->onClick.listenerCount(), 1u);  // inactive ones are hooked too

    // Within the first 20 s every hooked press asks and none is shown.
    for (int i = 0; i < 15; ++i) {
        // Presses fall at about 0, 1, up to 14 s, and the loop ends near 15 s, still short of the
        // 20 s gap.
        plain->Press();
        engine::RunSeconds(1.0f);
    }
    EXPECT_EQ(own, 15);
    EXPECT_EQ(Shown(), 0);
    EXPECT_GE(log.Count(LogLevel::Error, "Interstitial ad is not ready yet."), 15);

    // 15 s from the loop plus 6 s makes about 21 s, just past the gap.
    engine::RunSeconds(6.0f);
    ASSERT_TRUE(ads->CanShowInterstitialAd());
    // Pressed while an ad could be shown, so a hook on this button would be noticed at once.
    for (int i = 0; i < 5; ++i) tagged->Press();
    EXPECT_EQ(Shown(), 0);  // a button that shows its own ad never asks
    plain->Press();
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(own, 16);

    // The shown ad restarts the gap: presses soon after show nothing more.
    for (int i = 0; i < 12; ++i) {
        // Time moves before the press here, so the presses come about 1 to 12 s after the shown
        // ad.
        engine::RunSeconds(1.0f);
        plain->Press();
    }
    EXPECT_EQ(Shown(), 1);
    // Now 12 + 10 = 22 s have passed since the ad but only 10 s since the last refused press, so
    // this also shows that a refused press does not restart the gap.
    engine::RunSeconds(10.0f);
    plain->Press();
    EXPECT_EQ(Shown(), 2);
}

}  // namespace
