#pragma once
// A target character on the lane: level, hit points (four per level), the
// being-hit look and HP bar, the level label, and what happens when drained.
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {
class TextMesh;
}
namespace engine::ui {
class Image;
}
class GameManager;
class StackManager;

class Woman : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Non_Laser_Hit;
    engine::Ref<engine::GameObject> Laser_Hit;
    engine::Ref<engine::GameObject> Hp_Canvas;
    engine::Ref<engine::GameObject> Hp_Bar;
    engine::Ref<engine::TextMesh> Girl_Level_TMP;
    int stack_id = 0;
    int Girl_Level = 1;
    bool isMovingToPlayer = false;
    // The fill image of Hp_Bar, looked up once.
    engine::Ref<engine::ui::Image> hpBarImage;
    engine::Ref<engine::GameObject> cachedPlayer;
    engine::Ref<StackManager> cachedStackManager;

    // Hit points are 64-bit: four per level overflows 32 bits from level 2^29.
    std::int64_t MaxHp() const { return maxHp_; }
    std::int64_t CurrentHp() const { return currentHp_; }
    // Stores the hit points, refreshes the bar and reacts once to reaching zero.
    void SetCurrentHp(std::int64_t value);

    // Writes "Lv. <level>" on the label and colours it.
    void UpdateLevelText();
    // Recomputes the maximum after a level change, then swaps a completed character.
    void RecalculateMaxHp();
    // The laser is on this target this frame.
    void is_Laser_Hit();
    // Shows the not-hit look.
    void is_Non_Laser_Hit();

  protected:
    // On enable (also right after spawn): full hit points, not-hit look, label.
    void OnEnable() override;
    // On disable: stops recolouring with the run level.
    void OnDisable() override;

  private:
    void UpdateLevelColor(int currentGameLevel);
    void CalculateMaxHp();
    void CacheReferences();
    void UpdateHpBar();
    void OnHpZero();
    void MoveToPlayer();
    void OnReachedPlayer();
    void CheckComplete();
    void ChangeToOtherGirl();
    // The scene's flow controller, looked up again whenever it is gone.
    GameManager* FlowController();

    engine::Ref<GameManager> gameManager_;
    std::int64_t maxHp_ = 0;
    std::int64_t currentHp_ = 0;
};
