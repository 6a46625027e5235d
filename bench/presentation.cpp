// The image fitter's per-frame watch on a still scene, and one frame of mixed
// sound, each with its allocations counted (both must be zero once warm).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/alloc_count.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/ui/SmartImageFitter.h"

namespace {
using namespace engine;

// The baseline: as many objects with a late hook that does nothing.
class Idle : public Component {
  protected:
    void LateUpdate() override { benchmark::ClobberMemory(); }
};

// Builds n pictures that differ only in their last component, so the gap between the fitter and
// idle runs is the cost of the fitter's own hook. The sprite is shared, so its texture is created
// once whatever n is.
void Scene(int n, bool fitters) {
    World::Get().Reset();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->SetPixelSize(1080, 1920);
    auto sprite = std::make_shared<Sprite>(std::make_shared<Texture>(64, 64), 100.0f);
    BuildScope scope;
    for (int i = 0; i < n; ++i) {
        GameObject* o = GameObject::Create("Picture");
        o->AddComponent<SpriteRenderer>()->SetSprite(sprite);
        if (fitters)
            o->AddComponent<SmartImageFitter>();
        else
            o->AddComponent<Idle>();
    }
}

void Frames(benchmark::State& state, bool fitters) {
    Scene(int(state.range(0)), fitters);
    RunFrames(3);  // settle the first refits
    // Read after the scene is built and warmed up, so set-up allocations stay out of the per-frame
    // figure. The counter is global: whatever else allocates during a tick is included.
    const long long before = bench::gAllocations.load();
    for (auto _ : state) World::Get().Tick(1.0f / 60.0f);
    state.counters["allocs/frame"] =
        double(bench::gAllocations.load() - before) / double(state.iterations());
    // Counts one item per picture per frame: 1,000 pictures over 50 frames give 50,000 items, so
    // rates compare across sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    World::Get().Reset();
}

void BM_FitterStillScene(benchmark::State& state) {
    Frames(state, true);
}
BENCHMARK(BM_FitterStillScene)->Arg(100)->Arg(1000);

void BM_IdleLateHookBaseline(benchmark::State& state) {
    Frames(state, false);
}
BENCHMARK(BM_IdleLateHookBaseline)->Arg(100)->Arg(1000);

void BM_MixerFrame(benchmark::State& state) {
    audio::Mixer mixer;
    auto clip = std::make_shared<const audio::Clip>(48000, 0.1f);
    // Started before the counter is read, so what Play allocates is not charged to the frames.
    for (int i = 0; i < state.range(0); ++i) mixer.Play(clip, audio::Bus::Effects, 1.0f, true);
    // Must hold at least the 800 floats requested from Render below; it is allocated once and
    // reused by each iteration.
    std::vector<float> out(800);
    const long long before = bench::gAllocations.load();
    for (auto _ : state) {
        mixer.Render(out.data(), 800);
        // Makes the buffer's address escape, so the compiler cannot drop the mixing as unused
        // work.
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs/frame"] =
        double(bench::gAllocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_MixerFrame)->Arg(1)->Arg(8)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
