// The shipped stage files against their generator and the rules of a fair
// lane: gates of a row never taken together, moving things that always leave
// a way past, walls with a gap, difficulty that rises into the cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "content/lane/Lane.h"
#include "content/lane/PlayerObject.h"
#include "game/gate/Gate.h"
#include "lane_fixture.h"
#include "tools/stagegen/StageGen.h"
#include "tools/stagegen/StagePlan.h"

namespace {

namespace sg = stagegen;

std::filesystem::path StageDir() {
    return std::filesystem::path(BEAMRUN_SOURCE_DIR) / "assets" / "StageData";
}

std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An object's extent across the lane, and along it.
struct Extent {
    float lo, hi, zlo, zhi;
};

bool IsMovingObstacle(const StageObjectData& o) {
    return o.objectType == "MovingGate" && o.prefabPath == sg::kMovingObstaclePath;
}

float WidthOf(const StageObjectData& o) {
    const float sx = std::abs(o.scale.x);
    if (o.objectType == "Gate") return sg::kGateWidth * sx;
    if (o.objectType == "Obstacle") return sg::kObstacleWidth * sx;
    if (IsMovingObstacle(o)) return sg::kObstacleWidth;  // a mover keeps its part's size
    if (o.objectType == "MovingGate") return sg::kMovingGateWidth;
    return 1.0f;
}

// Where the object is when its swept part sits at `offset` (0 for fixed ones).
Extent At(const StageObjectData& o, float offset = 0.0f) {
    const float half = WidthOf(o) / 2;
    const float depth = o.objectType == "Gate" ? sg::kGateDepth : sg::kObstacleDepth;
    const float x = o.position.x + offset;
    return {x - half, x + half, o.position.z - depth / 2, o.position.z + depth / 2};
}

bool Moves(const StageObjectData& o) {
    return o.objectType == "MovingGate";
}

// The widest stretch of the player's reach [-3.9, 3.9] left free by `blocks`.
float WidestGap(std::vector<Extent> blocks) {
    const float lo = sg::kPlayerMinX - sg::kPlayerWidth / 2;
    const float hi = sg::kPlayerMaxX + sg::kPlayerWidth / 2;
    std::sort(blocks.begin(), blocks.end(),
              [](const Extent& a, const Extent& b) { return a.lo < b.lo; });
    float widest = 0.0f, from = lo;
    for (const Extent& b : blocks) {
        widest = std::max(widest, std::min(b.lo, hi) - from);
        from = std::max(from, b.hi);
    }
    return std::max(widest, hi - from);
}

bool ZOverlap(const Extent& a, const Extent& b, float slack) {
    return a.zlo < b.zhi + slack && b.zlo < a.zhi + slack;
}

using ShippedStageFiles = LaneScene;

TEST_F(ShippedStageFiles, AreWhatTheGeneratorWrites) {
    // A stale file means someone edited JSON by hand or forgot `make stages`.
    for (int n = 1; n <= sg::kStageCount; ++n) {
        SCOPED_TRACE(sg::StageFileName(n));
        EXPECT_EQ(Read(StageDir() / sg::StageFileName(n)), sg::GenerateStage(n));
    }
    EXPECT_FALSE(std::filesystem::exists(StageDir() / sg::StageFileName(sg::kStageCount + 1)));
    EXPECT_THROW(sg::GenerateStage(0), std::out_of_range);
    // The template geometry the rules below rely on.
    EXPECT_EQ(sg::kPlayerMinX, content::kPlayerMinX);
    EXPECT_EQ(sg::kPlayerMaxX, content::kPlayerMaxX);
    EXPECT_EQ(sg::kLaneHalfWidth, content::kLaneHalfWidth);
}

TEST_F(ShippedStageFiles, LeaveAFairWayPastEverything) {
    BuildScene();
    StageDataManager* loader = StageDataManager::Instance();
    const float pass = sg::kPlayerWidth + sg::kPassMargin;
    std::set<float> xs;
    for (int n = 1; n <= sg::kStageCount; ++n) {
        SCOPED_TRACE("stage " + std::to_string(n));
        const auto data = loader->LoadStageData(n);
        ASSERT_NE(data, nullptr);
        const auto& objects = data->objects;
        bool middleBlocked = false;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const StageObjectData& a = objects[i];
            xs.insert(a.position.x);
            const bool gate = a.objectType == "Gate" || a.objectType == "MovingGate";
            const bool blocks = a.objectType == "Obstacle" || IsMovingObstacle(a);
            if (a.objectType == "Obstacle" && At(a).lo < 0.4f && At(a).hi > -0.4f)
                middleBlocked = true;

            // Two gates near in z: the player's body never touches both.
            if (gate && !IsMovingObstacle(a)) {
                for (std::size_t j = i + 1; j < objects.size(); ++j) {
                    const StageObjectData& b = objects[j];
                    if ((b.objectType != "Gate" && b.objectType != "MovingGate") ||
                        IsMovingObstacle(b))
                        continue;
                    const float sa = Moves(a) ? sg::kSweep : 0.0f;
                    const float sb = Moves(b) ? sg::kSweep : 0.0f;
                    const Extent ea{At(a).lo - sa, At(a).hi + sa, At(a).zlo, At(a).zhi};
                    const Extent eb{At(b).lo - sb, At(b).hi + sb, At(b).zlo, At(b).zhi};
                    if (!ZOverlap(ea, eb, sg::kPlayerDepth)) continue;
                    const float gap = std::max(eb.lo - ea.hi, ea.lo - eb.hi);
                    EXPECT_GT(gap, sg::kPlayerWidth) << "gates at z " << a.position.z << " x "
                                                     << a.position.x << " and " << b.position.x;
                }
            }

            // Everything deadly at this row, the swept one at each point of its sweep:
            // a passage as wide as the player plus a margin stays open.
            if (blocks) {
                const int steps = Moves(a) ? 40 : 0;
                for (int k = 0; k <= steps; ++k) {
                    const float offset = steps ? -sg::kSweep + 2 * sg::kSweep * k / steps : 0.0f;
                    std::vector<Extent> row{At(a, offset)};
                    for (std::size_t j = 0; j < objects.size(); ++j) {
                        const StageObjectData& b = objects[j];
                        if (j == i || !(b.objectType == "Obstacle" || IsMovingObstacle(b)))
                            continue;
                        if (!ZOverlap(At(a), At(b), sg::kPlayerDepth)) continue;
                        // Another mover in the row counts with its whole sweep.
                        Extent e = At(b);
                        if (Moves(b)) e.lo -= sg::kSweep, e.hi += sg::kSweep;
                        row.push_back(e);
                    }
                    EXPECT_GE(WidestGap(row), pass) << "row at z " << a.position.z;
                }
                // A mover leaves one side open all along, not only now and then.
                if (Moves(a)) {
                    Extent whole = At(a);
                    whole.lo -= sg::kSweep;
                    whole.hi += sg::kSweep;
                    EXPECT_GE(WidestGap({whole}), pass) << "mover at z " << a.position.z;
                }
            }
        }
        EXPECT_TRUE(middleBlocked) << "a stage won without steering";

        // Down the middle, no two gates overlap the player in one step.
        std::vector<Extent> middle;
        for (const StageObjectData& o : objects) {
            if ((o.objectType != "Gate" && o.objectType != "MovingGate") || IsMovingObstacle(o))
                continue;
            Extent e = At(o);
            if (Moves(o)) e.lo -= sg::kSweep, e.hi += sg::kSweep;
            if (e.lo < sg::kPlayerWidth / 2 && e.hi > -sg::kPlayerWidth / 2) middle.push_back(e);
        }
        for (std::size_t i = 0; i < middle.size(); ++i)
            for (std::size_t j = i + 1; j < middle.size(); ++j)
                EXPECT_FALSE(ZOverlap(middle[i], middle[j], sg::kPlayerDepth))
                    << "two gates at z " << middle[i].zlo;
    }
    // Objects stand all across the lane, not in three columns.
    EXPECT_GT(xs.size(), 40u);
}

// Harder as they go: the start level a stage is laid out for never falls, stage
// 31 (stage 2 again, 15 levels up) follows stage 30 without a step, and the
// deadly rows only grow in number. The loader's cycle counts the requested
// number, so 58 and 59 (stages 29 and 30 again) already get the second
// cycle's 30 levels: the smooth stretch ends at 57.
TEST_F(ShippedStageFiles, GrowHarderIntoTheCycle) {
    BuildScene();
    StageDataManager* loader = StageDataManager::Instance();
    int lastRows = 0;
    for (int n = 1; n <= sg::kStageCount + 27; ++n) {
        SCOPED_TRACE("stage " + std::to_string(n));
        const int need = sg::RequiredStartLevel(n);
        if (n > 1) {
            EXPECT_GE(need, sg::RequiredStartLevel(n - 1));
            EXPECT_LE(need, sg::RequiredStartLevel(n - 1) + 1);
        }
        const auto data = loader->LoadStageData(n);
        ASSERT_NE(data, nullptr);
        const int bonus = n > sg::kStageCount ? DataManager::Instance()->mapCycle * 15 : 0;
        // The first target is collected at that start level, and is not far below it.
        const StageObjectData& first = data->objects.front();
        ASSERT_EQ(first.objectType, "Woman");
        EXPECT_LE(first.girlLevel + bonus, need);
        EXPECT_GE(first.girlLevel + bonus, need - 3);
        if (n > sg::kStageCount) continue;
        std::set<float> deadly;
        for (const StageObjectData& o : data->objects)
            if (o.objectType == "Obstacle" || IsMovingObstacle(o)) deadly.insert(o.position.z);
        EXPECT_GE(int(deadly.size()), lastRows);
        lastRows = int(deadly.size());
    }
    EXPECT_EQ(sg::RequiredStartLevel(sg::kStageCount + 1), sg::RequiredStartLevel(2) + 15);
    // The economy a buying player meets stays ahead of the curve.
    for (int n = 1; n <= 60; ++n) EXPECT_GE(sg::EconomyAt(n).startLevel, sg::RequiredStartLevel(n));
}

// Stage 1 teaches one thing at a time: a level-1 target in the path, money to
// steer for, one good and one bad gate, an obstacle, an item, a strong target.
TEST_F(ShippedStageFiles, FirstStageIsALesson) {
    BuildScene();
    const auto data = StageDataManager::Instance()->LoadStageData(1);
    ASSERT_NE(data, nullptr);
    const auto& o = data->objects;
    ASSERT_FALSE(o.empty());
    EXPECT_EQ(o.front().objectType, "Woman");
    EXPECT_EQ(o.front().girlLevel, 1);
    std::vector<int> gateResults;
    int money = 0, obstacles = 0, items = 0, strong = 0;
    for (const StageObjectData& x : o) {
        if (x.objectType == "Gate")
            gateResults.push_back(Gate::Apply(x.gateOperator, x.gateValue, 3));
        money += x.objectType == "Money";
        obstacles += x.objectType == "Obstacle";
        items += x.objectType == "Item";
        strong += x.objectType == "Woman" && x.girlLevel >= 10;
    }
    ASSERT_EQ(gateResults.size(), 2u);
    EXPECT_GT(std::max(gateResults[0], gateResults[1]), 3);
    EXPECT_LT(std::min(gateResults[0], gateResults[1]), 3);
    EXPECT_GE(money, 3);
    EXPECT_EQ(obstacles, 1);
    EXPECT_EQ(items, 1);
    EXPECT_EQ(strong, 1);
}

}  // namespace
