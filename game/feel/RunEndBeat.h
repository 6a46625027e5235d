#pragma once
// The moment between the end of a run and its end panel. The run itself ends
// at once (the state is GameEnd from the hit or the finish line); this only
// holds the panel back long enough to see why: on a loss the hit, a flash and
// the crew scattering; on a win the crew cheering and the run level counted
// up. A tap (or Space / Enter) cuts it short, reduced motion shortens it, and
// then the end panel rises in.
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/common/GameState.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

class RunEndBeat : public engine::Component {
  public:
    // Seconds of game time each beat lasts, and with reduced motion.
    float lossSeconds = 0.8f;
    float winSeconds = 0.7f;
    float reducedLossSeconds = 0.35f;
    float reducedWinSeconds = 0.3f;
    // Seconds the end panel's entrance takes (reduced motion: a plain fade).
    float entranceSeconds = 0.35f;

    engine::Ref<engine::ui::Image> flash;            // full-screen flash on a loss
    engine::Ref<engine::ui::Text> countLabel;        // the level counted up on a win
    engine::Ref<engine::ui::RectTransform> card;     // the end panel's card, rises in
    engine::Ref<engine::ui::CanvasGroup> panelFade;  // the end panel's fade
    // Holders of the crew's figures, scattered on a loss.
    std::vector<engine::Ref<engine::Transform>> crews;

    // Shows the end panel; set by the interface (UI_Manager::ShowEndPanel).
    std::function<void()> showEndPanel;

    // Starts the beat of a run that has just ended.
    void Begin(bool lost, int startLevel, int endLevel);
    // Ends the beat now and shows the panel (a tap does this).
    void Skip();
    // Stops everything without showing the panel (the game left GameEnd).
    void Cancel();

    bool playing() const { return left_ > 0 || pendingShow_; }
    // Seconds the current beat was set to last.
    float beatSeconds() const { return length_; }

  protected:
    // Subscribes to the state, to cancel on the way home.
    void OnEnable() override;
    // Removes the subscription and puts everything back.
    void OnDisable() override;
    // Every frame: the beat's timeline, the tap, then the entrance.
    void Update() override;

  private:
    void OnStateChanged(GameState state);
    void Finish();
    void Scatter();
    void Restore();

    float left_ = 0;
    float length_ = 0;
    bool lost_ = false;
    bool pendingShow_ = false;
    int startLevel_ = 0;
    int endLevel_ = 0;
    float entranceLeft_ = 0;
    float cardRestY_ = 0;
    bool hasCardRest_ = false;
    struct Scattered {
        engine::Ref<engine::Transform> figure;
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
    };
    std::vector<Scattered> scattered_;
    std::uint64_t stateToken_ = 0;
};
