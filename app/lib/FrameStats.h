#pragma once
// Frame times of a session: every frame's milliseconds, so the exit report can
// give the median, the 99th percentile and the worst frame.
#include <string>
#include <vector>

#include "engine/platform/Memory.h"

namespace app {

class FrameStats {
  public:
    void Add(double milliseconds) { samples_.push_back(float(milliseconds)); }
    long frames() const { return long(samples_.size()); }
    // The q-quantile (0..1) of the frames after the first (the first frame
    // loads the scene); 0 without such frames.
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

  private:
    std::vector<float> samples_;
    engine::platform::ResidentMemory memory_;
};

}  // namespace app
