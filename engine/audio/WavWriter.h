#pragma once
// Writes mixed output to a 16-bit mono PCM WAV file, block by block; the
// header's sizes are filled in when the file is closed.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace engine::audio {

class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or truncates) `path`; false with `error` when it cannot be written.
    bool Open(const std::string& path, int sampleRate, std::string& error);
    bool isOpen() const { return out_.is_open(); }
    // Appends samples in [-1, 1] (values outside are clipped).
    void Write(const float* samples, int count);
    // Finishes the header and closes; safe to call twice.
    void Close();
    // Close, and false with `error` when any write of the file failed (a full disk).
    bool Finish(std::string& error);
    // True once a write failed; `Failure` says why. Later writes are dropped.
    bool Failed() const { return !failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    std::uint32_t samplesWritten() const { return samples_; }

  private:
    void WriteHeader();
    void NoteFailure();
    std::ofstream out_;
    std::string path_;
    std::string failure_;
    int sampleRate_ = 0;
    std::uint32_t samples_ = 0;
    std::vector<std::int16_t> buffer_;
};

// A whole WAV file read back (16-bit PCM, first channel), for tests and tools.
struct WavData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;
};
// False with `error` when the file is not a 16-bit PCM WAV.
bool ReadWav(const std::string& path, WavData& out, std::string& error);

}  // namespace engine::audio
