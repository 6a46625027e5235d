#include "game/stage/StageFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "engine/core/Quoted.h"
#include "engine/json/JsonReader.h"
#include "game/manager/DataManager.h"
#include "game/stage/SpawnTypes.h"

namespace {

// Ranges of a stage file's numbers. Generous: every stage the game ships sits
// well inside them; what lies outside would overflow a level or its hit
// points, stop the player, or put an object where no run reaches it.
constexpr int kMaxGirlLevel = 1000000;
constexpr int kMaxGateValue = 1000000;
constexpr int kMaxStackCount = 10000;
constexpr float kMaxHeight = 10.0f;
constexpr float kMaxAngle = 360.0f;
constexpr float kMaxScale = 100.0f;
constexpr float kMaxMoveSpeed = 100.0f;
constexpr float kMaxTuning = 100.0f;
// Problems listed in one message; a file with more says how many were left out.
constexpr size_t kMaxListed = 5;
// Nothing that ends a run may stand this close to the player's start (ahead,
// and a little behind for the player's own depth): a run there is lost
// before the player can steer or the laser can drain anything.
constexpr float kStartClearAhead = 5.0f;
constexpr float kStartClearBehind = 1.0f;

// Stream formatting drops trailing zeros, so a limit of 0.5 reads "0.5" in a message where
// std::to_string would give "0.500000".
std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// "objects[3] (Gate): " — an unknown type quoted, so a NUL or a huge name in it
// cannot cut or flood the message.
std::string ObjectWhere(size_t index, const StageObjectData& o) {
    const std::string type = o.objectType.empty()       ? "no objectType"
                             : SpawnNamed(o.objectType) ? o.objectType
                                                        : engine::Quoted(o.objectType);
    return "objects[" + std::to_string(index) + "] (" + type + "): ";
}

class Checker {
  public:
    // Keeps a pointer to the caller's list, which must outlive the checker; `where` is put in
    // front of each problem added through it.
    Checker(std::vector<std::string>& problems, std::string where)
        : problems_(&problems), where_(std::move(where)) {}

    void Int(const char* field, long long value, long long lo, long long hi) {
        if (value < lo || value > hi)
            Add(std::string(field) + " " + std::to_string(value) + " is outside " +
                std::to_string(lo) + " to " + std::to_string(hi));
    }
    // A float within [lo, hi]; `above` makes lo itself refused.
    void Float(const std::string& field, float value, float lo, float hi, bool above = false) {
        // The finite test turns away NaN and infinity whatever the bounds are. With `above` and lo
        // 0, a scale of 0 is refused while 0.01 passes.
        if (std::isfinite(value) && value >= lo && value <= hi && !(above && value == lo)) return;
        if (above)
            Add(field + " " + Number(value) + " must be more than " + Number(lo) + " and at most " +
                Number(hi));
        else
            Add(field + " " + Number(value) + " is outside " + Number(lo) + " to " + Number(hi));
    }
    void Vector(const char* field, const glm::vec3& v, float lo, float hi, bool above = false) {
        const char* axes[] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i) Float(std::string(field) + "." + axes[i], v[i], lo, hi, above);
    }
    // A position on the lane: across it, not far above or below, between its ends.
    void OnLane(const char* field, const glm::vec3& p, const StageLimits& lane) {
        // The list's length shows whether an axis failed, and the note goes on the last new
        // problem only. On the default lane, x 7 and z 1200 add two problems, and just the z one
        // ends in "(outside the lane)".
        const size_t before = problems_->size();
        Float(std::string(field) + ".x", p.x, -lane.laneHalfWidth, lane.laneHalfWidth);
        Float(std::string(field) + ".y", p.y, -kMaxHeight, kMaxHeight);
        Float(std::string(field) + ".z", p.z, lane.laneStartZ, lane.laneEndZ);
        if (problems_->size() != before) problems_->back() += " (outside the lane)";
    }
    void Add(const std::string& problem) { problems_->push_back(where_ + problem); }

  private:
    std::vector<std::string>* problems_;
    std::string where_;
};

}  // namespace

std::vector<std::string> CheckStageData(const StageData& data, const StageLimits& limits) {
    std::vector<std::string> problems;
    Checker root(problems, "");
    root.Int("stageNumber", data.stageNumber, 1, INT32_MAX);

    const PlayerData& p = data.playerData;
    Checker player(problems, "playerData: ");
    player.OnLane("position", p.position, limits);
    player.Vector("rotation", p.rotation, -kMaxAngle, kMaxAngle);
    player.Vector("scale", p.scale, 0.0f, kMaxScale, true);
    player.Float("moveSpeed", p.moveSpeed, 0.0f, kMaxMoveSpeed, true);
    player.Float("knockbackDistance", p.knockbackDistance, 0.0f, kMaxTuning);
    player.Float("slowDownDuration", p.slowDownDuration, 0.0f, kMaxTuning);
    player.Float("slowDownRatio", p.slowDownRatio, 0.0f, 1.0f);
    // Zero would stop the player for good in front of a target it cannot drain.
    player.Float("laserSlowDownRatio", p.laserSlowDownRatio, 0.0f, 1.0f, true);
    player.Float("cameraZOffset", p.cameraZOffset, -kMaxTuning, kMaxTuning);
    player.Int("stackCount", p.stackCount, 0, kMaxStackCount);
    player.Float("stackDistanceZ", p.stackDistanceZ, 0.0f, kMaxTuning);
    for (size_t i = 0; i < p.stackIds.size(); ++i)
        player.Int(("stackIds[" + std::to_string(i) + "]").c_str(), p.stackIds[i], 0,
                   kMaxStackCount);

    // A huge file is refused before its objects are looked at one by one.
    if (data.objects.size() > kMaxStageObjects) {
        root.Add(std::to_string(data.objects.size()) + " objects, more than the " +
                 std::to_string(kMaxStageObjects) + " a stage may hold");
        return problems;
    }

    bool finish = false;
    for (size_t i = 0; i < data.objects.size(); ++i) {
        const StageObjectData& o = data.objects[i];
        const SpawnType* type = SpawnNamed(o.objectType);
        Checker object(problems, ObjectWhere(i, o));
        // Unknown types would be dropped while the lane is built: a stage
        // missing an object is not the stage its file describes.
        if (!type) {
            std::string known;
            for (const SpawnType& t : kSpawnTypes)
                known += (known.empty() ? "" : ", ") + std::string(t.name);
            object.Add("objectType is not a lane object (" + known + ")");
        }
        const bool deadly =
            type && (type->kind == SpawnKind::Obstacle || type->kind == SpawnKind::MovingObstacle ||
                     type->kind == SpawnKind::Woman);
        if (deadly && o.position.z >= p.position.z - kStartClearBehind &&
            o.position.z <= p.position.z + kStartClearAhead)
            object.Add("position.z " + Number(o.position.z) + " is at the player's start (z " +
                       Number(p.position.z) + "): a run would be lost at once; keep it more than " +
                       Number(kStartClearAhead) + " ahead");
        object.OnLane("position", o.position, limits);
        object.Vector("rotation", o.rotation, -kMaxAngle, kMaxAngle);
        object.Vector("scale", o.scale, 0.0f, kMaxScale, true);
        object.Int("stackId", o.stackId, 0, DataManager::kCharacterCount - 1);
        object.Int("girlLevel", o.girlLevel, 1, kMaxGirlLevel);
        object.Int("gateOperator", static_cast<int>(o.gateOperator), 0, 3);
        object.Int("gateValue", o.gateValue, -kMaxGateValue, kMaxGateValue);
        if (o.objectType == Spawn(SpawnKind::FinishLine).name && o.position.z > p.position.z)
            finish = true;
    }
    // Without one the run never ends.
    if (!finish) root.Add("no FinishLine object ahead of the player's start");

    // Objects crowded at one spot are all reached in the same frame or two:
    // each pickup or hit is handled (and money saved) at once.
    std::vector<std::pair<float, size_t>> along;
    along.reserve(data.objects.size());
    for (size_t i = 0; i < data.objects.size(); ++i)
        if (std::isfinite(data.objects[i].position.z))
            along.emplace_back(data.objects[i].position.z, i);
    std::sort(along.begin(), along.end());
    for (size_t first = 0, last = 0; last < along.size(); ++last) {
        while (along[last].first - along[first].first >= kStageDensityLength) ++first;
        if (last - first + 1 > kMaxObjectsPerDensityLength) {
            const StageObjectData& o = data.objects[along[last].second];
            Checker(problems, ObjectWhere(along[last].second, o))
                .Add("more than " + std::to_string(kMaxObjectsPerDensityLength) +
                     " objects within " + Number(kStageDensityLength) + " unit of the lane at z " +
                     Number(along[first].first));
            break;
        }
    }
    return problems;
}

StageFileResult ReadStageFile(std::string_view text, const std::string& fileName,
                              const StageLimits& limits) {
    StageFileResult result;
    StageData data;
    engine::JsonErrors errors = engine::ReadJsonRecord(text, data);
    std::vector<std::string> problems =
        errors.ok() ? CheckStageData(data, limits) : std::move(errors.lines);
    // On success `error` stays empty, and on failure `data` stays unset, so a caller can test
    // either one.
    if (problems.empty()) {
        result.data = std::move(data);
        return result;
    }
    result.error = fileName + ": ";
    // With seven problems, the first five are joined by "; " and the line ends in "; and 2 more".
    for (size_t i = 0; i < problems.size() && i < kMaxListed; ++i)
        result.error += (i ? "; " : "") + problems[i];
    if (problems.size() > kMaxListed)
        result.error += "; and " + std::to_string(problems.size() - kMaxListed) + " more";
    return result;
}
