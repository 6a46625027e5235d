// Frame-time figures of the exit report: quantiles and maximum leave out the
// first frame (it loads the scene).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    // The ends are exact; inside, the histogram's bucket is within its error.
    struct Case {
        double q, expected;
    } cases[] = {{0.0, 1.0}, {0.5, 50.0}, {0.99, 99.0}, {1.0, 100.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(stats.Quantile(c.q), c.expected, c.expected * app::FrameStats::kRelativeError)
            << c.q;
    EXPECT_EQ(stats.Quantile(0.0), 1.0);
    EXPECT_EQ(stats.Quantile(1.0), 100.0);
    EXPECT_EQ(stats.MaxMs(), 100.0);
    const std::string summary = stats.Summary();
    EXPECT_EQ(summary.rfind("Frame time: p50 ", 0), 0u) << summary;
    EXPECT_NE(summary.find(", max 100.000 ms over 101 frames"), std::string::npos) << summary;
}

// Shapes a session's frames take: the nearest-rank quantile of the exact
// list, against the histogram's.
TEST(FrameStats, QuantilesFollowTheFramesWithinTheBucketError) {
    struct Case {
        const char* name;
        double (*ms)(int i);
    } cases[] = {
        {"headless microseconds", [](int i) { return 0.004 + 0.00001 * (i % 97); }},
        {"steady window", [](int i) { return 16.6 + 0.01 * (i % 13); }},
        {"rare spikes", [](int i) { return i % 50 == 0 ? 250.0 + i : 0.02; }},
        {"below the first bucket", [](int i) { return i % 3 == 0 ? 0.0 : 1e-6 * i; }},
        {"beyond the last bucket", [](int i) { return i % 2 ? 5e5 : 1.0; }},
        {"wide spread", [](int i) { return std::pow(10.0, (i % 701) / 100.0 - 3.0); }},
    };
    for (const Case& c : cases) {
        app::FrameStats stats;
        std::vector<double> exact;
        stats.Add(1e4);
        for (int i = 0; i < 5000; ++i) {
            stats.Add(c.ms(i));
            exact.push_back(c.ms(i));
        }
        std::sort(exact.begin(), exact.end());
        for (double q : {0.0, 0.25, 0.5, 0.9, 0.99, 1.0}) {
            const auto rank = std::size_t(std::ceil(q * double(exact.size())));
            const double want = exact[rank == 0 ? 0 : rank - 1];
            const double got = stats.Quantile(q);
            // Outside the buckets' range only the ends are known exactly.
            const bool inRange = want >= app::FrameStats::kLowestMs && want < 1e5;
            if (inRange || q == 0.0 || q == 1.0) {
                EXPECT_NEAR(got, want, want * app::FrameStats::kRelativeError)
                    << c.name << " q " << q;
            }
            EXPECT_GE(got, exact.front()) << c.name << " q " << q;
            EXPECT_LE(got, exact.back()) << c.name << " q " << q;
        }
        EXPECT_EQ(stats.MaxMs(), exact.back()) << c.name;
    }
}

// A session of any length keeps the same summary: ten million frames (four
// days at 30 frames a second) add nothing to the process's memory.
TEST(FrameStats, TenMillionFramesHoldNoMoreMemory) {
    app::FrameStats stats;
    stats.NoteMemory();
    const long before = stats.memory().nowKiB;
    for (long i = 0; i < 10'000'000; ++i) stats.Add(0.005 + 1e-9 * double(i % 1000));
    stats.NoteMemory();
    EXPECT_LT(stats.memory().nowKiB - before, 4 << 10) << "KiB grown";
    EXPECT_EQ(stats.frames(), 10'000'000);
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
