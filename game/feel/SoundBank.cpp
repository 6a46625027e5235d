#include "game/feel/SoundBank.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"

namespace SoundBank {
namespace {

using engine::audio::Clip;
using engine::audio::kSampleRate;
constexpr float kTau = 6.2831853f;

int Samples(float seconds) {
    return int(seconds * float(kSampleRate));
}

// A noise source of its own, so sounds never touch the game's shared random.
struct Noise {
    std::uint32_t state = 0x1234567u;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits give 0 to 16777215, which this maps to -1 up to just under 1. The lowest
        // bits are dropped because they repeat soonest in this kind of generator.
        return float(state >> 8) / float(1u << 23) - 1.0f;
    }
};

// Attack-decay envelope over a clip of n samples.
float Envelope(int i, int n, float attack, float curve) {
    // The rise starts at 0, so a tone begins without a click. The fall is (1 - i/n) to the power
    // of curve: halfway through, curve 2 leaves 0.25 and curve 1 leaves 0.5. Keep i below n, or
    // pow gets a negative base and returns NaN for a fractional curve.
    const float t = float(i) / float(kSampleRate);
    const float a = t < attack ? t / attack : 1.0f;
    const float d = std::pow(1.0f - float(i) / float(n), curve);
    return a * d;
}

// A tone gliding from f0 to f1 (Hz), with a touch of its octave.
Clip Glide(float seconds, float f0, float f1, float gain, float curve = 1.5f) {
    const int n = Samples(seconds);
    Clip c(std::size_t(n), 0.0f);
    float phase = 0;
    for (int i = 0; i < n; ++i) {
        const float k = float(i) / float(n);
        // Equal times give equal pitch ratios: 400 to 1200 Hz passes about 693 Hz halfway, not
        // 800. Both frequencies must be above zero.
        const float f = f0 * std::pow(f1 / f0, k);
        // The phase is summed step by step because the pitch changes; multiplying the current
        // pitch by the elapsed time would distort the glide.
        phase += kTau * f / float(kSampleRate);
        const float s = std::sin(phase) + 0.3f * std::sin(2 * phase);
        c[std::size_t(i)] = gain * s * Envelope(i, n, 0.005f, curve);
    }
    return c;
}

// Sums the samples, growing the clip with silence where the part runs past its end. Nothing limits
// the sum, so overlapping parts need modest gains. The time must not be negative, as it becomes an
// unsigned index.
void Add(Clip& into, const Clip& part, float at) {
    const std::size_t start = std::size_t(Samples(at));
    if (into.size() < start + part.size()) into.resize(start + part.size(), 0.0f);
    for (std::size_t i = 0; i < part.size(); ++i) into[start + i] += part[i];
}

Clip Note(float seconds, float f, float gain, float curve = 2.0f) {
    return Glide(seconds, f, f, gain, curve);
}

Clip Laser() {
    // 0.5 s holds whole periods of 110, 220 and 6 Hz: the loop has no seam.
    const int n = Samples(0.5f);
    Clip c(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(kSampleRate);
        const float hum = std::sin(kTau * 110 * t) + 0.5f * std::sin(kTau * 220 * t) +
                          0.25f * std::sin(kTau * 330 * t);
        const float wobble = 0.8f + 0.2f * std::sin(kTau * 6 * t);
        c[std::size_t(i)] = 0.24f * hum * wobble;
    }
    return c;
}

Clip Whoosh(float f0, float f1) {
    const int n = Samples(0.4f);
    Clip c(static_cast<std::size_t>(n));
    Noise noise;
    float low = 0;
    for (int i = 0; i < n; ++i) {
        const float k = float(i) / float(n);
        // A one-pole low-pass: the value moves 5% of the way to each new noise sample at the start
        // and nearly 30% at the end.
        low += (noise.Next() - low) * (0.05f + 0.25f * k);  // the band opens as it passes
        c[std::size_t(i)] = 0.5f * low * std::sin(3.14159f * k);
    }
    Add(c, Glide(0.35f, f0, f1, 0.3f, 1.2f), 0.03f);
    return c;
}

Clip Hit() {
    const int n = Samples(0.35f);
    Clip c(static_cast<std::size_t>(n));
    Noise noise;
    float phase = 0;
    for (int i = 0; i < n; ++i) {
        const float k = float(i) / float(n);
        phase += kTau * (120.0f - 70.0f * k) / float(kSampleRate);
        c[std::size_t(i)] =
            (0.6f * std::sin(phase) + 0.45f * noise.Next() * (1 - k)) * std::pow(1 - k, 2.5f);
    }
    return c;
}

Clip Win() {
    Clip c;
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i) Add(c, Note(i == 3 ? 0.6f : 0.2f, notes[i], 0.3f, 1.2f), 0.12f * i);
    Add(c, Note(0.6f, 783.99f, 0.15f, 1.2f), 0.36f);
    return c;
}

Clip Lose() {
    Clip c;
    const float notes[] = {392.0f, 349.23f, 311.13f, 233.08f};
    for (int i = 0; i < 4; ++i)
        Add(c, Note(i == 3 ? 0.55f : 0.22f, notes[i], 0.3f, 1.4f), 0.16f * i);
    return c;
}

Clip Click(float seconds, float f, float gain) {
    return Glide(seconds, f, f * 0.7f, gain, 3.0f);
}

// The music: three eight-second loops at 120 beats a minute over C, Am, F,
// G, one for each screen (home, run, end), each with a beat (kick, snare,
// hats) and a melody. Every part rises and falls on its own, and what rings
// past the loop's end wraps to its start, so the loop has no seam.
constexpr int kMusicBars = 4;
constexpr float kBeat = 0.5f;

enum class Track { Home, Run, End };

float Midi(int note) {
    return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f);
}

// Adds `part` at `at` seconds, wrapping what runs past the end to the start.
void AddLooped(Clip& into, const Clip& part, float at) {
    const std::size_t n = into.size();
    std::size_t k = std::size_t(Samples(at)) % n;
    for (float v : part) {
        into[k] += v;
        if (++k == n) k = 0;
    }
}

// Rise over `attack`, hold-to-decay, and a fall over the last `release` seconds.
float Shape(int i, int n, float attack, float release) {
    const float t = float(i) / float(kSampleRate);
    const float left = float(n - i) / float(kSampleRate);
    return std::min({1.0f, t / attack, left / release});
}

Clip Kick(float gain) {
    const int n = Samples(0.18f);
    Clip c(static_cast<std::size_t>(n));
    float phase = 0;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(kSampleRate);
        phase += kTau * (45.0f + 110.0f * std::exp(-t * 30.0f)) / float(kSampleRate);
        c[std::size_t(i)] =
            gain * std::sin(phase) * std::exp(-t * 16.0f) * Shape(i, n, 0.001f, 0.01f);
    }
    return c;
}

// Noise kept to a band (roughly 1 to 3 kHz) by two one-pole filters: bright
// enough for hats and snares, without the sample-to-sample spikes of raw noise.
Clip Bright(float seconds, float gain, float decay, float tone, std::uint32_t seed) {
    const int n = Samples(seconds);
    Clip c(static_cast<std::size_t>(n));
    Noise noise;
    noise.state = seed;
    float low = 0, lower = 0, phase = 0;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(kSampleRate);
        low += 0.3f * (noise.Next() - low);
        lower += 0.1f * (low - lower);
        const float band = 2.0f * (low - lower);
        phase += kTau * tone / float(kSampleRate);
        const float body = tone > 0 ? 0.5f * std::sin(phase) : 0.0f;
        c[std::size_t(i)] =
            gain * (band + body) * std::exp(-t * decay) * Shape(i, n, 0.0005f, 0.005f);
    }
    return c;
}

// A bright lead with a little vibrato.
Clip Lead(float seconds, float f, float gain) {
    const int n = Samples(seconds);
    Clip c(static_cast<std::size_t>(n));
    float phase = 0;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(kSampleRate);
        phase += kTau * f * (1.0f + 0.004f * std::sin(kTau * 5.5f * t)) / float(kSampleRate);
        // Saw-like: the upper harmonics carry the tune above the bass and the pads.
        const float v = std::sin(phase) + 0.5f * std::sin(2 * phase) + 0.33f * std::sin(3 * phase) +
                        0.25f * std::sin(4 * phase) + 0.2f * std::sin(5 * phase);
        const float decay = 0.65f + 0.35f * std::exp(-t * 6.0f);
        c[std::size_t(i)] = gain * v * decay * Shape(i, n, 0.008f, 0.04f);
    }
    return c;
}

Clip Bass(float seconds, float f, float gain) {
    const int n = Samples(seconds);
    Clip c(static_cast<std::size_t>(n));
    float phase = 0;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(kSampleRate);
        phase += kTau * f / float(kSampleRate);
        const float v = std::sin(phase) + 0.45f * std::sin(2 * phase) + 0.2f * std::sin(3 * phase);
        c[std::size_t(i)] = gain * v * std::exp(-t * 2.5f) * Shape(i, n, 0.005f, 0.03f);
    }
    return c;
}

Clip Pad(float seconds, float f, float gain) {
    const int n = Samples(seconds);
    Clip c(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(kSampleRate);
        c[std::size_t(i)] = gain * std::sin(kTau * f * t) * Shape(i, n, 0.3f, 0.4f);
    }
    return c;
}

constexpr int kRoots[4] = {48, 45, 41, 43};  // C3, A2, F2, G2
constexpr int kChords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
// Eighth notes of the run's melody, a bar a row (0 rests).
constexpr int kRunMelody[4][8] = {{72, 76, 79, 76, 74, 76, 72, 0},
                                  {69, 72, 76, 72, 74, 72, 69, 0},
                                  {65, 69, 72, 77, 76, 72, 69, 0},
                                  {67, 71, 74, 79, 77, 74, 71, 74}};
// Quarter notes of the home screen's calmer tune.
constexpr int kHomeMelody[4][4] = {
    {76, 74, 72, 0}, {72, 74, 76, 0}, {77, 76, 72, 69}, {71, 74, 79, 0}};

Clip MusicStart() {
    return Clip(std::size_t(Samples(16 * kBeat)), 0.0f);
}

// A bar is made in steps, the same sums in the same order however they are
// spread over frames: its three pads, then its eight eighth notes.
constexpr int kPadSteps = 3;
constexpr int kBarSteps = kPadSteps + 8;

void MusicStep(Clip& c, int bar, int step, Track track) {
    const float start = float(bar * 4) * kBeat;
    const std::uint32_t seed = 0x9E37u + std::uint32_t(bar) * 7919u;
    if (step < kPadSteps) {
        AddLooped(c, Pad(4 * kBeat, Midi(kChords[bar][step]), track == Track::End ? 0.08f : 0.05f),
                  start);
        return;
    }
    {
        const int e = step - kPadSteps;
        const float at = start + float(e) * kBeat * 0.5f;
        const bool onBeat = e % 2 == 0;
        const int beat = e / 2;
        switch (track) {
            case Track::Run:
                if (onBeat) AddLooped(c, Kick(0.65f), at);
                if (onBeat && (beat == 1 || beat == 3))
                    AddLooped(c, Bright(0.16f, 0.2f, 24.0f, 190.0f, seed + std::uint32_t(e)), at);
                AddLooped(c, Bright(0.07f, onBeat ? 0.14f : 0.2f, 60.0f, 0.0f, seed + 31u * e), at);
                AddLooped(c, Bass(kBeat * 0.45f, Midi(kRoots[bar] + (onBeat ? 0 : 12)), 0.28f), at);
                if (kRunMelody[bar][e] > 0)
                    AddLooped(c, Lead(kBeat * 0.45f, Midi(kRunMelody[bar][e]), 0.11f), at);
                break;
            case Track::Home:
                if (onBeat && (beat == 0 || beat == 2)) AddLooped(c, Kick(0.7f), at);
                if (!onBeat) AddLooped(c, Bright(0.05f, 0.12f, 90.0f, 0.0f, seed + 31u * e), at);
                if (onBeat) AddLooped(c, Bass(kBeat * 0.9f, Midi(kRoots[bar]), 0.28f), at);
                if (onBeat && kHomeMelody[bar][beat] > 0)
                    AddLooped(c, Lead(kBeat * 0.9f, Midi(kHomeMelody[bar][beat]), 0.11f), at);
                break;
            case Track::End: {
                // A bright arpeggio over the chord and a soft pulse under it.
                const int note = kChords[bar][e % 3] + 12 * (1 + e / 6);
                AddLooped(c, Lead(kBeat * 0.4f, Midi(note), 0.12f), at);
                if (onBeat) AddLooped(c, Kick(0.5f), at);
                if (!onBeat) AddLooped(c, Bright(0.04f, 0.09f, 110.0f, 0.0f, seed + 31u * e), at);
                break;
            }
        }
    }
}

Clip Music(Track track) {
    Clip c = MusicStart();
    for (int bar = 0; bar < kMusicBars; ++bar)
        for (int step = 0; step < kBarSteps; ++step) MusicStep(c, bar, step, track);
    return c;
}

Track TrackOf(std::string_view name) {
    return name == kMusicHome ? Track::Home : name == kMusicEnd ? Track::End : Track::Run;
}

bool IsMusic(std::string_view name) {
    return name == kMusic || name == kMusicHome || name == kMusicEnd;
}

}  // namespace

Clip Synthesize(const std::string& name) {
    if (name == kLaser) return Laser();
    if (name == kRecruit) return Glide(0.14f, 500.0f, 1300.0f, 0.45f, 2.0f);
    if (name == kGateGood) return Whoosh(400.0f, 1200.0f);
    if (name == kGateBad) return Whoosh(700.0f, 200.0f);
    if (name == kCoin) {
        Clip c = Note(0.1f, 987.77f, 0.35f, 1.0f);
        Add(c, Note(0.35f, 1318.5f, 0.35f, 2.0f), 0.08f);
        return c;
    }
    if (name == kItem) {
        Clip c = Note(0.12f, 880.0f, 0.3f, 1.5f);
        Add(c, Note(0.25f, 1760.0f, 0.25f, 2.0f), 0.07f);
        return c;
    }
    if (name == kHit) return Hit();
    if (name == kWin) return Win();
    if (name == kLose) return Lose();
    if (name == kTap) return Click(0.05f, 1500.0f, 0.35f);
    if (name == kTick) return Click(0.025f, 2400.0f, 0.25f);
    if (IsMusic(name)) return Music(TrackOf(name));
    return {};
}

namespace {
constexpr const char* kAll[] = {kLaser, kRecruit,   kGateGood, kGateBad, kCoin,
                                kItem,  kHit,       kWin,      kLose,    kTap,
                                kTick,  kMusicHome, kMusic,    kMusicEnd};
}  // namespace

void RegisterAll() {
    while (RegisterNext()) {
    }
}

namespace {
// What one RegisterNext call may spend: a headless frame stays within 5 ms.
constexpr std::chrono::microseconds kRegisterBudget{2000};

// One clip, or one step of a music loop; false when every clip is registered.
bool RegisterStep() {
    using engine::audio::Audio;
    static Clip music;
    static int steps = 0;  // of the loop under way
    for (const char* name : kAll) {
        if (Audio::HasClip(name)) continue;
        if (!IsMusic(name)) {
            Audio::RegisterClip(name, Synthesize(name));
            return true;
        }
        if (steps == 0) music = MusicStart();
        MusicStep(music, steps / kBarSteps, steps % kBarSteps, TrackOf(name));
        if (++steps == kMusicBars * kBarSteps) {
            Audio::RegisterClip(name, std::move(music));
            music = {};
            steps = 0;
        }
        return true;
    }
    return false;
}
}  // namespace

bool RegisterNext() {
    // Steps of at most a couple of milliseconds each, until the call's share
    // of the frame is used: a whole bar at once took 8-10 ms.
    const auto start = std::chrono::steady_clock::now();
    while (RegisterStep())
        if (std::chrono::steady_clock::now() - start >= kRegisterBudget) return true;
    return false;
}

}  // namespace SoundBank
