#pragma once
// The game's sounds, synthesised in code: effects and one music loop,
// registered with the sound service under the names the game plays.
#include <string>

#include "engine/audio/Mixer.h"

namespace SoundBank {

// Effect names.
inline constexpr const char* kLaser = "laser";  // a seamless hum, looped while firing
inline constexpr const char* kRecruit = "recruit";
inline constexpr const char* kGateGood = "gate_good";
inline constexpr const char* kGateBad = "gate_bad";
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kItem = "item";
inline constexpr const char* kHit = "hit";
inline constexpr const char* kWin = "win";
inline constexpr const char* kLose = "lose";
inline constexpr const char* kTap = "tap";
inline constexpr const char* kTick = "tick";
// The music loops: the run's, the home screen's and the end panel's.
inline constexpr const char* kMusic = "music";
inline constexpr const char* kMusicHome = "music_home";
inline constexpr const char* kMusicEnd = "music_end";

// Builds and registers every clip once; later calls do nothing.
void RegisterAll();
// Builds and registers missing clips (a music loop a step at a time) for
// about 2 ms; false when every clip is there. Lets the loading screen spread
// the work over its frames.
bool RegisterNext();

// One clip by name (empty for an unknown name); deterministic.
engine::audio::Clip Synthesize(const std::string& name);

}  // namespace SoundBank
