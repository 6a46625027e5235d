/*
 * Hands the renderer lists of interface items, reads the finished frame back and compares single
 * pixels with the colours worked out for them. Positions are window pixels with y up, while row 0
 * of a texture is its top. Items are drawn in list order and blended, so a test's list order is
 * part of what it checks. The later tests go through the toolkit's canvas, or draw a picture
 * smaller than the window and look at the border around it. Counting, draw budget and picture
 * origin are settings that stay on the renderer until changed, so a test that needs one sets it
 * before drawing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "GlFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using gltest::Near;
using gltest::Str;
using ui::DrawItem;
using ui::TextAlign;

namespace {

class InterfaceDrawTest : public gltest::GlTest {};

DrawItem Quad(glm::vec2 at, glm::vec2 size, Color color,
              std::shared_ptr<const Texture> texture = nullptr) {
    DrawItem d;
    d.position = at;
    d.size = size;
    d.color = color;
    d.texture = std::move(texture);
    return d;
}

TEST_F(InterfaceDrawTest, QuadsUseScreenPixelsTextureRectanglesAndAlpha) {
    // 1 x 2 picture: red on top, blue below.
    auto tall = std::make_shared<Texture>(1, 2, "tall");
    tall->SetPixel(0, 0, Color::Red());
    tall->SetPixel(0, 1, Color::Blue());
    std::vector<DrawItem> items;
    items.push_back(Quad({10, 10}, {40, 30}, Color::Green()));
    items.push_back(Quad({100, 100}, {40, 80}, Color::White(), tall));
    DrawItem lower = Quad({160, 100}, {40, 40}, Color::White(), tall);
    // The quad's middle, y 120, is probed below. With the whole picture on it that point would be
    // the seam between red and blue; with v running only from 0 to 0.5 it lies well inside the
    // blue.
    lower.uvMin = {0, 0};
    lower.uvMax = {1, 0.5f};  // v up: the lower half of the picture
    items.push_back(lower);
    items.push_back(Quad({10, 200}, {40, 40}, Color::White()));
    items.push_back(Quad({10, 200}, {40, 40}, Color(0, 0, 0, 0.5f)));  // later items on top
    auto shot = Draw(nullptr, items);
    struct Probe {
        glm::vec2 at;
        Color expected;
    };
    // The green quad spans 10 to 50 across and 10 to 40 up, so the probes at 12, 48 and 38 lie two
    // pixels inside its edges and those at 52 and 42 two pixels outside. The grey is black at half
    // alpha over white: 1 * 0.5 = 0.5.
    const Probe probes[] = {
        {{12, 12}, Color::Green()},  {{48, 38}, Color::Green()},
        {{52, 12}, Color::Black()},  {{12, 42}, Color::Black()},
        {{120, 170}, Color::Red()},  {{120, 110}, Color::Blue()},
        {{180, 120}, Color::Blue()}, {{30, 220}, Color(0.5f, 0.5f, 0.5f)},
    };
    for (const Probe& p : probes) {
        const Color got = At(*shot, p.at);
        EXPECT_TRUE(Near(got, p.expected, 0.02f)) << p.at.x << "," << p.at.y << ": " << Str(got);
    }
}

// Neighbours with one texture share a draw call; a change of texture starts the next.
TEST_F(InterfaceDrawTest, ItemsAreBatchedWhileTheirTextureStaysTheSame) {
    auto texture = std::make_shared<Texture>(1, 1, "dot");
    texture->SetPixel(0, 0, Color::Red());
    // Three runs: two without a texture, two with the dot, one without again. The blue quad may
    // not join the first run, although both are untextured, because that would change the drawing
    // order.
    std::vector<DrawItem> items = {
        Quad({0, 0}, {10, 10}, Color::Green()),
        Quad({20, 0}, {10, 10}, Color::Green()),
        Quad({40, 0}, {10, 10}, Color::White(), texture),
        Quad({60, 0}, {10, 10}, Color::White(), texture),
        Quad({80, 0}, {10, 10}, Color::Blue()),
    };
    // Only the difference is checked, so calls counted for earlier frames do not matter.
    const int before = renderer_->drawCalls();
    auto shot = Draw(nullptr, items);
    EXPECT_EQ(renderer_->drawCalls() - before, 3);
    EXPECT_TRUE(Near(At(*shot, {25, 5}), Color::Green(), 0.02f));
    EXPECT_TRUE(Near(At(*shot, {65, 5}), Color::Red(), 0.02f));
    EXPECT_TRUE(Near(At(*shot, {85, 5}), Color::Blue(), 0.02f));
}

// The fill counts: the clear and every quad's pixels inside the picture (a
// quad half outside counts half), blended ones apart, and the quads that cover
// nine tenths of the picture as layers.
TEST_F(InterfaceDrawTest, FillCountsCoverThePictureOnly) {
    const glm::vec2 full(size_);
    const double picture = double(full.x) * double(full.y);
    struct Case {
        const char* name;
        std::vector<DrawItem> items;
        int layers;
        double pixels;  // beyond the clear
    };
    // In the last case the small quad adds 20 * 30 = 600 pixels but no layer. The big one hangs
    // five pixels over each side, counts only its part inside, and so adds exactly one picture and
    // one layer to the clear's.
    const Case cases[] = {
        {"nothing", {}, 1, 0},
        {"whole picture", {Quad({0, 0}, full, Color::White())}, 2, picture},
        {"half outside", {Quad({full.x * 0.5f, 0}, full, Color::White())}, 1, picture / 2},
        {"far outside", {Quad({-3 * full.x, 0}, full, Color::White())}, 1, 0},
        {"small and whole",
         {Quad({10, 10}, {20, 30}, Color::Red()), Quad({-5, -5}, full + 10.0f, Color::Blue())},
         2,
         600 + picture},
    };
    // The counts are read after each frame, so counting has to be on before the first Draw.
    renderer_->SetCounting(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draw(nullptr, c.items);
        const auto& fill = renderer_->lastFill();
        EXPECT_EQ(fill.layers, c.layers);
        EXPECT_NEAR(fill.pixels, picture + c.pixels, 1.0);
        // The clear is not blended, so the picture's own pixels are absent here, while an opaque
        // white quad still counts as blended.
        EXPECT_NEAR(fill.blendedPixels, c.pixels, 1.0);  // the interface blends
    }
    renderer_->SetCounting(false);
}

TEST_F(InterfaceDrawTest, TextIsPlacedByItsAlignment) {
    // A full block is solid ink, so the middle of its box is certain to show the text's colour
    // wherever the alignment puts it.
    const std::string block = "\xE2\x96\x88";
    // Rendered here only to measure it. The size must match the items' fontSize of 40 below, or
    // the expected places would be worked out for another glyph.
    const gl::TextImage* image = renderer_->text().Render(block, {40});
    ASSERT_NE(image, nullptr) << "no interface font";
    const glm::vec2 glyph(image->texture->width(), image->texture->height());
    const glm::vec2 at(20, 20), box(200, 300);
    struct Case {
        TextAlign align;
        glm::vec2 fraction;  // where the glyph's box sits in the free space
    };
    // A fraction of 0 is left or bottom and 1 is right or top, since y runs up.
    const Case cases[] = {
        {TextAlign::LowerLeft, {0, 0}},  {TextAlign::MiddleCenter, {0.5f, 0.5f}},
        {TextAlign::UpperRight, {1, 1}}, {TextAlign::UpperLeft, {0, 1}},
        {TextAlign::LowerRight, {1, 0}},
    };
    for (const Case& c : cases) {
        DrawItem text;
        text.kind = DrawItem::Kind::Text;
        text.position = at;
        text.size = box;
        text.text = block;
        text.fontSize = 40;
        text.align = c.align;
        text.color = Color::Yellow();
        auto shot = Draw(nullptr, {text});
        // If the glyph were 20 x 40, the free space would be 180 x 260. UpperLeft, fraction (0,
        // 1), then puts the box's corner at (20, 280) and its centre at (30, 300); the opposite
        // centre is at (210, 40) and must stay black.
        const glm::vec2 centre = at + (box - glyph) * c.fraction + glyph * 0.5f;
        const glm::vec2 opposite = at + (box - glyph) * (glm::vec2(1) - c.fraction) + glyph * 0.5f;
        EXPECT_TRUE(Near(At(*shot, centre), Color::Yellow())) << int(c.align);
        // Centred text is its own opposite: both points are the same, and a check for black there
        // would contradict the one above.
        if (c.fraction != glm::vec2(0.5f)) {
            EXPECT_TRUE(Near(At(*shot, opposite), Color::Black())) << int(c.align);
        }
    }
}

// New text and uploads share the frame's budget with new art: once a slow
// picture has spent it, a new text waits a frame instead of lengthening it.
TEST_F(InterfaceDrawTest, NewTextWaitsForAFrameWithTimeLeft) {
    const std::string block = "\xE2\x96\x88";
    if (!renderer_->text().available()) GTEST_SKIP() << "no interface font";
    auto slow = std::make_shared<Texture>(1, 1, "slow");
    // The sleep of 5 ms outlasts the budget of 1.0 set below, so this picture alone uses the frame
    // up.
    slow->SetSource([](Texture& self) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        self.SetPixel(0, 0, Color::Red());
    });
    DrawItem text;
    text.kind = DrawItem::Kind::Text;
    text.position = {100, 100};
    text.size = {100, 100};
    text.text = block + block;  // not cached by an earlier test
    text.fontSize = 40;
    text.color = Color::Yellow();
    // The slow picture comes before the text so that the time is already gone when the text's turn
    // comes.
    const std::vector<DrawItem> items = {Quad({10, 10}, {40, 40}, Color::White(), slow), text};
    const glm::vec2 centre(150, 150);
    renderer_->SetDrawBudget(1.0);
    auto first = Draw(nullptr, items);
    EXPECT_TRUE(Near(At(*first, {30, 30}), Color::Red()));
    EXPECT_TRUE(Near(At(*first, centre), Color::Black())) << Str(At(*first, centre));
    // The waiting text is counted among the deferred textures; the slow picture was drawn and is
    // not.
    EXPECT_EQ(renderer_->deferredTextures(), 1);
    // The slow picture is on the GPU by now and costs nothing, which leaves this frame's time to
    // the text.
    auto second = Draw(nullptr, items);
    EXPECT_TRUE(Near(At(*second, centre), Color::Yellow())) << Str(At(*second, centre));
    EXPECT_GT(renderer_->lastWork().textMs, 0.0);
    EXPECT_EQ(renderer_->deferredTextures(), 0);
    // Without a budget (screenshots) everything is drawn in the one frame.
    renderer_->SetDrawBudget(-1);
    // The text's image is still held from the frame before. It has to go first, or the draw below
    // would pass by showing the held one without making any text.
    renderer_->text().EndFrame(0);
    renderer_->text().EndFrame(0);
    auto whole = Draw(nullptr, items);
    EXPECT_TRUE(Near(At(*whole, centre), Color::Yellow()));
}

// The toolkit's own image, through its draw list, lands on its rectangle.
TEST_F(InterfaceDrawTest, CanvasImageIsDrawnOverTheScene) {
    Camera* cam = MakeCamera({0, 0, -10});
    cam->SetBackgroundColor(Color::Blue());
    GameObject* canvas = GameObject::CreateWith<ui::RectTransform>("Canvas");
    canvas->AddComponent<ui::CanvasScaler>();
    canvas->AddComponent<ui::Canvas>();
    GameObject* go = GameObject::CreateWith<ui::RectTransform>("Panel", &canvas->transform());
    auto* rect = static_cast<ui::RectTransform*>(&go->transform());
    // With a size delta of zero the rectangle is exactly the area between the anchors: 25 to 75
    // percent of the screen across and 25 to 50 percent up. The probes are fractions too, so they
    // hold for any window size.
    rect->SetAnchors({0.25f, 0.25f}, {0.75f, 0.5f});
    rect->SetSizeDelta({0, 0});
    go->AddComponent<ui::Image>()->SetColor(Color::Green());
    // No game loop runs here, so the layout is brought up to date by hand before the draw list is
    // collected from it.
    ui::Canvas::ForceUpdateCanvases();
    auto shot = Draw(cam, ui::CollectDrawList());
    struct Probe {
        glm::vec2 fraction;  // of the screen
        Color expected;
    };
    const Probe probes[] = {
        {{0.5f, 0.375f}, Color::Green()}, {{0.3f, 0.3f}, Color::Green()},
        {{0.7f, 0.45f}, Color::Green()},  {{0.5f, 0.6f}, Color::Blue()},
        {{0.2f, 0.375f}, Color::Blue()},
    };
    for (const Probe& p : probes) {
        const Color got = At(*shot, p.fraction * glm::vec2(size_));
        EXPECT_TRUE(Near(got, p.expected))
            << p.fraction.x << "," << p.fraction.y << ": " << Str(got);
    }
}

TEST_F(InterfaceDrawTest, APictureNarrowerThanTheWindowIsDrawnInsideAPlainBorder) {
    // A 90 x 160 picture in the middle of the window: the border around it
    // is the border colour, the picture holds its own scene and items.
    const gl::PictureRect pic{(size_.x - 90) / 2, 20, 90, 160};
    renderer_->ClearBorder(size_.x, size_.y, Color::Red());
    // Items are placed relative to this origin: the quad at (0, 0) shows in the picture's lower
    // left corner, not the window's. The border is cleared before it, over the whole window.
    renderer_->SetPictureOrigin(pic.x, pic.y);
    const std::vector<DrawItem> items{Quad({0, 0}, {10, 10}, Color::Green())};
    renderer_->RenderFrame(pic.width, pic.height, items);
    // Back to the window's corner before reading, because the shot covers the whole window and the
    // probes are window positions. EndFrame comes after the pixels are read.
    renderer_->SetPictureOrigin(0, 0);
    auto shot = renderer_->ReadPixels(size_.x, size_.y);
    renderer_->EndFrame();
    struct Probe {
        glm::vec2 at;
        Color expected;
    };
    const Probe probes[] = {
        {{2.0f, 2.0f}, Color::Red()},                                        // border
        {{float(pic.x) - 2, float(pic.y + 80)}, Color::Red()},               // left of it
        {{float(pic.x + pic.width) + 2, float(pic.y + 80)}, Color::Red()},   // right of it
        {{float(pic.x + 45), float(pic.y + pic.height) + 2}, Color::Red()},  // above it
        {{float(pic.x + 45), float(pic.y + 80)}, Color::Black()},            // the scene
        {{float(pic.x + 5), float(pic.y + 5)}, Color::Green()},              // its item
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(At(*shot, p.at), p.expected))
            << p.at.x << "," << p.at.y << ": " << Str(At(*shot, p.at));
}

TEST_F(InterfaceDrawTest, TheBorderCarriesTheSceneOnBlurredAndDimmedButNotTheInterface) {
    // The scene is blue, the interface over it green and covering the whole
    // picture: the border takes the scene's blue, dimmed, and no green.
    Camera* cam = MakeCamera({0, 0, -10});
    cam->SetBackgroundColor(Color::Blue());
    const gl::PictureRect pic{(size_.x - 90) / 2, 20, 90, 160};
    renderer_->ClearBorder(size_.x, size_.y, Color::Red());
    renderer_->SetPictureOrigin(pic.x, pic.y);
    const std::vector<DrawItem> items{Quad({0, 0}, {90, 160}, Color::Green())};
    // The callback runs once the scene is drawn and before the items are. Taken any later, the
    // blur would pick up the green quad, which covers the whole picture.
    renderer_->RenderFrame(pic.width, pic.height, items, [&] {
        renderer_->FillBorderWithBlur(size_.x, size_.y, pic.x, pic.y, pic.width, pic.height,
                                      Color(0, 0, 0, 0.5f), 0.0f);
    });
    renderer_->SetPictureOrigin(0, 0);
    auto shot = renderer_->ReadPixels(size_.x, size_.y);
    renderer_->EndFrame();
    // Full blue under black at half alpha gives 0.5. Any red left at a probe would mean that the
    // blur did not cover the cleared border there.
    const Color dimmedBlue(0, 0, 0.5f, 1);
    for (glm::vec2 at : {glm::vec2(2, 2), glm::vec2(float(pic.x) - 2, float(pic.y + 80)),
                         glm::vec2(float(pic.x + pic.width) + 2, float(pic.y + 80)),
                         glm::vec2(float(pic.x + 45), float(pic.y + pic.height) + 2)})
        EXPECT_TRUE(Near(At(*shot, at), dimmedBlue, 0.05f))
            << at.x << "," << at.y << ": " << Str(At(*shot, at));
    EXPECT_TRUE(Near(At(*shot, {float(pic.x + 45), float(pic.y + 80)}), Color::Green()))
        << "the picture itself is untouched";
}

}  // namespace
