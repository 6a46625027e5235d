#pragma once
// The game's sound service: named clips, effects and one music track on the
// process-wide mixer, and the outputs that hear them.
//
// Once per frame (end of frame) the service renders as many samples as the
// frame really lasted and hands them to every output: the
// window's audio device, a WAV file, a test. With no output the mixer still
// runs, so what plays does not depend on who listens. While the world is
// frozen (lost focus, full-screen content in front, the pause panel) the mix
// is silent and every voice holds its place.
#include <functional>
#include <string>

#include "engine/audio/Mixer.h"
#include "engine/core/Event.h"

namespace engine::audio {

class Audio {
  public:
    // Stores a clip under `name` (replacing one of that name).
    static void RegisterClip(const std::string& name, Clip samples);
    static bool HasClip(const std::string& name);
    static ClipPtr FindClip(const std::string& name);

    // Starts the effect `name`; raises onSoundStarted. Returns the voice, or 0
    // (logged once per name) when there is no such clip.
    static int PlayEffect(const std::string& name, float gain = 1.0f, bool loop = false);
    // Stops a voice started by PlayEffect.
    static void Stop(int voice);
    static bool IsPlaying(int voice);
    // Loops the music `name`, replacing the current track; the same track
    // again keeps playing where it is.
    static void PlayMusic(const std::string& name);
    static void StopMusic();
    static const std::string& currentMusic();

    static void SetVolume(Bus bus, float volume);
    static float volume(Bus bus);

    // Adds an output that receives every mixed block; returns a token.
    static int AddOutput(std::function<void(const float* samples, int count)> output);
    static void RemoveOutput(int token);

    // Renders `seconds` of sound to the outputs (fractions of a sample are
    // carried to the next call). The frame hook calls this; tests may too.
    static void Pump(double seconds);

    static Mixer& mixer();

    // Raised with the clip's name whenever an effect starts.
    static Event<const std::string&> onSoundStarted;
};

}  // namespace engine::audio
