#pragma once
// The window build's loudspeaker: an SDL audio device fed from the game's mix.
// Opening it is optional: without a sound card the game plays silently and
// says so once.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace engine::gl {

class AudioDevice {
  public:
    AudioDevice() = default;
    ~AudioDevice() { Close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Starts opening the default output on a thread of its own and hears the
    // mix from then on; what is mixed before the device is there is dropped.
    // A sound server can take tens of milliseconds to answer, and giving up
    // on a missing card stops the sound library's device watcher, which
    // sleeps a tenth of a second, so none of that holds up a frame. Without a
    // device it is logged once, as information, from the frame that notices.
    void Open();
    // Waits for an opening under way, then closes the device.
    void Close();
    // True once the device plays.
    bool isOpen() const { return state_.load() == kOpen; }

  private:
    enum State { kClosed, kOpening, kOpen, kFailed };
    void OpenNow();  // on the opener thread

    std::thread opener_;
    std::atomic<int> state_{kClosed};
    std::uint32_t device_ = 0;  // written by the opener before state_ says kOpen
    std::string why_;           // written by the opener before state_ says kFailed
    bool told_ = false;
    int output_ = 0;
};

}  // namespace engine::gl
