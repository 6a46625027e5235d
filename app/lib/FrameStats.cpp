/*
 * Sums up a session's frame times and memory as text, working the time figures out from the stored
 * samples on each call.
 */
#include "app/lib/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

double FrameStats::Quantile(double q) const {
    if (samples_.size() < 2) return 0;
    // A copy, because nth_element reorders what it works on and samples_ must keep its first frame
    // in front.
    std::vector<float> sorted(samples_.begin() + 1, samples_.end());
    // Nearest rank: five samples leave four after the first, so q 0.5 gives rank 2 and index 1,
    // and q 0.99 gives ceil(3.96) = 4 and index 3, the slowest.
    const auto rank = std::size_t(std::ceil(std::clamp(q, 0.0, 1.0) * double(sorted.size())));
    const std::size_t k = rank == 0 ? 0 : rank - 1;
    std::nth_element(sorted.begin(), sorted.begin() + long(k), sorted.end());
    return sorted[k];
}

double FrameStats::MaxMs() const {
    if (samples_.size() < 2) return 0;
    return *std::max_element(samples_.begin() + 1, samples_.end());
}

std::string FrameStats::Summary() const {
    char text[128];
    std::snprintf(text, sizeof text,
                  "Frame time: p50 %.3f ms, p99 %.3f ms, max %.3f ms over %ld frames",
                  Quantile(0.5), Quantile(0.99), MaxMs(), frames());
    return text;
}

std::string FrameStats::MemorySummary() const {
    char text[96];
    std::snprintf(text, sizeof text, "Resident memory: %ld MiB at the last frame, %ld MiB at peak",
                  memory_.nowKiB / 1024, memory_.peakKiB / 1024);
    return text;
}

}  // namespace app
