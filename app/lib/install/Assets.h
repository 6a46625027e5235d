#pragma once
// Where the game's data files are: found from the executable's own place, so
// the working directory never matters.
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// The folders to try, in order: `override` alone when it is set (the
// BEAMRUN_ASSETS variable); else `share/beamrun` beside the executable's
// `bin/` (an installed game, wherever its prefix is), then the source tree's
// `assets` when the executable is the build tree's own.
std::vector<std::filesystem::path> AssetCandidates(const std::string& override,
                                                   const std::filesystem::path& executable);

// Sets engine::Resources' root to the first candidate that holds StageData;
// false with `error` naming where it looked.
bool FindAssets(std::string& error);

}  // namespace app
