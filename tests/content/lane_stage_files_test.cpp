// The shipped stage files: all readable, all spawnable, each with a finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/resources/Resources.h"
#include "lane_fixture.h"

namespace {

using engine::LogLevel;
using ShippedStages = LaneScene;

// Checks each file as data and then spawns it, so a readable file whose objects lack a usable
// template fails too.
TEST_F(ShippedStages, EveryFileLoadsSpawnsAndEndsInAFinishLine) {
    BuildScene();
    StageDataManager* loader = StageDataManager::Instance();
    const std::vector<int> numbers = loader->GetAllStageNumbers();
    std::vector<int> all(30);
    for (int i = 0; i < 30; ++i) all[std::size_t(i)] = i + 1;
    EXPECT_EQ(numbers, all);
    // Works in both directions: an unknown type fails at once, and the comparison with seen at the
    // end fails if a listed type appears in no file.
    const std::set<std::string> known = {"Woman", "Obstacle",   "Money", "FinishLine",
                                         "Gate",  "MovingGate", "Item"};
    std::set<std::string> seen;
    for (int n : numbers) {
        SCOPED_TRACE("stage " + std::to_string(n));
        // Cleared per stage, so the errors and the spawn message below belong to this one.
        log->Clear();
        auto data = loader->LoadStageData(n);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->stageNumber, n);
        float finishZ = -1;
        float farthest = -1;
        int finishes = 0;
        for (const auto& o : data->objects) {
            EXPECT_TRUE(known.count(o.objectType)) << o.objectType;
            seen.insert(o.objectType);
            if (o.objectType == "FinishLine") {
                ++finishes;
                finishZ = o.position.z;
            } else {
                farthest = std::max(farthest, o.position.z);
            }
        }
        EXPECT_EQ(finishes, 1);
        // Anything placed level with or beyond the finish line could not be played, as the run
        // ends there.
        EXPECT_GT(finishZ, farthest);

        loader->LoadAndSpawnStage(n);
        engine::RunFrames(1);
        EXPECT_EQ(log->Count(LogLevel::Error, ""), 0);
        EXPECT_TRUE(log->Contains("[StageDataManager] spawned " +
                                  std::to_string(data->objects.size()) + " objects"));
    }
    EXPECT_EQ(seen, known);
    // Beyond the last file the stages cycle through 2 to 30.
    EXPECT_EQ(loader->LoadStageData(31)->stageNumber, 2);
    // Asking for stage 31 goes past the end once, which counts as one cycle.
    EXPECT_EQ(DataManager::Instance()->mapCycle, 1);
}

}  // namespace
