#pragma once
// The game flow controller: holds the game state and the run level, announces
// both through static events, and performs what each state change requires
// (level reset, stack reset or clearing, stage loading). It also shows the run
// level on the player model: an image from a level-to-image table and a short
// scale punch at every level change. One in the game scene; main thread only.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "game/common/GameState.h"
#include "game/common/Singleton.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

// One row of the level-to-image table.
struct LevelImageData {
    // The lowest run level at which this image applies.
    int minLevel = 0;
    // The player model's image for that band; rows without one are skipped.
    engine::SpritePtr image;
};

class GameManager : public Singleton<GameManager> {
  public:
    // The new state, raised by the state setter before its own steps.
    static engine::Event<GameState> onGameStateChanged;
    // The new run level.
    static engine::Event<int> onCurrentGameLevelChanged;

    // Set by the scene assembly (content/core/GameCore.cpp), any order.
    std::vector<LevelImageData> levelImageSettings;
    float punchScaleDuration = 0.3f;
    float punchScaleAmount = 0.05f;
    // Found before the first frame.
    engine::Ref<engine::GameObject> playerModelObject;
    engine::Ref<engine::SpriteRenderer> playerModelSpriteRenderer;
    glm::vec3 originalScale{0.0f};
    engine::SpritePtr currentAppliedSprite;
    engine::Tween punchScaleTween;

    GameState currentGameState() const { return _currentGameState; }
    // Does nothing for the current state; otherwise stores it, raises
    // onGameStateChanged and runs the steps of the state then in force.
    void SetcurrentGameState(GameState value);

    int CurrentGameLevel() const { return current_Game_Level; }
    // Acts only in InGame and only for a different value; no bounds.
    void SetCurrentGameLevel(int value);

    bool IsGameOver() const { return isGameOver; }
    // Mark how the run ended; neither changes the state.
    void GameOver() { isGameOver = true; }
    void GameClear() { isGameOver = false; }

    // Commits the run's collected characters to the progress store; only in
    // GameEnd after a cleared run.
    void SaveStackCountsToDataManager();

    // The table row for `level`: the qualifying row (minLevel <= level, with
    // an image) of the highest minLevel, the first among equals; nullptr when
    // none qualifies.
    static const LevelImageData* ChooseLevelImage(const std::vector<LevelImageData>& rows,
                                                  int level);

  protected:
    // When created: the target frame rate becomes 60.
    void Awake() override;
    // Subscribes to the store's start-level events and to its own level event.
    void OnEnable() override;
    // Removes the three subscriptions.
    void OnDisable() override;
    // Finds the player model, shows the saved start level and loads the stage.
    void Start() override;
    // Kills the punch and the model's tweens without completing them.
    void OnDestroy() override;

  private:
    // Written only through the setters below them, which raise the events.
    GameState _currentGameState = GameState::Main;
    int current_Game_Level = 0;
    bool isGameOver = false;
    // Lets a test put the state in place without the steps of a transition.
    friend struct GameManagerTestAccess;

    void OnStartLevelChanged(int newLevel);
    void OnUpgradeStartLevelChanged(int newLevel);
    void UpdatePlayerModelImage(int level);
    void FindPlayerModel();
    void LoadStageData();
    // Run level = the store's start level, raised whatever the state.
    void ResetLevelToStartLevel();
};
