/*
 * Runs a loading scene for real through the scene manager and measures how long it holds back the
 * next scene. BuildLoading() makes the screen and the ad manager when the scene loads;
 * RunLoading() then steps single frames and notes when the load reached its hold point, when the
 * next scene became active and what the percentage showed. The tests vary only the app-open ad:
 * ready early, not available, or ready too late. Ads() must come before the scene is loaded,
 * because the ad manager is created inside it.
 */
#include <clocale>
#include <locale>
#include <optional>

#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shell/ad/ADMob.h"
#include "shell/loading/LoadingManager.h"
#include "startup_fixture.h"

namespace {

using engine::GameObject;
using shell::LoadingManager;
namespace ui = engine::ui;

// Build indices of their own, so these scenes do not meet the game's.
constexpr int kLoadingIndex = 40;
constexpr int kNextIndex = 41;

// The loading scene, then the scene it loads; records what the scene-loaded
// notification and the loading screen show.
class LoadingManagerTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        // The builder captures this fixture, so it is registered afresh for every test and fills
        // in that test's own members.
        engine::SceneManager::Register(kLoadingIndex, "TestLoading", [this] { BuildLoading(); });
        engine::SceneManager::Register(kNextIndex, "TestNext",
                                       [] { GameObject::Create("NextSceneMarker"); });
        token_ = engine::SceneManager::sceneLoaded().Subscribe([this](const engine::Scene& s) {
            // The loading scene sends the same notification when it is loaded. Without the index
            // check the measurement would end before it began.
            if (s.buildIndex == kNextIndex) activatedAt = engine::Time::unscaledTime();
        });
    }
    void TearDown() override {
        // The handler captures this fixture and must not outlive it.
        engine::SceneManager::sceneLoaded().Unsubscribe(token_);
        StartupTest::TearDown();
    }

    void BuildLoading() {
        engine::BuildScope scope;
        MakeAdManager();
        GameObject* canvas = GameObject::CreateWith<ui::RectTransform>("LoadingCanvas");
        canvas->AddComponent<ui::Canvas>();
        group = canvas->AddComponent<ui::CanvasGroup>();
        // Starts invisible, so an alpha above 0 later can only come from the fade.
        group->SetAlpha(0.0f);
        GameObject* bar = GameObject::CreateWith<ui::RectTransform>("Bar", &canvas->transform());
        slider = bar->AddComponent<ui::Slider>();
        GameObject* text = GameObject::CreateWith<ui::RectTransform>("Text", &canvas->transform());
        percent = text->AddComponent<ui::Text>();
        GameObject* ver = GameObject::CreateWith<ui::RectTransform>("Ver", &canvas->transform());
        version = ver->AddComponent<ui::Text>();
        manager = canvas->AddComponent<LoadingManager>();
        manager->canvasGroup = group;
        manager->progressBar = slider;
        manager->progressText = percent;
        manager->versionText = version;
    }

    // Runs the loading scene until the next one is active; notes the hold point.
    void RunLoading(int maxFrames = 900) {
        engine::SceneManager::LoadScene(kLoadingIndex);
        bool held = false;  // the load reached its hold point at the end of the last frame
        // The limit of 900 frames is 15 s, well beyond the longest wait. A load that never
        // activates then ends in a failed assert instead of a hang.
        for (int i = 0; i < maxFrames && !activatedAt; ++i) {
            engine::RunFrames(1);
            // The manager goes with the loading scene, so its Ref turns empty once the next scene
            // has replaced it. The text must not be read after that.
            if (!manager) break;
            lastText = percent->text();
            // This test comes before the one that sets held, so the text is taken one frame after
            // the hold point was seen. In the other order it would be the text of the hold frame
            // itself.
            if (held && heldText.empty()) heldText = lastText;
            // 0.9 is where a load stops and waits to be allowed to activate.
            if (!held && manager->op && manager->op->progress() >= 0.9f) {
                held = true;
                heldAt = engine::Time::unscaledTime();
            }
        }
    }
    int AppOpenShows() const {
        // Works only while the installed service is the simulated network, so a test must have
        // called Ads() first. The cast gives null for any other service.
        return std::dynamic_pointer_cast<sdk::SimulatedAdNetwork>(shell::ADMob::Service())
            ->ShowRequests(sdk::AdFormat::AppOpen);
    }

    engine::Ref<LoadingManager> manager;
    engine::Ref<ui::CanvasGroup> group;
    engine::Ref<ui::Slider> slider;
    engine::Ref<ui::Text> percent, version;
    // Empty means the point was never reached, which a time of 0 could not express.
    std::optional<float> heldAt, activatedAt;
    std::string heldText, lastText;

  private:
    std::uint64_t token_ = 0;
};

TEST_F(LoadingManagerTest, FadesInOverAThirdOfASecondOnUnscaledTimeAndShowsTheVersion) {
    Ads();
    engine::Time::SetTimeScale(0.0f);  // offline: the loading screen still runs
    engine::SceneManager::LoadScene(kLoadingIndex);
    engine::RunFrames(1);
    EXPECT_EQ(version->text(), "Ver. " + engine::Application::version());
    EXPECT_EQ(slider->value(), 0.0f);
    engine::RunFrames(10);  // about 0.17 s of fading
    // 10 frames of 1/60 s are half of the third of a second, so alpha should be near 0.5. The
    // bounds leave room for a few frames either way.
    EXPECT_GT(group->alpha(), 0.3f);
    EXPECT_LT(group->alpha(), 0.7f);
    // 22 frames of fading at most are about 0.37 s, past the end of the fade, where alpha has to
    // be exactly 1 and not merely close.
    engine::RunFrames(12);
    EXPECT_EQ(group->alpha(), 1.0f);
}

TEST_F(LoadingManagerTest, WithAnAppOpenAdReadyTheSceneActivatesWhenTheBarIsFull) {
    Ads(0.01);
    RunLoading();
    ASSERT_TRUE(heldAt);
    ASSERT_TRUE(activatedAt);
    // The last tenth of the bar fills over one second. The upper bound allows about three extra
    // frames for noticing the full bar and activating the scene.
    EXPECT_GE(*activatedAt - *heldAt, 1.0f);
    EXPECT_LT(*activatedAt - *heldAt, 1.06f);
    // The first frame after the hold point: 90.0% plus one frame's fill.
    EXPECT_EQ(heldText, LoadingManager::FormatPercent(0.9f + 0.1f / 60.0f));
    // 0.9 + 0.1 / 60 is 0.90167, which rounds to 90.2%. The literal guards against a formatting
    // mistake that would change both sides of the check above.
    EXPECT_EQ(heldText, "90.2%");
    EXPECT_EQ(lastText, "100.0%");
    EXPECT_TRUE(GameObject::Find("NextSceneMarker"));
    EXPECT_FALSE(manager) << "the loading scene is gone";
    engine::RunFrames(2);
    EXPECT_EQ(AppOpenShows(), 1) << "shown once the next scene has loaded";
}

TEST_F(LoadingManagerTest, WithoutAnAppOpenAdTheSceneActivatesJustAfterFiveSeconds) {
    Ads(0.4, sdk::AdMode::NoFill);
    RunLoading();
    ASSERT_TRUE(heldAt && activatedAt);
    EXPECT_GT(*activatedAt - *heldAt, LoadingManager::kMaxWait);
    // 0.05 s is three frames. Together with the check above, it places activation just past the
    // limit, never before it.
    EXPECT_LT(*activatedAt - *heldAt, LoadingManager::kMaxWait + 0.05f);
    engine::RunFrames(2);
    EXPECT_EQ(AppOpenShows(), 0);
}

TEST_F(LoadingManagerTest, AnAppOpenAdReadyOnlyAfterTheTimeLimitIsNotShown) {
    auto net = Ads(7.0);
    RunLoading();
    ASSERT_TRUE(heldAt && activatedAt);
    EXPECT_LT(*activatedAt - *heldAt, LoadingManager::kMaxWait + 0.05f);
    // Waits until the late ad really is ready. The zero below then means it was held back, not
    // that there was nothing to show.
    ASSERT_TRUE(RunUntil([] { return shell::ADMob::Instance()->CanShowAppOpenAd(); }));
    engine::RunFrames(5);
    EXPECT_EQ(AppOpenShows(), 0);
    // Nor on a later scene load: the handler ran once and let go.
    engine::SceneManager::LoadScene(kNextIndex);
    engine::RunFrames(2);
    EXPECT_EQ(AppOpenShows(), 0);
}

TEST(LoadingPercent, UsesAPointAndOneDecimalWhateverTheLocale) {
    // A locale with a decimal comma, where the machine has one.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the string returned by setlocale may be overwritten by the next
    // call.
    const std::string saved = old ? old : "C";
    // Stops at the first locale the machine has. If it has none of them, the cases still run under
    // the current locale.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE"})
        if (std::setlocale(LC_ALL, name)) break;
    struct Case {
        float fraction;
        const char* text;
    };
    const Case cases[] = {{0.9f, "90.0%"}, {1.0f, "100.0%"}, {0.0f, "0.0%"}, {0.456f, "45.6%"}};
    for (const Case& c : cases) EXPECT_EQ(LoadingManager::FormatPercent(c.fraction), c.text);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
