#pragma once
// Frame times of a session, kept as a fixed histogram so a session of any
// length holds the same few kilobytes: the exit report gives the median, the
// 99th percentile (within half a percent) and the worst frame (exact).
#include <array>
#include <cstdint>
#include <string>

#include "engine/platform/Memory.h"

namespace app {

class FrameStats {
  public:
    void Add(double milliseconds);
    long frames() const { return frames_; }
    // The q-quantile (0..1) of the frames after the first (the first frame
    // loads the scene); 0 without such frames. Read from the bucket the
    // quantile falls in, so within kRelativeError of the true frame time,
    // and never outside the fastest and slowest frames seen.
    double Quantile(double q) const;
    double MaxMs() const;
    // "Frame time: p50 X ms, p99 Y ms, max Z ms over N frames"
    std::string Summary() const;
    // Resident memory as the last frame ends (the drivers note it there,
    // before anything is torn down).
    void NoteMemory() { memory_ = engine::platform::ReadResidentMemory(); }
    const engine::platform::ResidentMemory& memory() const { return memory_; }
    // "Resident memory: X MiB at the last frame, Y MiB at peak"
    std::string MemorySummary() const;

    // Buckets split each doubling of the time into kPerOctave steps, from
    // kLowestMs up; faster frames share the first bucket, slower the last.
    static constexpr int kPerOctave = 128;
    static constexpr double kLowestMs = 0.0001;
    static constexpr int kBuckets = 40 * kPerOctave;  // up to about 110 s
    static constexpr double kRelativeError = 0.003;

  private:
    std::array<std::uint32_t, kBuckets> counts_{};
    long frames_ = 0;
    long counted_ = 0;  // frames in the histogram: all but the first
    double min_ = 0, max_ = 0;
    engine::platform::ResidentMemory memory_;
};

}  // namespace app
