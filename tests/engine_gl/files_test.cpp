/*
 * Checks the picture, text and coordinate helpers without the GL fixture. PNG tests send a Texture
 * through a file and back in a directory of their own. Text tests compare the pixels TextRaster
 * produces and how long it keeps them, and are skipped where no interface font is found. The last
 * tests feed fixed sizes to FitPicture() and WindowToScreen(), where the rectangle from the first
 * is an input of the second.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/gl/TextRaster.h"
#include "engine/platform/desktop/gl/Png.h"
#include "engine/platform/desktop/gl/Window.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The directory carries the test's name, so tests do not meet in it. The seed can repeat between
// runs, hence SetUp() also clears what an interrupted run may have left.
class PngTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("beamrun_png_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// The three coloured pixels lie so that a flipped or mirrored picture would not match, and the
// half-clear green shows whether alpha survives.
TEST_F(PngTest, WrittenPixelsReadBackTopRowFirst) {
    Texture t(3, 2);
    t.SetPixel(0, 0, Color::Red());
    t.SetPixel(2, 0, Color(0, 1, 0, 0.5f));
    t.SetPixel(1, 1, Color::Blue());
    const std::string path = (dir_ / "shot.png").string();
    std::string error;
    ASSERT_TRUE(gl::WritePng(t, path, &error)) << error;
    auto back = gl::ReadPng(path, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    EXPECT_EQ(back->pixels(), t.pixels());
    // The temporary name beside the target must be gone once the write has succeeded.
    EXPECT_FALSE(fs::exists(path + ".part"));
}

TEST_F(PngTest, FailuresSayWhyAndLeaveNoFile) {
    std::string error;
    const fs::path missing = dir_ / "no" / "such" / "dir" / "shot.png";
    // The writer does not create missing directories; it fails with a message that names the file.
    EXPECT_FALSE(gl::WritePng(Texture(2, 2), missing.string(), &error));
    EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(missing));

    const fs::path text = dir_ / "not.png";
    std::ofstream(text) << "plain text, not a picture";
    // Emptied because it still holds the writer's message, which would satisfy the check below by
    // itself.
    error.clear();
    EXPECT_EQ(gl::ReadPng(text.string(), &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(gl::ReadPng((dir_ / "absent.png").string(), &error), nullptr);
}

TEST(TextRasterTest, GlyphsAreWhiteCoverageAndStaleEntriesAreDropped) {
    gl::TextRaster raster;
    if (!raster.available()) GTEST_SKIP() << "no interface font here";
    EXPECT_EQ(raster.Render("", {32}), nullptr);
    // The test samples the centre of the image, so it needs a glyph that fully covers it.
    const gl::TextImage* block = raster.Render("\xE2\x96\x88", {32});
    ASSERT_NE(block, nullptr);
    const Color middle =
        block->texture->GetPixel(block->texture->width() / 2, block->texture->height() / 2);
    EXPECT_EQ(middle, Color::White());
    // Comparing pointers shows that the same entry came back, not an equal picture drawn anew.
    EXPECT_EQ(raster.Render("\xE2\x96\x88", {32}), block);  // cached
    EXPECT_NE(raster.Render("\xE2\x96\x88", {48}), block);  // another size

    // A counter that changes every frame keeps only recent strings.
    for (int frame = 0; frame < 300; ++frame) {
        // Each number is a new string and so a new entry. Of the 300, only the current one and
        // those of the last 10 frames may remain, 11 at most. The earlier block can be dropped
        // here too, so its pointer must not be used after the loop.
        raster.Render(std::to_string(frame), {32});
        raster.EndFrame(10);
    }
    EXPECT_LE(raster.cachedCount(), 11u);
    const gl::TextImage* two = raster.Render("a\nb", {32});
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->lines, 2);
    // One and a half line heights cannot be reached by a single line, so the second has room of
    // its own.
    EXPECT_GE(two->texture->height(), int(two->lineHeight * 1.5f));
}

TEST(TextRasterTest, OutlineBakesBothColoursAroundTheGlyph) {
    gl::TextRaster raster;
    if (!raster.available()) GTEST_SKIP() << "no interface font here";
    gl::TextStyle style{32};
    style.color = Color::Red();
    style.outline = Color::Black();
    const gl::TextImage* image = raster.Render("\xE2\x96\x88", style);
    ASSERT_NE(image, nullptr);
    const Texture& t = *image->texture;
    // With an outline the colours are in the pixels themselves, unlike the white coverage of plain
    // text.
    EXPECT_EQ(t.GetPixel(t.width() / 2, t.height() / 2), Color::Red());
    // Scanning from the left edge: the first solid pixel is outline, not fill.
    const int y = t.height() / 2;
    // Stops at full alpha, so that the soft, partly covered edge is passed over.
    int x = 0;
    while (x < t.width() && t.GetPixel(x, y).a < 1.0f) ++x;
    // Without a solid pixel x would equal the width, and the next read would lie outside the row.
    ASSERT_LT(x, t.width());
    EXPECT_LT(t.GetPixel(x, y).r, 0.2f);
}

TEST(TextRasterTest, TextDrawnAgainAfterOtherSizesIsTheSamePicture) {
    gl::TextRaster raster;
    if (!raster.available()) GTEST_SKIP() << "no interface font here";
    gl::TextStyle outlined{40, true};
    outlined.color = Color::Yellow();
    outlined.outline = Color::Black();
    const gl::TextStyle styles[] = {{24}, {40, true}, outlined, {18, false, 0}};
    const std::string text = "Lv. 12\nSTART";
    for (const gl::TextStyle& style : styles) {
        const gl::TextImage* image = raster.Render(text, style);
        ASSERT_NE(image, nullptr);
        // A copy, because the image's own pixels are released below.
        const std::vector<std::uint8_t> first = image->texture->pixels();
        // Other sizes of the same face in between, then the pixels dropped.
        raster.Render("other", {style.pixelSize + 7, style.bold});
        // For size 24 the sizes in between are 31 and 19, so the face is left at another size when
        // the text has to be drawn again.
        raster.Render("other", {style.pixelSize - 5, style.bold});
        ASSERT_TRUE(image->texture->Release());
        // Asking for released pixels draws them again, which must restore size, weight and outline
        // exactly.
        EXPECT_EQ(image->texture->pixels(), first) << "size " << style.pixelSize;
        // A raster of its own, that never drew another size, draws the same.
        gl::TextRaster fresh;
        const gl::TextImage* alone = fresh.Render(text, style);
        ASSERT_NE(alone, nullptr);
        EXPECT_EQ(alone->texture->pixels(), first) << "size " << style.pixelSize;
    }
}

TEST(WindowToScreenTest, FlipsYAndScalesToDrawablePixels) {
    struct Case {
        glm::vec2 window;
        glm::ivec2 windowSize, drawable;
        glm::vec2 screen;
    };
    // x is scaled by drawable over window, and y is measured from the bottom before scaling. At
    // double density (100, 200) gives 100 * 2 = 200 and (960 - 200) * 2 = 1520.
    const Case cases[] = {
        {{0, 0}, {540, 960}, {540, 960}, {0, 960}},      // top-left corner
        {{540, 960}, {540, 960}, {540, 960}, {540, 0}},  // bottom-right corner
        {{100, 200}, {540, 960}, {540, 960}, {100, 760}},
        {{100, 200}, {540, 960}, {1080, 1920}, {200, 1520}},  // high density
    };
    for (const Case& c : cases) {
        const glm::vec2 got = gl::WindowToScreen(c.window, c.windowSize, c.drawable);
        EXPECT_FLOAT_EQ(got.x, c.screen.x) << c.window.x << "," << c.window.y;
        EXPECT_FLOAT_EQ(got.y, c.screen.y) << c.window.x << "," << c.window.y;
    }
}

TEST(WindowToScreenTest, ThePortraitPictureIsCentredAndClicksAreMappedIntoIt) {
    struct Case {
        glm::ivec2 drawable;
        gl::PictureRect picture;
    };
    // At 1280x720 the height limits the picture: 720 * 9 / 16 = 405 wide, with a left border of
    // (1280 - 405) / 2 = 437.5, cut to 437. At 540x1200 the width does: 960 high with 120 below.
    // An empty drawable gives an empty picture.
    const Case cases[] = {
        {{540, 960}, {0, 0, 540, 960}},     // already 9:16
        {{1280, 720}, {437, 0, 405, 720}},  // landscape: pillarboxed
        {{540, 1200}, {0, 120, 540, 960}},  // taller than 9:16: letterboxed
        {{0, 0}, {0, 0, 0, 0}},             // minimised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.drawable.x) + "x" + std::to_string(c.drawable.y));
        EXPECT_EQ(gl::FitPicture(c.drawable), c.picture);
    }
    // A landscape window at twice the density: the window's top-left corner
    // lies in the border, left of and above the picture; the picture's own
    // top-left corner maps to (0, height).
    const glm::ivec2 window{640, 360}, drawable{1280, 720};
    const gl::PictureRect pic = gl::FitPicture(drawable);
    const glm::vec2 corner = gl::WindowToScreen({0, 0}, window, drawable, pic);
    EXPECT_FLOAT_EQ(corner.x, -437.0f);
    EXPECT_FLOAT_EQ(corner.y, 720.0f);
    // 218.5 window units are 437 drawable pixels, exactly the left border, so x becomes 0.
    const glm::vec2 picCorner = gl::WindowToScreen({218.5f, 0}, window, drawable, pic);
    EXPECT_FLOAT_EQ(picCorner.x, 0.0f);
    EXPECT_FLOAT_EQ(picCorner.y, float(pic.height));
    // Points in the border are not clamped: 640 * 2 - 437 = 843 lies well past the picture's width
    // of 405, so a click there can be told from one inside.
    const glm::vec2 farCorner = gl::WindowToScreen({640, 360}, window, drawable, pic);
    EXPECT_GT(farCorner.x, float(pic.width));
    EXPECT_FLOAT_EQ(farCorner.y, 0.0f);
}

}  // namespace
