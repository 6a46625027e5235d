#pragma once
// The run's progress bar: how far the player is from the start to the finish
// line, with the stage number beside it. Announces each tenth of the way.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/common/GameState.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class StageProgress : public engine::Component {
  public:
    engine::Ref<engine::Transform> player;  // found by tag when empty
    engine::Ref<engine::ui::Image> fill;    // a horizontal fill image
    engine::Ref<engine::ui::Text> stageLabel;
    engine::Ref<engine::ui::Image> marker;  // the runner's head on the bar, moved along it
    float barWidth = 600.0f;                // the marker's travel, in the bar's units

    // 0 at the start, 1 at the finish line.
    float fraction() const { return fraction_; }
    // Tenths announced this run.
    int tenths() const { return tenths_; }

  protected:
    // Listens to the state.
    void OnEnable() override;
    // Stops listening.
    void OnDisable() override;
    // Every frame of a run: follows the player.
    void Update() override;

  private:
    void OnStateChanged(GameState state);
    void Show(float fraction);
    void AnnounceUpTo(int tenths);

    bool running_ = false;
    float startZ_ = 0;
    float finishZ_ = 0;
    float fraction_ = 0;
    int tenths_ = 0;
    std::uint64_t token_ = 0;
};
