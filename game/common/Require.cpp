#include "game/common/Require.h"

#include <string>

#include "engine/core/Log.h"

namespace {
constexpr engine::Logger kLog{"Require"};
}  // namespace

namespace beamrun {

void ReportNull(const char* what, const char* file, int line) {
    // The place goes into the text as well: release builds drop the call site.
    kLog.Error(std::string(what) + " is null at " + file + ":" + std::to_string(line), file, line);
}

}  // namespace beamrun
