/*
 * Runs the game's state changes and keeps the run level and the player model in step with them. A
 * state change is stored and announced first; then entering Main reloads the level, clears the
 * stack and loads the stage, while entering InGame reloads the level and zeroes the stack counts.
 * The run level reaches the model only through onCurrentGameLevelChanged, to which this object
 * subscribes itself, so code that changes the level must raise that event. The start level and the
 * stage number are read from DataManager, and a cleared run's counts go back to it through
 * StackManager.
 */
#include "game/manager/GameManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"
#include "game/common/Notices.h"
#include "game/manager/DataManager.h"
#include "game/manager/StackManager.h"
#include "game/manager/UI_Manager.h"
#include "game/stage/StageDataManager.h"

namespace {
constexpr engine::Logger kLog{"GameManager"};
constexpr int kTargetFrameRate = 60;
constexpr int kReviewStage = 3;

// Log text only; an empty sprite pointer is legal here and gives "null".
std::string SpriteName(const engine::SpritePtr& sprite) {
    return sprite ? sprite->name() : std::string("null");
}
}  // namespace

engine::Event<GameState> GameManager::onGameStateChanged;
engine::Event<int> GameManager::onCurrentGameLevelChanged;

void GameManager::Awake() {
    engine::Application::SetTargetFrameRate(kTargetFrameRate);
}

void GameManager::OnEnable() {
    // The events are static and outlive this object, so each subscription needs its counterpart in
    // OnDisable.
    DataManager::onStartLevelChanged.Subscribe(this, &GameManager::OnStartLevelChanged);
    DataManager::onUpgradeStartLevelChanged.Subscribe(this,
                                                      &GameManager::OnUpgradeStartLevelChanged);
    onCurrentGameLevelChanged.Subscribe(this, &GameManager::UpdatePlayerModelImage);
}

void GameManager::OnDisable() {
    DataManager::onStartLevelChanged.Unsubscribe(this, &GameManager::OnStartLevelChanged);
    DataManager::onUpgradeStartLevelChanged.Unsubscribe(this,
                                                        &GameManager::OnUpgradeStartLevelChanged);
    onCurrentGameLevelChanged.Unsubscribe(this, &GameManager::UpdatePlayerModelImage);
}

void GameManager::Start() {
    // Comes first because the level reset raises the event that draws on the model found here.
    FindPlayerModel();
    if (DataManager::Instance())
        ResetLevelToStartLevel();
    else
        kLog.Warning("Start: DataManager.instance is missing; the run level keeps " +
                     std::to_string(current_Game_Level));
    // A handler of the level event may already have left Main; the stage is then not loaded from
    // here.
    if (_currentGameState == GameState::Main) LoadStageData();
}

void GameManager::OnDestroy() {
    if (punchScaleTween.IsActive()) punchScaleTween.Kill(false);
    if (engine::GameObject* model = playerModelObject.get())
        engine::Tweens::Kill(&model->transform(), false);
}

// Bypasses SetCurrentGameLevel, which ignores equal values and states other than InGame. The event
// is raised even for an unchanged level, so listeners refresh on each entry to Main or InGame.
void GameManager::ResetLevelToStartLevel() {
    DataManager* store = DataManager::Instance();
    if (!store) return;
    current_Game_Level = store->StartLevel();
    onCurrentGameLevelChanged.Invoke(current_Game_Level);
}

void GameManager::SetcurrentGameState(GameState value) {
    if (value == _currentGameState) return;
    // A lane without a stage has no finish line: such a run could never end.
    if (value == GameState::InGame) {
        // Refused before anything is stored or raised: the old state stays in force and listeners
        // hear nothing.
        if (StageDataManager::NoStageLoaded()) {
            kLog.Warning("no stage could be loaded; the run does not start");
            Notices::PostOnce("stage-none", "No stage could be loaded");
            return;
        }
    }
    // Stored before the event so that handlers reading the state see the new one. A handler that
    // sets another state runs a complete nested call, steps included, before this call goes on.
    _currentGameState = value;
    onGameStateChanged.Invoke(value);

    // A handler may have moved the state on; act on the one now in force.
    GameState state = _currentGameState;
    if (state == GameState::Main) {
        // Cleared before the level event goes out, so its handlers no longer see the last run as
        // lost.
        isGameOver = false;
        ResetLevelToStartLevel();
        if (StackManager* stack = StackManager::Existing()) stack->ClearAllStacks();
        LoadStageData();
        // The level event or the stage loading may have moved the state on; if it is now InGame,
        // the block below runs as well.
        state = _currentGameState;
    }
    if (state == GameState::InGame) {
        ResetLevelToStartLevel();
        if (StackManager* stack = StackManager::Existing()) stack->ResetStackCounts();
    }
}

void GameManager::SetCurrentGameLevel(int value) {
    if (_currentGameState != GameState::InGame) return;
    if (value == current_Game_Level) return;
    current_Game_Level = value;
    onCurrentGameLevelChanged.Invoke(value);
}

void GameManager::OnStartLevelChanged(int newLevel) {
    // A start level raised during a run leaves the run level alone; the next entry to Main or
    // InGame picks it up.
    if (_currentGameState != GameState::Main) return;
    current_Game_Level = newLevel;
    onCurrentGameLevelChanged.Invoke(newLevel);
}

void GameManager::OnUpgradeStartLevelChanged(int newLevel) {
    // The store raises both start-level events for one change; both act alike.
    OnStartLevelChanged(newLevel);
}

void GameManager::LoadStageData() {
    DataManager* store = DataManager::Instance();
    if (!store) {
        kLog.Warning("LoadStageData: DataManager.instance is missing; no stage loaded");
        return;
    }
    const int stage = store->CurrentStage();
    kLog.Info("current stage : " + std::to_string(stage));

    // The prompt is optional: without the panel a warning is logged and the stage still loads.
    if (stage == kReviewStage) {
        UI_Manager* ui = UI_Manager::Existing();
        if (!ui)
            kLog.Warning("LoadStageData: no UI_Manager in the scene; no review prompt");
        else if (!ui->reviewPanel)
            kLog.Warning("LoadStageData: UI_Manager.reviewPanel is not set");
        else
            ui->reviewPanel->SetActive(true);
    }

    StageDataManager* loader = StageDataManager::Instance();
    if (!loader) {
        kLog.Warning("LoadStageData: StageDataManager.Instance is missing");
        return;
    }
    loader->LoadAndSpawnStage(stage);
}

void GameManager::FindPlayerModel() {
    engine::GameObject* player = engine::GameObject::FindWithTag("Player");
    if (!player) {
        kLog.Warning("FindPlayerModel: no object tagged \"Player\"");
        return;
    }
    engine::Transform* child = player->transform().Find("Model");
    if (!child) {
        kLog.Warning("FindPlayerModel: the player has no \"Model\" child");
        return;
    }
    engine::GameObject* model = &child->gameObject();
    playerModelObject = model;
    engine::SpriteRenderer* renderer = model->GetComponent<engine::SpriteRenderer>();
    // Assigned even when null, because UpdatePlayerModelImage takes an empty reference as the sign
    // to search again at the next level change.
    playerModelSpriteRenderer = renderer;
    if (!renderer) {
        kLog.Warning("FindPlayerModel: \"Model\" has no SpriteRenderer");
        return;
    }
    // This is the scale each punch starts from and returns to, so it has to be read while no punch
    // is running.
    originalScale = child->localScale();
    currentAppliedSprite = renderer->sprite();
}

const LevelImageData* GameManager::ChooseLevelImage(const std::vector<LevelImageData>& rows,
                                                    int level) {
    const LevelImageData* chosen = nullptr;
    // Starting at -1 lets a row with minLevel 0 win. With rows 0, 10 and 20 at level 15, row 0 is
    // taken, 10 replaces it and 20 fails the level test, in whatever order they stand. The result
    // points into `rows` and is valid only while that vector is unchanged.
    int chosenMin = -1;
    for (const LevelImageData& row : rows) {
        if (!row.image) continue;
        if (row.minLevel <= level && row.minLevel > chosenMin) {
            chosen = &row;
            chosenMin = row.minLevel;
        }
    }
    return chosen;
}

void GameManager::UpdatePlayerModelImage(int level) {
    if (!playerModelSpriteRenderer) {
        FindPlayerModel();
        engine::SpriteRenderer* renderer = playerModelSpriteRenderer.get();
        if (!renderer) return;
        if (!currentAppliedSprite && renderer->sprite()) currentAppliedSprite = renderer->sprite();
    }
    engine::GameObject* model = playerModelObject.get();
    if (!model) return;
    if (levelImageSettings.empty()) {
        kLog.Warning("UpdatePlayerModelImage: levelImageSettings is empty");
        return;
    }

    const LevelImageData* row = ChooseLevelImage(levelImageSettings, level);
    if (!row) {
        kLog.Warning("UpdatePlayerModelImage: no image for level " + std::to_string(level));
        return;
    }
    // Compared with the sprite last recorded here, not with what the renderer shows now.
    const bool same = row->image == currentAppliedSprite;
    kLog.Info("UpdatePlayerModelImage: level " + std::to_string(level) + ", applied " +
              SpriteName(currentAppliedSprite) + ", chosen " + SpriteName(row->image) + ", same " +
              (same ? "true" : "false"));
    if (!same) {
        if (engine::SpriteRenderer* renderer = playerModelSpriteRenderer.get())
            renderer->SetSprite(row->image);
        currentAppliedSprite = row->image;
        kLog.Info("UpdatePlayerModelImage: level " + std::to_string(level) + " shows " +
                  SpriteName(row->image) + " (minLevel " + std::to_string(row->minLevel) + ")");
    }

    // The punch plays on every level change, also when the image stayed.
    model->transform().SetLocalScale(originalScale);
    // Built once and replayed: without SetAutoKill(false) the tween would end with its first run.
    // Later changes to the punch amount or duration take effect only when it is built anew. The
    // scale was reset just above because a punch cut short would otherwise leave the model at an
    // in-between size.
    if (!punchScaleTween.IsActive()) {
        // The callback holds references instead of raw pointers, so it does nothing once either
        // object is gone.
        engine::Ref<GameManager> self = this;
        engine::Ref<engine::GameObject> target = model;
        punchScaleTween = engine::Tweens::PunchScale(&model->transform(),
                                                     {punchScaleAmount, punchScaleAmount, 0.0f},
                                                     punchScaleDuration, 1, 0.5f)
                              .SetAutoKill(false)
                              .OnComplete([self, target] {
                                  if (self && target)
                                      target->transform().SetLocalScale(self->originalScale);
                              });
    }
    // Level changes in quick succession restart the one punch instead of adding up.
    punchScaleTween.Restart();
    kLog.Info("UpdatePlayerModelImage: punch at level " + std::to_string(level));
}

void GameManager::SaveStackCountsToDataManager() {
    const std::string state = GameStateName(_currentGameState);
    const std::string over = isGameOver ? "true" : "false";
    kLog.Info("SaveStackCountsToDataManager: state " + state + ", isGameOver " + over);
    // The state must already be GameEnd when this is called. A run counts as cleared unless
    // GameOver() marked it, since the flag is false by default.
    if (_currentGameState != GameState::GameEnd || isGameOver) {
        kLog.Warning("SaveStackCountsToDataManager: nothing committed (state " + state +
                     ", isGameOver " + over + ")");
        return;
    }
    if (!DataManager::Instance()) {
        kLog.Warning("SaveStackCountsToDataManager: DataManager.instance is missing");
        return;
    }
    StackManager* stack = StackManager::Existing();
    if (!stack) {
        kLog.Warning("SaveStackCountsToDataManager: no StackManager in the scene");
        return;
    }
    kLog.Info("SaveStackCountsToDataManager: applying the run's counts");
    stack->ApplyStackCountsToDataManager();
}
