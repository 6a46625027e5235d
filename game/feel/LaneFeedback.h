#pragma once
// What the player sees answer each moment on the lane: a floating "+2" and a
// flash over a taken gate, "+10" over money, a punch of the level label, a
// streak behind a recruit, and a hit shake with a slow knock-back on a loss
// (no shake with reduced motion).
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/common/GameState.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine
class Gate;
class Woman;

class LaneFeedback : public engine::Component {
  public:
    engine::Ref<engine::Transform> levelLabel;   // the run level above the player
    engine::Ref<engine::Transform> playerModel;  // knocked back on a loss
    engine::Ref<engine::Camera> shakeCamera;     // the main camera when empty
    float shakeSeconds = 0.45f;
    float shakeAmplitude = 0.35f;  // world units at the start of the shake

    // Shows `text` rising and fading at `where`; returns the label's object.
    static engine::GameObject* FloatText(const std::string& text, glm::vec3 where,
                                         engine::Color color, float size = 1.0f);

    // True while a hit shake is moving the camera.
    bool shaking() const { return shakeLeft_ > 0; }

  protected:
    // When enabled: listens to gates, contacts, recruits, level and state.
    void OnEnable() override;
    // When disabled: stops listening and puts the camera and model back.
    void OnDisable() override;
    // Every frame, after the camera follow: the shake.
    void LateUpdate() override;

  private:
    void OnGateTaken(Gate& gate, int before, int after);
    void OnContact(const std::string& tag, glm::vec3 where);
    void OnRunToPlayer(Woman& woman);
    void OnLevelChanged(int level);
    void OnGoldChanged(int gold);
    void OnStateChanged(GameState state);
    void KnockBack();
    void Settle();

    int lastGold_ = -1;
    int goldDelta_ = 0;
    float shakeLeft_ = 0;
    glm::vec3 shakeOffset_{0.0f};
    std::uint32_t noise_ = 0x9E3779B9u;
    bool hasLabelScale_ = false;
    glm::vec3 labelScale_{1.0f};
    engine::Tween labelPunch_;
    bool knocked_ = false;
    glm::vec3 modelAngles_{0.0f};
    std::uint64_t tokens_[6] = {};
};
