// Frame-time figures of the exit report: quantiles and maximum leave out the
// first frame (it loads the scene).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lib/FrameStats.h"

namespace {

TEST(FrameStats, QuantilesAndMaxLeaveOutTheFirstFrame) {
    app::FrameStats stats;
    EXPECT_EQ(stats.Quantile(0.5), 0.0);
    stats.Add(900.0);  // the first frame: scene loading
    EXPECT_EQ(stats.MaxMs(), 0.0);
    for (int i = 1; i <= 100; ++i) stats.Add(double(i));
    EXPECT_EQ(stats.frames(), 101);
    struct Case {
        double q, expected;
    } cases[] = {{0.0, 1.0}, {0.5, 50.0}, {0.99, 99.0}, {1.0, 100.0}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(stats.Quantile(c.q), c.expected) << c.q;
    EXPECT_FLOAT_EQ(stats.MaxMs(), 100.0);
    EXPECT_EQ(stats.Summary(),
              "Frame time: p50 50.000 ms, p99 99.000 ms, max 100.000 ms over 101 frames");
}

// The exit report's memory line reads the process's own figures: a megabyte
// held and touched shows in them, and the peak is never below the present.
TEST(FrameStats, ResidentMemoryIsReadFromTheProcess) {
    app::FrameStats stats;
    stats.NoteMemory();
    const long before = stats.memory().nowKiB;
    ASSERT_GT(before, 0);
    std::vector<char> held(64 << 20, 1);
    stats.NoteMemory();
    EXPECT_GE(stats.memory().nowKiB, before + (48 << 10)) << int(held[held.size() / 2]);
    EXPECT_GE(stats.memory().peakKiB, stats.memory().nowKiB);
    EXPECT_NE(stats.MemorySummary().find(std::to_string(stats.memory().nowKiB / 1024) +
                                         " MiB at the last frame"),
              std::string::npos);
}

}  // namespace
