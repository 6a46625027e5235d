// Cheaper fills must draw what the plain sampled draw shows: a gradient
// picture drawn from vertex colours, an opaque textured box drawn with depth,
// and a backdrop left out where the floor hides it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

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
std::shared_ptr<Texture> Floor() {
    auto t = std::make_shared<Texture>(16, 16, "floor");
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool edge = x % 8 == 0 || y % 8 == 0;
            const float v = (y < 8 ? 0.9f : 0.6f) - (edge ? 0.3f : 0.0f);
            t->SetPixel(x, y, Color(v, v * 0.9f, 1.0f));
        }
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

// A lane's floor: a long thin slab seen from above and behind.
MeshRenderer* MakeFloor(std::shared_ptr<Texture> texture, Color color) {
    auto* r = GameObject::Create("Floor")->AddComponent<MeshRenderer>();
    r->transform().SetPosition({0, -0.1f, 20});
    r->SetSize({6, 0.2f, 50});
    r->material().color = color;
    r->material().texture = std::move(texture);
    r->material().textureScale = {2, 10};
    return r;
}

TEST_F(FillTest, AnOpaqueTexturedBoxShowsItsNearFacesAsAnUntexturedOneDoes) {
    auto white = std::make_shared<Texture>(16, 16, "white");
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) white->SetPixel(x, y, Color::White());
    white->SetWrap(TextureWrap::Repeat);
    const Color tint(0.6f, 0.7f, 0.9f);
    std::shared_ptr<Texture> shots[2];
    for (bool textured : {false, true}) {
        World::Get().Reset();
        Camera* cam = MakeCamera({0.3f, 4, -6}, {30, 0, 0});
        MakeFloor(textured ? white : nullptr, tint);
        Draw(cam);  // the texture is uploaded, and known to be opaque, from here
        shots[textured] = Draw(cam);
    }
    int differing = 0, lane = 0;
    for (int y = 0; y < size_.y; ++y)
        for (int x = 0; x < size_.x; ++x) {
            const Color a = shots[0]->GetPixel(x, y), b = shots[1]->GetPixel(x, y);
            if (a.b > 0.1f) ++lane;
            if (Levels(a, b) > 2) ++differing;
        }
    EXPECT_GT(lane, size_.x * size_.y / 4);
    // The top shows at full brightness, not the darker bottom behind it.
    EXPECT_TRUE(gltest::Near(At(*shots[1], {size_.x / 2.0f, size_.y / 4.0f}), tint))
        << Str(At(*shots[1], {size_.x / 2.0f, size_.y / 4.0f}));
    // Edges a face apart may split a pixel otherwise; nothing more.
    EXPECT_LE(differing, size_.x + size_.y) << "of " << lane << " lane pixels";
}

TEST_F(FillTest, ABackdropIsLeftOutWhereTheFloorHidesItAndThePictureStaysTheSame) {
    renderer_->SetCounting(true);
    std::shared_ptr<Texture> shots[2];
    double blended[2] = {0, 0};
    for (bool backdrop : {false, true}) {
        World::Get().Reset();
        Camera* cam = MakeCamera({0.3f, 4, -6}, {30, 0, 0});
        MakeFloor(Floor(), Color::White());
        // Far beyond the floor's end and larger than the view.
        auto* sky = GameObject::Create("Sky")->AddComponent<SpriteRenderer>();
        sky->transform().SetPosition({0, 0, 400});
        sky->transform().SetEulerAngles({30, 0, 0});
        sky->SetSprite(std::make_shared<Sprite>(Sky(false), 0.01f));
        sky->SetSortingOrder(backdrop ? -100 : 0);
        Draw(cam);
        shots[backdrop] = Draw(cam);
        blended[backdrop] = renderer_->lastFill().blendedPixels;
    }
    renderer_->SetCounting(false);
    int differing = 0, sky = 0;
    for (int y = 0; y < size_.y; ++y)
        for (int x = 0; x < size_.x; ++x) {
            const Color a = shots[0]->GetPixel(x, y), b = shots[1]->GetPixel(x, y);
            if (Levels(a, Color::Black()) > 2 && a.b > 0.9f) ++sky;
            if (Levels(a, b) > 2) ++differing;
        }
    EXPECT_GT(sky, size_.x * size_.y / 8) << "the sky shows above the floor";
    EXPECT_LE(differing, size_.x + size_.y);
    // Blended, the sky covered the whole picture; cut, little more than it shows.
    EXPECT_GT(blended[0], 0.95 * size_.x * size_.y);
    EXPECT_LT(blended[1], 0.7 * blended[0]);
}

// Twice the area of the triangles, summed.
float Area(const std::vector<gl::Vertex>& v) {
    float a = 0;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3)
        a += glm::length(
            glm::cross(v[i + 1].position - v[i].position, v[i + 2].position - v[i].position));
    return a * 0.5f;
}

TEST(CutBehind, LeavesOutWhatTheOccluderHidesAndCarriesColoursAlongTheCut) {
    // A triangle 10 ahead of an eye at the origin looking along +z.
    const std::vector<gl::Vertex> target = {{{-1, -1, 10}, {0, 0}, {1, 0, 0, 1}},
                                            {{1, -1, 10}, {1, 0}, {0, 1, 0, 1}},
                                            {{0, 1, 10}, {0.5f, 1}, {0, 0, 1, 1}}};
    struct Case {
        const char* name;
        glm::vec3 occluder[3];
        float area;
    };
    const Case cases[] = {
        {"covers it", {{-5, -5, 5}, {5, -5, 5}, {0, 5, 5}}, 0.0f},
        {"off to the side", {{3, 3, 5}, {4, 3, 5}, {3, 4, 5}}, 2.0f},
        {"behind the eye", {{-5, -5, -5}, {5, -5, -5}, {0, 5, -5}}, 2.0f},
        {"hides its left half", {{-10, -10, 5}, {0, -10, 5}, {0, 10, 5}}, 1.0f},
        {"nearer than the eye's near plane",
         {{-0.1f, -0.1f, 0.1f}, {0.1f, -0.1f, 0.1f}, {0, 0.1f, 0.1f}},
         2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<gl::Vertex> out;
        gl::mesh::CutBehind(target, {0, 0, 0}, {0, 0, 1}, 0.3f, c.occluder, out);
        EXPECT_NEAR(Area(out), c.area, 1e-3f);
        for (const gl::Vertex& v : out) {
            EXPECT_NEAR(v.position.z, 10.0f, 1e-4f);
            if (c.area == 1.0f) {
                EXPECT_GE(v.position.x, -1e-4f);
            }
            // Colour and texture coordinates are those of the point in the
            // triangle: red + green + blue weights add to one, and u follows.
            const glm::vec4 w = v.color;
            EXPECT_NEAR(w.r + w.g + w.b, 1.0f, 1e-4f);
            const glm::vec3 at =
                w.r * target[0].position + w.g * target[1].position + w.b * target[2].position;
            EXPECT_NEAR(glm::distance(at, v.position), 0.0f, 1e-3f);
            EXPECT_NEAR(v.uv.x, w.g + 0.5f * w.b, 1e-4f);
        }
    }
}

}  // namespace
