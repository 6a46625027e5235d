/*
 * Checks how a canvas turns the screen size into a scale factor and how that factor shapes the
 * rectangles below it. The tests set a screen size, let the canvases update, either by a forced
 * update or by running one frame, and only then read scale factors and rectangles. Sizes are in
 * reference units for a local rectangle and in screen pixels for a world rectangle, so the two
 * differ by the scale factor.
 */
#include "engine/core/Frames.h"
#include "engine/core/Log.h"
#include "engine/ui/DrawList.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using CanvasTest = UiTest;

TEST_F(CanvasTest, ScaleFactorFollowsTheScreen) {
    struct Case {
        int width, height;
        // 0 takes the width ratio to the 1080x1920 reference, 1 the height ratio. For 1080x2400
        // these are 1080/1080 = 1 and 2400/1920 = 1.25.
        float match;
        float scale;
    };
    const Case cases[] = {
        {1080, 1920, 0, 1.0f},         // the reference screen
        {540, 960, 0, 0.5f},           // half size
        {1440, 2560, 0, 4.0f / 3},     // larger, same shape
        {1080, 2400, 0, 1.0f},         // taller phone, matching the width
        {1080, 2400, 1, 1.25f},        // same phone, matching the height
        {2160, 1920, 0.5f, 1.41421f},  // geometric blend of 2 and 1
    };
    RectTransform* rt = MakeCanvas();
    auto* canvas = rt->gameObject().GetComponent<Canvas>();
    auto* scaler = rt->gameObject().GetComponent<CanvasScaler>();
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        scaler->SetMatchWidthOrHeight(c.match);
        // Applies the new size and match at once, so no frame has to run inside the loop.
        Canvas::ForceUpdateCanvases();
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << label;
        // The canvas covers the screen: its rectangle in reference units, its
        // corners in screen pixels.
        EXPECT_NEAR(rt->rect().width, c.width / c.scale, 1e-2f) << label;
        const Rect world = rt->worldRect();
        EXPECT_NEAR(world.x, 0, 1e-2f) << label;
        EXPECT_NEAR(world.y, 0, 1e-2f) << label;
        EXPECT_NEAR(world.width, c.width, 1e-2f) << label;
        EXPECT_NEAR(world.height, c.height, 1e-2f) << label;
    }
}

TEST_F(CanvasTest, FollowsAScreenChangeOnTheNextFrameAndNestedCanvasesUseTheRoot) {
    RectTransform* rt = MakeCanvas();
    GameObject* inner = GameObject::CreateWith<RectTransform>("Inner", rt);
    auto* nested = inner->AddComponent<Canvas>();
    RectTransform* topBar = MakeRect("TopBar", rt, {0, 0}, {0, 100});
    // Both anchors sit on the top edge and span its full width, so the zero width in the size
    // means "as wide as the parent" and the pivot at the top makes the bar hang downwards.
    topBar->SetAnchors({0, 1}, {1, 1});
    topBar->SetPivot({0.5f, 1});
    topBar->SetAnchoredPosition({0, 0});

    Screen::SetSize(540, 960);
    RunFrames(1);
    EXPECT_FALSE(nested->isRootCanvas());
    EXPECT_FLOAT_EQ(nested->scaleFactor(), 0.5f);
    // The bar stays 100 reference units tall: 50 pixels at the top of the screen.
    const Rect bar = topBar->worldRect();
    // World y grows upwards: 960 - 100 * 0.5 = 910 is the bottom edge of the bar.
    EXPECT_NEAR(bar.y, 910, 1e-3f);
    EXPECT_NEAR(bar.height, 50, 1e-3f);
    EXPECT_NEAR(bar.width, 540, 1e-3f);
}

TEST_F(CanvasTest, ACanvasWithoutARectangleSaysSoAndDrawsNothing) {
    // Must exist before the canvas is added, since the warning is expected during setup, ahead of
    // the first frame.
    LogCapture log;
    GameObject* go = GameObject::Create("Flat");
    go->AddComponent<Canvas>();
    go->AddComponent<Image>();
    EXPECT_EQ(log.Count(LogLevel::Warning, "'Flat' has a plain Transform"), 1);
    RunFrames(1);
    EXPECT_TRUE(CollectDrawList().empty());
}

TEST_F(CanvasTest, ScalerOptionsAreKeptInRange) {
    auto* scaler = GameObject::CreateWith<RectTransform>("S")->AddComponent<CanvasScaler>();
    EXPECT_EQ(scaler->referenceResolution(), glm::vec2(1080, 1920));
    // Out-of-range values are pulled to the nearest allowed one: a match of 3 becomes 1, and each
    // reference side is at least 1.
    scaler->SetMatchWidthOrHeight(3);
    EXPECT_EQ(scaler->matchWidthOrHeight(), 1);
    scaler->SetReferenceResolution({0, -5});
    EXPECT_EQ(scaler->referenceResolution(), glm::vec2(1, 1));
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler->SetScaleFactor(0);
    // A factor of 0 would collapse the canvas, so 1 is expected instead, whatever the screen size.
    EXPECT_EQ(scaler->ComputeScaleFactor(500, 500), 1);
}

}  // namespace
}  // namespace uitest
