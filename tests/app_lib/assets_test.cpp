// Where the game looks for its data: from its own place, never the working
// directory, with BEAMRUN_ASSETS first.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/lib/install/Assets.h"

namespace {

namespace fs = std::filesystem;

// Gives AssetCandidates an override and an executable path and compares the whole ordered list it
// returns, so a missing, extra or reordered folder fails the case. An empty override stands for
// the variable not being used, and a nonempty one is expected to be the sole candidate.
TEST(Assets, LookedForBesideTheExecutableByTheInstallLayoutOrInItsSourceTree) {
    const fs::path source = fs::path(BEAMRUN_SOURCE_DIR) / "assets";
    struct Case {
        const char* what;
        std::string override;
        fs::path executable;
        std::vector<fs::path> expected;
    };
    const Case cases[] = {
        {"installed under /usr", "", "/usr/bin/beamrun", {"/usr/share/beamrun"}},
        {"unpacked anywhere", "", "/tmp/root/opt/x/bin/beamrun", {"/tmp/root/opt/x/share/beamrun"}},
        {"the build tree's own binary",
         "",
         fs::path(BEAMRUN_BINARY_DIR) / "beamrun",
         {fs::path(BEAMRUN_BINARY_DIR).parent_path() / "share/beamrun", source}},
        {"the variable wins", "/data/here", "/usr/bin/beamrun", {"/data/here"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<fs::path> got = app::AssetCandidates(c.override, c.executable);
        // Both sides are normalised so that spelling does not matter: "/usr/bin/../share/beamrun"
        // equals "/usr/share/beamrun". This works on the text alone, so the folders need not
        // exist.
        for (fs::path& p : got) p = p.lexically_normal();
        std::vector<fs::path> want = c.expected;
        for (fs::path& p : want) p = p.lexically_normal();
        EXPECT_EQ(got, want);
    }
}

}  // namespace
