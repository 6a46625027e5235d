#pragma once
// Reads and checks one stage file: text in, a stage record or one error out.
// A plain function with no scene behind it, so the loader, tests and fuzz
// targets call the very same code.
//
// A stage file is refused when it is nested too deeply, cannot be parsed,
// has a member of the wrong type, a number outside its range, an object
// outside the lane or of an unknown type, an obstacle or target at the
// player's start, too many objects (in all or at one spot), or no finish
// line ahead of the player's start: a run on such a lane could crash,
// overflow, stall, be lost at once or never end.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/stage/StageData.h"

// The most objects a stage may hold, and the most within any stretch of the
// lane's length as long as kStageDensityLength: more would stall the frame
// that loads the stage or the one that reaches the crowd.
inline constexpr size_t kMaxStageObjects = 10000;
inline constexpr size_t kMaxObjectsPerDensityLength = 8;
inline constexpr float kStageDensityLength = 1.0f;

// Where lane objects may stand. The game scene sets the lane it builds; the
// defaults are that lane.
struct StageLimits {
    float laneHalfWidth = 5.0f;
    float laneStartZ = -20.0f;
    float laneEndZ = 1180.0f;
};

struct StageFileResult {
    std::optional<StageData> data;  // set when the file is good
    std::string error;              // otherwise why not, starting with the file's name
};

// Parses `text` as the stage file `fileName` (named in the error) and checks it.
StageFileResult ReadStageFile(std::string_view text, const std::string& fileName,
                              const StageLimits& limits = {});

// Every problem of an already read record, e.g. "objects[3] (Gate): gateValue
// 5000000 is outside -1000000 to 1000000"; empty when it is fit to play.
std::vector<std::string> CheckStageData(const StageData& data, const StageLimits& limits = {});
