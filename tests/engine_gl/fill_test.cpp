// Cheaper fills must draw what the plain sampled draw shows: a gradient
// picture drawn from vertex colours, and boxes without their hidden faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "GlFixture.h"
#include "engine/render/Renderer.h"

using namespace engine;
using gltest::Str;

namespace {

// Largest channel difference, in colour levels.
int Levels(Color a, Color b) {
    const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    return int(std::lround(d * 255.0f));
}

// Three stops as the sky has, top to bottom; `spoilt` makes one texel of the
// top row differ, so the picture is no gradient and is sampled as drawn.
std::shared_ptr<Texture> Sky(bool spoilt) {
    auto t = std::make_shared<Texture>(8, 128, "sky");
    const Color stops[3] = {Color(0.35f, 0.72f, 0.96f), Color(0.73f, 0.89f, 1.0f),
                            Color(1.0f, 0.9f, 0.94f)};
    for (int y = 0; y < t->height(); ++y) {
        const float f = (float(y) + 0.5f) / float(t->height());
        const float k = f < 0.6f ? f / 0.6f : (f - 0.6f) / 0.4f;
        const Color &a = f < 0.6f ? stops[0] : stops[1], &b = f < 0.6f ? stops[1] : stops[2];
        const Color c(a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k);
        for (int x = 0; x < t->width(); ++x) t->SetPixel(x, y, c);
    }
    if (spoilt) t->SetPixel(7, 0, Color(0.35f, 0.72f, 0.95f));
    return t;
}

// Two rows of tiles, light over dark, each tile with a darker edge.
std::shared_ptr<Texture> Floor(bool seeThrough) {
    auto t = std::make_shared<Texture>(16, 16, "floor");
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool edge = x % 8 == 0 || y % 8 == 0;
            const float v = (y < 8 ? 0.9f : 0.6f) - (edge ? 0.3f : 0.0f);
            t->SetPixel(x, y, Color(v, v * 0.9f, 1.0f));
        }
    // One texel a level short of opaque: nothing can be left out of the box.
    if (seeThrough) t->SetPixel(3, 3, Color(0.9f, 0.81f, 1.0f, 254.0f / 255.0f));
    t->SetWrap(TextureWrap::Repeat);
    return t;
}

class FillTest : public gltest::GlTest {};

TEST_F(FillTest, AGradientPictureFromVertexColoursMatchesItSampled) {
    const auto gradient = Sky(false);
    const auto stops =
        gl::VerticalGradient(gradient->width(), gradient->height(), gradient->pixels());
    ASSERT_GE(stops.size(), 4u);  // clamped ends and the bend at 0.6
    EXPECT_TRUE(gl::VerticalGradient(8, 128, Sky(true)->pixels()).empty());

    for (bool flip : {false, true}) {
        std::shared_ptr<Texture> shots[2];
        for (bool spoilt : {false, true}) {
            World::Get().Reset();
            Camera* cam = MakeCamera({0, 0, -10}, {10, 0, 0});  // the sky seen slanted
            auto* r = GameObject::Create("Sky")->AddComponent<SpriteRenderer>();
            r->SetSprite(std::make_shared<Sprite>(spoilt ? Sky(true) : gradient, 16.0f));
            r->SetFlipY(flip);
            shots[spoilt] = Draw(cam);
        }
        int worst = 0, top = -1, bottom = -1;
        for (int y = 0; y < size_.y; ++y) {
            const Color a = shots[0]->GetPixel(size_.x / 2, y);
            worst = std::max(worst, Levels(a, shots[1]->GetPixel(size_.x / 2, y)));
            if (a.b < 0.5f) continue;  // not the sky
            if (top < 0) top = y;
            bottom = y;
        }
        EXPECT_LE(worst, 2) << "flip " << flip;
        ASSERT_GT(bottom - top, size_.y / 3) << "the sky fills the middle";
        // The gradient runs the right way: blue at the top unless flipped.
        const Color first = shots[0]->GetPixel(size_.x / 2, top + 2),
                    last = shots[0]->GetPixel(size_.x / 2, bottom - 2);
        EXPECT_EQ(first.r < last.r, !flip) << Str(first) << " " << Str(last);
    }
}

TEST_F(FillTest, ABoxWithoutItsHiddenFacesShowsWhatAllSixShow) {
    // A lane's floor: a long thin slab seen from above and behind, whose
    // faces are drawn blended, the last drawn showing.
    std::shared_ptr<Texture> shots[2];
    for (bool seeThrough : {false, true}) {
        World::Get().Reset();
        Camera* cam = MakeCamera({0.3f, 4, -6}, {30, 0, 0});
        auto* r = GameObject::Create("Floor")->AddComponent<MeshRenderer>();
        r->transform().SetPosition({0, -0.1f, 20});
        r->SetSize({6, 0.2f, 50});
        r->material().texture = Floor(seeThrough);
        r->material().textureScale = {2, 10};
        Draw(cam);  // the texture is uploaded, and known to be opaque, from here
        shots[seeThrough] = Draw(cam);
    }
    int differing = 0, lane = 0;
    for (int y = 0; y < size_.y; ++y)
        for (int x = 0; x < size_.x; ++x) {
            const Color a = shots[0]->GetPixel(x, y), b = shots[1]->GetPixel(x, y);
            if (b.b > 0.1f) ++lane;
            if (Levels(a, b) > 2) ++differing;
        }
    EXPECT_GT(lane, size_.x * size_.y / 4);
    // Edges a face apart may split a pixel otherwise; nothing more.
    EXPECT_LE(differing, size_.x + size_.y) << "of " << lane << " lane pixels";
}

}  // namespace
