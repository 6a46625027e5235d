// Save-store write latency: every set is one committed (fsynced) transaction,
// so the figure depends on the disk. Set BEAMRUN_BENCH_DIR to measure a real
// disk; the default temp directory is often a RAM-backed tmpfs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchDirectory() {
    const char* chosen = std::getenv("BEAMRUN_BENCH_DIR");
    fs::path base = chosen && *chosen ? fs::path(chosen) : fs::temp_directory_path();
    return base / ("beamrun-bench-save-" + std::to_string(getpid()));
}

// Times each call of `write` and reports median and 99th percentile in microseconds.
template <class Write>
void MeasureWrites(benchmark::State& state, Write write) {
    engine::Log::SetQuiet(true);
    fs::path dir = BenchDirectory();
    fs::remove_all(dir);
    std::vector<double> micros;
    {
        engine::SaveStore store(engine::SaveStore::FileIn(dir));
        if (!store.IsAvailable()) {
            state.SkipWithError("save store unavailable");
            return;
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
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, size_t(q * micros.size()))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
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

}  // namespace

BENCHMARK_MAIN();
