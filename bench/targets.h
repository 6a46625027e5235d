#pragma once
// Shared helpers: each target benchmark reports its figure, its baseline's
// figure, the ratio and the limit it is held to, and `pass` (1 or 0), so one
// `make bench` shows every target with its ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Writes ratio, limit and pass counters; a ratio at or under the limit passes.
inline void ReportTarget(benchmark::State& state, double ratio, double limit,
                         const std::string& prefix = "") {
    state.counters[prefix + "ratio"] = ratio;
    state.counters[prefix + "limit"] = limit;
    state.counters[prefix + "pass"] = ratio <= limit ? 1 : 0;
}

// Per-item costs by size, kept across the sizes of one benchmark (they run in
// order), so the largest size can report how linear the cost stayed.
inline std::map<std::string, std::map<long, double>>& PerItemCosts() {
    static std::map<std::string, std::map<long, double>> costs;
    return costs;
}

}  // namespace bench
