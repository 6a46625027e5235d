#pragma once
// A small software mixer: mono float voices on two buses (music and effects),
// each with its own volume, summed into blocks of samples on demand.
//
// The mixer owns no device and no thread: whoever wants sound asks Render for
// the next block (the window's audio device, a WAV file, a test). Voices live
// in a fixed table, so starting, stopping and rendering allocate nothing.
// While paused, Render writes silence and every voice holds its place.
//
// Nothing starts or stops in a single sample: every voice rises over a short
// attack and falls over a release when it is stopped or its clip ends, and a
// pause fades the whole mix out (and back in) over a few milliseconds.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::audio {

// Samples per second of every clip and of the mixed output.
inline constexpr int kSampleRate = 48000;

// A clip: mono samples in [-1, 1] at kSampleRate.
using Clip = std::vector<float>;
using ClipPtr = std::shared_ptr<const Clip>;

enum class Bus : std::uint8_t { Music, Effects };

class Mixer {
  public:
    static constexpr int kMaxVoices = 32;
    // Samples of a voice's rise when it starts and of its fall at the end of its clip.
    static constexpr int kAttackSamples = 96;  // 2 ms
    // Samples of the fall of a stopped voice, and of the mix into a pause and out of it.
    static constexpr int kReleaseSamples = 480;  // 10 ms

    // Starts `clip` on `bus`; returns the voice id (> 0), or 0 when the clip
    // is empty. With every voice busy the oldest effect makes room.
    int Play(ClipPtr clip, Bus bus, float gain = 1.0f, bool loop = false);
    // Stops one voice over `releaseSamples` (at least one); a finished or
    // unknown id is ignored. The voice counts as playing until it is silent.
    void Stop(int voice, int releaseSamples = kReleaseSamples);
    // Stops every voice on `bus`.
    void StopBus(Bus bus);
    void StopAll();
    bool IsPlaying(int voice) const;
    int PlayingCount() const;

    // Bus volume, 0..1 (clamped).
    void SetVolume(Bus bus, float volume);
    float volume(Bus bus) const;

    // Paused: after a fade of kReleaseSamples Render writes silence and
    // voices do not advance; unpaused, the mix fades back in.
    void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // Writes the next `count` mixed samples into `out`, clipped softly to
    // [-1, 1], and advances every voice by as much.
    void Render(float* out, int count);

  private:
    struct Voice {
        ClipPtr clip;
        int id = 0;  // 0 = free
        std::size_t position = 0;
        float gain = 1.0f;
        Bus bus = Bus::Effects;
        bool loop = false;
        float level = 0.0f;    // the envelope now, 0..1
        float release = 0.0f;  // per-sample fall once stopped; 0 while it plays
        int attack = kAttackSamples;
    };
    void Free(Voice& v);
    std::array<Voice, kMaxVoices> voices_{};
    std::array<float, 2> volume_{0.6f, 0.9f};
    int nextId_ = 1;
    bool paused_ = false;
    float pauseLevel_ = 1.0f;  // the whole mix's fade into and out of a pause
};

}  // namespace engine::audio
