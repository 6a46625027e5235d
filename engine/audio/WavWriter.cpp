/*
 * Writes float samples to a 16-bit mono WAV file and reads 16-bit PCM files back. Open writes a
 * 44-byte header with a data size of zero, Write appends samples and counts them, and Close goes
 * back to fill in the sizes from that count. The first failure is remembered and stops later
 * writes; Finish reports it, while a plain Close does not. ReadWav stands apart and walks the
 * chunks of a file loaded whole.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace engine::audio {
namespace {

// Bytes go out lowest first whatever the host's order: 48000 (0xBB80) becomes 80 BB 00 00.
void Put32(std::ofstream& out, std::uint32_t v) {
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                       char((v >> 24) & 0xFF)};
    out.write(b, 4);
}

void Put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    out.write(b, 2);
}

std::uint32_t Get32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t Get16(const unsigned char* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

}  // namespace

bool WavWriter::Open(const std::string& path, int sampleRate, std::string& error) {
    Close();
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write the audio file " + path;
        return false;
    }
    path_ = path;
    failure_.clear();
    sampleRate_ = sampleRate;
    samples_ = 0;
    WriteHeader();
    return true;
}

void WavWriter::NoteFailure() {
    // Only the first failure is kept. Write and Close zero errno beforehand, so an older error is
    // not given as the reason.
    if (!failure_.empty() || out_.good()) return;
    failure_ = "cannot write the audio file " + path_ +
               (errno ? std::string(": ") + std::strerror(errno) : std::string());
}

void WavWriter::WriteHeader() {
    const std::uint32_t data = samples_ * 2;
    // Leaves the write position just past the header, where the first samples belong. Called
    // between two Writes, it would send the next samples over earlier ones.
    out_.seekp(0);
    out_.write("RIFF", 4);
    // This size leaves out the file's first 8 bytes: 36 more of header, then the data.
    Put32(out_, 36 + data);
    out_.write("WAVEfmt ", 8);
    Put32(out_, 16);
    Put16(out_, 1);  // PCM
    Put16(out_, 1);  // mono
    Put32(out_, std::uint32_t(sampleRate_));
    Put32(out_, std::uint32_t(sampleRate_) * 2);
    Put16(out_, 2);
    Put16(out_, 16);
    out_.write("data", 4);
    Put32(out_, data);
}

void WavWriter::Write(const float* samples, int count) {
    if (!out_.is_open() || count <= 0 || Failed()) return;
    // A WAV file's sizes are 32-bit: stop short of overflowing them.
    const std::uint32_t room = (0xFFFFFFFFu - 36) / 2 - samples_;
    // Samples beyond the room are dropped and not counted, so the header's sizes still match the
    // data.
    count = int(std::min<std::uint32_t>(std::uint32_t(count), room));
    buffer_.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const float s = std::clamp(samples[i], -1.0f, 1.0f);
        // 1.0 becomes 32767 and -1.0 becomes -32767; ReadWav divides by the same number.
        buffer_[std::size_t(i)] = std::int16_t(std::lrint(s * 32767.0f));
    }
    errno = 0;
    for (std::int16_t v : buffer_) Put16(out_, std::uint16_t(v));
    samples_ += std::uint32_t(count);
    NoteFailure();
}

void WavWriter::Close() {
    if (!out_.is_open()) return;
    errno = 0;
    if (!Failed()) WriteHeader();
    // Buffered bytes may fail only when pushed out, so the flush is checked before the close,
    // which can fail in turn.
    out_.flush();
    NoteFailure();
    out_.close();
    if (!out_.good() && failure_.empty()) NoteFailure();
}

bool WavWriter::Finish(std::string& error) {
    Close();
    if (!Failed()) return true;
    error = failure_;
    return false;
}

bool ReadWav(const std::string& path, WavData& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = path + " is not a WAV file";
        return false;
    }
    std::size_t at = 12;
    int bits = 0;
    out = {};
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = Get32(&bytes[at + 4]);
        const unsigned char* body = &bytes[at + 8];
        const std::size_t avail = bytes.size() - at - 8;
        // Both sizes are checked, as a cut-off file can declare more than it holds.
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
            if (Get16(body) != 1) break;
            out.channels = Get16(body + 2);
            out.sampleRate = int(Get32(body + 4));
            bits = Get16(body + 14);
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            // The format chunk must come first: until it is read, bits is 0 and the file is
            // refused.
            if (bits != 16 || out.channels < 1) break;
            const std::size_t n = std::min<std::size_t>(size, avail) / 2;
            // Steps over whole frames: with 2 channels, samples 0, 2 and 4 are kept.
            for (std::size_t i = 0; i < n; i += std::size_t(out.channels))
                out.samples.push_back(float(std::int16_t(Get16(body + 2 * i))) / 32767.0f);
            return true;
        }
        at += 8 + size + (size & 1);
    }
    error = path + " is not a 16-bit PCM WAV file";
    return false;
}

}  // namespace engine::audio
