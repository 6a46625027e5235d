#pragma once
// The player's settings: sound, haptics, motion. Kept in the save store under
// keys of their own, beside (never inside) the progress keys; a setting that
// was never saved or cannot be read has its default.
#include <optional>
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

// The desktop window's place, kept from one start to the next.
inline constexpr const char* kWindowWidthKey = "WindowWidth";            // int, logical pixels
inline constexpr const char* kWindowHeightKey = "WindowHeight";          // int
inline constexpr const char* kWindowXKey = "WindowX";                    // int, desktop position
inline constexpr const char* kWindowYKey = "WindowY";                    // int
inline constexpr const char* kWindowFullScreenKey = "WindowFullScreen";  // bool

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

// The window as it was left: its size and place when not full screen, and
// whether it was full screen. Nothing when no window was ever saved (or its
// size cannot be read); no position when that was not saved.
struct WindowPlacement {
    int width = 0, height = 0;
    std::optional<int> x, y;
    bool fullScreen = false;
};
std::optional<WindowPlacement> SavedWindow();
// Saves the placement in one write (sizes below 1 are not saved).
void SaveWindow(const WindowPlacement& placement);

// Hands every saved setting to the parts that use it (haptics now; the sound
// mixer once it exists).
void ApplyAll();

// Raised with the key and the new value (volumes as numbers, switches as 0 or 1).
extern engine::Event<const std::string&, int> onSettingChanged;

}  // namespace GameSettings
