#pragma once
// The player's pause and the screen keys. In a run the pause button, Escape
// or P open the pause panel and freeze the game beneath it (the world's
// player freeze: no game time passes, the interface still answers); Resume
// closes it, Home asks first and then ends the run as a loss without a
// payout. On the other screens Escape asks before quitting. Space or Enter
// press the screen's main button. Escape always closes the topmost dialog
// first. A gamepad does the same: A is the main button, B goes back (No
// thanks at the end of a run), Start pauses and resumes.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/common/GameState.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
}
}  // namespace engine
class GameManager;

class PauseMenu : public engine::Component {
  public:
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::GameObject> pausePanel;
    engine::Ref<engine::GameObject> homeConfirm;  // "the run will be lost"
    engine::Ref<engine::GameObject> quitConfirm;  // "quit the game?"
    engine::Ref<engine::GameObject> settingsPanel;
    // On the home screen the settings are a tab of the home tab bar, when
    // there is one: these press its Settings and Home tabs.
    engine::Ref<engine::ui::Button> settingsTab, homeTab;

    // Button names the main key presses, per screen.
    std::string startButton = "StartButton";
    std::string claimButton = "ClaimButton";
    std::string resumeButton = "ResumeButton";
    std::string homeCancelButton = "PauseHomeCancelButton";
    std::string quitCancelButton = "QuitCancelButton";
    std::string noThanksButton = "NoThanksButton";

    bool IsPaused() const;
    // Opens the pause panel and freezes the run (in a run only).
    void Pause();
    // Closes the pause panel and its dialogs and lets the run go on.
    void Resume();
    void AskHome();
    void CancelHome();
    // Ends the run as a loss, without a payout, and goes home.
    void ConfirmHome();
    void AskQuit();
    void CancelQuit();
    void ConfirmQuit();
    void OpenSettings();
    void CloseSettings();
    // Escape: closes the topmost dialog, else pauses a run, else asks to quit.
    void Back();
    // Space / Enter: presses the main button of what is on top.
    void PressMain();
    // A gamepad's B: No thanks on the end screen, else as Escape.
    void PadBack();

  protected:
    // When created: keeps reading keys while the run is frozen by the pause.
    void Awake() override;
    // Follows the game state.
    void OnEnable() override;
    // Before the first frame, once everything has woken: applies the saved settings.
    void Start() override;
    // Stops following it and lets go of the freeze.
    void OnDisable() override;
    // Every frame, also while paused: the pause and screen keys.
    void Update() override;

  private:
    void OnGameStateChanged(GameState state);
    GameState State() const;
};
