/*
 * Drives the loading screen with two coroutines and one static handler. Start subscribes the
 * handler and launches LoadSceneProcess, which waits for Fade, then polls the asynchronous load
 * frame by frame and releases it when the ad condition or the time limit is met. The handler runs
 * on the scene-loaded notification and drops its own subscription, so a later Start can subscribe
 * again.
 */
#include "shell/loading/LoadingManager.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/routine/Routine.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shell/ad/ADMob.h"

namespace {
constexpr engine::Logger kLog{"LoadingManager"};
}  // namespace

namespace shell {
namespace {

// The scene-loaded subscription; 0 when none. Process-wide, because the
// notification comes after the loading scene (and this component) is gone.
std::uint64_t& AppOpenToken() {
    static std::uint64_t token = 0;
    return token;
}

}  // namespace

std::string LoadingManager::FormatPercent(float fraction) {
    // to_chars ignores the locale: always a point as the decimal separator.
    char buf[32];
    // Fractions from 0 to 1 need at most five characters here ("100.0"), well within the buffer.
    const auto r =
        std::to_chars(buf, buf + sizeof buf, double(fraction) * 100.0, std::chars_format::fixed, 1);
    return std::string(buf, r.ptr) + "%";
}

void LoadingManager::Start() {
    // A nonzero token means a subscription is still waiting for its scene; adding another would
    // run the handler twice.
    if (AppOpenToken() == 0)
        AppOpenToken() =
            engine::SceneManager::sceneLoaded().Subscribe(&LoadingManager::ShowAppOpenAd);
    StartCoroutine(LoadSceneProcess());
    if (engine::ui::Text* t = versionText.get())
        t->SetText("Ver. " + engine::Application::version());
}

void LoadingManager::SetProgress(float value) {
    if (engine::ui::Slider* bar = progressBar.get()) bar->SetValue(value);
    if (engine::ui::Text* t = progressText.get()) t->SetText(FormatPercent(value));
}

engine::Routine LoadingManager::LoadSceneProcess() {
    if (engine::ui::Slider* bar = progressBar.get()) bar->SetValue(0.0f);
    co_await StartCoroutine(Fade(true));

    op =
        engine::SceneManager::LoadSceneAsync(engine::SceneManager::GetActiveScene().buildIndex + 1);
    op->SetAllowSceneActivation(false);
    float timer = 0.0f;
    const float maxWait = kMaxWait;
    bool warned = false;
    while (!op->isDone()) {
        if (op->progress() < 0.9f) {
            SetProgress(op->progress());
        } else {
            timer += engine::Time::unscaledDeltaTime();
            // The last tenth of the bar is filled by time, not by loading: 0.5 s after the hold
            // point gives 0.9 + 0.1 * 0.5 = 0.95.
            const float value = 0.9f + 0.1f * std::clamp(timer, 0.0f, 1.0f);
            SetProgress(value);
            ADMob* ads = ADMob::Instance();
            if (!ads && !warned) {
                warned = true;
                kLog.Warning(
                    "The loading screen found no ad manager; it waits out the "
                    "time limit");
            }
            // The bar must be full first, so even a ready ad waits about a second; without a
            // manager only the timer ends the wait.
            if (value >= 1.0f && (timer > maxWait || (ads && (ads->CanShowAppOpenAd() ||
                                                              ads->StartAppOpenAdSkipped())))) {
                op->SetAllowSceneActivation(true);
                co_return;
            }
        }
        co_await engine::NextFrame();
    }
}

engine::Routine LoadingManager::Fade(bool isFadeIn) {
    float timer = 0.0f;
    co_await engine::NextFrame();
    while (true) {
        // Tripling the frame time makes the fade last about a third of a second. The exit test
        // follows the alpha update, so the last step lands on exactly 1 or 0.
        timer += engine::Time::unscaledDeltaTime() * 3.0f;
        const float a = std::clamp(timer, 0.0f, 1.0f);
        if (engine::ui::CanvasGroup* g = canvasGroup.get()) g->SetAlpha(isFadeIn ? a : 1.0f - a);
        if (timer > 1.0f) break;
        co_await engine::NextFrame();
    }
    if (!isFadeIn) gameObject().SetActive(false);
}

void LoadingManager::ShowAppOpenAd(const engine::Scene& /*scene*/) {
    if (ADMob* ads = ADMob::Instance()) ads->ShowStartAppOpenAd();
    engine::SceneManager::sceneLoaded().Unsubscribe(AppOpenToken());
    AppOpenToken() = 0;
}

}  // namespace shell
