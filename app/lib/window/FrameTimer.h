#pragma once
// Running average of the CPU time a frame takes (events, update, drawing;
// not the wait for the next frame).
#include <string>

namespace app {

class FrameTimer {
  public:
    void Add(double milliseconds) {
        ++frames_;
        average_ += (milliseconds - average_) / double(frames_);
    }
    double averageMs() const { return average_; }
    long frames() const { return frames_; }
    // "Average frame time: X ms over N frames"
    std::string Summary() const;

  private:
    double average_ = 0;
    long frames_ = 0;
};

}  // namespace app
