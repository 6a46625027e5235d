/*
 * Counts consecutive passes through one point in state all callers share, so passing any other
 * point restarts the count.
 */
#include "game/common/InfiniteLoopDetector.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace {
// The caller words the whole line.
constexpr engine::Logger kLog = engine::Logger::Untagged();
}  // namespace

void InfiniteLoopDetector::Run(const std::string& mn, const std::string& fp, int ln) {
    const std::string point = fp + std::to_string(ln) + " : " + mn + "()";
    if (point == prevPoint)
        ++detectionCount;
    else
        detectionCount = 0;
    // The first pass counts as 0, so pass 100002 throws; the count is kept, so the same point
    // throws again next time.
    if (detectionCount > DetectionThreshold) {
        const std::string message = "Infinite Loop Detected: \n" + point + "\n\n";
        kLog.Error(message);
        throw std::runtime_error(message);
    }
    prevPoint = point;
}
