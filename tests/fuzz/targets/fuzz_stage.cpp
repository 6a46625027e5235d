// Stage files: the text of a StageData/Stage_N.json read and checked exactly
// as the stage loader reads and checks it. Promises: nothing throws or
// crashes; a refused file is named first in its error; an accepted stage has
// a finish line ahead of the player's start and every object inside the
// lane; an accepted stage written back is accepted again and reads the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/lane/Lane.h"
#include "engine/core/Log.h"
#include "engine/json/JsonWriter.h"
#include "game/stage/StageFile.h"
#include "tests/fuzz/targets/FuzzCheck.h"

namespace {

const std::string kFile = "StageData/Stage_7";
// The lane the game scene builds and hands the loader: its ground starts 20
// behind the player's start.
const StageLimits kLane{content::kLaneHalfWidth, -20.0f, -20.0f + content::kLaneLength};

StageFileResult Read(const std::string& text) {
    try {
        return ReadStageFile(text, kFile, kLane);
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, std::string("the stage reader threw: ") + e.what());
    }
    return {};
}

bool InsideTheLane(const glm::vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.z) && std::fabs(p.x) <= content::kLaneHalfWidth &&
           p.z >= kLane.laneStartZ && p.z <= kLane.laneEndZ;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    StageFileResult result = Read(text);
    if (!result.data) {
        FUZZ_CHECK(StartsWith(result.error, kFile + ": ") && result.error.size() > kFile.size() + 2,
                   "a refusal that does not name the file and the reason: " + result.error);
        return 0;
    }
    FUZZ_CHECK(result.error.empty(), "an accepted stage with an error: " + result.error);

    const StageData& stage = *result.data;
    FUZZ_CHECK(InsideTheLane(stage.playerData.position), "a player start off the lane");
    bool finish = false;
    for (const StageObjectData& o : stage.objects) {
        FUZZ_CHECK(InsideTheLane(o.position),
                   "an accepted object outside the lane: " + o.objectType);
        finish =
            finish || (o.objectType == "FinishLine" && o.position.z > stage.playerData.position.z);
    }
    FUZZ_CHECK(finish, "an accepted stage without a finish line ahead of the start");

    const std::string written = engine::WriteJsonRecord(stage);
    StageFileResult again = Read(written);
    FUZZ_CHECK(again.data.has_value(),
               "an accepted stage was written as a file that is refused: " + again.error);
    FUZZ_CHECK(engine::WriteJsonRecord(*again.data) == written,
               "a written stage reads back different:\n" + written);
    return 0;
}
