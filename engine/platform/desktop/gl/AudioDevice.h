#pragma once
// The window build's loudspeaker: an SDL audio device fed from the game's mix.
// Opening it is optional: without a sound card the game plays silently and
// says so once.
#include <cstdint>

namespace engine::gl {

class AudioDevice {
  public:
    AudioDevice() = default;
    ~AudioDevice() { Close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default output and starts hearing the mix; false (logged
    // once, as information) when there is no device.
    bool Open();
    void Close();
    bool isOpen() const { return device_ != 0; }

  private:
    std::uint32_t device_ = 0;
    int output_ = 0;
};

}  // namespace engine::gl
