/*
 * Reads and writes the player's settings straight through the shared save store, with no copy held
 * in memory. Each setter goes through WriteVolume or WriteSwitch, which skip a value already saved
 * and otherwise store, apply and announce it in that order. The window placement is separate: it
 * is committed as one batch and raises no event.
 */
#include "game/settings/GameSettings.h"

#include <algorithm>

#include "engine/platform/Haptics.h"
#include "engine/save/SaveStore.h"

namespace GameSettings {

engine::Event<const std::string&, int> onSettingChanged;

namespace {

// Clamps on the way out too, so a stored 250 reads as 100 and a stored -5 as 0.
int ReadVolume(const char* key) {
    const auto v = engine::SaveStore::Shared().GetInt(key);
    return v ? std::clamp(int(*v), 0, 100) : kDefaultVolume;
}

bool ReadSwitch(const char* key, bool fallback) {
    return engine::SaveStore::Shared().GetBool(key).value_or(fallback);
}

// Reads the value back through Haptics(), so the store must be written before this is called.
// Other keys have nothing to apply.
void Apply(const std::string& key) {
    if (key == kHapticsKey) engine::Haptics::SetEnabled(Haptics());
}

void WriteVolume(const char* key, int volume) {
    volume = std::clamp(volume, 0, 100);
    engine::SaveStore& store = engine::SaveStore::Shared();
    // HasKey matters for a first choice equal to the default: picking 80 with nothing saved still
    // writes the key and raises the event.
    if (store.HasKey(key) && ReadVolume(key) == volume) return;
    store.SetInt(key, volume);
    Apply(key);
    onSettingChanged.Invoke(key, volume);
}

void WriteSwitch(const char* key, bool value, bool fallback) {
    engine::SaveStore& store = engine::SaveStore::Shared();
    if (store.HasKey(key) && ReadSwitch(key, fallback) == value) return;
    store.SetBool(key, value);
    Apply(key);
    onSettingChanged.Invoke(key, value ? 1 : 0);
}

}  // namespace

int MusicVolume() {
    return ReadVolume(kMusicVolumeKey);
}
bool MusicMuted() {
    return ReadSwitch(kMusicMutedKey, false);
}
int EffectsVolume() {
    return ReadVolume(kEffectsVolumeKey);
}
bool EffectsMuted() {
    return ReadSwitch(kEffectsMutedKey, false);
}
bool Haptics() {
    return ReadSwitch(kHapticsKey, true);
}
bool ReducedMotion() {
    return ReadSwitch(kReducedMotionKey, false);
}

void SetMusicVolume(int volume) {
    WriteVolume(kMusicVolumeKey, volume);
}
void SetMusicMuted(bool muted) {
    WriteSwitch(kMusicMutedKey, muted, false);
}
void SetEffectsVolume(int volume) {
    WriteVolume(kEffectsVolumeKey, volume);
}
void SetEffectsMuted(bool muted) {
    WriteSwitch(kEffectsMutedKey, muted, false);
}
void SetHaptics(bool on) {
    // The fallback has to match the one in Haptics(), since an unreadable saved value is compared
    // as that fallback.
    WriteSwitch(kHapticsKey, on, true);
}
void SetReducedMotion(bool on) {
    WriteSwitch(kReducedMotionKey, on, false);
}

std::optional<WindowPlacement> SavedWindow() {
    engine::SaveStore& store = engine::SaveStore::Shared();
    const auto w = store.GetInt(kWindowWidthKey), h = store.GetInt(kWindowHeightKey);
    // A size counts only when both sides are there and at least 1; the position below likewise
    // needs both halves.
    if (!w || !h || *w < 1 || *h < 1) return std::nullopt;
    WindowPlacement p;
    p.width = std::min(int(*w), 16384);
    p.height = std::min(int(*h), 16384);
    const auto x = store.GetInt(kWindowXKey), y = store.GetInt(kWindowYKey);
    if (x && y) {
        p.x = int(*x);
        p.y = int(*y);
    }
    p.fullScreen = ReadSwitch(kWindowFullScreenKey, false);
    return p;
}

void SaveWindow(const WindowPlacement& p) {
    if (p.width < 1 || p.height < 1) return;
    engine::SaveBatch batch;
    batch.SetInt(kWindowWidthKey, p.width);
    batch.SetInt(kWindowHeightKey, p.height);
    if (p.x && p.y) {
        batch.SetInt(kWindowXKey, *p.x);
        batch.SetInt(kWindowYKey, *p.y);
    }
    batch.SetBool(kWindowFullScreenKey, p.fullScreen);
    engine::SaveStore::Shared().Commit(batch);
}

void ApplyAll() {
    Apply(kHapticsKey);
}

}  // namespace GameSettings
