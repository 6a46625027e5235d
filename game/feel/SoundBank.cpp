/*
 * Builds sounds as buffers of samples and hands them to the audio service. Glide and Noise are the
 * raw sources, Envelope shapes a tone, and Add mixes one part into another at a given time; the
 * functions for single sounds are recipes made of these. Synthesize picks a recipe by name and
 * keeps no state. RegisterNext does one step per call and holds a half-built music clip between
 * calls, so calls must not overlap across threads; RegisterAll repeats it until no clip is
 * missing.
 */
#include "game/feel/SoundBank.h"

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
        // 330 Hz fits the half second too, with 165 whole periods; a partial that did not would
        // click at the loop point.
        const float hum = std::sin(kTau * 110 * t) + 0.5f * std::sin(kTau * 220 * t) +
                          0.25f * std::sin(kTau * 330 * t);
        const float wobble = 0.8f + 0.2f * std::sin(kTau * 6 * t);
        c[std::size_t(i)] = 0.16f * hum * wobble;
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

// Eight seconds at 120 beats a minute: bass, chords and a soft hat, in a key
// that leaves room for the effects above it. Four bars, added one at a time.
constexpr int kMusicBars = 4;

Clip MusicStart() {
    return Clip(std::size_t(Samples(16 * 0.5f)), 0.0f);
}

// The bar must be 0 to 3, as it indexes the tables. Counting from 0, beat 3 of bar 2 starts at (2
// * 4 + 3) * 0.5 = 5.5 s and its hat at 5.75 s. The notes all end before their bar does.
void MusicBar(Clip& c, int bar) {
    const float beat = 0.5f;
    const float roots[4] = {130.81f, 110.0f, 87.31f, 98.0f};  // C, A, F, G
    const float chords[4][3] = {{261.63f, 329.63f, 392.0f},
                                {220.0f, 261.63f, 329.63f},
                                {174.61f, 220.0f, 261.63f},
                                {196.0f, 246.94f, 293.66f}};
    for (int b = 0; b < 4; ++b) {
        const float at = (bar * 4 + b) * beat;
        Add(c, Note(beat * 0.9f, roots[bar], 0.22f, 1.0f), at);
        Add(c, Note(0.05f, 6000.0f, 0.02f, 4.0f), at + beat * 0.5f);
    }
    for (float f : chords[bar]) Add(c, Note(4 * beat * 0.95f, f, 0.05f, 0.6f), bar * 4 * beat);
}

void MusicEnd(Clip& c) {
    c.resize(std::size_t(Samples(16 * 0.5f)));  // notes ringing past the end would break the loop
}

Clip Music() {
    Clip c = MusicStart();
    for (int bar = 0; bar < kMusicBars; ++bar) MusicBar(c, bar);
    MusicEnd(c);
    return c;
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
    if (name == kMusic) return Music();
    return {};
}

namespace {
constexpr const char* kAll[] = {kLaser, kRecruit, kGateGood, kGateBad, kCoin, kItem,
                                kHit,   kWin,     kLose,     kTap,     kTick, kMusic};
}  // namespace

void RegisterAll() {
    while (RegisterNext()) {
    }
}

// Starting with no clips, eleven calls register the effects, four more build the music, and the
// next returns false. Music stands last in the list, so the effects are ready first.
bool RegisterNext() {
    using engine::audio::Audio;
    // The music, the one long clip, takes a bar a call.
    static Clip music;
    static int bars = 0;
    for (const char* name : kAll) {
        if (Audio::HasClip(name)) continue;
        if (name != std::string_view(kMusic)) {
            Audio::RegisterClip(name, Synthesize(name));
            return true;
        }
        if (bars == 0) music = MusicStart();
        MusicBar(music, bars++);
        if (bars == kMusicBars) {
            MusicEnd(music);
            Audio::RegisterClip(name, std::move(music));
            music = {};
            bars = 0;
        }
        return true;
    }
    return false;
}

}  // namespace SoundBank
