#include "engine/platform/desktop/gl/AudioDevice.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace engine::gl {
namespace {
// The device plays what the frames queued; more than this much waiting means
// the frames ran ahead (a stall), so new blocks are dropped until it drains.
constexpr double kMaxQueuedSeconds = 0.2;
constexpr double kPrefillSeconds = 0.05;
}  // namespace

bool AudioDevice::Open() {
    if (device_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = audio::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        Log::Info(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // A little silence first, so frame-time jitter does not starve the device.
    std::vector<float> silence(std::size_t(kPrefillSeconds * audio::kSampleRate), 0.0f);
    SDL_QueueAudio(device_, silence.data(), Uint32(silence.size() * sizeof(float)));
    const SDL_AudioDeviceID id = device_;
    output_ = audio::Audio::AddOutput([id](const float* samples, int count) {
        const Uint32 max = Uint32(kMaxQueuedSeconds * audio::kSampleRate * sizeof(float));
        if (SDL_GetQueuedAudioSize(id) > max) return;
        SDL_QueueAudio(id, samples, Uint32(count) * Uint32(sizeof(float)));
    });
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::Close() {
    if (!device_) return;
    audio::Audio::RemoveOutput(output_);
    output_ = 0;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine::gl
