#pragma once
// The crew as bodies around the runner: one for each run level above the
// first, so a drain, a gate or an item visibly adds or takes people. The
// characters the stack counter places come first, in this formation too;
// plain followers make up the rest. At most `maxBodies` are drawn, packed
// close behind and beside the runner so the camera keeps them above the
// banner; a badge counts the ones beyond. Joiners drop in, leavers run off.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "game/common/GameState.h"

namespace engine {
class GameObject;
class TextMesh;
class Transform;
}  // namespace engine

class CrewView : public engine::Component {
  public:
    static constexpr int kMaxSlots = 12;

    engine::Ref<engine::Transform> stackHolder;  // the stack counter's figures
    std::vector<engine::SpritePtr> looks;        // plain followers' pictures, in turn
    float figureScale = 0.7f;
    int maxBodies = 10;
    float laneHalfWidth = 4.4f;  // bodies stay on the lane

    // The formation slot of body n (0-based), relative to the runner.
    static glm::vec3 Slot(int n);

    // Bodies the run level stands for, drawn or not.
    int crewCount() const { return crew_; }
    int drawnCount() const { return int(bodies_.size()) + stackShown_; }
    // The "+N" of those beyond the drawn ones; 0 when all are drawn.
    int beyond() const { return crew_ > maxBodies ? crew_ - maxBodies : 0; }
    // The crew's own holder (plain followers live here), made on first use.
    engine::Transform* holder();

  protected:
    // When created: the holder and the badge under the runner.
    void Awake() override { holder(); }
    // Listens to the run level and the state.
    void OnEnable() override;
    // Stops listening.
    void OnDisable() override;
    // Every frame after the movers: the formation, joiners and leavers, the cheer.
    void LateUpdate() override;

  private:
    struct Body {
        engine::Ref<engine::Transform> t;
        float age = 0;
    };
    struct Leaver {
        engine::Ref<engine::Transform> t;
        glm::vec3 velocity{0.0f};
        float left = 0;
    };
    void OnLevel(int level);
    void OnState(GameState state);
    void Resize();
    void ClearBodies();
    void Layout(float dt);

    int crew_ = 0;
    int stackShown_ = 0;
    int nextLook_ = 0;
    bool running_ = false;
    float cheer_ = 0;
    std::vector<Body> bodies_;
    std::vector<Leaver> leavers_;
    engine::Ref<engine::GameObject> holder_;
    engine::Ref<engine::TextMesh> badge_;
    std::uint64_t tokens_[2] = {};
};
