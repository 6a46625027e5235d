#pragma once
// The settings panel: shows the saved settings and changes them, and resets
// the progress after a confirmation, keeping the old save aside as a file.
#include <optional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
class Image;
class Button;
}  // namespace ui
}  // namespace engine
class GameManager;

class SettingsPanel : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> musicValue, effectsValue;
    engine::Ref<engine::ui::Image> musicFill, effectsFill;
    engine::Ref<engine::ui::Text> musicMute, effectsMute, haptics, reducedMotion;
    // The backs of those four switches: the on look or the off look, so a
    // state reads by its colour as well as its word.
    engine::Ref<engine::ui::Image> musicMuteBack, effectsMuteBack, hapticsBack, reducedMotionBack;
    engine::SpritePtr onLook, offLook;
    // A muted bus's bar and number turn grey.
    engine::Color barColor = engine::Color::White(), mutedBarColor = engine::Color::White();
    engine::Color mutedTextColor = engine::Color::White();
    engine::Ref<engine::ui::Button> resetButton;
    engine::Ref<engine::GameObject> resetConfirm;
    engine::Ref<GameManager> gameManager;

    void MusicVolumeStep(int steps);
    void EffectsVolumeStep(int steps);
    void ToggleMusicMute();
    void ToggleEffectsMute();
    void ToggleHaptics();
    void ToggleReducedMotion();
    void AskResetProgress();
    void CancelResetProgress();
    // Keeps a copy of the save beside it, then starts the progress afresh.
    // Refused (with a notice) when the copy cannot be made, or during a run.
    // Returns the copy's path when the progress was reset.
    std::optional<std::string> ResetProgress();

    // Shows the saved values.
    void Refresh();

  protected:
    // On enable: shows the saved values; the reset waits for its question.
    void OnEnable() override;
};
