#pragma once
// Draws ahead, while the home screen waits, every picture the next run can
// show for the first time: the runner's later looks, and the drained look of
// each character on the lane. Drawn on first use instead, one of them would
// stall the frame it first shows in. The end panel's art and the portraits
// of the lane's characters too, for the moment the run ends. Also dresses
// the crew's plain followers in the lane's own characters, whose pictures
// are drawn already. At a run's end, the characters of this stage and the
// next, which the home screen shows on its first frame.
#include <set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

class CrewView;
class GameManager;

class RunArtAhead : public engine::Component {
  public:
    engine::Ref<GameManager> gameManager;
    engine::Ref<CrewView> crew;
    // By stack id, as the targets show them.
    std::vector<engine::SpritePtr> standing;
    std::vector<engine::SpritePtr> drained;
    std::vector<engine::SpritePtr> portraits;  // the end panel's, by stack id
    // Pictures the end of a run shows (its panel's art), asked for once.
    std::vector<engine::SpritePtr> endOfRun;

    // Textures asked for ahead so far (never drawn before they were asked).
    int requested() const { return requested_; }

  protected:
    // Every frame at home: looks at the lane once it has changed; once at
    // each run's end: at the stage the home screen will show next.
    void Update() override;

  private:
    void Request(const engine::SpritePtr& sprite);
    // The looks of the characters stage `stage` holds.
    void RequestStage(int stage);

    std::set<int> ids_;
    int requested_ = 0;
    bool lookedAtPlayer_ = false;
    bool lookedAtNextStage_ = false;
};
