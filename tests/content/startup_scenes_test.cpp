/*
 * Plays the application's registered scenes through frame by frame in one long test: loading
 * screen, consent form, game scene, privacy options, consent reset and offline alert. The fixture
 * puts simulated ad and consent services and a temporary save directory in place, and the test
 * reads those services to see what the scenes asked of them. Buttons are found and clicked by
 * object name, with frames run in between where the scenes need time to react. The steps build on
 * one another, so their order matters.
 */
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "content/startup/StartupScreens.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/save/SaveStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/NoticeToast.h"
#include "game/ui/SmartImageFitter.h"
#include "sdk/ad/SimulatedAdNetwork.h"
#include "sdk/consent/SimulatedConsentService.h"
#include "shell/ad/ADMob.h"
#include "shell/consent/GDPR.h"
#include "shell/loading/LoadingManager.h"
#include "tests/EngineTest.h"

namespace {

using engine::GameObject;

// The application's own scenes from build index 0, on the simulated services
// (one test: building the game scene's art is what costs).
class StartupScenesTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetQuiet(true);
        engine::Resources::SetAssetsRoot(BEAMRUN_SOURCE_DIR "/assets");
        engine::Application::SetReachabilityOverride(true);
        // Process id and test name together keep test processes that run side by side out of each
        // other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("beamrun_startup_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left behind by an earlier process with the same id could bring its old files
        // into this run.
        std::filesystem::remove_all(dir_);
        engine::SaveStore::SetDefaultDirectory(dir_);
        shell::ADMob::UseService(std::make_shared<sdk::SimulatedAdNetwork>());
        // Kept in a member as well, so that the test can read the recorded answer from the same
        // object the consent flow uses.
        consent_ = std::make_shared<sdk::SimulatedConsentService>(dir_, sdk::ConsentMode::Required);
        shell::GDPR::UseService(consent_);
        content::RegisterScenes();
    }
    // The base teardown runs while both services are still set, and the directory is deleted last,
    // once the services have been unset.
    void TearDown() override {
        EngineTest::TearDown();
        shell::GDPR::UseService(nullptr);
        shell::ADMob::UseService(nullptr);
        std::filesystem::remove_all(dir_);
    }
    // Checks the condition before each frame, so one that already holds costs no frame, and once
    // more at the end, so one met by the very last frame still counts. The condition is called
    // again after it has succeeded and must therefore have no side effects.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames && !done(); ++i) engine::RunFrames(1);
        return done();
    }
    // A missing object or one without a Button gives false instead of a crash, which lets RunUntil
    // poll for a button whose scene or form has not appeared yet.
    bool Clickable(const char* name) {
        GameObject* o = GameObject::Find(name);
        auto* b = o ? o->GetComponent<engine::ui::Button>() : nullptr;
        return b && b->isActiveAndEnabled() && b->IsInteractable();
    }

    std::shared_ptr<sdk::SimulatedConsentService> consent_;
    std::filesystem::path dir_;
};

TEST_F(StartupScenesTest, TheLoadingSceneHandsOverAndTheConsentFormAnswersByName) {
    ASSERT_EQ(content::FirstSceneIndex(), content::kLoadingSceneIndex);
    // A folder where the save belongs: the store says so as the game scene loads.
    std::filesystem::create_directories(dir_ / "save.db" / "inside");
    engine::SceneManager::LoadScene(content::FirstSceneIndex());
    auto* loading = GameObject::FindObjectOfType<shell::LoadingManager>();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(loading->versionText && loading->progressText && loading->progressBar &&
                loading->canvasGroup);
    // Kept to be compared by address once the game scene has loaded.
    shell::ADMob* ads = shell::ADMob::Instance();
    ASSERT_NE(ads, nullptr) << "the ad manager lives in the first scene";

    // The glow covers the loading screen and the pattern behind it drifts.
    GameObject* back = GameObject::Find("Background");
    GameObject* glow = GameObject::Find("Glow");
    GameObject* pattern = GameObject::Find("Pattern");
    ASSERT_TRUE(back && glow && pattern);
    auto* tiles = pattern->GetComponent<engine::ui::RawImage>();
    ASSERT_NE(tiles, nullptr);
    ASSERT_NE(glow->GetComponent<SmartImageFitter>(), nullptr);
    // A copy by value, since the pattern's own rectangle moves on during the frames that follow.
    const engine::ui::Rect before = tiles->uvRect();
    engine::RunFrames(20);
    const glm::vec2 area = back->GetComponent<engine::ui::RectTransform>()->rect().size();
    const glm::vec2 cover = glow->GetComponent<engine::ui::RectTransform>()->rect().size();
    // Half a unit of slack absorbs rounding in the layout; the glow may be larger than the
    // background but not smaller.
    EXPECT_GE(cover.x, area.x - 0.5f);
    EXPECT_GE(cover.y, area.y - 0.5f);
    EXPECT_GT(tiles->uvRect().y, before.y);

    // The consent form comes first, over the loading screen: until it is
    // answered nothing is requested from the ad network, let alone shown.
    auto network = std::dynamic_pointer_cast<sdk::SimulatedAdNetwork>(shell::ADMob::Service());
    // The cast reaches the simulation's request counters, which the checks below need; it would
    // give null for another kind of service.
    ASSERT_TRUE(network);
    ASSERT_TRUE(RunUntil([&] { return Clickable(content::kConsentAcceptButtonName); }));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, content::kLoadingSceneIndex);
    engine::RunFrames(60);  // a player reading the form
    // Counting load requests is stricter than looking for a visible ad: a format fetched in
    // advance and kept back would be caught too.
    for (sdk::AdFormat f : {sdk::AdFormat::Banner, sdk::AdFormat::AppOpen,
                            sdk::AdFormat::Interstitial, sdk::AdFormat::Rewarded})
        EXPECT_EQ(network->LoadRequests(f), 0) << sdk::AdFormatName(f);
    EXPECT_FALSE(network->Banner().visible);
    EXPECT_TRUE(Clickable(content::kConsentDeclineButtonName));
    EXPECT_TRUE(engine::ui::ClickByName(content::kConsentAcceptButtonName));
    engine::RunFrames(2);
    EXPECT_FALSE(Clickable(content::kConsentAcceptButtonName)) << "the form went away";
    // The value is an optional, so this tells a given yes from both a no and an empty value.
    EXPECT_EQ(consent_->Accepted(), std::optional<bool>(true));

    ASSERT_TRUE(RunUntil([] {
        return engine::SceneManager::GetActiveScene().buildIndex == content::kGameSceneIndex;
    }));
    EXPECT_EQ(shell::ADMob::Instance(), ads) << "it survived the scene load, and only it";
    // The notices are up before the progress store tells of its save.
    auto* toast = GameObject::FindObjectOfType<NoticeToast>();
    ASSERT_NE(toast, nullptr);
    // The save.db directory created at the start is what brings up this notice. Streaming the
    // current text shows on failure which notice stood there instead.
    EXPECT_NE(toast->current().find("not the game's"), std::string::npos) << toast->current();
    EXPECT_EQ(GameObject::FindObjectsOfType<shell::ADMob>(true).size(), 1u);
    EXPECT_EQ(GameObject::FindObjectsOfType<shell::GDPR>(true).size(), 1u)
        << "the consent flow of the loading scene lives on";
    auto* gdpr = GameObject::FindObjectOfType<shell::GDPR>();
    ASSERT_NE(gdpr, nullptr);
    // The consent flow holds its callback as a target object plus a method name, so both halves
    // are checked: the target must be the ad manager that came over from the loading scene.
    EXPECT_EQ(gdpr->targetScript.get(), ads);
    EXPECT_EQ(gdpr->selectedMethodName, "ShowBanner");
    EXPECT_TRUE(ads->StartAppOpenAdSkipped());
    // A late ad would slip past a check made at once, so 120 frames go by before the count is
    // read.
    engine::RunFrames(120);
    EXPECT_EQ(network->ShowRequests(sdk::AdFormat::AppOpen), 0)
        << "no app-open ad after the consent form";
    EXPECT_FALSE(network->ShownAd().showing);

    // The home screen's small privacy icon reopens the options form.
    ASSERT_TRUE(RunUntil([&] { return Clickable(content::kPrivacyOptionsButtonName); }));
    EXPECT_TRUE(engine::ui::ClickByName(content::kPrivacyOptionsButtonName));
    ASSERT_TRUE(RunUntil([&] { return Clickable(content::kConsentDeclineButtonName); }));
    // The yes given in the loading scene is already on record, so declining here shows that a
    // second answer replaces the first.
    EXPECT_TRUE(engine::ui::ClickByName(content::kConsentDeclineButtonName));
    engine::RunFrames(2);
    EXPECT_EQ(consent_->Accepted(), std::optional<bool>(false));

    gdpr->ResetConsentInformation();
    engine::RunFrames(2);
    EXPECT_FALSE(Clickable(content::kPrivacyOptionsButtonName))
        << "nothing to change after a reset";
    EXPECT_FALSE(ads->AdsAllowed()) << "a reset takes the consent back";

    // The connection alert, from its template, over everything while offline,
    // with a way out; a question asked over it comes in front.
    EXPECT_EQ(GameObject::Find(content::kConnectionAlertName), nullptr) << "hidden online";
    engine::Application::SetReachabilityOverride(false);
    // The alert gets a frame to notice the change, whereas the Retry clicks below are checked
    // without one.
    engine::RunFrames(1);
    EXPECT_NE(GameObject::Find(content::kConnectionAlertName), nullptr) << "shown offline";
    EXPECT_TRUE(Clickable(content::kConnectionRetryButtonName));
    EXPECT_TRUE(Clickable(content::kConnectionQuitButtonName));
    // With no frame run between click and check, what is seen is the click's own effect: Retry
    // must leave the alert up while the override still says offline.
    EXPECT_TRUE(engine::ui::ClickByName(content::kConnectionRetryButtonName));
    EXPECT_NE(GameObject::Find(content::kConnectionAlertName), nullptr) << "still offline";
    // Press and release get a frame each, so the key is seen going down and is not left held for
    // the steps after.
    engine::Input::QueueKey(engine::Key::Escape, true);
    engine::RunFrames(1);
    engine::Input::QueueKey(engine::Key::Escape, false);
    engine::RunFrames(1);
    EXPECT_TRUE(Clickable("QuitCancelButton")) << "the quit question is in front of the alert";
    EXPECT_TRUE(engine::ui::ClickByName("QuitCancelButton"));
    engine::Application::SetReachabilityOverride(true);
    // Connectivity is restored first and no frame is run here, so the alert has to go through the
    // click on Retry itself.
    EXPECT_TRUE(engine::ui::ClickByName(content::kConnectionRetryButtonName));
    EXPECT_EQ(GameObject::Find(content::kConnectionAlertName), nullptr) << "Retry checked at once";
}

}  // namespace
