#pragma once
// A debugging guard for loops: call Run once per pass; when the same point has
// been passed more than DetectionThreshold times in a row it throws
// std::runtime_error so the loop unwinds. Only for loops wrapped in a handler
// of their own: the frame loop does not catch it.
#include <string>

class InfiniteLoopDetector {
  public:
    InfiniteLoopDetector() = delete;

    static constexpr int DetectionThreshold = 100000;

    // mn: the calling method, fp: its source file, ln: its line.
    static void Run(const std::string& mn, const std::string& fp, int ln);

  private:
    static inline std::string prevPoint;
    static inline int detectionCount = 0;
};
