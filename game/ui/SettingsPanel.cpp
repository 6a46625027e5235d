/*
 * Draws the panel's controls from the stored settings and writes the player's changes back to
 * them. Each step or toggle reads the current value from GameSettings, stores the new one and
 * calls Refresh, so the panel keeps no second copy that could drift. A progress reset takes two
 * calls: AskResetProgress raises the question, then ResetProgress copies the save, starts the
 * store afresh, announces the affected pictures and reloads the stage. Widget references may be
 * empty, so each is checked before use.
 */
#include "game/ui/SettingsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/Notices.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/settings/GameSettings.h"
#include "game/stage/StageDataManager.h"
#include "game/ui/GalleryPanelController.h"

namespace {
// Its one line names the settings, not the class.
constexpr engine::Logger kLog = engine::Logger::Untagged();
}  // namespace

namespace {
const char* OnOff(bool on) {
    return on ? "ON" : "OFF";
}
}  // namespace

void SettingsPanel::OnEnable() {
    // Hides a question left open last time, so the panel does not open already asking for a reset.
    if (engine::GameObject* c = resetConfirm.get()) c->SetActive(false);
    Refresh();
}

void SettingsPanel::Refresh() {
    using namespace GameSettings;
    auto look = [this](const engine::Ref<engine::ui::Image>& back, bool on) {
        // While the wanted look has no sprite, the back keeps the one it has.
        if (auto* b = back.get(); b && (on ? onLook : offLook)) b->SetSprite(on ? onLook : offLook);
    };
    auto bar = [this](const engine::Ref<engine::ui::Image>& fill,
                      const engine::Ref<engine::ui::Text>& value, int volume, bool muted) {
        if (auto* t = value.get()) {
            t->SetText(std::to_string(volume));
            t->SetColor(muted ? mutedTextColor : engine::Color::White());
        }
        if (auto* f = fill.get()) {
            // Volume is a percentage: 70 fills 0.7 of the bar. Muting changes only the colours, so
            // the stored level stays readable.
            f->SetFillAmount(float(volume) / 100.0f);
            f->SetColor(muted ? mutedBarColor : barColor);
        }
    };
    bar(musicFill, musicValue, MusicVolume(), MusicMuted());
    bar(effectsFill, effectsValue, EffectsVolume(), EffectsMuted());
    if (auto* t = musicMute.get()) t->SetText(MusicMuted() ? "MUTED" : "SOUND");
    if (auto* t = effectsMute.get()) t->SetText(EffectsMuted() ? "MUTED" : "SOUND");
    if (auto* t = haptics.get()) t->SetText(OnOff(Haptics()));
    if (auto* t = reducedMotion.get()) t->SetText(OnOff(ReducedMotion()));
    // The mute switches light up for sound, so the flag is inverted: a muted bus gets the off
    // look.
    look(musicMuteBack, !MusicMuted());
    look(effectsMuteBack, !EffectsMuted());
    look(hapticsBack, Haptics());
    look(reducedMotionBack, ReducedMotion());
    const GameManager* gm = gameManager.get();
    if (auto* b = resetButton.get())
        b->SetInteractable(!gm || gm->currentGameState() == GameState::Main);
}

void SettingsPanel::MusicVolumeStep(int steps) {
    // Refresh reads the volume back, so the panel shows what was stored rather than this sum.
    GameSettings::SetMusicVolume(GameSettings::MusicVolume() + steps * GameSettings::kVolumeStep);
    Refresh();
}
void SettingsPanel::EffectsVolumeStep(int steps) {
    GameSettings::SetEffectsVolume(GameSettings::EffectsVolume() +
                                   steps * GameSettings::kVolumeStep);
    Refresh();
}
void SettingsPanel::ToggleMusicMute() {
    GameSettings::SetMusicMuted(!GameSettings::MusicMuted());
    Refresh();
}
void SettingsPanel::ToggleEffectsMute() {
    GameSettings::SetEffectsMuted(!GameSettings::EffectsMuted());
    Refresh();
}
void SettingsPanel::ToggleHaptics() {
    GameSettings::SetHaptics(!GameSettings::Haptics());
    Refresh();
}
void SettingsPanel::ToggleReducedMotion() {
    GameSettings::SetReducedMotion(!GameSettings::ReducedMotion());
    Refresh();
}

void SettingsPanel::AskResetProgress() {
    // The button's state dates from the last Refresh, which is why ResetProgress checks the game
    // state again.
    if (auto* b = resetButton.get(); b && !b->IsInteractable()) return;
    if (engine::GameObject* c = resetConfirm.get()) c->SetActive(true);
}

void SettingsPanel::CancelResetProgress() {
    if (engine::GameObject* c = resetConfirm.get()) c->SetActive(false);
}

std::optional<std::string> SettingsPanel::ResetProgress() {
    // Closed before any check, so a refused reset also leaves the question hidden.
    CancelResetProgress();
    GameManager* gm = gameManager.get();
    if (gm && gm->currentGameState() != GameState::Main) {
        Notices::Post("Progress can be reset from the home screen only");
        return std::nullopt;
    }
    DataManager* store = DataManager::Instance();
    if (!store) {
        kLog.Warning("Settings: no progress store; nothing was reset");
        return std::nullopt;
    }
    // The old progress is never thrown away: no copy, no reset.
    const auto copy = DataManager::KeepCopyOfSave("reset");
    if (!copy) {
        Notices::Post("Progress not reset: the old save could not be kept aside");
        return std::nullopt;
    }
    // The album as it was, so each picture the reset empties is told as a spend is.
    const auto progressBefore = store->AlbumProgress();
    const auto unlockedBefore = store->AlbumUnlockStatus();
    store->Init_Data();
    for (std::size_t g = 0; g < progressBefore.size(); ++g)
        for (std::size_t p = 0; p < progressBefore[g].size(); ++p) {
            // The two tables may differ in size; a picture without an unlock entry counts as
            // locked.
            const bool wasUnlocked =
                g < unlockedBefore.size() && p < unlockedBefore[g].size() && unlockedBefore[g][p];
            // A locked picture at 0 had nothing to lose and is skipped; an unlocked one at 0 is
            // still announced.
            if (progressBefore[g][p] == 0 && !wasUnlocked) continue;
            // Progress and unlock state are read after Init_Data, so listeners receive the new
            // values, not the saved ones.
            GalleryPanelController::onAlbumChanged.Invoke(int(g), int(p),
                                                          store->GetAlbumProgress(int(g), int(p)),
                                                          store->IsAlbumUnlocked(int(g), int(p)));
        }
    store->ResetRunValues();
    if (StageDataManager* loader = StageDataManager::Instance())
        loader->LoadAndSpawnStage(store->CurrentStage());
    Notices::Post("Progress reset; the old save is kept as " + copy->filename().string());
    Refresh();
    return copy->string();
}
