/*
 * Checks drawing arithmetic from the bottom up: first the signed distances that shapes report,
 * then the pixels a canvas makes from them, and last the bytes handed to a texture. The shape
 * tests call Distance directly, while the canvas tests paint on small canvases and read pixels
 * back. Both rest on one convention: distance is negative inside, and a filled pixel's cover is
 * 0.5 minus the distance at its centre, clamped to 0..1. The block raster test takes Distance as
 * its reference, so a wrong distance shows up in the shape tests and not there. The tests share no
 * canvas, so they can run in any order.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "content/art/Canvas.h"
#include "engine/core/Log.h"

namespace content {
namespace {

using engine::Color;
using glm::vec2;

// One step of an 8-bit channel is about 0.004, so the default tolerance of 0.01 forgives rounding
// but not a visibly wrong colour.
void ExpectColorNear(const Color& actual, const Color& expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

struct DistanceCase {
    const char* what;
    Shape shape;
    vec2 point;
    float expected;
};

TEST(ArtShape, DistancesAreSignedAndExact) {
    // Expected values come from plain geometry. The rect corner point lies 3 right of and 4 beyond
    // (10, 20), giving 5. The rounded corner's circle is centred on (6, 6), so (13, 13) is 7 times
    // root 2 from it, less the radius 4. Lines and arcs measure from their centre line less half
    // the width: 5 - 2 = 3 beside the line. The arc from 300 to 420 degrees must contain angle 0,
    // because 0 equals 360.
    const DistanceCase cases[] = {
        {"circle centre", Shape::Circle({10, 10}, 5), {10, 10}, -5},
        {"circle outside", Shape::Circle({10, 10}, 5), {20, 10}, 5},
        {"rect inside", Shape::Rect({0, 0}, {10, 20}), {5, 5}, -5},
        {"rect beside", Shape::Rect({0, 0}, {10, 20}), {13, 10}, 3},
        {"rect corner", Shape::Rect({0, 0}, {10, 20}), {13, 24}, 5},
        {"round rect corner",
         Shape::RoundRect({0, 0}, {10, 10}, 4),
         {13, 13},
         std::sqrt(2.f) * 7 - 4},
        {"line side", Shape::Line({0, 0}, {10, 0}, 4), {5, 5}, 3},
        {"line cap", Shape::Line({0, 0}, {10, 0}, 4), {14, 0}, 2},
        {"triangle inside", Shape::Triangle({0, 0}, {10, 0}, {0, 10}), {1, 1}, -1},
        {"triangle outside", Shape::Triangle({0, 0}, {10, 0}, {0, 10}), {-3, 5}, 3},
        {"reversed winding", Shape::Triangle({0, 10}, {10, 0}, {0, 0}), {1, 1}, -1},
        {"arc on its span", Shape::Arc({0, 0}, 10, 0, 90, 2), {0, 10}, -1},
        {"arc beyond its end", Shape::Arc({0, 0}, 10, 0, 90, 2), {-10, 0}, std::sqrt(200.f) - 1},
        {"arc across zero", Shape::Arc({0, 0}, 10, 300, 420, 2), {10, 0}, -1},
        {"grown circle", Shape::Circle({0, 0}, 5).Grown(2), {10, 0}, 3},
        {"ellipse on axis", Shape::Ellipse({0, 0}, {10, 5}), {12, 0}, 2},
    };
    // The cases share one assertion, so the streamed name is what tells a failing shape from the
    // others.
    for (const auto& c : cases) EXPECT_NEAR(c.shape.Distance(c.point), c.expected, 0.05f) << c.what;
}

// Points are scaled first and then moved: the centre (10, 10) goes to (120, 20) and the radius 5
// becomes 10. Distances must come out in the new units, so the centre reads -10, not -5. The
// ellipse's half-width 10 becomes 30, which puts its edge at x = 80.
TEST(ArtShape, TransformScalesGeometryAndDistance) {
    Shape s = Shape::Circle({10, 10}, 5).Transformed({100, 0}, 2);
    EXPECT_NEAR(s.Distance({120, 20}), -10, 1e-4f);
    EXPECT_NEAR(s.Distance({140, 20}), 10, 1e-4f);
    Shape e = Shape::Ellipse({0, 0}, {10, 5}).Transformed({50, 50}, 3);
    EXPECT_NEAR(e.Distance({50 + 30, 50}), 0, 0.05f);
}

TEST(ArtCanvas, FillIsAntiAliasedAndOpaqueInside) {
    Canvas c(40, 40);
    c.Fill(Shape::Circle({20, 20}, 10), Color::FromHex(0x3366CC));
    ExpectColorNear(c.Pixel(20, 20), Color::FromHex(0x3366CC));
    EXPECT_EQ(c.Pixel(2, 2).a, 0);
    // The diagonal edges cross pixels part-way; the summed cover is the disc's area.
    EXPECT_GT(c.Pixel(27, 26).a, 0.05f);
    // Pixel (27, 26) has its centre 7.5 and 6.5 from the disc's centre, about 9.92 away. That is
    // 0.08 inside the edge, so its cover is near 0.58, well between the two bounds.
    EXPECT_LT(c.Pixel(27, 26).a, 0.95f);
    float area = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) area += c.Pixel(x, y).a;
    // Edge pixels that are too heavy or too light can look right one by one, but they shift this
    // sum away from 314.16.
    EXPECT_NEAR(area, 3.14159265f * 100, 1.5f);
}

// The block rasteriser must paint exactly what a per-pixel evaluation would,
// for fills and for strokes (wide or thin, whose edges are both sharp).
TEST(ArtCanvas, BlockRasterMatchesPerPixelCoverage) {
    struct Case {
        const char* what;
        Shape shape;
        float stroke;  // 0 fills
    };
    const Case cases[] = {
        {"concave polygon",
         Shape::Polygon({{5, 60}, {60, 4}, {118, 50}, {90, 120}, {30, 110}, {60, 70}}), 0},
        {"ellipse", Shape::Ellipse({64, 64}, {58, 22}), 0},
        {"path", Shape::Path({{10, 10}, {60, 100}, {120, 30}}, 9), 0},
        {"round rect", Shape::RoundRect({8, 20}, {120, 100}, 30), 0},
        {"thin ring", Shape::Circle({64, 64}, 40), 3},
        {"wide ring", Shape::Circle({64, 64}, 40), 20},
        {"rect outline", Shape::RoundRect({8, 20}, {120, 100}, 12), 10},
    };
    for (const Case& k : cases) {
        // A fresh canvas for each case keeps the alpha equal to the cover of a single draw; a
        // second draw on the same canvas would blend with the first.
        Canvas c(128, 128);
        if (k.stroke > 0)
            c.Stroke(k.shape, k.stroke, Color::White());
        else
            c.Fill(k.shape, Color::White());
        int mismatches = 0;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                // Half a pixel is added because cover is judged at the pixel's centre, not at its
                // corner.
                float d = k.shape.Distance({x + 0.5f, y + 0.5f});
                // A stroke covers the band within half its width of the edge, on both sides, hence
                // the absolute distance. For width 3 the value is 2 - |d|: full cover up to 1 from
                // the edge, half at 1.5, none from 2 on. A fill is half covered where d is 0.
                float expected = k.stroke > 0 ? k.stroke * 0.5f + 0.5f - std::fabs(d) : 0.5f - d;
                expected = std::clamp(expected, 0.0f, 1.0f);
                // Mismatches are counted, not asserted one by one, so a broken case gives a single
                // failure with its name instead of up to 16384.
                if (std::fabs(c.Pixel(x, y).a - expected) > 1e-4f) ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0) << k.what;
    }
}

TEST(ArtCanvas, SourceOverBlending) {
    Canvas c(4, 4);
    c.Fill(Shape::Rect({0, 0}, {4, 4}), Color::Blue());
    c.Fill(Shape::Rect({0, 0}, {4, 4}), Color(1, 0, 0, 0.5f));
    // Half-opaque red over solid blue keeps half of each, and the alpha stays 1 because the canvas
    // was already opaque.
    ExpectColorNear(c.Pixel(1, 1), Color(0.5f, 0, 0.5f, 1));

    // Over a clear canvas the colour stays pure; only alpha drops.
    Canvas clear(4, 4);
    clear.Fill(Shape::Rect({0, 0}, {4, 4}), Color(1, 0, 0, 0.5f));
    ExpectColorNear(clear.Pixel(1, 1), Color(1, 0, 0, 0.5f));
    clear.Fill(Shape::Rect({0, 0}, {4, 4}), Color(1, 0, 0, 0.5f));
    // The second coat covers half of what was still open: 0.5 + 0.5 * 0.5 = 0.75. The red must not
    // darken on the way.
    ExpectColorNear(clear.Pixel(1, 1), Color(1, 0, 0, 0.75f));
}

TEST(ArtCanvas, GradientsRunBetweenTheirStops) {
    Canvas c(100, 10);
    c.FillAll(Paint::Linear({0, 0}, {100, 0}, Color::Black(), Color::White()));
    // The first and last pixel centres sit at 0.5 and 99.5 of 100, so the ends come close to pure
    // black and white without quite reaching them. The bounds leave room for that.
    EXPECT_LT(c.Pixel(0, 5).r, 0.02f);
    EXPECT_GT(c.Pixel(99, 5).r, 0.98f);
    EXPECT_NEAR(c.Pixel(50, 5).r, 0.5f, 0.02f);

    Canvas v(10, 100);
    v.FillAll(Paint::Linear({0, 0}, {0, 100},
                            {{0, Color::Red()}, {0.5f, Color::Green()}, {1, Color::Blue()}}));
    ExpectColorNear(v.Pixel(5, 0), Color::Red(), 0.03f);
    ExpectColorNear(v.Pixel(5, 50), Color::Green(), 0.03f);
    ExpectColorNear(v.Pixel(5, 99), Color::Blue(), 0.03f);

    Canvas r(64, 64);
    r.FillAll(Paint::Radial({32, 32}, 32, Color::White(), Color::Black()));
    EXPECT_GT(r.Pixel(32, 32).r, 0.95f);
    // This pixel's centre is about 31.5 from the middle of a gradient with radius 32, so roughly
    // 2% of the white is left.
    EXPECT_LT(r.Pixel(0, 32).r, 0.05f);
}

TEST(ArtCanvas, TransformMovesAndScalesDrawing) {
    Canvas c(100, 100);
    c.SetTransform({10, 10}, 2);
    c.Fill(Shape::Circle({20, 20}, 10), Color::White());  // lands at (50, 50), radius 20
    EXPECT_GT(c.Pixel(50, 50).a, 0.99f);
    // This pixel's centre is about 17.5 from (50, 50): inside the scaled radius 20, but outside
    // the unscaled radius 10. It fails if only the position is transformed.
    EXPECT_GT(c.Pixel(50, 32).a, 0.99f);
    EXPECT_EQ(c.Pixel(50, 25).a, 0);
    c.ResetTransform();
    EXPECT_EQ(c.scale(), 1);
}

TEST(ArtCanvas, StrokeOutlineAndMask) {
    Canvas ring(60, 60);
    ring.Stroke(Shape::Circle({30, 30}, 20), 4, Color::White());
    EXPECT_EQ(ring.Pixel(30, 30).a, 0);
    // A stroke of width 4 on radius 20 covers 18 to 22 from the centre, and this pixel is about
    // 19.5 away. The one at y = 3 is about 26.5 away and stays clear.
    EXPECT_GT(ring.Pixel(30, 10).a, 0.99f);
    EXPECT_EQ(ring.Pixel(30, 3).a, 0);

    Canvas outlined(60, 60);
    outlined.FillOutlined(Shape::Circle({30, 30}, 20), Color::White(), 3, Color::Black());
    ExpectColorNear(outlined.Pixel(30, 30), Color::White());
    // About 21.5 from the centre, so already past the disc's radius of 20: the outline extends
    // outwards from the shape's edge.
    ExpectColorNear(outlined.Pixel(30, 8), Color::Black());

    Canvas masked(60, 60);
    masked.FillAll(Color::Red());
    // The mask works on what is already painted, so it has to come after the fill. It clears the
    // outside and leaves the colour inside unchanged.
    masked.Mask(Shape::Circle({30, 30}, 10));
    EXPECT_GT(masked.Pixel(30, 30).a, 0.99f);
    EXPECT_EQ(masked.Pixel(2, 2).a, 0);
    ExpectColorNear(masked.Pixel(30, 30), Color::Red());
}

TEST(ArtCanvas, SoftShadowFadesAwayFromTheShape) {
    Canvas c(100, 40);
    c.Soft(Shape::Rect({10, 10}, {30, 30}), {0, 0}, 20, Color::Black());
    float inside = c.Pixel(20, 20).a;
    // The shape ends at x = 30, so this pixel sits almost on the edge, where the fade should be
    // about half way. The next two are roughly 6 and 50 pixels outside.
    float edge = c.Pixel(30, 20).a;
    float near = c.Pixel(36, 20).a;
    float far = c.Pixel(80, 20).a;
    EXPECT_GT(inside, edge);
    EXPECT_GT(edge, near);
    EXPECT_GT(near, 0);
    EXPECT_EQ(far, 0);
    EXPECT_NEAR(edge, 0.5f, 0.15f);
}

TEST(ArtCanvas, TintDrawAndText) {
    Canvas c(20, 20);
    c.Fill(Shape::Rect({0, 0}, {10, 20}), Color::White());
    c.Tint(Color::Red(), 0.5f);
    ExpectColorNear(c.Pixel(5, 5), Color(1, 0.5f, 0.5f, 1));
    EXPECT_EQ(c.Pixel(15, 5).a, 0) << "tint keeps clear pixels clear";

    Canvas dst(20, 20);
    // Drawing at x = 10 moves source pixel (5, 5) to (15, 5), and the columns left of 10 must stay
    // untouched.
    dst.Draw(c, 10, 0);
    EXPECT_EQ(dst.Pixel(5, 5).a, 0);
    ExpectColorNear(dst.Pixel(15, 5), Color(1, 0.5f, 0.5f, 1));

    Canvas label(120, 40);
    label.Text("x2.5", {60, 20}, 30, 5, Color::White());
    label.Text("\x01~", {60, 20}, 30, 5, Color::White());  // unknown glyphs leave gaps
    int inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) inked += label.Pixel(x, y).a > 0.5f;
    // A loose bound: it shows that glyphs were painted without fixing their exact outlines.
    EXPECT_GT(inked, 100);
    EXPECT_GT(Canvas::TextWidth("x2.5", 30), Canvas::TextWidth("x2", 30));
}

TEST(ArtCanvas, WritesTexturesAndRefusesMismatchedSizes) {
    Canvas c(8, 4);
    c.Fill(Shape::Rect({0, 0}, {4, 4}), Color(1, 0, 0, 0.5f));
    engine::TexturePtr t = c.ToTexture("t");
    ASSERT_EQ(t->width(), 8);
    ASSERT_EQ(t->height(), 4);
    EXPECT_EQ(t->name(), "t");
    EXPECT_EQ(t->pixels()[0], 255);
    // Half alpha is 127.5 in bytes and rounds up to 128. The red byte beside it stays 255, so the
    // stored colour is not multiplied by its alpha.
    EXPECT_EQ(t->pixels()[3], 128);
    EXPECT_EQ(t->GetPixel(6, 1).a, 0);

    engine::LogCapture log;
    engine::Texture wrong(3, 3, "wrong");
    std::uint64_t version = wrong.version();
    c.WriteTo(wrong);
    // An unchanged version shows that the refused write left the texture alone, rather than
    // copying the part that fits.
    EXPECT_EQ(wrong.version(), version);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "does not fit"), 1);
}

}  // namespace
}  // namespace content
