#pragma once
// A fading streak behind a recruit running to the player: a line through the
// last positions it passed, thinning towards the tail.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class LineRenderer;
}

class WhooshTrail : public engine::Component {
  public:
    int points = 8;
    float lifetime = 0.6f;  // seconds the streak lasts

  protected:
    // When created: adds the line on a child of its own.
    void Awake() override;
    // Every frame, after the movers: adds the current position, fades out.
    void LateUpdate() override;

  private:
    engine::Ref<engine::LineRenderer> line_;
    std::vector<glm::vec3> history_;
    float age_ = 0;
};
