#pragma once
// The interface's answers: coins flying from a pickup (or from the roulette's
// payout) to the gold counter while it counts up, confetti over a won run
// (not with reduced motion), and a press punch on every button clicked.
#include <cmath>
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "game/common/GameState.h"

namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui

class ScreenFeedback : public engine::Component {
  public:
    engine::Ref<engine::ui::RectTransform> canvasRoot;   // coins and confetti go on it
    engine::Ref<engine::ui::RectTransform> goldCounter;  // where coins fly to
    engine::Ref<engine::ui::Text> goldLabel;             // counts up to the new gold
    engine::SpritePtr coinSprite;
    engine::SpritePtr confettiSprite;  // a white piece, tinted; flat colour when empty
    int coinsPerPickup = 5;
    int confettiPieces = 60;
    float countSeconds = 0.6f;

    // The number the gold label shows now (mid-count included).
    int shownGold() const { return int(std::lround(shown_)); }
    // Pieces of confetti spawned at the end of the last run.
    int lastConfetti() const { return lastConfetti_; }

  protected:
    // When enabled: listens to gold, contacts, state and clicks.
    void OnEnable() override;
    // When disabled: stops listening.
    void OnDisable() override;

  private:
    void OnGoldChanged(int gold);
    void OnContact(const std::string& tag, glm::vec3 where);
    void OnStateChanged(GameState state);
    void OnClick(const std::string& target);
    void FlyCoins(glm::vec2 fromPixels, int count);
    void Confetti();
    float Random01();

    float shown_ = 0;
    int target_ = 0;
    bool hasShown_ = false;
    int lastConfetti_ = 0;
    engine::Tween count_;
    std::uint32_t noise_ = 0x2545F491u;
    std::uint64_t tokens_[4] = {};
};
