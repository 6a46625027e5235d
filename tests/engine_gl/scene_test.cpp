/*
 * Builds small scenes of boxes, sprites, beams and labels, draws them through a camera and checks
 * the pixels at the places where the camera projects chosen world points. The first tests cover
 * placement, flips, depth, blending and texture rectangles. The later ones follow a texture's
 * life: its source draws the pixels when they are needed, the renderer uploads them within a
 * budget and drops its copy once nobody holds the texture. Objects live in the one shared World,
 * so a test with several scenes resets it and makes its camera and objects anew. The default
 * camera stands at z -10 and looks towards positive z, so smaller z is nearer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "GlFixture.h"
#include "engine/platform/desktop/gl/Png.h"
#include "engine/render/Renderer.h"

using namespace engine;
using gltest::Near;
using gltest::Str;

namespace {

class SceneDrawTest : public gltest::GlTest {
  protected:
    // Box faces are shaded by their direction, so a box does not show its plain colour. Tests
    // compare with the shade worked in or with loose bounds.
    MeshRenderer* AddBox(glm::vec3 at, glm::vec3 size, Color color) {
        auto* r = GameObject::Create("Box")->AddComponent<MeshRenderer>();
        r->transform().SetPosition(at);
        r->SetSize(size);
        r->material().color = color;
        return r;
    }
    SpriteRenderer* AddSprite(glm::vec3 at, SpritePtr sprite, Color tint = Color::White()) {
        auto* r = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
        r->transform().SetPosition(at);
        r->SetSprite(std::move(sprite));
        r->SetColor(tint);
        return r;
    }
    // Drops the depth and keeps window pixels with y up, the form in which At takes its position.
    glm::vec2 Screen(const Camera* cam, glm::vec3 world) {
        return glm::vec2(cam->WorldToScreenPoint(world));
    }
};

// 2 x 2 picture: red, green on the top row; blue, white below.
std::shared_ptr<Texture> Quadrants() {
    auto t = std::make_shared<Texture>(2, 2, "quadrants");
    t->SetPixel(0, 0, Color::Red());
    t->SetPixel(1, 0, Color::Green());
    t->SetPixel(0, 1, Color::Blue());
    t->SetPixel(1, 1, Color::White());
    return t;
}

TEST_F(SceneDrawTest, KnownSceneLandsWhereTheCameraPutsIt) {
    Camera* cam = MakeCamera({0, 0, -10});
    AddBox({-1.5f, 1.5f, 0}, glm::vec3(1), Color::Red());
    AddSprite({1.5f, 1.5f, 0}, std::make_shared<Sprite>(Quadrants(), 2.0f));
    auto* line = GameObject::Create("Beam")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(0, {-2, -1.5f, 0});
    line->SetPosition(1, {2, -1.5f, 0});
    line->SetWidth(0.4f, 0.4f);
    line->SetColors(Color::Green(), Color::Green());
    auto* label = GameObject::Create("Label")->AddComponent<TextMesh>();
    label->transform().SetPosition({0, -3.2f, 0});
    label->SetText("\xE2\x96\x88");  // a full block
    label->SetFontSize(1.0f);
    label->SetColor(Color::Yellow());

    auto shot = Draw(cam);
    // Kept for looking at by eye; the checks below use the shot in memory.
    gl::WritePng(*shot, BEAMRUN_BINARY_DIR "/gl_scene.png");
    struct Probe {
        const char* what;
        glm::vec3 world;
        Color expected;
    };
    // The face turned to the camera has the normal (0, 0, -1), and its shade scales the box's red.
    const float front = gl::FaceShade({0, 0, -1});
    // The box is one unit deep, so its front lies at z -0.5. The sprite is two pixels at two per
    // unit, one unit wide from 1 to 2, which puts its pixel centres at 1.25 and 1.75. The beam,
    // 0.4 wide about y -1.5, reaches up to -1.3: y -1.4 is on it and -1.1 is clear of it.
    const Probe probes[] = {
        {"box front face", {-1.5f, 1.5f, -0.5f}, Color(front, 0, 0)},
        {"sprite top-left", {1.25f, 1.75f, 0}, Color::Red()},
        {"sprite top-right", {1.75f, 1.75f, 0}, Color::Green()},
        {"sprite bottom-left", {1.25f, 1.25f, 0}, Color::Blue()},
        {"sprite bottom-right", {1.75f, 1.25f, 0}, Color::White()},
        {"beam middle", {0, -1.5f, 0}, Color::Green()},
        {"beam edge", {1.5f, -1.4f, 0}, Color::Green()},
        {"above the beam", {0, -1.1f, 0}, Color::Black()},
        {"label", {0, -3.2f, 0}, Color::Yellow()},
        {"empty middle", {0, 0.5f, 0}, Color::Black()},
    };
    for (const Probe& p : probes) {
        const Color got = At(*shot, Screen(cam, p.world));
        EXPECT_TRUE(Near(got, p.expected)) << p.what << ": " << Str(got);
    }
}

TEST_F(SceneDrawTest, SpriteFlipsPivotAndPixelsPerUnit) {
    struct Case {
        bool flipX, flipY;
        glm::vec2 pivot;
        float pixelsPerUnit;
        Color topLeft, bottomRight;
    };
    // Two opposite corners are enough to tell the four flips apart: each puts a different colour
    // in the top left.
    const Case cases[] = {
        {false, false, {0.5f, 0.5f}, 1.0f, Color::Red(), Color::White()},
        {true, false, {0.5f, 0.5f}, 1.0f, Color::Green(), Color::Blue()},
        {false, true, {0.5f, 0.5f}, 1.0f, Color::Blue(), Color::Green()},
        {true, true, {0.5f, 0.5f}, 1.0f, Color::White(), Color::Red()},
        // Bottom-left pivot at the origin and half the size: it spans 0..1.
        {false, false, {0.0f, 0.0f}, 2.0f, Color::Red(), Color::White()},
    };
    for (const Case& c : cases) {
        World::Get().Reset();
        Camera* cam = MakeCamera({0, 0, -10});
        auto sprite =
            std::make_shared<Sprite>(Quadrants(), PixelRect{0, 0, 2, 2}, c.pivot, c.pixelsPerUnit);
        auto* r = AddSprite({0, 0, 0}, sprite);
        r->SetFlipX(c.flipX);
        r->SetFlipY(c.flipY);
        const glm::vec2 size = sprite->boundsSize();
        // The pivot is the point of the sprite that sits at the object's position. At one pixel
        // per unit the size is 2, so a pivot of 0.5 gives a lower corner of -1 and the top left
        // probe falls at (-0.5, 0.5), the middle of that pixel.
        const glm::vec2 min = -c.pivot * size;
        auto shot = Draw(cam);
        const Color tl =
            At(*shot, Screen(cam, {min.x + size.x * 0.25f, min.y + size.y * 0.75f, 0}));
        const Color br =
            At(*shot, Screen(cam, {min.x + size.x * 0.75f, min.y + size.y * 0.25f, 0}));
        // In the last case this is (-0.2, -0.2). A sprite wrongly centred there would span -0.5 to
        // 0.5 and cover it.
        const Color outside = At(*shot, Screen(cam, {min.x - 0.2f, min.y - 0.2f, 0}));
        EXPECT_TRUE(Near(tl, c.topLeft)) << "flip " << c.flipX << c.flipY << ": " << Str(tl);
        EXPECT_TRUE(Near(br, c.bottomRight)) << "flip " << c.flipX << c.flipY << ": " << Str(br);
        EXPECT_TRUE(Near(outside, Color::Black())) << "pivot " << c.pivot.x << ": " << Str(outside);
    }
}

TEST_F(SceneDrawTest, NearerBoxHidesFartherWhicheverIsCreatedFirst) {
    // Both orders of creation must look alike, so a result that depends on the drawing order fails
    // one of the two rounds.
    for (bool nearFirst : {true, false}) {
        World::Get().Reset();
        Camera* cam = MakeCamera({0, 0, -10});
        if (nearFirst) AddBox({0, 0, -1}, glm::vec3(1), Color::Green());
        AddBox({0, 0, 2}, glm::vec3(3), Color::Red());
        if (!nearFirst) AddBox({0, 0, -1}, glm::vec3(1), Color::Green());
        auto shot = Draw(cam);
        // The near box's front is at z -1.5. The far box's front is at z 0.5 and 3 units wide, so
        // x 1.2 on it shows past the near one, which reaches only 0.5 to the side.
        const Color front = At(*shot, Screen(cam, {0, 0, -1.5f}));
        const Color behind = At(*shot, Screen(cam, {1.2f, 0, 0.5f}));
        EXPECT_GT(front.g, 0.5f) << "near first " << nearFirst << ": " << Str(front);
        EXPECT_LT(front.r, 0.1f) << "near first " << nearFirst;
        EXPECT_GT(behind.r, 0.5f) << "near first " << nearFirst << ": " << Str(behind);
    }
}

TEST_F(SceneDrawTest, SeeThroughSpritesBlendFarToNear) {
    auto white = std::make_shared<Texture>(1, 1, "white");
    white->SetPixel(0, 0, Color::White());
    auto sprite = std::make_shared<Sprite>(white, 1.0f);
    Camera* cam = MakeCamera({0, 0, -10});
    // The near one is created first: drawing in creation order would put it underneath.
    AddSprite({0, 0, -1}, sprite, Color(1, 0, 0, 0.5f))->transform().SetLocalScale(glm::vec3(2));
    AddSprite({0, 0, 1}, sprite, Color(0, 0, 1, 0.5f))->transform().SetLocalScale(glm::vec3(3));
    auto shot = Draw(cam);
    // Blue at half alpha over black gives (0, 0, 0.5), and red at half over that gives (0.5, 0,
    // 0.25). The wrong order would give (0.25, 0, 0.5), so the two are told apart.
    const Color got = At(*shot, Screen(cam, {0, 0, -1}));
    EXPECT_TRUE(Near(got, Color(0.5f, 0, 0.25f), 0.02f)) << Str(got);
    // Sorting order wins over distance.
    World::Get().Reset();
    cam = MakeCamera({0, 0, -10});
    // The order of -1 has the nearer sprite drawn first and the farther one blended over it,
    // giving (0.25, 0, 0.5). This also needs the red sprite not to hide by depth what is drawn
    // after it.
    AddSprite({0, 0, -1}, sprite, Color(1, 0, 0, 0.5f))->SetSortingOrder(-1);
    AddSprite({0, 0, 1}, sprite, Color(0, 0, 1, 0.5f))->transform().SetLocalScale(glm::vec3(3));
    shot = Draw(cam);
    const Color ordered = At(*shot, Screen(cam, {0, 0, -1}));
    EXPECT_TRUE(Near(ordered, Color(0.25f, 0, 0.5f), 0.02f)) << Str(ordered);
}

TEST_F(SceneDrawTest, ChangedTexturesAreUploadedAgainAndDroppedOnesFreed) {
    auto texture = std::make_shared<Texture>(1, 1, "swatch");
    texture->SetPixel(0, 0, Color::Red());
    Camera* cam = MakeCamera({0, 0, -10});
    AddSprite({0, 0, 0}, std::make_shared<Sprite>(texture, 1.0f));
    const glm::vec2 middle = Screen(cam, {0, 0, 0});
    EXPECT_TRUE(Near(At(*Draw(cam), middle), Color::Red()));
    // The same texture object is changed after its upload, so the renderer has to notice the new
    // pixels and not just know the texture.
    texture->SetPixel(0, 0, Color::Blue());
    EXPECT_TRUE(Near(At(*Draw(cam), middle), Color::Blue()));
    const std::size_t held = renderer_->uploadedTextures();
    World::Get().Reset();
    // The sprite in the world held the texture as well. Both the reset above and this one are
    // needed before the last reference is gone.
    texture.reset();
    // The count is read only after another frame, which gives the renderer the chance to let go of
    // textures nobody holds.
    Draw(cam = MakeCamera({0, 0, -10}));
    EXPECT_LT(renderer_->uploadedTextures(), held);
}

TEST_F(SceneDrawTest, MaterialTextureRectangleAndLabelReadsLeftToRight) {
    Camera* cam = MakeCamera({0, 0, -10});
    // A 2 x 1 texture, left red, right blue; the material shows only its right half.
    auto texture = std::make_shared<Texture>(2, 1, "halves");
    texture->SetPixel(0, 0, Color::Red());
    texture->SetPixel(1, 0, Color::Blue());
    MeshRenderer* quad = AddBox({-1.5f, 0, 0}, glm::vec3(1), Color::White());
    quad->SetShape(MeshShape::Quad);
    quad->material().texture = texture;
    quad->material().textureOffset = {0.75f, 0};
    // A scale of 0 across makes every point sample u 0.75, the centre of the right texel, so
    // filtering mixes in no red from the left one.
    quad->material().textureScale = {0, 1};
    auto* beam = GameObject::Create("Beam")->AddComponent<LineRenderer>();
    beam->SetPositionCount(2);
    beam->SetPosition(0, {-3, -2, 0});
    beam->SetPosition(1, {3, -2, 0});
    beam->SetWidth(0.5f, 0.5f);
    // Gives the beam the same texture, offset and scale, so the rectangle is checked on a line's
    // geometry as well as on a mesh.
    beam->material() = quad->material();
    auto* label = GameObject::Create("Label")->AddComponent<TextMesh>();
    label->transform().SetPosition({1.5f, 0, 0});
    label->SetText("L");
    label->SetFontSize(2.0f);
    label->SetColor(Color::White());
    auto shot = Draw(cam);
    EXPECT_TRUE(Near(At(*shot, Screen(cam, {-1.5f, 0, 0})), Color::Blue()));
    EXPECT_TRUE(Near(At(*shot, Screen(cam, {-2.5f, -2, 0})), Color::Blue()));
    // An L has ink along its left edge and none at its top right.
    const Bounds b = label->bounds();
    // The label's world bounds become a screen rectangle with lo at its lower left and hi at its
    // upper right.
    const glm::vec2 lo = Screen(cam, b.min), hi = Screen(cam, b.max);
    int leftTop = 0, rightTop = 0, bottom = 0;
    for (int y = int(lo.y); y < int(hi.y); ++y)
        for (int x = int(lo.x) - 20; x < int(hi.x) + 20; ++x) {
            // Red is enough to find the white ink: the quad and the beam in this scene are blue,
            // so they are not taken for it.
            if (At(*shot, {x, y}).r < 0.5f) continue;
            // Rows up to five pixels above the middle are left out, which keeps the L's foot and
            // the blur of edges out of the top counts.
            const bool top = y > (lo.y + hi.y) * 0.5f + 5;
            const bool leftHalf = x < (lo.x + hi.x) * 0.5f;
            if (top && leftHalf) ++leftTop;
            if (top && !leftHalf) ++rightTop;
            if (y < lo.y + (hi.y - lo.y) * 0.3f) ++bottom;
        }
    // A mirrored L would have its stem on the right and fail both top counts; one upside down
    // would have its foot at the top and fail the second.
    EXPECT_GT(leftTop, 0);
    EXPECT_EQ(rightTop, 0);
    EXPECT_GT(bottom, 0);
}

}  // namespace

namespace {

// A plain one-pixel sprite above the middle.
auto Plain() {
    auto t = std::make_shared<Texture>(1, 1, "plain");
    t->SetPixel(0, 0, Color::White());
    return std::make_shared<Sprite>(t, 1.0f);
}

// A one-pixel texture that draws itself in `color`, taking `cost` to do it.
std::shared_ptr<Texture> SlowSwatch(Color color, std::chrono::milliseconds cost) {
    auto t = std::make_shared<Texture>(1, 1, "slow swatch");
    // Colour and cost are captured by value because the texture keeps this function after
    // SlowSwatch has returned and may run it again whenever its pixels are needed.
    t->SetSource([color, cost](Texture& self) {
        std::this_thread::sleep_for(cost);
        self.SetPixel(0, 0, color);
    });
    return t;
}

}  // namespace

TEST_F(SceneDrawTest, NewArtFillsInOverFramesWithinTheBudgetAndLivesOnTheGpuAlone) {
    Camera* cam = MakeCamera({0, 0, -10});
    // A plain sprite first, unhurried, so the draw states are ready and the
    // budget goes to the art alone.
    AddSprite({0, 3, 0}, Plain());
    Draw(cam);
    const Color colors[] = {Color::Red(), Color::Green(), Color::Blue()};
    std::vector<std::shared_ptr<Texture>> swatches;
    std::vector<glm::vec2> at;
    for (int i = 0; i < 3; ++i) {
        // Each swatch takes 4 ms against the budget of 1.0 set below, so one is enough to end a
        // frame's share of new art.
        swatches.push_back(SlowSwatch(colors[i], std::chrono::milliseconds(4)));
        AddSprite({i - 1.0f, 0, 0}, std::make_shared<Sprite>(swatches.back(), 1.0f));
        at.push_back(Screen(cam, {i - 1.0f, 0, 0}));
    }
    renderer_->SetDrawBudget(1.0);
    // The first new picture of a frame is always drawn; the rest wait a frame each.
    for (int frame = 1; frame <= 3; ++frame) {
        auto shot = Draw(cam);
        for (std::size_t i = 0; i < 3; ++i) {
            // Swatches arrive in the order they were added: frame 1 shows red alone with two
            // deferred, frame 2 adds green with one deferred, and frame 3 shows all with none.
            const Color want = int(i) < frame ? colors[i] : Color::Black();
            EXPECT_TRUE(Near(At(*shot, at[i]), want))
                << "frame " << frame << ", swatch " << i << ": " << Str(At(*shot, at[i]));
        }
        EXPECT_EQ(renderer_->deferredTextures(), 3 - frame) << "frame " << frame;
    }
    // Once uploaded, the pixels are dropped and never drawn again while the
    // GPU copy lives; reading them draws them afresh, unchanged.
    auto shot = Draw(cam);
    for (std::size_t i = 0; i < 3; ++i) {
        // The pixels are gone from main memory, yet the frame just drawn showed the right colours
        // with the source run only once, so they came from the GPU's copy.
        EXPECT_FALSE(swatches[i]->drawn());
        EXPECT_EQ(swatches[i]->drawCount(), 1);
        EXPECT_TRUE(Near(At(*shot, at[i]), colors[i]));
    }
    const std::uint64_t version = swatches[0]->version();
    EXPECT_TRUE(Near(swatches[0]->GetPixel(0, 0), Color::Red()));
    EXPECT_EQ(swatches[0]->drawCount(), 2);
    // A redraw by the source is no change of content. Were the version to move, reading a pixel
    // would make the GPU's copy look out of date.
    EXPECT_EQ(swatches[0]->version(), version);
}

TEST_F(SceneDrawTest, ArtAskedForEarlyIsDrawnWithTheTimeAFrameHasLeft) {
    Camera* cam = MakeCamera({0, 0, -10});
    AddSprite({0, 3, 0}, Plain());
    Draw(cam);
    auto early = SlowSwatch(Color::Green(), std::chrono::milliseconds(0));
    auto freed = SlowSwatch(Color::Red(), std::chrono::milliseconds(0));
    // The one about to be dropped is asked for first, so the queue has to step over it to reach
    // the other.
    EarlyDraws::Request(freed);
    EarlyDraws::Request(early);
    freed.reset();  // nobody holds it any more: skipped, not drawn
    renderer_->SetDrawBudget(50.0);
    // Nothing in the scene shows the early texture yet, so its one draw can only come from the
    // request.
    Draw(cam);
    EXPECT_EQ(early->drawCount(), 1);
    EXPECT_TRUE(early->drawn());
    // Both requests are used up, the skipped one included.
    EXPECT_EQ(EarlyDraws::Next(), nullptr);
    // Shown later, it is uploaded at the size it is shown without being drawn again.
    AddSprite({0, 0, 0}, std::make_shared<Sprite>(early, 1.0f));
    auto shot = Draw(cam);
    EXPECT_TRUE(Near(At(*shot, Screen(cam, {0, 0, 0})), Color::Green()));
    // Its pixels were still there from the early draw, since it had not been uploaded before it
    // was shown.
    EXPECT_EQ(early->drawCount(), 1);
}

namespace {

// 256 x 256 texels of noise, so every mip level differs from the next.
std::shared_ptr<Texture> Noise() {
    auto t = std::make_shared<Texture>(256, 256, "noise");
    t->SetSource([](Texture& self) {
        // Seeded inside the source, so each run and each texture made here gives the same pixels.
        // The comparisons of one Noise texture with another depend on it.
        std::uint32_t h = 12345;
        for (int y = 0; y < self.height(); ++y)
            for (int x = 0; x < self.width(); ++x) {
                // The multiplication wraps at 32 bits, as unsigned arithmetic may. The colour is
                // taken from the upper 24 bits, because the low bits of such a sequence repeat
                // after short periods.
                h = h * 1664525u + 1013904223u;
                self.SetPixel(x, y, Color::FromBytes(h >> 24, (h >> 16) & 255, (h >> 8) & 255));
            }
    });
    return t;
}

// The largest channel difference between two shots over a screen rectangle.
float MaxDifference(const Texture& a, const Texture& b, glm::ivec2 min, glm::ivec2 max) {
    // Rows count from the top as in the texture, min is included and max is not. An empty
    // rectangle gives 0, which passes for equal, so the region needs to have pixels in it.
    float most = 0;
    for (int y = min.y; y < max.y; ++y)
        for (int x = min.x; x < max.x; ++x) {
            const Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            most = std::max({most, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
    return most;
}

}  // namespace

TEST_F(SceneDrawTest, PicturesDrawnSmallHoldOnlyTheDetailTheScreenSamples) {
    struct Case {
        const char* what;
        // The second vector is the whole rotation passed to MakeCamera; only its first part is
        // used here.
        glm::vec3 eye, pitch;
    };
    const Case cases[] = {
        {"facing the camera", {0, 0, -10}, {0, 0, 0}},
        // Looking down on it as on the lane: its lower half is nearer.
        {"seen from above", {0, 3, -10}, {25, 0, 0}},
    };
    // Distances along the view: the levels the screen samples fall at every
    // fraction of a level in turn.
    const float distances[] = {1.6f, 3.1f, 4.4f, 5.3f, 6.9f, 8.2f, 9.7f, 12.1f, 15.0f, 19.3f};
    for (const Case& c : cases) {
        World::Get().Reset();
        Camera* cam = MakeCamera(c.eye, c.pitch);
        // Texts of earlier tests would leave the GPU during the loop below.
        renderer_->text().EndFrame(0);
        Draw(cam);
        // Measured after a frame of the empty scene, so that what the renderer holds for other
        // reasons can be taken off the later figures.
        const std::size_t none = renderer_->uploadedBytes();
        const glm::vec3 forward = cam->transform().forward();
        // Points on the camera's own axis, so the sprite stays in the middle of the screen at
        // every distance, also when looking down.
        auto along = [&](float d) { return c.eye + forward * d; };
        auto region = [&](glm::vec3 at) {
            // Around the one-unit sprite, a pixel in from its edges.
            const glm::vec2 lo = Screen(cam, at - glm::vec3(0.5f, 0.5f, 0));
            const glm::vec2 hi = Screen(cam, at + glm::vec3(0.5f, 0.5f, 0));
            // Screen y runs up and picture rows run down, so top and bottom change places. In a
            // window 240 high, a sprite from y 100 to 140 covers rows 101 up to but not including
            // 139.
            return std::pair{glm::ivec2(int(lo.x) + 1, size_.y - int(hi.y) + 1),
                             glm::ivec2(int(hi.x) - 1, size_.y - int(lo.y) - 1)};
        };

        // Shown near first, a picture holds every level, and keeps them when
        // it moves away: it shows what every level would.
        auto full = Noise();
        // 256 pixels per unit makes the sprite one unit wide, the size that region assumes.
        auto* whole = AddSprite(along(distances[0]), std::make_shared<Sprite>(full, 256.0f));
        const auto nearShot = Draw(cam);
        const std::size_t fullBytes = renderer_->uploadedBytes() - none;
        EXPECT_GE(fullBytes, std::size_t(256 * 256 * 4)) << c.what;

        std::shared_ptr<Texture> streamed;
        SpriteRenderer* sprite = AddSprite({0, 0, 0}, nullptr);
        for (float d : distances) {
            // Only one of the two sprites is active in each shot. They stand at the same place,
            // and together the one would hide what the other shows.
            sprite->gameObject().SetActive(false);
            whole->gameObject().SetActive(true);
            whole->transform().SetPosition(along(d));
            const auto wholeShot = Draw(cam);
            whole->gameObject().SetActive(false);
            // A new picture each time, never shown nearer.
            streamed = Noise();
            // This lets go of the previous round's picture, so after the loop only the last and
            // farthest one counts beside the full one.
            sprite->SetSprite(std::make_shared<Sprite>(streamed, 256.0f));
            sprite->transform().SetPosition(along(d));
            sprite->gameObject().SetActive(true);
            const auto shot = Draw(cam);
            const auto [min, max] = region(along(d));
            EXPECT_LE(MaxDifference(*wholeShot, *shot, min, max), 0.01f) << c.what << " at " << d;
        }
        // What remains above the full picture's bytes belongs to the picture shown at 19.3 alone,
        // and must be under an eighth of them.
        EXPECT_LT((renderer_->uploadedBytes() - none - fullBytes) * 8, fullBytes) << c.what;

        // Brought near, it is drawn again and uploaded whole.
        sprite->transform().SetPosition(along(distances[0]));
        const auto streamedNear = Draw(cam);
        // The first draw served the small upload and its pixels were then dropped, so the finer
        // levels can only come from running the source again.
        EXPECT_EQ(streamed->drawCount(), 2) << c.what;
        const auto [nearMin, nearMax] = region(along(distances[0]));
        EXPECT_LE(MaxDifference(*nearShot, *streamedNear, nearMin, nearMax), 0.01f) << c.what;
    }

    // Interface pictures follow their size on screen too.
    World::Get().Reset();
    Camera* cam = MakeCamera({0, 0, -10});
    Draw(cam);
    const std::size_t none = renderer_->uploadedBytes();
    ui::DrawItem item;
    item.texture = Noise();
    item.position = {10, 10};
    item.size = {40, 40};
    Draw(cam, {item});
    // The bound is 256 * 256 * 4 / 8 = 32768 bytes. At four bytes a texel a 128 x 128 level takes
    // 65536 and is too much, while 64 x 64 takes 16384 and still has more texels than the 40 x 40
    // pixels shown.
    EXPECT_LT((renderer_->uploadedBytes() - none) * 8, std::size_t(256 * 256 * 4));
}
