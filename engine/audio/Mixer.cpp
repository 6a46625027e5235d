/*
 * Mixes a fixed table of voices into a caller's buffer. A voice's id is both its handle and its
 * in-use mark: Play assigns one, and stopping or running out sets it to 0 and releases the clip.
 * Render adds each live voice at its own gain times its bus volume, then bends loud sums back
 * under 1.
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
        // Reached when every slot is playing music.
        if (!slot) return 0;
    }
    slot->clip = std::move(clip);
    // Ids count upwards, so the smallest one marks the oldest voice. A reused slot gets a new id,
    // and the handle of the voice it displaced no longer matches.
    slot->id = nextId_++;
    if (nextId_ <= 0) nextId_ = 1;
    slot->position = 0;
    slot->gain = gain;
    slot->bus = bus;
    slot->loop = loop;
    return slot->id;
}

void Mixer::Stop(int voice) {
    if (voice <= 0) return;
    for (Voice& v : voices_)
        if (v.id == voice) {
            v.id = 0;
            v.clip.reset();
        }
}

void Mixer::StopBus(Bus bus) {
    for (Voice& v : voices_)
        if (v.id != 0 && v.bus == bus) {
            v.id = 0;
            v.clip.reset();
        }
}

void Mixer::StopAll() {
    for (Voice& v : voices_) {
        v.id = 0;
        v.clip.reset();
    }
}

bool Mixer::IsPlaying(int voice) const {
    // Free slots carry id 0, so without this check asking for voice 0 would find one.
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
    std::fill(out, out + count, 0.0f);
    if (paused_) return;
    for (Voice& v : voices_) {
        if (v.id == 0) continue;
        const Clip& clip = *v.clip;
        const float g = v.gain * volume_[std::size_t(v.bus)];
        int i = 0;
        // A looping clip of 100 samples at position 90, asked for 30, gives its last 10, rewinds
        // and gives 20 more. Without looping it adds 10 and frees its slot. Play refuses empty
        // clips, which would keep a looping voice here forever.
        while (i < count) {
            const std::size_t left = clip.size() - v.position;
            const int n = int(std::min<std::size_t>(left, std::size_t(count - i)));
            const float* src = clip.data() + v.position;
            for (int k = 0; k < n; ++k) out[i + k] += src[k] * g;
            i += n;
            v.position += std::size_t(n);
            if (v.position >= clip.size()) {
                if (!v.loop) {
                    v.id = 0;
                    v.clip.reset();
                    break;
                }
                v.position = 0;
            }
        }
    }
    // Soft knee above 0.8 keeps loud moments from wrapping or clicking.
    for (int i = 0; i < count; ++i) {
        const float x = out[i];
        const float a = std::fabs(x);
        // The curve meets the straight part at 0.8 with the same slope and levels off towards 1. A
        // sum of 1.0 becomes about 0.952, and copysign restores the sign.
        if (a > 0.8f) out[i] = std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), x);
    }
}

}  // namespace engine::audio
