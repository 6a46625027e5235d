#pragma once
// The player's settings: sound, haptics, motion. Kept in the save store under
// keys of their own, beside (never inside) the progress keys; a setting that
// was never saved or cannot be read has its default.
#include <string>

#include "engine/core/Event.h"

namespace GameSettings {

// Save keys.
inline constexpr const char* kMusicVolumeKey = "MusicVolume";      // int 0..100
inline constexpr const char* kMusicMutedKey = "MusicMuted";        // bool
inline constexpr const char* kEffectsVolumeKey = "EffectsVolume";  // int 0..100
inline constexpr const char* kEffectsMutedKey = "EffectsMuted";    // bool
inline constexpr const char* kHapticsKey = "Haptics";              // bool
inline constexpr const char* kReducedMotionKey = "ReducedMotion";  // bool

inline constexpr int kDefaultVolume = 80;
inline constexpr int kVolumeStep = 10;

int MusicVolume();
bool MusicMuted();
int EffectsVolume();
bool EffectsMuted();
bool Haptics();
bool ReducedMotion();

// Each saves its value (volumes clamped to 0..100) and, when it changed,
// applies it and raises onSettingChanged with the key and the new value.
void SetMusicVolume(int volume);
void SetMusicMuted(bool muted);
void SetEffectsVolume(int volume);
void SetEffectsMuted(bool muted);
void SetHaptics(bool on);
void SetReducedMotion(bool on);

// Hands every saved setting to the parts that use it (haptics now; the sound
// mixer once it exists).
void ApplyAll();

// Raised with the key and the new value (volumes as numbers, switches as 0 or 1).
extern engine::Event<const std::string&, int> onSettingChanged;

}  // namespace GameSettings
