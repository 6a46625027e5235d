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
#include "game/stage/StageFile.h"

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

// The most crowded lane a stage file may hold: as many objects at one spot as
// are allowed within a unit of the lane, a unit apart, up to the most objects
// a stage may hold or the lane's end; the player runs into each crowd.
StageData MakeCrowdedStage() {
    StageData data(1, "Crowded");
    // No targets: the player lives to meet every crowd.
    const char* kinds[] = {"Gate", "Money", "Item", "Money"};
    const StageLimits lane;
    for (float z = 20.0f; z < lane.laneEndZ - 10.0f &&
                          data.objects.size() + kMaxObjectsPerDensityLength < kMaxStageObjects;
         z += kStageDensityLength) {
        for (std::size_t i = 0; i < kMaxObjectsPerDensityLength; ++i) {
            StageObjectData o;
            o.objectType = kinds[i % 4];
            o.position = {float(i % 5) - 2.0f, 0.0f, z};
            o.girlLevel = 1;
            o.stackId = int(i);
            o.gateValue = 1;
            data.objects.push_back(o);
        }
    }
    StageObjectData finish;
    finish.objectType = "FinishLine";
    finish.position = {0.0f, 0.0f, lane.laneEndZ - 5.0f};
    data.objects.push_back(finish);
    return data;
}

// Plays the stage's lane frame by frame; the mean frame in milliseconds.
// Times the frames by hand as well, so the figures can be held to targets.
double TimeLaneFrames(benchmark::State& state, const StageData& data) {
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
    engine::World::Get().Reset();
    engine::SaveStore::SetDefaultDirectory({});
    std::filesystem::remove_all(dir);
    return seconds * 1e3 / double(state.iterations());
}

void BM_LaneFrameTargets(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const double frameMs = TimeLaneFrames(state, MakeStage(n));
    const double perObjectNs = frameMs * 1e6 / n;
    state.counters["frame_ms"] = frameMs;
    state.counters["ns_per_object"] = perObjectNs;
    auto& costs = bench::PerItemCosts()["lane"];
    costs[n] = perObjectNs;
    if (costs.size() > 1)
        bench::ReportTarget(state, perObjectNs / costs.begin()->second, kLinearLimit, "linear_");
    if (n == 10000) bench::ReportTarget(state, frameMs / kFrameLimitMs, 1.0, "2ms_");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LaneFrameTargets)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

// The densest stage the loader accepts fits the same 2 ms as 10,000 spread out.
void BM_LaneFrameCrowded(benchmark::State& state) {
    const StageData data = MakeCrowdedStage();
    if (const auto problems = CheckStageData(data); !problems.empty()) {
        state.SkipWithError(("the stage is refused: " + problems.front()).c_str());
        return;
    }
    const double frameMs = TimeLaneFrames(state, data);
    state.counters["frame_ms"] = frameMs;
    state.counters["objects"] = double(data.objects.size());
    bench::ReportTarget(state, frameMs / kFrameLimitMs, 1.0, "2ms_");
}
BENCHMARK(BM_LaneFrameCrowded)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
