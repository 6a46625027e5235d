// The interface face is found through fontconfig, as the package's font
// dependency installs it, not at a path written into the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/desktop/gl/FontFiles.h"

namespace {

TEST(FontFiles, TheInterfaceFaceIsFoundInBothWeightsAndAStandInIsSaidToBeOne) {
    bool exact = false;
    const std::string regular = engine::gl::FindFontFile("DejaVu Sans", false, &exact);
    ASSERT_FALSE(regular.empty());
    EXPECT_TRUE(exact) << regular;
    EXPECT_TRUE(std::filesystem::is_regular_file(regular)) << regular;
    const std::string bold = engine::gl::FindFontFile("DejaVu Sans", true);
    EXPECT_NE(bold, regular);
    EXPECT_NE(bold.find("Bold"), std::string::npos) << bold;

    const std::string standIn = engine::gl::FindFontFile("No Such Face Anywhere", false, &exact);
    EXPECT_FALSE(exact) << standIn;
}

}  // namespace
