// Frame dispatch, trigger detection and routine waits, each beside a baseline
// measured in the same run, so the ratios hold on a noisy machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/targets.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/routine/Routine.h"

namespace {
using namespace engine;

constexpr double kRatioLimit = 2.0;
constexpr double kLinearLimit = 1.5;

// The baseline's interface: a plain virtual call, no engine in between.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};

// One override serves both: the engine calls it as a component hook, the
// baseline through PlainBase, on the very same objects and memory.
class Spinner : public Component, public PlainBase {
  public:
    float angle = 0;
    void Update() override { angle += 0.5f; }
};

// The baseline loop. The member pointer is hidden from the optimiser, so each
// call stays a virtual call through the vtable, as the engine's are (seeing
// the only override, the compiler would otherwise inline its body).
void PlainLoop(const std::vector<PlainBase*>& objects) {
    void (PlainBase::*update)() = &PlainBase::Update;
    benchmark::DoNotOptimize(update);
    for (PlainBase* o : objects) (o->*update)();
    benchmark::ClobberMemory();
}

std::vector<PlainBase*> MakeSpinners(long n) {
    World::Get().Reset();
    std::vector<PlainBase*> objects;
    for (long i = 0; i < n; ++i)
        objects.push_back(GameObject::Create("s")->AddComponent<Spinner>());
    return objects;
}

// A frame of the world (its whole tick, the fixed cost included) against the
// plain loop over the same components, timed alternately in the same run.
void BM_FrameDispatch(benchmark::State& state) {
    const long n = state.range(0);
    const std::vector<PlainBase*> objects = MakeSpinners(n);
    RunFrames(2);  // past the first frame and fixed step, which drop unused hooks
    // Frames in batches of about 100,000 calls, so the clock's own cost stays
    // out of the figures at the small sizes.
    const long batch = std::max(1L, 100000 / n);
    double frameSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = bench::Clock::now();
        for (long b = 0; b < batch; ++b) World::Get().Tick(1.0f / 60.0f);
        frameSeconds += bench::Seconds(bench::Clock::now() - t0);
        state.PauseTiming();
        const auto p0 = bench::Clock::now();
        for (long b = 0; b < batch; ++b) PlainLoop(objects);
        plainSeconds += bench::Seconds(bench::Clock::now() - p0);
        state.ResumeTiming();
    }
    const double calls = double(state.iterations()) * double(batch) * double(n);
    const double perObject = frameSeconds * 1e9 / calls;
    state.counters["frame_ns"] = perObject * double(n);
    state.counters["ns_per_object"] = perObject;
    state.counters["plain_ns_per_object"] = plainSeconds * 1e9 / calls;
    bench::ReportTarget(state, plainSeconds > 0 ? frameSeconds / plainSeconds : 0, kRatioLimit);
    auto& costs = bench::PerItemCosts()["dispatch"];
    costs[n] = perObject;
    // Linear from 1k up: the cost per object against that at 1,000.
    if (n > 1000 && costs.count(1000))
        bench::ReportTarget(state, perObject / costs[1000], kLinearLimit, "linear_");
    state.SetItemsProcessed(state.iterations() * batch * n);
    World::Get().Reset();
}
BENCHMARK(BM_FrameDispatch)->RangeMultiplier(10)->Range(100, 100000);

// The baseline alone, for its own figures.
void BM_PlainVirtualLoop(benchmark::State& state) {
    const std::vector<PlainBase*> objects = MakeSpinners(state.range(0));
    for (auto _ : state) PlainLoop(objects);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    World::Get().Reset();
}
BENCHMARK(BM_PlainVirtualLoop)->RangeMultiplier(10)->Range(100, 100000);

// One moving player against a lane of trigger volumes spread along z.
void BM_TriggerDetection(benchmark::State& state) {
    World::Get().Reset();
    GameObject* player = GameObject::Create("Player");
    player->AddComponent<BoxCollider>();
    player->AddComponent<Rigidbody>();
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = GameObject::Create("Coin");
        o->transform().SetPosition({float(i % 5) - 2.0f, 0, float(i) * 1.5f});
        o->AddComponent<BoxCollider>()->SetIsTrigger(true);
    }
    float z = 0;
    for (auto _ : state) {
        player->transform().SetPosition({0, 0, z});
        z += 0.1f;
        World::Get().physics().Step();
    }
    state.SetComplexityN(state.range(0));
    World::Get().Reset();
}
BENCHMARK(BM_TriggerDetection)->RangeMultiplier(10)->Range(100, 10000)->Complexity();

class Waiter : public Component {
  public:
    Routine Loop() {
        while (true) co_await NextFrame{};
    }
};

void BM_RoutineResumePerFrame(benchmark::State& state) {
    World::Get().Reset();
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Loop());
    RunFrames(10);  // warm up
    const long long before = bench::gAllocations.load();
    long frames = 0;
    for (auto _ : state) {
        World::Get().Tick(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        double(bench::gAllocations.load() - before) / double(frames);
    World::Get().Reset();
}
BENCHMARK(BM_RoutineResumePerFrame);

}  // namespace

BENCHMARK_MAIN();
