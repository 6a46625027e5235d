#pragma once
// The pause panel with its confirmations, the settings panel, the quit
// question, and the buttons that open them: the pause button in the run HUD
// and the settings button on the home screen.
namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kPauseButtonName = "PauseButton";
inline constexpr const char* kResumeButtonName = "ResumeButton";
inline constexpr const char* kPauseHomeButtonName = "PauseHomeButton";
inline constexpr const char* kPauseHomeConfirmButtonName = "PauseHomeConfirmButton";
inline constexpr const char* kPauseHomeCancelButtonName = "PauseHomeCancelButton";
inline constexpr const char* kPauseSettingsButtonName = "PauseSettingsButton";
inline constexpr const char* kSettingsTabButtonName = "SettingsTabButton";
inline constexpr const char* kSettingsCloseButtonName = "SettingsCloseButton";
inline constexpr const char* kQuitConfirmButtonName = "QuitConfirmButton";
inline constexpr const char* kQuitCancelButtonName = "QuitCancelButton";
// One per setting control.
inline constexpr const char* kMusicDownButtonName = "MusicVolumeDownButton";
inline constexpr const char* kMusicUpButtonName = "MusicVolumeUpButton";
inline constexpr const char* kMusicMuteButtonName = "MusicMuteButton";
inline constexpr const char* kEffectsDownButtonName = "EffectsVolumeDownButton";
inline constexpr const char* kEffectsUpButtonName = "EffectsVolumeUpButton";
inline constexpr const char* kEffectsMuteButtonName = "EffectsMuteButton";
inline constexpr const char* kHapticsButtonName = "HapticsButton";
inline constexpr const char* kReducedMotionButtonName = "ReducedMotionButton";
inline constexpr const char* kResetProgressButtonName = "ResetProgressButton";
inline constexpr const char* kResetConfirmButtonName = "ResetProgressConfirmButton";
inline constexpr const char* kResetCancelButtonName = "ResetProgressCancelButton";

// Adds the controls to the interface's canvas (`canvas`), after the rest of
// the interface is built: finds the run HUD and the home panel by name.
void BuildControls(engine::GameObject* canvas);

}  // namespace content
