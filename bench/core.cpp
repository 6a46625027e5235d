// Frame dispatch, trigger detection and routine waits, each beside a baseline
// measured in the same run, so the ratios hold on a noisy machine.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/alloc_count.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace {
using namespace engine;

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

void BM_FrameDispatch(benchmark::State& state) {
    World::Get().Reset();
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("s")->AddComponent<Spinner>();
    RunFrames(1);
    for (auto _ : state) World::Get().Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
    World::Get().Reset();
}
BENCHMARK(BM_FrameDispatch)->RangeMultiplier(10)->Range(100, 100000)->Complexity();

void BM_PlainVirtualLoop(benchmark::State& state) {
    World::Get().Reset();
    std::vector<PlainBase*> objects;
    for (int i = 0; i < state.range(0); ++i)
        objects.push_back(GameObject::Create("s")->AddComponent<Spinner>());
    for (auto _ : state) {
        for (PlainBase* o : objects) o->Update();
        benchmark::ClobberMemory();
    }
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
