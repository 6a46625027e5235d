#pragma once
// The browser's loudspeaker: a WebAudio context whose processing node pulls
// the game's mix from a short queue the frames fill. Browsers start sound only
// from a user gesture, so the context resumes on the first tap, click or key.
namespace engine::gl {

class AudioDevice {
  public:
    AudioDevice() = default;
    ~AudioDevice() { Close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // False (logged once, as information) when the page has no WebAudio.
    bool Open();
    void Close();
    bool isOpen() const { return output_ != 0; }

  private:
    int output_ = 0;
};

}  // namespace engine::gl
