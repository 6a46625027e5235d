// Save-store write latency: every set is one committed (fsynced) transaction,
// so the figure depends on the disk. Set BEAMRUN_BENCH_DIR to measure a real
// disk; the default temp directory is often a RAM-backed tmpfs. With a writer
// thread (the game's store) the caller pays only for handing the write over.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/targets.h"
#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchDirectory() {
    const char* chosen = std::getenv("BEAMRUN_BENCH_DIR");
    fs::path base = chosen && *chosen ? fs::path(chosen) : fs::temp_directory_path();
    return base / ("beamrun-bench-save-" + std::to_string(getpid()));
}

struct Spread {
    double median = 0, p99 = 0, max = 0;
};

Spread SpreadOf(std::vector<double> micros) {
    if (micros.empty()) return {};
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, size_t(q * double(micros.size())))];
    };
    return {at(0.5), at(0.99), micros.back()};
}

// Times each call of `write` and reports median and 99th percentile in microseconds.
template <class Write>
Spread MeasureWrites(benchmark::State& state, Write write,
                     engine::SaveWrites writes = engine::SaveWrites::Now) {
    engine::Log::SetQuiet(true);
    fs::path dir = BenchDirectory();
    fs::remove_all(dir);
    std::vector<double> micros;
    {
        engine::SaveStore store(engine::SaveStore::FileIn(dir), writes);
        if (writes == engine::SaveWrites::OnWriter && !store.HasWriter()) {
            state.SkipWithError("no writer thread");
            return {};
        }
        if (!store.IsAvailable()) {
            state.SkipWithError("save store unavailable");
            return {};
        }
        int32_t i = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            bool ok = write(store, ++i);
            auto end = std::chrono::steady_clock::now();
            if (!ok) {
                state.SkipWithError("write failed");
                break;
            }
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    fs::remove_all(dir);
    const Spread spread = SpreadOf(std::move(micros));
    state.counters["median_us"] = spread.median;
    state.counters["p99_us"] = spread.p99;
    state.counters["max_us"] = spread.max;
    return spread;
}

void BM_SaveSetInt(benchmark::State& state) {
    MeasureWrites(state, [](engine::SaveStore& s, int32_t i) { return s.SetInt("gold", i).ok(); });
}
BENCHMARK(BM_SaveSetInt)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The progress store's most frequent list write: 20 held-copy counts.
void BM_SaveSetIntList20(benchmark::State& state) {
    std::vector<int32_t> counts(20, 3);
    MeasureWrites(state, [&](engine::SaveStore& s, int32_t i) {
        counts[size_t(i) % counts.size()] = i;
        return s.SetIntList("ingame_girls_get_count", counts).ok();
    });
}
BENCHMARK(BM_SaveSetIntList20)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The frame's side of a SetInt on the game's store (handed to the writer
// thread; the store is closed, and so everything written, after the timed calls),
// against SetInts committed on the caller's thread, timed first in the same
// run: its 99th percentile at most a tenth of theirs, and no call over 1 ms.
void BM_SaveSetIntOnWriter(benchmark::State& state) {
    std::vector<double> committed;
    {
        engine::Log::SetQuiet(true);
        const fs::path dir = BenchDirectory();
        fs::remove_all(dir);
        {
            engine::SaveStore store(engine::SaveStore::FileIn(dir));
            for (int32_t i = 0; i < 300; ++i) {
                const auto start = std::chrono::steady_clock::now();
                store.SetInt("gold", i);
                committed.push_back(std::chrono::duration<double, std::micro>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
            }
        }
        fs::remove_all(dir);
    }
    const Spread baseline = SpreadOf(committed);
    const Spread handed = MeasureWrites(
        state, [](engine::SaveStore& s, int32_t i) { return s.SetInt("gold", i).ok(); },
        engine::SaveWrites::OnWriter);
    if (handed.p99 <= 0 || baseline.p99 <= 0) return;
    state.counters["committed_p99_us"] = baseline.p99;
    state.counters["committed_max_us"] = baseline.max;
    bench::ReportTarget(state, handed.p99 / baseline.p99, 0.1);
    bench::ReportTarget(state, handed.max / 1000.0, 1.0, "max_");
}
// A fixed count: the writer commits each of them before the store closes.
BENCHMARK(BM_SaveSetIntOnWriter)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
