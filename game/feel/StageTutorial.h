#pragma once
// Stage 1 as a lesson: each idea gets a callout the first time it comes up on
// the lane (steer; the better gate; a green target the beam drains; a red one
// too strong to drain; an obstacle; money), one at a time. Done once the
// stage is cleared, every step was shown or the player skipped it; kept in
// the save under "TutorialDone" and never shown again. Also counts the runs
// in which the player steered ("SteeredRuns"), so the plain "Drag to steer"
// hint stops after a few.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/common/GameState.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Text;
}

class StageTutorial : public engine::Component {
  public:
    static constexpr const char* kDoneKey = "TutorialDone";
    static constexpr const char* kSteeredRunsKey = "SteeredRuns";
    // Runs with steering after which the steer hint is no longer shown.
    static constexpr int kSteerHintRuns = 3;

    enum class Step { Steer, Gate, Drain, Strong, Obstacle, Money, kCount };
    static const char* StepName(Step step);
    static const char* StepText(Step step);

    static bool Done();
    static int SteeredRuns();
    // True when the next run of stage 1 will teach (the tutorial is not done).
    static bool WillTeach();
    // Whether a run's HUD shows the plain steer hint.
    static bool ShowSteerHint();

    engine::Ref<engine::GameObject> callout;
    engine::Ref<engine::ui::Text> calloutText;
    // Seconds a step stays up, and the least before the next may replace it.
    float stepSeconds = 2.6f;
    float minimumSeconds = 1.2f;
    // How far ahead (world z) an object brings its step up.
    float lookAhead = 16.0f;

    // Ends the lesson for good (the skip button).
    void Skip();
    bool teaching() const { return teaching_; }
    // The step on screen, kCount when none.
    Step current() const { return current_; }

  protected:
    // Listens to the state.
    void OnEnable() override;
    // Stops listening, hides the callout.
    void OnDisable() override;
    // Every frame of a run: steering seen, the next step, the step's time.
    void Update() override;

  private:
    void OnStateChanged(GameState state);
    void Show(Step step);
    void Hide();
    void Finish();
    // The step whose object is nearest ahead within lookAhead, kCount when none.
    Step NextOnLane(float playerZ, int level) const;

    bool teaching_ = false;
    bool running_ = false;
    bool steered_ = false;
    float startX_ = 0;
    Step current_ = Step::kCount;
    float shownFor_ = 0;
    std::array<bool, std::size_t(Step::kCount)> shown_{};
    engine::Ref<engine::Transform> player_;
    std::uint64_t token_ = 0;
};
