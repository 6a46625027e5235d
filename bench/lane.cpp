// A headless frame of a run on lanes of 1k, 5k, 10k and 20k objects: the
// frame cost per object should stay flat (linear in the objects), and 10k
// objects should fit in 2 ms a frame.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "bench/targets.h"
#include "content/core/GameCore.h"
#include "content/lane/Lane.h"
#include "content/lane/PlayerObject.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/save/SaveStore.h"
#include "engine/time/Time.h"
#include "game/manager/GameManager.h"
#include "game/stage/StageDataManager.h"

namespace {

constexpr double kLinearLimit = 1.5;
constexpr double kFrameLimitMs = 2.0;  // at 10,000 objects

// The lane objects of a long stage: targets, gates and money in turn, spread
// along the lane ahead of the player, a finish line at the end.
StageData MakeStage(int objects) {
    StageData data(1, "Bench");
    const char* kinds[] = {"Woman", "Gate", "Money"};
    for (int i = 0; i < objects - 1; ++i) {
        StageObjectData o;
        o.objectType = kinds[i % 3];
        o.position = {float(i % 5) - 2.0f, 0.0f, 20.0f + float(i) * 0.5f};
        o.girlLevel = 1 + i % 4;
        o.stackId = i % 20;
        o.gateValue = 1 + i % 3;
        data.objects.push_back(o);
    }
    StageObjectData finish;
    finish.objectType = "FinishLine";
    finish.position = {0.0f, 0.0f, 20.0f + float(objects) * 0.5f};
    data.objects.push_back(finish);
    return data;
}

// Times the frames by hand as well, so the figures can be held to targets.
void BM_LaneFrameTargets(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Log::SetQuiet(true);
    engine::World::Get().Reset();
    engine::Time::SetTimeScale(1.0f);
    engine::Screen::SetSize(1080, 1920);
    const auto dir = std::filesystem::temp_directory_path() /
                     ("beamrun_bench_lane_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::SaveStore::SetDefaultDirectory(dir);

    content::BuildGameCore();
    content::RegisterLaneTemplates();
    content::BuildLane();
    content::BuildPlayer();
    engine::RunFrames(2);
    StageDataManager* stages = StageDataManager::Instance();
    stages->ClearStageObjects();
    engine::RunFrames(1);
    const StageData data = MakeStage(n);
    engine::GameObject* parent = engine::GameObject::Create("Stage_Bench");
    stages->SpawnStageObjects(&data, &parent->transform());
    auto* gm = engine::GameObject::FindObjectOfType<GameManager>();
    gm->SetcurrentGameState(GameState::InGame);
    engine::RunFrames(30);  // past the first frames of the run

    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = bench::Clock::now();
        engine::World::Get().Tick(1.0f / 60.0f);
        seconds += bench::Seconds(bench::Clock::now() - t0);
    }
    const double frameMs = seconds * 1e3 / double(state.iterations());
    const double perObjectNs = frameMs * 1e6 / n;
    state.counters["frame_ms"] = frameMs;
    state.counters["ns_per_object"] = perObjectNs;
    auto& costs = bench::PerItemCosts()["lane"];
    costs[n] = perObjectNs;
    if (costs.size() > 1)
        bench::ReportTarget(state, perObjectNs / costs.begin()->second, kLinearLimit, "linear_");
    if (n == 10000) bench::ReportTarget(state, frameMs / kFrameLimitMs, 1.0, "2ms_");
    state.SetItemsProcessed(state.iterations() * n);
    engine::World::Get().Reset();
    engine::SaveStore::SetDefaultDirectory({});
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LaneFrameTargets)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
