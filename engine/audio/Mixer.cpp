/*
 * Mixes a fixed table of voices into blocks of mono samples. Play fills a slot, Stop and StopBus
 * only set a per-sample fall, and Render moves the envelopes, advances the positions and frees a
 * voice once it has faded or run out. Nothing here locks, so calls must not overlap across
 * threads.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

int Mixer::Play(ClipPtr clip, Bus bus, float gain, bool loop) {
    if (!clip || clip->empty()) return 0;
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (v.id == 0) {
            slot = &v;
            break;
        }
    if (!slot) {
        // Every voice busy: the oldest effect gives way (music is never cut).
        for (Voice& v : voices_)
            if (v.bus == Bus::Effects && (!slot || v.id < slot->id)) slot = &v;
        // Reached only when every voice is music.
        if (!slot) return 0;
    }
    slot->clip = std::move(clip);
    slot->id = nextId_++;
    if (nextId_ <= 0) nextId_ = 1;
    slot->position = 0;
    slot->gain = gain;
    slot->bus = bus;
    slot->loop = loop;
    slot->release = 0.0f;
    // A clip that is not silent at its first sample rises over the attack.
    const float first = std::fabs(slot->clip->front());
    // Render divides by attack, so a clip that starts silent gets 1 rather than 0, and plays at
    // full level at once.
    slot->attack = first > 1e-3f ? kAttackSamples : 1;
    slot->level = first > 1e-3f ? 0.0f : 1.0f;
    return slot->id;
}

void Mixer::Free(Voice& v) {
    v.id = 0;
    v.clip.reset();
    v.release = 0.0f;
}

// The first stop wins: a voice already falling keeps its release. A voice stopped halfway up its
// attack falls from 0.5, so it is silent in half the samples.
void Mixer::Stop(int voice, int releaseSamples) {
    if (voice <= 0) return;
    for (Voice& v : voices_)
        if (v.id == voice && v.release == 0.0f)
            v.release = 1.0f / float(std::max(1, releaseSamples));
}

void Mixer::StopBus(Bus bus) {
    for (Voice& v : voices_)
        if (v.id != 0 && v.bus == bus && v.release == 0.0f)
            v.release = 1.0f / float(kReleaseSamples);
}

void Mixer::StopAll() {
    for (Voice& v : voices_) {
        v.id = 0;
        v.clip.reset();
    }
}

bool Mixer::IsPlaying(int voice) const {
    // Free slots carry id 0, so without this check a 0 returned by Play would count as playing.
    if (voice <= 0) return false;
    return std::any_of(voices_.begin(), voices_.end(),
                       [voice](const Voice& v) { return v.id == voice; });
}

int Mixer::PlayingCount() const {
    return int(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id != 0; }));
}

void Mixer::SetVolume(Bus bus, float volume) {
    volume_[std::size_t(bus)] = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::volume(Bus bus) const {
    return volume_[std::size_t(bus)];
}

void Mixer::Render(float* out, int count) {
    if (count <= 0) return;
    // Voices add into the block, so it must start at zero; this also leaves silence after a
    // pause's fade.
    std::fill(out, out + count, 0.0f);
    // Into a pause the mix fades out, then holds still and silent.
    const float pauseStep = 1.0f / float(kReleaseSamples);
    if (paused_ && pauseLevel_ <= 0.0f) return;
    int frames = count;
    // Voices advance only for what is left of the fade: from level 0.5 that is about 240 samples,
    // and the rest of the block stays zero.
    if (paused_) frames = std::min(count, int(std::ceil(pauseLevel_ / pauseStep)));
    for (Voice& v : voices_) {
        if (v.id == 0) continue;
        const Clip& clip = *v.clip;
        const float g = v.gain * volume_[std::size_t(v.bus)];
        const float rise = 1.0f / float(v.attack);
        const std::size_t tail = std::size_t(kAttackSamples);
        int i = 0;
        while (i < frames) {
            const std::size_t left = clip.size() - v.position;
            // At full level away from the clip's end: a plain run of samples.
            if (v.release == 0.0f && v.level >= 1.0f && (v.loop || left > tail)) {
                // A clip that ends leaves its last 96 samples to the shaped path below: of 1000
                // samples, this run stops at position 904.
                const std::size_t room = v.loop ? left : left - tail;
                const int n = int(std::min<std::size_t>(room, std::size_t(frames - i)));
                const float* src = clip.data() + v.position;
                for (int k = 0; k < n; ++k) out[i + k] += src[k] * g;
                i += n;
                v.position += std::size_t(n);
                if (v.position >= clip.size()) v.position = 0;  // only a loop gets here
                continue;
            }
            // The release comes before the attack, so a voice stopped while rising turns round
            // from its present level.
            if (v.release > 0.0f) {
                v.level -= v.release;
                if (v.level <= 0.0f) {
                    Free(v);
                    break;
                }
            } else if (v.level < 1.0f) {
                v.level = std::min(1.0f, v.level + rise);
            }
            // Near the end the envelope is scaled by the samples left: 95/96, then down to 1/96
            // for the last one.
            float shape = v.level;
            // The last samples of a clip that ends fall to nothing.
            if (!v.loop && left < tail) shape *= float(left) / float(tail);
            out[i] += clip[v.position] * g * shape;
            ++i;
            if (++v.position >= clip.size()) {
                if (!v.loop) {
                    Free(v);
                    break;
                }
                v.position = 0;
            }
        }
    }
    // The fade runs over the finished sum, so all voices share one ramp, which carries on from
    // block to block.
    for (int i = 0; i < frames; ++i) {
        if (paused_)
            pauseLevel_ = std::max(0.0f, pauseLevel_ - pauseStep);
        else if (pauseLevel_ < 1.0f)
            pauseLevel_ = std::min(1.0f, pauseLevel_ + pauseStep);
        out[i] *= pauseLevel_;
    }
    // Soft knee above 0.8 keeps loud moments from wrapping or clicking.
    for (int i = 0; i < count; ++i) {
        const float x = out[i];
        // Since tanh stays within 1, the result cannot pass 1.0: a sum of 1.0 comes out at about
        // 0.952.
        const float a = std::fabs(x);
        if (a > 0.8f) out[i] = std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), x);
    }
}

}  // namespace engine::audio
