// Event dispatch beside a plain loop over the same handlers, at 1k, 10k and
// 100k handlers: the ratio and how the cost per handler grows with the count.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "bench/targets.h"
#include "engine/core/Event.h"

namespace {

constexpr double kRatioLimit = 2.0;
constexpr double kLinearLimit = 1.5;

void BM_EventDispatch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    long long sum = 0;
    engine::Event<int> event;
    std::vector<std::function<void(int)>> plain;
    for (int i = 0; i < n; ++i) {
        auto handler = [&sum, i](int v) { sum += v ^ i; };
        event.Subscribe(handler);
        plain.emplace_back(handler);
    }
    double eventSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = bench::Clock::now();
        event.Invoke(1);
        eventSeconds += bench::Seconds(bench::Clock::now() - t0);
        state.PauseTiming();
        const auto p0 = bench::Clock::now();
        for (auto& h : plain) h(1);
        plainSeconds += bench::Seconds(bench::Clock::now() - p0);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sum);
    const double perHandler = eventSeconds * 1e9 / (double(state.iterations()) * n);
    state.counters["ns_per_handler"] = perHandler;
    state.counters["plain_ns_per_handler"] = plainSeconds * 1e9 / (double(state.iterations()) * n);
    bench::ReportTarget(state, plainSeconds > 0 ? eventSeconds / plainSeconds : 0, kRatioLimit);
    auto& costs = bench::PerItemCosts()["events"];
    costs[n] = perHandler;
    // Linear: the cost per handler at this size against the smallest size.
    if (costs.size() > 1)
        bench::ReportTarget(state, perHandler / costs.begin()->second, kLinearLimit, "linear_");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EventDispatch)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
