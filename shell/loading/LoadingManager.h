#pragma once
// The loading screen: fades in, loads the next scene in the background while
// the bar and the percentage fill, holds the loaded scene back until an
// app-open ad is ready (or a time limit has passed since the load was ready)
// and then lets it activate; once it has loaded, the app-open ad is shown.
// Everything here runs on unscaled time, so it completes offline too.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"

namespace engine::ui {
class CanvasGroup;
class Slider;
class Text;
}  // namespace engine::ui

namespace shell {

class LoadingManager : public engine::Component {
  public:
    // Editor-set: set by the scene that holds the loading screen.
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Slider> progressBar;
    engine::Ref<engine::ui::Text> progressText;
    engine::Ref<engine::ui::Text> versionText;

    // The load of the next scene.
    std::shared_ptr<engine::AsyncOperation> op;

    // Seconds after the hold point at which the scene activates without an ad.
    static constexpr float kMaxWait = 5.0f;

    // `fraction` (0..1) as a percentage with one decimal and a point, "90.0%".
    static std::string FormatPercent(float fraction);

  protected:
    // Subscribes the app-open handler, starts the load and shows the version.
    void Start() override;

  private:
    engine::Routine LoadSceneProcess();
    engine::Routine Fade(bool isFadeIn);
    void SetProgress(float value);
    // The scene-loaded handler: shows the app-open ad once, then unsubscribes.
    static void ShowAppOpenAd(const engine::Scene& scene);
};

}  // namespace shell
