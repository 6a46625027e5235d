/*
 * Paints a character's portraits, three album scenes and a locked card onto a caller's canvas,
 * back to front. DrawAlbum picks one scene painter, which lays down a background and places the
 * figure through a canvas transform; Frame then rounds and borders the result. Portraits take two
 * steps: DrawBust fills a separate canvas, and the portrait functions copy it over their own
 * background. The canvas transform is shared state, so code that draws in pixels after a figure
 * must reset it first.
 */
#include "content/art/SceneArt.h"

#include <cmath>
#include <cstdint>

#include "content/art/InterfaceArt.h"
#include "content/art/Palette.h"
#include "content/art/PeopleArt.h"

namespace content {
namespace {

using engine::Color;
using glm::vec2;

// Small seeded generator so each character's scenes differ a little, the same
// way on every run.
class Seeded {
  public:
    explicit Seeded(std::uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {
        // Shifting and xoring zero gives zero again, so a zero state would make every draw return
        // 0. Any other start never reaches zero.
        if (state_ == 0) state_ = 1;
    }
    // Advances the state by xorshift and keeps the top 24 bits, which a float holds exactly. The
    // largest result is therefore 16777215 / 16777216; 1 itself is never returned.
    float Next() {  // 0..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return (state_ >> 8) / float(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

  private:
    std::uint32_t state_;
};

// Places the 256 x 512 figure with its feet at `feet`, `height` pixels tall.
void PlaceFigure(Canvas& c, vec2 feet, float height) {
    // The feet point (128, 500), once scaled, has to land on `feet`. Height 250 gives s = 0.5, so
    // feet at (135, 338) put the figure's origin at (71, 88). The transform stays set on return.
    float s = height / 500.0f;
    c.SetTransform(feet - vec2(128, 500) * s, s);
}

void Cloud(Canvas& c, vec2 p, float s) {
    Color white = Color(1, 1, 1, 0.92f);
    c.Fill(Shape::Ellipse(p, vec2(34, 13) * s), white);
    c.Fill(Shape::Circle(p + vec2(-12, -8) * s, 14 * s), white);
    c.Fill(Shape::Circle(p + vec2(8, -12) * s, 18 * s), white);
}

// `base` is the foot of the trunk; the crown's top is 100 * s above it (72 + 28). The crown is
// painted second and hides the top 16 * s of the trunk.
void Tree(Canvas& c, vec2 base, float s, Color leaf) {
    c.FillOutlined(Shape::RoundRect(base + vec2(-5, -60) * s, base + vec2(5, 0) * s, 3 * s),
                   Hex(0x8A5A3B), 2, Hex(0x3A2A30));
    Shape crown = Shape::Circle(base + vec2(0, -72) * s, 28 * s);
    c.FillOutlined(crown, Paint::Radial(base + vec2(-8, -84) * s, 40 * s, Shade(leaf, 0.2f), leaf),
                   2, Hex(0x2F4A3A));
    c.Fill(Shape::Circle(base + vec2(-9, -82) * s, 7 * s), Shade(leaf, 0.35f).WithAlpha(0.6f));
}

void Frame(Canvas& c) {
    float w = float(c.width()), h = float(c.height());
    // Park and Beach return with the figure's transform still set. Without this reset the mask and
    // border would be scaled and shifted along with the figure.
    c.ResetTransform();
    c.Mask(Shape::RoundRect({0, 0}, {w, h}, 20));
    c.Stroke(Shape::RoundRect({3, 3}, {w - 3, h - 3}, 18), 5, Color(1, 1, 1, 0.9f));
}

void Park(Canvas& c, int id, const CharacterLook& look) {
    // The scenes add 1, 2 or 3 to id * 3, so seeds do not collide between characters: id 0 owns 1
    // to 3, id 1 owns 4 to 6.
    Seeded rng(std::uint32_t(id) * 3 + 1);
    float w = float(c.width()), h = float(c.height());
    c.FillAll(Paint::Linear({0, 0}, {0, h * 0.6f}, Hex(0x7CC8F8), Hex(0xDDF1FF)));
    vec2 sun(rng.Range(40, w - 40), rng.Range(40, 70));
    c.Soft(Shape::Circle(sun, 26), {0, 0}, 40, Hex(0xFFF3B0).WithAlpha(0.8f));
    c.Fill(Shape::Circle(sun, 20), Hex(0xFFE066));
    for (int i = 0; i < 3; ++i)
        Cloud(c, {rng.Range(20, w - 20), rng.Range(50, 120)}, rng.Range(0.7f, 1.1f));
    c.Fill(Shape::Ellipse({w * 0.2f, h * 0.66f}, {170, 70}), Hex(0xA8DB8A));
    c.Fill(Shape::Ellipse({w * 0.9f, h * 0.68f}, {160, 60}), Hex(0x93D07A));
    c.Fill(Shape::Rect({0, h * 0.66f}, {w, h}),
           Paint::Linear({0, h * 0.66f}, {0, h}, Hex(0x86C96A), Hex(0x5FAF4F)));
    Tree(c, {w * 0.12f, h * 0.7f}, 1.1f, Hex(0x4FA35A));
    Tree(c, {w * 0.88f, h * 0.72f}, 1.3f, Hex(0x3F9450));
    Tree(c, {w * 0.7f, h * 0.66f}, 0.7f, Hex(0x5BB165));
    // Path winding toward the viewer.
    c.Fill(Shape::Polygon(
               {{w * 0.46f, h * 0.66f}, {w * 0.54f, h * 0.66f}, {w * 0.85f, h}, {w * 0.15f, h}}),
           Paint::Linear({0, h * 0.66f}, {0, h}, Hex(0xEADBB8), Hex(0xD9C49A)));
    const Color petals[] = {Hex(0xFF8FB1), Hex(0xFFFFFF), Hex(0xFFD166), look.accent};
    for (int i = 0; i < 14; ++i) {
        float x = rng.Range(8, w - 8), y = rng.Range(h * 0.72f, h - 8);
        // Keeps the middle free for the path and figure: at a width of 270, x between 59.4 and
        // 210.6 is skipped. Both coordinates are already drawn, so a skipped flower still uses up
        // two numbers and its turn in the colours.
        if (x > w * 0.22f && x < w * 0.78f) continue;
        c.Fill(Shape::Circle({x, y}, 4), petals[i % 4]);
        c.Fill(Shape::Circle({x, y}, 1.6f), Hex(0xFFB703));
    }
    PlaceFigure(c, {w * 0.5f, h - 22}, 250);
    DrawCharacter(c, look, {});
}

void Cafe(Canvas& c, int id, const CharacterLook& look) {
    Seeded rng(std::uint32_t(id) * 3 + 2);
    float w = float(c.width()), h = float(c.height());
    Color wall = Mix(Hex(0xF6E3C8), look.accent, 0.12f);
    c.FillAll(Paint::Linear({0, 0}, {0, h}, Shade(wall, 0.1f), Shade(wall, -0.08f)));
    // Window with daylight.
    c.FillOutlined(Shape::RoundRect({30, 40}, {w - 30, 170}, 14),
                   Paint::Linear({0, 40}, {0, 170}, Hex(0xAEDFFF), Hex(0xE8F6FF)), 6,
                   Hex(0x8A5A3B));
    c.Fill(Shape::Rect({w * 0.5f - 3, 40}, {w * 0.5f + 3, 170}), Hex(0x8A5A3B));
    c.Fill(Shape::Rect({30, 103}, {w - 30, 109}), Hex(0x8A5A3B));
    c.Fill(Shape::Polygon({{60, 44}, {90, 44}, {50, 166}, {36, 166}}), Color(1, 1, 1, 0.35f));
    for (int i = 0; i < 3; ++i) {
        float x = 40 + i * (w - 80) / 2;
        c.Fill(Shape::Line({x, 0}, {x, 22}, 2), Hex(0x3A2A30));
        c.Soft(Shape::Circle({x, 36}, 12), {0, 0}, 30, Hex(0xFFE9A8).WithAlpha(0.7f));
        c.FillOutlined(Shape::Arc({x, 34}, 8, 180, 360, 16), look.accent, 2, Hex(0x3A2A30));
    }
    // Wainscot and floor.
    c.Fill(Shape::Rect({0, h * 0.6f}, {w, h * 0.8f}), Shade(Hex(0xB0795A), 0.1f));
    for (float x = 14; x < w; x += 34)
        c.Fill(Shape::Line({x, h * 0.62f}, {x, h * 0.78f}, 2), Shade(Hex(0xB0795A), -0.1f));
    c.Fill(Shape::Rect({0, h * 0.8f}, {w, h}),
           Paint::Linear({0, h * 0.8f}, {0, h}, Hex(0x8A5A3B), Hex(0x6E452E)));
    // A plant in the corner.
    c.FillOutlined(Shape::RoundRect({16, h * 0.74f}, {50, h * 0.82f}, 6), Hex(0xE07A5F), 2,
                   Hex(0x3A2A30));
    for (int i = 0; i < 5; ++i) {
        // Angles run from -2.4 to -0.8 radians. With y growing downward a negative sine points up,
        // so the leaves fan out above the pot.
        float a = -2.4f + i * 0.4f;
        vec2 base(33, h * 0.74f);
        c.Fill(Shape::Ellipse(base + vec2(std::cos(a), std::sin(a)) * 26.0f, {9, 16}),
               Hex(0x4FA35A));
    }
    PlaceFigure(c, {w * 0.42f, h - 24}, 250);
    DrawCharacter(c, look, {});
    // The table is laid out in canvas pixels. Under the figure's transform its tx of 210.6, on a
    // 270-wide canvas, would land at 154.7 instead.
    c.ResetTransform();
    // Table in front with a cup of something warm.
    float tx = w * 0.78f, ty = h * 0.76f;
    c.FillOutlined(Shape::Rect({tx - 6, ty}, {tx + 6, h - 20}), Hex(0x6E452E), 2, Hex(0x3A2A30));
    c.FillOutlined(Shape::RoundRect({tx - 48, ty - 8}, {tx + 48, ty + 6}, 6), Hex(0xF2E6D8), 2,
                   Hex(0x3A2A30));
    c.FillOutlined(Shape::RoundRect({tx - 12, ty - 30}, {tx + 10, ty - 8}, 5), Color::White(), 2,
                   Hex(0x3A2A30));
    c.Stroke(Shape::Circle({tx + 14, ty - 20}, 6), 3, Hex(0x3A2A30));
    for (float dx : {-6.0f, 2.0f})
        c.Fill(Shape::Path({{tx + dx, ty - 36}, {tx + dx + 4, ty - 46}, {tx + dx, ty - 56}}, 3),
               Color(1, 1, 1, 0.8f));
    (void)rng;
}

void Beach(Canvas& c, int id, const CharacterLook& look) {
    Seeded rng(std::uint32_t(id) * 3 + 3);
    float w = float(c.width()), h = float(c.height());
    float horizon = h * 0.52f;
    c.FillAll(Paint::Linear({0, 0}, {0, horizon},
                            {{0, Hex(0x6A5ACD)}, {0.45f, Hex(0xF08BA0)}, {1, Hex(0xFFC98A)}}));
    // Centred on the horizon: the sea, painted later, covers the lower half so the sun seems to be
    // setting. That is why its gradient ends at the centre.
    vec2 sun(rng.Range(w * 0.3f, w * 0.7f), horizon);
    c.Soft(Shape::Circle(sun, 40), {0, 0}, 60, Hex(0xFFE3A0).WithAlpha(0.8f));
    c.Fill(Shape::Circle(sun, 34),
           Paint::Linear(sun - vec2(0, 34), sun, Hex(0xFFF2B0), Hex(0xFFB05A)));
    for (int i = 0; i < 2; ++i) {
        vec2 p(rng.Range(20, w - 20), rng.Range(50, 110));
        c.Fill(Shape::Ellipse(p, {40, 6}), Color(1, 0.85f, 0.9f, 0.6f));
    }
    c.Fill(Shape::Rect({0, horizon}, {w, h * 0.7f}),
           Paint::Linear({0, horizon}, {0, h * 0.7f}, Hex(0x5B6BB8), Hex(0x4FA0C8)));
    for (int i = 0; i < 6; ++i) {
        float y = horizon + 6 + i * 9.0f, half = 14 + i * 8.0f;
        c.Fill(Shape::Line({sun.x - half, y}, {sun.x + half, y}, 3), Hex(0xFFD59A).WithAlpha(0.7f));
    }
    c.Fill(Shape::Polygon({{0, h * 0.7f}, {w, h * 0.68f}, {w, h}, {0, h}}),
           Paint::Linear({0, h * 0.7f}, {0, h}, Hex(0xF7D9A8), Hex(0xE9BF84)));
    c.Fill(Shape::Path(
               {{0, h * 0.705f}, {w * 0.3f, h * 0.69f}, {w * 0.6f, h * 0.7f}, {w, h * 0.682f}}, 5),
           Color(1, 1, 1, 0.8f));
    // Palm tree.
    vec2 base(w * 0.86f, h * 0.86f);
    c.FillOutlined(Shape::Path({base, base + vec2(-10, -90), base + vec2(-4, -180)}, 12),
                   Hex(0x9C6B45), 2, Hex(0x3A2A30));
    vec2 top = base + vec2(-4, -180);
    for (int i = 0; i < 6; ++i) {
        float a = (200 + i * 28.0f) * 3.14159f / 180.0f;
        // Squashing the sine and adding 0.5 makes the outer fronds droop. At 200 degrees the tip
        // is about 56 left of and 18 below the crown; at 256 degrees it is 15 left and 5 above.
        vec2 tip = top + vec2(std::cos(a), std::sin(a) * 0.6f + 0.5f) * 60.0f;
        c.FillOutlined(Shape::Path({top, (top + tip) * 0.5f + vec2(0, -10), tip}, 10),
                       Hex(0x3F9450), 2, Hex(0x2F4A3A));
    }
    // Shells in the sand.
    for (int i = 0; i < 3; ++i)
        c.Fill(Shape::Ellipse({rng.Range(20, w * 0.3f), rng.Range(h * 0.85f, h - 12)}, {5, 4}),
               Hex(0xFFF1E6));
    PlaceFigure(c, {w * 0.45f, h - 26}, 252);
    DrawCharacter(c, look, {.summer = true});
}

}  // namespace

void DrawBust(Canvas& c, int stackId) {
    // Head centre near the upper middle, shoulders at the bottom edge.
    float s = c.width() / 170.0f;
    // Puts the figure's (128, 100) at the head position and fits 170 figure units across the
    // canvas. On a 256 square s is about 1.51, so only figure rows 27 to 197 show and the legs
    // fall below the edge.
    c.SetTransform(vec2(c.width() * 0.5f, c.height() * 0.43f) - vec2(128, 100) * s, s);
    DrawCharacter(c, LookFor(stackId), {.shadow = false});
    c.ResetTransform();
}

void DrawRepresentative(Canvas& c, int stackId, const Canvas& bust) {
    const CharacterLook& look = LookFor(stackId);
    float w = float(c.width()), h = float(c.height());
    c.Fill(Shape::RoundRect({0, 0}, {w, h}, 32),
           Paint::Radial({w * 0.5f, h * 0.4f}, w * 0.75f, Shade(look.accent, 0.55f),
                         Shade(look.accent, 0.05f)));
    // The seed takes the raw id while LookFor wraps it, so ids 0 and 20 share a look but get
    // different bubbles.
    Seeded rng(std::uint32_t(stackId) + 101);
    for (int i = 0; i < 9; ++i)
        c.Fill(Shape::Circle({rng.Range(0, w), rng.Range(0, h)}, rng.Range(6, 16)),
               Color(1, 1, 1, 0.22f));
    c.Draw(bust, 0, 0);
    c.Mask(Shape::RoundRect({0, 0}, {w, h}, 32));
    c.Stroke(Shape::RoundRect({3, 3}, {w - 3, h - 3}, 30), 6, Color::White());
}

void DrawProfile(Canvas& c, int stackId, const Canvas& bust) {
    const CharacterLook& look = LookFor(stackId);
    float w = float(c.width()), h = float(c.height());
    vec2 centre(w * 0.5f, h * 0.5f);
    // At a width of 256, r is 124: the white stroke covers radii 118 to 124 and the accent ring
    // 124 to 127, just inside the edge at 128.
    float r = w * 0.5f - 4;
    c.Fill(Shape::Circle(centre, r),
           Paint::Linear({0, 0}, {0, h}, Shade(look.top, 0.6f), Shade(look.top, 0.25f)));
    for (int i = 0; i < 6; ++i) {
        float a = i * 60.0f * 3.14159f / 180.0f;
        c.Fill(Shape::Circle(centre + vec2(std::cos(a), std::sin(a)) * (r * 0.8f), r * 0.12f),
               Color(1, 1, 1, 0.2f));
    }
    c.Draw(bust, 0, 0);
    // The accent ring lies outside r, so it must be stroked after this mask or it would be cut
    // away.
    c.Mask(Shape::Circle(centre, r));
    c.Stroke(Shape::Circle(centre, r - 3), 6, Color::White());
    c.Stroke(Shape::Circle(centre, r + 1.5f), 3, Shade(look.accent, -0.2f));
}

void DrawAlbum(Canvas& c, int stackId, int index) {
    const CharacterLook& look = LookFor(stackId);
    // A C++ remainder keeps the sign, so 3 is added and the result reduced again: -1 becomes 2,
    // the beach, and 4 becomes 1, the café.
    switch (((index % 3) + 3) % 3) {
        case 0:
            Park(c, stackId, look);
            break;
        case 1:
            Cafe(c, stackId, look);
            break;
        default:
            Beach(c, stackId, look);
            break;
    }
    Frame(c);
}

void DrawLockedAlbum(Canvas& c) {
    float w = float(c.width()), h = float(c.height());
    c.FillAll(Paint::Linear({0, 0}, {w, h}, Hex(0x8E8AA8), Hex(0x5E5A7A)));
    // Each stripe leans right by h * 0.6, or 216 pixels at a height of 360. Starting at -4 sends
    // one from x = -160 to 56, so the lower left is striped too.
    for (int i = -4; i < 10; ++i)
        c.Fill(Shape::Line({i * 40.0f, 0}, {i * 40.0f + h * 0.6f, h}, 14), Color(1, 1, 1, 0.05f));
    // A faint silhouette hints at what waits here.
    c.Soft(Shape::Ellipse({w * 0.5f, h * 0.34f}, {38, 44}), {0, 0}, 14, Color(0, 0, 0, 0.18f));
    c.Soft(Shape::RoundRect({w * 0.5f - 56, h * 0.48f}, {w * 0.5f + 56, h * 0.95f}, 40), {0, 0}, 14,
           Color(0, 0, 0, 0.18f));
    DrawLock(c, {w * 0.5f, h * 0.55f}, 110);
    Frame(c);
}

}  // namespace content
