#pragma once
// The player's twin beams: a distance-ordered list of the run's targets, one
// entry looked at per frame, fired on while it stands inside the window ahead.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "game/common/GameState.h"

namespace engine {
class LineRenderer;
}
class GameManager;
class Player_Move;

class Laser : public engine::Component {
  public:
    // Near edge of the firing window, in world units (strict).
    static constexpr float kNearEdge = 3.0f;

    engine::Ref<engine::GameObject> leftLaser;
    engine::Ref<engine::GameObject> rightLaser;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> enemiesParent;
    std::vector<engine::Ref<engine::GameObject>> enemies;
    int current_enemy_index = 0;
    engine::Ref<engine::LineRenderer> leftLaserLine;
    engine::Ref<engine::LineRenderer> rightLaserLine;
    bool isInGame = false;
    engine::Ref<Player_Move> playerMove;
    // Scaled game time of the last damage per target (keyed by object id).
    std::map<std::uint64_t, float> lastHitTimes;
    bool laserVisible = false;

    // Rebuilds the target list from the "Enemies" children, nearest first.
    void set_enemies();

  protected:
    // When created: finds the player, the "Enemies" object and the two beams.
    void Awake() override;
    // On enable: follows the game state.
    void OnEnable() override;
    // On disable: stops following the game state.
    void OnDisable() override;
    // Every frame during a run: looks at the current entry and fires or moves on.
    void Update() override;

  private:
    void OnGameStateChanged(GameState newState);
    void init_current_enemy_index();
    bool check_is_enemy_front(engine::GameObject* enemy) const;
    bool check_is_enemy_near(engine::GameObject* enemy) const;
    void DrawLaserLines(engine::GameObject* targetEnemy);
    void HideLaserLines();
    void ApplyLaserDamage(engine::GameObject* targetEnemy);
    static std::uint64_t Key(const engine::GameObject* o);

    // The scene's flow controller, looked up again whenever it is gone.
    engine::Ref<GameManager> gameManager_;
};
