#pragma once
// Stars for a finished run, by a rule the end panel spells out: one for
// clearing the stage, one for taking no gate that lowers the run level, one
// for draining at least three in four of the lane's targets. The best of each
// stage is kept in the save under "StageStars" (a list of ints, stage n at
// index n - 1).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/common/GameState.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
class Gate;

class RunStars : public engine::Component {
  public:
    static constexpr const char* kSaveKey = "StageStars";
    // The longest list kept: stage numbers past it share its last entry.
    static constexpr int kMaxStages = 10000;

    // The rule itself: 0 for a lost run, else 1 + no bad gate + drained >= 3/4.
    static int Stars(bool cleared, int badGates, int drained, int targets);
    // The saved best of `stage` (0 when none).
    static int BestOf(int stage);
    // Keeps `stars` as the best of `stage` when it beats the saved one; returns the best.
    static int RecordBest(int stage, int stars);

    // The end panel's three stars, in order, and the rule's line.
    std::vector<engine::Ref<engine::ui::Image>> starImages;
    engine::Ref<engine::ui::Text> ruleLabel;

    int lastStars() const { return lastStars_; }

  protected:
    // Listens to the state, gates and recruits.
    void OnEnable() override;
    // Stops listening.
    void OnDisable() override;

  private:
    void OnStateChanged(GameState state);
    void ShowOnPanel(int stars, int best);

    int badGates_ = 0;
    int drained_ = 0;
    int targets_ = 0;
    int lastStars_ = 0;
    std::uint64_t tokens_[3] = {};
};
