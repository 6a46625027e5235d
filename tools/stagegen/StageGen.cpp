#include "tools/stagegen/StageGen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "tools/stagegen/StagePlan.h"

namespace stagegen {
namespace {

using Json = nlohmann::ordered_json;

enum Op { kAdd = 0, kSub = 1, kMul = 2, kDiv = 3 };
enum Row { kSingle, kCluster, kGates, kWall, kBlocks, kMover, kMovingGate, kTrail, kItem };

// A small generator of its own, so the files never depend on a library's
// random engine: the same stage number always gives the same file.
struct Rng {
    std::uint32_t s;
    explicit Rng(int stage) : s(0x9E3779B9u ^ (std::uint32_t(stage) * 2654435761u)) { Next(); }
    std::uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    int Int(int lo, int hi) { return lo + int(Next() % std::uint32_t(hi - lo + 1)); }
    float Real(float lo, float hi) { return lo + (hi - lo) * float(Next() % 10001u) / 10000.0f; }
};

// Positions in tenths and scales in hundredths keep the files readable.
double Round(float v, double unit) {
    return std::round(double(v) / unit) * unit;
}

float Tenth(float v) {
    return float(Round(v, 0.1));
}

Json Vec(float x, float y, float z) {
    return Json{{"x", Round(x, 0.1)}, {"y", Round(y, 0.01)}, {"z", Round(z, 0.1)}};
}

Json Scale(float x) {
    return Json{{"x", Round(x, 0.01)}, {"y", 1.0}, {"z", 1.0}};
}

int Apply(int op, int v, int level) {
    switch (op) {
        case kAdd:
            return level + v;
        case kSub:
            return std::max(0, level - v);
        case kMul:
            return level * v;
        default:
            return v == 0 ? level : level / v;
    }
}

// One stage being laid out front to back, following a careful player's run
// level `level` as it goes.
class Builder {
  public:
    Builder(int stage) : stage_(stage), rng_(stage), level_(RequiredStartLevel(stage)) {}

    float z = 20.0f;

    Json& Add(const char* type, float x, float y, float zz) {
        objects_.push_back(Json{{"objectType", type}, {"position", Vec(x, y, zz)}});
        return objects_.back();
    }

    int Id() {
        // New characters join as the stages go on; all twenty from stage 14.
        return rng_.Int(0, std::min(19, 5 + stage_));
    }

    void Target(float x, float zz, int level) {
        Json& o = Add("Woman", x, 0.0f, zz);
        o["stackId"] = Id();
        o["girlLevel"] = std::max(1, level);
    }

    // A target the careful player collects: at most its level.
    void Recruit(float x, float zz, int below = 0) {
        Target(x, zz, level_ - below);
        ++level_;
    }

    // One collectable target somewhere across the lane.
    void Single() {
        Recruit(rng_.Real(-3.0f, 3.0f), z, rng_.Int(0, 2));
        z += 15.0f;
    }

    // Targets of mixed levels in one row: weak ones (drained first) and a
    // strong one standing in the way, with room to pass beside it.
    void Cluster() {
        const float strongX = rng_.Real(-2.6f, 2.6f);
        const float side = strongX > 0 ? -1.0f : 1.0f;
        Target(strongX, z + 1.0f, level_ + 4 + stage_ / 4);
        // The weak ones stand on the open side; the laser takes them first.
        Recruit(strongX + side * rng_.Real(2.0f, 2.8f), z, std::max(0, level_ / 2));
        if (stage_ >= 4) Recruit(strongX + side * rng_.Real(3.6f, 4.4f), z - 0.5f, level_ / 2);
        z += 17.0f;
    }

    // Two gates side by side, one worth taking; never both at once.
    void GateRow() {
        struct Choice {
            int opA, vA, opB, vB;
        };
        const int small = 1 + stage_ / 6;
        const Choice choices[] = {
            {kAdd, small + 1, kSub, small + 1}, {kMul, 2, kDiv, 2},
            {kAdd, small + 2, kMul, 2},         {kSub, small, kAdd, small * 2},
            {kDiv, 2, kAdd, small + 1},
        };
        Choice c = choices[rng_.Int(0, stage_ < 3 ? 0 : 4)];
        if (rng_.Int(0, 1)) {
            std::swap(c.opA, c.opB);
            std::swap(c.vA, c.vB);
        }
        // Narrow gates (scale 0.75, 3 wide) anywhere with a gap of 1.2 or more.
        const float width = kGateWidth * 0.75f;
        const float gap = kPlayerWidth + kGateGapMargin + rng_.Real(0.0f, 0.8f);
        const float span = 2 * width + gap;
        const float left = rng_.Real(-kLaneHalfWidth, kLaneHalfWidth - span);
        const float xa = left + width / 2;
        const float xb = left + width + gap + width / 2;
        for (auto [x, op, v] : {std::tuple{xa, c.opA, c.vA}, std::tuple{xb, c.opB, c.vB}}) {
            Json& g = Add("Gate", x, 0.0f, z);
            g["scale"] = Scale(0.75f);
            g["gateOperator"] = op;
            g["gateValue"] = v;
        }
        level_ = std::max({level_, Apply(c.opA, c.vA, level_), Apply(c.opB, c.vB, level_)});
        z += 13.0f;
    }

    // A wall of obstacles across the lane with one gap to steer through.
    void Wall() {
        const float gap = kPlayerWidth + kPassMargin + rng_.Real(0.4f, 1.0f);
        const float centre = rng_.Real(-2.8f, 2.8f);
        const float lo = Tenth(centre - gap / 2), hi = Tenth(centre + gap / 2);
        for (auto [a, b] : {std::pair{-kLaneHalfWidth, lo}, std::pair{hi, kLaneHalfWidth}}) {
            if (b - a < 0.3f) continue;
            // Centre in hundredths, so the block ends exactly at the gap.
            Json& o = Add("Obstacle", 0.0f, 0.0f, z);
            o["position"]["x"] = Round((a + b) / 2, 0.01);
            o["scale"] = Scale((b - a) / kObstacleWidth);
        }
        z += 12.0f;
    }

    // One or two fixed blocks somewhere across the lane.
    // The first one of a stage stands in the middle: no stage is won without steering.
    void Blocks() {
        if (!middleBlocked_) {
            middleBlocked_ = true;
            Add("Obstacle", rng_.Real(-0.4f, 0.4f), 0.0f, z);
            z += 11.0f;
            return;
        }
        const int n = rng_.Int(1, 2);
        const float first = rng_.Real(-3.2f, n == 1 ? 3.2f : -0.6f);
        Add("Obstacle", first, 0.0f, z);
        if (n == 2)
            Add("Obstacle", first + rng_.Real(4.0f, 6.4f - std::max(0.0f, first + 3.2f)), 0, z);
        z += 11.0f;
    }

    // Where a mover sweeps: off the middle, so one side stays open all along.
    float MoverX() {
        const float x = rng_.Real(1.2f, 1.6f);
        return rng_.Int(0, 1) ? x : -x;
    }

    // A swept obstacle.
    void Mover() {
        Json& o = Add("MovingGate", MoverX(), 0.0f, z);
        o["prefabPath"] = kMovingObstaclePath;
        z += 13.0f;
    }

    // A swept gate: worth catching, or one to stay clear of.
    void MovingGate() {
        const bool good = rng_.Int(0, 2) != 0;
        Json& o = Add("MovingGate", MoverX(), 0.0f, z);
        o["gateOperator"] = good ? kAdd : kSub;
        o["gateValue"] = good ? 1 + stage_ / 8 : 2 + stage_ / 6;
        z += 13.0f;
    }

    // Money swinging from side to side.
    void Trail(int count) {
        const float amp = rng_.Real(1.5f, 3.0f);
        const float phase = rng_.Real(0.0f, 6.28f);
        for (int i = 0; i < count; ++i) {
            const float x = std::clamp(amp * std::sin(phase + float(i) * 1.1f), -3.2f, 3.2f);
            Add("Money", x, 0.65f, z + 3.0f * float(i));
        }
        z += 3.0f * float(count) + 6.0f;
    }

    void Item() {
        Add("Item", rng_.Real(-3.0f, 3.0f), 0.65f, z);
        ++level_;
        z += 8.0f;
    }

    Json Finish() {
        Add("FinishLine", 0.0f, 0.0f, z + 8.0f);
        Json player = {{"position", Vec(0, 0, 0)},  {"rotation", Vec(0, 0, 0)},
                       {"scale", Vec(1, 1, 1)},     {"moveSpeed", 5.0},
                       {"laserSlowDownRatio", 0.6}, {"cameraZOffset", -4.2},
                       {"stackCount", 0},           {"stackDistanceZ", 0.75}};
        return Json{{"stageNumber", stage_},
                    {"stageName", "Stage " + std::to_string(stage_)},
                    {"playerData", player},
                    {"objects", objects_}};
    }

    Rng& rng() { return rng_; }
    int level() const { return level_; }

  private:
    int stage_;
    Rng rng_;
    int level_;
    bool middleBlocked_ = false;
    std::vector<Json> objects_;
};

// The first stage teaches one thing at a time: the laser recruits, steering
// picks up money, a good and a bad gate, an obstacle to go round, a strong
// target to leave alone.
Json FirstStage() {
    Builder b(1);
    b.Recruit(0.0f, 20.0f);
    for (int i = 0; i < 3; ++i) b.Add("Money", -2.0f, 0.65f, 30.0f + 3.0f * float(i));
    b.Recruit(1.5f, 46.0f);
    for (auto [x, op, v] : {std::tuple{-2.6f, int(kAdd), 2}, std::tuple{2.6f, int(kSub), 2}}) {
        Json& g = b.Add("Gate", x, 0.0f, 60.0f);
        g["gateOperator"] = op;
        g["gateValue"] = v;
    }
    b.Target(-1.0f, 74.0f, 4);
    b.Add("Obstacle", 0.0f, 0.0f, 88.0f);
    b.Add("Item", 2.5f, 0.65f, 96.0f);
    b.Target(-2.0f, 108.0f, 5);
    b.Target(2.2f, 109.0f, 12);
    for (int i = 0; i < 3; ++i) b.Add("Money", 2.0f, 0.65f, 118.0f + 3.0f * float(i));
    b.z = 126.0f;
    return b.Finish();
}

// How many rows of each kind a stage has: every kind grows with the stage
// number, so each stage asks a little more than the one before.
std::vector<int> RowPlan(int stage) {
    std::vector<int> rows;
    auto add = [&](int kind, int count) {
        rows.insert(rows.end(), std::size_t(std::max(0, count)), kind);
    };
    add(kSingle, 3 + stage / 5);
    add(kGates, 1 + stage / 8);
    add(kBlocks, 1 + stage / 10);
    add(kItem, 1 + stage / 15);
    if (stage >= 3) add(kCluster, 1 + stage / 5);
    if (stage >= 3) add(kMover, 1 + (stage - 3) / 6);
    if (stage >= 5) add(kWall, 1 + (stage - 5) / 6);
    if (stage >= 6) add(kMovingGate, 1 + (stage - 6) / 8);
    // Money comes in trails of four to six coins.
    for (int money = MoneyCount(stage); money > 0; money -= 5) add(kTrail, 1);
    return rows;
}

Json LaterStage(int stage) {
    Builder b(stage);
    std::vector<int> rows = RowPlan(stage);
    for (std::size_t i = rows.size(); i > 1; --i)
        std::swap(rows[i - 1], rows[std::size_t(b.rng().Int(0, int(i) - 1))]);
    // A stage opens with a target to drain.
    b.Single();
    int money = MoneyCount(stage);
    for (int r : rows) {
        switch (r) {
            case kSingle:
                b.Single();
                break;
            case kCluster:
                b.Cluster();
                break;
            case kGates:
                b.GateRow();
                break;
            case kWall:
                b.Wall();
                break;
            case kBlocks:
                b.Blocks();
                break;
            case kMover:
                b.Mover();
                break;
            case kMovingGate:
                b.MovingGate();
                break;
            case kItem:
                b.Item();
                break;
            case kTrail: {
                const int n = std::min(money, 5);
                b.Trail(n);
                money -= n;
                break;
            }
        }
    }
    b.Cluster();
    return b.Finish();
}

// The serialiser writes a double's every digit (0.30000000000000004); the
// files keep the two decimals they were laid out in.
std::string TidyNumbers(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const bool starts = (text[i] == '-' || std::isdigit(static_cast<unsigned char>(text[i]))) &&
                            (i == 0 || text[i - 1] == ' ');
        if (!starts) {
            out += text[i++];
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) ||
                                     text[end] == '.' || text[end] == 'e' || text[end] == '-'))
            ++end;
        const std::string number = text.substr(i, end - i);
        if (number.find('.') == std::string::npos) {
            out += number;
        } else {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.2f", std::strtod(number.c_str(), nullptr));
            std::string tidy = buf;
            while (tidy.back() == '0' && tidy[tidy.size() - 2] != '.') tidy.pop_back();
            if (tidy == "-0.0") tidy = "0.0";
            out += tidy;
        }
        i = end;
    }
    return out;
}

}  // namespace

std::string GenerateStage(int stage) {
    if (stage < 1 || stage > kStageCount)
        throw std::out_of_range("no stage " + std::to_string(stage));
    const Json j = stage == 1 ? FirstStage() : LaterStage(stage);
    return TidyNumbers(j.dump(2)) + "\n";
}

}  // namespace stagegen
