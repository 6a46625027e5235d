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

void AudioDevice::Open() {
    if (state_.load() != kClosed) return;
    state_ = kOpening;
    told_ = false;
    // The mix comes on the main thread; it goes to the device once the
    // opener says it is there.
    output_ = audio::Audio::AddOutput([this](const float* samples, int count) {
        const int state = state_.load();
        if (state == kFailed && !told_) {
            told_ = true;
            Log::Info("Audio: no sound device (" + why_ + "); playing silently");
        }
        if (state != kOpen) return;
        const Uint32 max = Uint32(kMaxQueuedSeconds * audio::kSampleRate * sizeof(float));
        if (SDL_GetQueuedAudioSize(device_) > max) return;
        SDL_QueueAudio(device_, samples, Uint32(count) * Uint32(sizeof(float)));
    });
    opener_ = std::thread([this] { OpenNow(); });
}

void AudioDevice::OpenNow() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why_ = SDL_GetError();
        state_ = kFailed;
        return;
    }
    SDL_AudioSpec want{};
    want.freq = audio::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        why_ = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state_ = kFailed;
        return;
    }
    // A little silence first, so frame-time jitter does not starve the device.
    std::vector<float> silence(std::size_t(kPrefillSeconds * audio::kSampleRate), 0.0f);
    SDL_QueueAudio(device, silence.data(), Uint32(silence.size() * sizeof(float)));
    SDL_PauseAudioDevice(device, 0);
    device_ = device;
    state_ = kOpen;
}

void AudioDevice::Close() {
    if (opener_.joinable()) opener_.join();
    if (output_) audio::Audio::RemoveOutput(output_);
    output_ = 0;
    if (state_.load() == kOpen) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    device_ = 0;
    state_ = kClosed;
}

}  // namespace engine::gl
