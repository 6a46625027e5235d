/*
 * Locates the game's data from the running executable's path. AssetCandidates builds an ordered
 * list without checking for data, and FindAssets makes the first folder that holds StageData the
 * resource root, or reports each place it tried.
 */
#include "app/lib/install/Assets.h"

#include <cstdlib>
#include <system_error>

#include "engine/resources/Resources.h"

#ifndef BEAMRUN_DATA_FROM_BIN
#error "BEAMRUN_DATA_FROM_BIN is the install layout's path from bin/ to the data, set by CMake"
#endif

namespace app {
namespace fs = std::filesystem;

std::vector<fs::path> AssetCandidates(const std::string& override, const fs::path& executable) {
    // An override is the sole candidate, so a wrong one fails the search instead of quietly
    // loading other data.
    if (!override.empty()) return {fs::path(override)};
    std::vector<fs::path> found;
    const fs::path bin = executable.parent_path();
    found.push_back((bin / BEAMRUN_DATA_FROM_BIN).lexically_normal());
    std::error_code ec;
    // Only the binary this build tree made reads the sources beside it; a
    // copy elsewhere (an installed one) never does.
    if (fs::equivalent(bin, fs::path(BEAMRUN_BINARY_DIR), ec) && !ec)
        found.push_back(fs::path(BEAMRUN_SOURCE_DIR) / "assets");
    return found;
}

bool FindAssets(std::string& error) {
    const char* env = std::getenv("BEAMRUN_ASSETS");
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const std::vector<fs::path> candidates = AssetCandidates(env ? env : "", ec ? fs::path() : exe);
    for (const fs::path& c : candidates) {
        // With the error code passed in, a missing or unreadable folder counts as false instead of
        // throwing, so the loop moves on to the next candidate.
        if (fs::is_directory(c / "StageData", ec)) {
            engine::Resources::SetAssetsRoot(c.string());
            return true;
        }
    }
    std::string where;
    for (const fs::path& c : candidates) where += (where.empty() ? "" : ", ") + c.string();
    error = "no game data found (looked for StageData in " + where +
            "); set BEAMRUN_ASSETS to the assets folder";
    return false;
}

}  // namespace app
