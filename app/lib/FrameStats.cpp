#include "app/lib/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {
namespace {

int BucketOf(double ms) {
    if (!(ms > FrameStats::kLowestMs)) return 0;  // NaN too
    const double step = std::log2(ms / FrameStats::kLowestMs) * FrameStats::kPerOctave;
    return int(std::min(step, double(FrameStats::kBuckets - 1)));
}

// The middle of a bucket, in the ratio sense: half a step from either edge.
double MiddleOf(int bucket) {
    return FrameStats::kLowestMs * std::exp2((bucket + 0.5) / FrameStats::kPerOctave);
}

}  // namespace

void FrameStats::Add(double milliseconds) {
    if (frames_++ == 0) return;  // the first frame loads the scene
    if (counted_++ == 0) {
        min_ = max_ = milliseconds;
    } else {
        min_ = std::min(min_, milliseconds);
        max_ = std::max(max_, milliseconds);
    }
    // A frame is counted once; at one per frame a 32-bit bucket lasts two years.
    ++counts_[std::size_t(BucketOf(milliseconds))];
}

double FrameStats::Quantile(double q) const {
    if (counted_ == 0) return 0;
    // The k-th fastest frame (1-based), as the nearest-rank definition has it.
    const auto rank = long(std::ceil(std::clamp(q, 0.0, 1.0) * double(counted_)));
    const long k = std::max(rank, 1L);
    if (k == 1) return min_;
    if (k == counted_) return max_;
    long seen = 0;
    for (int b = 0; b < kBuckets; ++b) {
        seen += counts_[std::size_t(b)];
        if (seen >= k) return std::clamp(MiddleOf(b), min_, max_);
    }
    return max_;
}

double FrameStats::MaxMs() const {
    return counted_ == 0 ? 0 : max_;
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
