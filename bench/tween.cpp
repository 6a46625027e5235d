// Tween updates at scale (floats through their address and through a setter,
// and transform moves), each beside a plain loop doing the same arithmetic on
// the same values in the same run (so the ratio holds on a noisy machine), and
// the bytes a warm pool allocates per tween created.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/targets.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace {
using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kTweens = 64000;
constexpr float kCycle = 2.0f;
constexpr double kStep = 1.0 / 60.0;

// The same work without the tween system: advance, bounce, ease, write.
struct PlainTween {
    float start, change;
    double position;
    bool backwards;
};

// The plain twins of the benchmarks' tweens (same ends, all starting forwards)
// and the values they write.
struct PlainTweens {
    std::vector<PlainTween> tweens;
    std::vector<float> values;

    PlainTweens() : tweens(kTweens), values(kTweens, 0.0f) {
        for (int i = 0; i < kTweens; ++i) tweens[i] = {0.0f, 1.0f + i % 7, 0.0, false};
    }
    void Frame();
};

void PlainTweens::Frame() {
    for (std::size_t i = 0; i < tweens.size(); ++i) {
        PlainTween& t = tweens[i];
        t.position += kStep;
        if (t.position >= kCycle) {
            t.position -= kCycle;
            t.backwards = !t.backwards;
        }
        const float p = static_cast<float>(t.position / kCycle);
        values[i] = t.start + t.change * EaseValue(Ease::InOutSine, t.backwards ? 1 - p : p);
    }
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Runs the frame that starts the tweens already made, then per iteration: one
// tween-system frame on the benchmark's clock, and `plainFrame` doing the same
// work by hand on plain twins, timed apart with the clock paused.
// `limit` (when above 0) is the ratio the benchmark is held to.
template <class PlainFrameFn>
void RunAgainstPlain(benchmark::State& state, PlainFrameFn plainFrame, double limit = 0) {
    PlainTweens plain;
    RunFrames(1);
    double tweenSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        TweenSystem::Get().Update();
        tweenSeconds += Seconds(Clock::now() - t0);
        benchmark::ClobberMemory();  // the tweened values count as used

        state.PauseTiming();
        const auto p0 = Clock::now();
        plainFrame(plain);
        plainSeconds += Seconds(Clock::now() - p0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
    state.counters["plain_ns_per_tween"] =
        plainSeconds * 1e9 / (double(state.iterations()) * kTweens);
    state.counters["ratio_to_plain"] = plainSeconds > 0 ? tweenSeconds / plainSeconds : 0;
    if (limit > 0) bench::ReportTarget(state, state.counters["ratio_to_plain"], limit);
}

// 64,000 endless yoyo tweens on plain floats (written through their
// addresses), one frame per iteration.
void BM_Tweens64kFloats(benchmark::State& state) {
    World::Get().Reset();
    Tweens::Reserve(kTweens);
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i)
        Tweens::ToFloat(&values[static_cast<std::size_t>(i)], 1.0f + i % 7, kCycle)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    RunAgainstPlain(
        state,
        [&](PlainTweens& plain) {
            plain.Frame();
            benchmark::DoNotOptimize(plain.values.data());
        },
        1.3);
    World::Get().Reset();
}
BENCHMARK(BM_Tweens64kFloats)->Unit(benchmark::kMillisecond);

// The same through a getter and a setter (two std::function per tween, the
// setter called every frame).
void BM_Tweens64kFloatSetters(benchmark::State& state) {
    World::Get().Reset();
    Tweens::Reserve(kTweens);
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        Tweens::ToFloat([v] { return *v; }, [v](float x) { *v = x; }, 1.0f + i % 7, kCycle)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    }
    RunAgainstPlain(state, [&](PlainTweens& plain) {
        plain.Frame();
        benchmark::DoNotOptimize(plain.values.data());
    });
    World::Get().Reset();
}
BENCHMARK(BM_Tweens64kFloatSetters)->Unit(benchmark::kMillisecond);

// 64,000 endless yoyo moves on transforms (target lookup and transform writes included).
void BM_Tweens64kTransforms(benchmark::State& state) {
    World::Get().Reset();
    Tweens::Reserve(kTweens);
    std::vector<Transform*> transforms;
    transforms.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        Transform* t = &GameObject::Create("t")->transform();
        transforms.push_back(t);
        Tweens::MoveY(t, 1.0f + i % 7, kCycle)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    }
    RunAgainstPlain(state, [&](PlainTweens& plain) {
        plain.Frame();
        for (int i = 0; i < kTweens; ++i) {
            glm::vec3 p = transforms[i]->position();
            p.y = plain.values[i];
            transforms[i]->SetPosition(p);
        }
    });
    World::Get().Reset();
}
BENCHMARK(BM_Tweens64kTransforms)->Unit(benchmark::kMillisecond);

// 64,000 endless spins about y on tilted transforms, as the lane's pickups
// turn; the plain loop sets the same rotations from Euler angles by hand.
void BM_Tweens64kTurns(benchmark::State& state) {
    World::Get().Reset();
    Tweens::Reserve(kTweens);
    std::vector<Transform*> transforms;
    transforms.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        Transform* t = &GameObject::Create("t")->transform();
        t->SetLocalEulerAngles({15.0f, 0.0f, 10.0f});
        const glm::vec3 angles = t->localEulerAngles();
        transforms.push_back(t);
        Tweens::Rotate(t, {angles.x, 360.0f, angles.z}, 4.0f, RotateMode::Beyond360)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental);
    }
    RunAgainstPlain(state, [&](PlainTweens& plain) {
        plain.Frame();
        for (int i = 0; i < kTweens; ++i)
            transforms[i]->SetEulerAngles({15.0f, 360.0f * plain.values[i], 10.0f});
    });
    World::Get().Reset();
}
BENCHMARK(BM_Tweens64kTurns)->Unit(benchmark::kMillisecond);

// Bytes allocated per tween created (with callbacks of small captures), once
// the pool has been warmed by an earlier wave of the same size.
void BM_BytesPerTweenWhenWarm(benchmark::State& state) {
    World::Get().Reset();
    Transform* t = &GameObject::Create("t")->transform();
    const int wave = static_cast<int>(state.range(0));
    int completed = 0;
    auto createWave = [&] {
        for (int i = 0; i < wave; ++i) {
            Tweens::MoveX(t, 1.0f, 0.5f)
                .SetEase(Ease::OutQuad)
                .SetLoops(2, LoopType::Yoyo)
                .OnComplete([&completed] { ++completed; })
                .OnKill([t, &completed] { completed += t != nullptr; });
        }
    };
    createWave();  // warm-up: the pool grows here
    Tweens::KillAll();
    long long bytes = 0;
    long long created = 0;
    for (auto _ : state) {
        const long long before = bench::gAllocatedBytes.load();
        createWave();
        bytes += bench::gAllocatedBytes.load() - before;
        created += wave;
        state.PauseTiming();
        Tweens::KillAll();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(completed);
    state.SetItemsProcessed(created);
    state.counters["bytes_per_tween"] = created ? double(bytes) / double(created) : 0;
    World::Get().Reset();
}
BENCHMARK(BM_BytesPerTweenWhenWarm)->Arg(1000)->Arg(64000);

}  // namespace

BENCHMARK_MAIN();
