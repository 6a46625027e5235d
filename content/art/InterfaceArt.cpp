/*
 * Paints the interface icons, buttons, panels, lane textures and sky, each by a routine that
 * layers shapes on a Canvas from back to front. PieceRecipes ties each routine to a name, a canvas
 * size and a wrap mode. Icon routines set a transform so a fixed design grid fits the canvas,
 * while buttons, panels, bars and lane pieces work directly in pixels and expect an untransformed
 * canvas. DrawLock, MultiplierLabel and DrawRouletteScale sit outside the anonymous namespace, so
 * code elsewhere can draw a lock or a scale with its own multipliers. Since fills composite over
 * what is there, the order of calls in a routine is part of the picture.
 */
#include "content/art/InterfaceArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "content/art/Palette.h"

namespace content {
namespace {

using engine::Color;
using glm::vec2;

// Translucent, so it darkens whatever lies below; the routines pass it to Soft before painting the
// body that covers its middle.
const Color kShadow = Color(0.1f, 0.05f, 0.2f, 0.3f);

// Icons are designed on a 128 grid and scaled to the canvas.
void Grid128(Canvas& c) {
    // Scale comes from the width alone, so the canvas should be square: a 96 pixel canvas gets
    // 0.75, and outlines and gradient coordinates shrink with the shapes.
    c.SetTransform({0, 0}, c.width() / 128.0f);
}

// Both ends share x = 0, so colour varies with y only. Give top and bottom in the same units as
// the shape being filled, because the canvas transform applies to paints too.
Paint Vertical(float top, float bottom, Color a, Color b) {
    return Paint::Linear({0, top}, {0, bottom}, a, b);
}

// Size 100 keeps the traced proportions unscaled, and the point (64, 62) of the tracing lands on
// centre.
Shape HeartShape(vec2 centre, float size) {
    // Outline traced on a 128 box, then scaled about the centre.
    PathBuilder b({64, 112});
    // Left half, from the bottom tip up to the notch. The next line is its mirror image (x becomes
    // 128 - x) walked back down to the starting point, so edit both together to keep the heart
    // symmetric and closed.
    b.CubicTo({20, 82}, {4, 58}, {14, 36}).CubicTo({24, 14}, {54, 12}, {64, 36});
    b.CubicTo({74, 12}, {104, 14}, {114, 36}).CubicTo({124, 58}, {108, 82}, {64, 112});
    float s = size / 100.0f;
    // Transformed scales about the origin before moving, so the scaled anchor is subtracted from
    // the target. For centre (32, 34) and size 30, s is 0.3, the offset is (12.8, 15.4) and the
    // bottom tip (64, 112) lands on (32, 49).
    return b.Polygon().Transformed(centre - vec2(64, 62) * s, s);
}

// Call after the body is painted; the highlight is translucent white and relies on the colour
// beneath it. The radii are half-axes.
void Gloss(Canvas& c, vec2 centre, vec2 radii) {
    c.Fill(Shape::Ellipse(centre, radii), Color(1, 1, 1, 0.45f));
}

// Everything scales with r except the rim, a fixed 3 units, which therefore looks heavier on a
// small coin: 3 of 54 in Coin, 3 of 36 in GoldIcon.
void CoinFace(Canvas& c, vec2 p, float r) {
    c.Soft(Shape::Circle(p + vec2(0, r * 0.08f), r), {0, 0}, r * 0.2f, kShadow);
    c.Fill(Shape::Circle(p, r + 3), Hex(0xB8680A));
    c.Fill(Shape::Circle(p, r),
           Paint::Linear(p - vec2(0, r), p + vec2(0, r), Hex(0xFFE680), Hex(0xF2A41C)));
    // The gradient runs dark to light, opposite to the disc around it, which makes the centre look
    // pressed in. It still spans the full radius, so the 0.74 disc shows only the middle part of
    // the ramp.
    c.Fill(Shape::Circle(p, r * 0.74f),
           Paint::Linear(p - vec2(0, r), p + vec2(0, r), Hex(0xF5B02A), Hex(0xFFD95A)));
    c.FillOutlined(Shape::Star(p, r * 0.48f, r * 0.22f, 5), Hex(0xFFE680), r * 0.06f,
                   Hex(0xC97A0A));
    // Angles run clockwise from +x with 90 pointing down, so 200 to 250 is the upper left.
    c.Fill(Shape::Arc(p, r * 0.86f, 200, 250, r * 0.1f), Color(1, 1, 1, 0.7f));
}

void Coin(Canvas& c) {
    Grid128(c);
    // The rim reaches 57 units from the centre, covering y 5 to 119; sitting 2 above the middle
    // leaves more room for the shadow below.
    CoinFace(c, {64, 62}, 54);
}

void GoldIcon(Canvas& c) {
    Grid128(c);
    // A short stack with a coin leaning on it.
    for (int i = 0; i < 4; ++i) {
        // Coins go from the bottom up, at y 104, 92, 80 and 68, so each one overlaps the coin
        // under it.
        vec2 p(46, 104 - i * 12.0f);
        // The same ellipse 5 units lower acts as the coin's side; the top face painted over it
        // leaves just a crescent visible.
        c.Fill(Shape::Ellipse(p + vec2(0, 5), {34, 12}).Grown(2), Hex(0xB8680A));
        c.Fill(Shape::Ellipse(p + vec2(0, 5), {34, 12}), Hex(0xE8961A));
        c.Fill(Shape::Ellipse(p, {34, 12}).Grown(2), Hex(0xB8680A));
        c.Fill(Shape::Ellipse(p, {34, 12}),
               Vertical(p.y - 12, p.y + 12, Hex(0xFFE680), Hex(0xF2B02A)));
    }
    // Drawn last to sit in front of the stack. With its rim it reaches x = 125, close to the edge
    // of the 128 grid.
    CoinFace(c, {86, 78}, 36);
}

void Heart(Canvas& c) {
    Grid128(c);
    Shape h = HeartShape({64, 64}, 100);
    c.Soft(h, {0, 4}, 8, kShadow);
    c.FillOutlined(h, Vertical(14, 112, Hex(0xFF7A9C), Hex(0xE8264F)), 4, Hex(0x9E1538));
    Gloss(c, {38, 40}, {12, 8});
}

void HeartEmpty(Canvas& c) {
    Grid128(c);
    // Same centre, size and outline as Heart, so the full and empty silhouettes coincide; change
    // the two together.
    Shape h = HeartShape({64, 64}, 100);
    c.FillOutlined(h, Vertical(14, 112, Hex(0xE4E2EC), Hex(0xBDB9CC)), 4, Hex(0x7C7892));
}

void Item(Canvas& c) {
    Grid128(c);
    c.Soft(Shape::Circle({64, 68}, 54), {0, 0}, 10, kShadow);
    c.FillOutlined(Shape::Circle({64, 64}, 54), Vertical(10, 118, Hex(0x7BF07E), Hex(0x21A84A)), 4,
                   Hex(0x146B33));
    Shape arrow =
        Shape::Polygon({{64, 22}, {100, 62}, {78, 62}, {78, 102}, {50, 102}, {50, 62}, {28, 62}});
    c.FillOutlined(arrow, Color::White(), 3, Hex(0x146B33));
    Gloss(c, {44, 36}, {14, 8});
}

void Star(Canvas& c) {
    Grid128(c);
    // A five-pointed star reaches 58 above its centre but only about 47 below it, so the centre
    // sits under the middle: it spans y 10 to about 115.
    Shape s = Shape::Star({64, 68}, 58, 26, 5);
    c.Soft(s, {0, 4}, 8, kShadow);
    c.FillOutlined(s, Vertical(10, 120, Hex(0xFFE680), Hex(0xF5A623)), 4, Hex(0xB8680A));
    c.Fill(Shape::Star({64, 68}, 30, 13, 5), Color(1, 1, 1, 0.25f));
}

void Check(Canvas& c) {
    Grid128(c);
    c.FillOutlined(Shape::Circle({64, 64}, 56), Vertical(8, 120, Hex(0x6EE07A), Hex(0x26A84A)), 3,
                   Hex(0x146B33));
    c.Fill(Shape::Path({{34, 66}, {56, 88}, {96, 42}}, 16), Color::White());
}

void Lock(Canvas& c) {
    Grid128(c);
    // Size 120 makes the lock's own design units equal to grid units.
    DrawLock(c, {64, 64}, 120);
}

void AdIcon(Canvas& c) {
    Grid128(c);
    Shape body = Shape::RoundRect({10, 26}, {118, 102}, 22);
    c.FillOutlined(body, Vertical(26, 102, Hex(0xFFD65A), Hex(0xFF9F1C)), 5, Color::White());
    c.FillOutlined(Shape::Triangle({52, 44}, {52, 84}, {86, 64}), Color::White(), 0, kInk);
}

void Badge(Canvas& c) {
    Grid128(c);
    c.Fill(Shape::Circle({64, 64}, 58), Color::White());
    c.Fill(Shape::Circle({64, 64}, 48), Vertical(16, 112, Hex(0xFF6B6B), Hex(0xE02424)));
    Gloss(c, {50, 42}, {14, 8});
}

void Close(Canvas& c) {
    Grid128(c);
    c.FillOutlined(Shape::Circle({64, 64}, 54), Vertical(10, 118, Hex(0xFF7B7B), Hex(0xD63030)), 5,
                   Color::White());
    // Both strokes are the same opaque white, so their crossing leaves no visible overlap.
    c.Fill(Shape::Line({42, 42}, {86, 86}, 14), Color::White());
    c.Fill(Shape::Line({86, 42}, {42, 86}, 14), Color::White());
}

void GalleryIcon(Canvas& c) {
    Grid128(c);
    c.Soft(Shape::RoundRect({12, 20}, {116, 108}, 14), {0, 4}, 8, kShadow);
    c.FillOutlined(Shape::RoundRect({12, 20}, {116, 108}, 14), Color::White(), 3, kInk);
    c.Fill(Shape::RoundRect({22, 30}, {106, 98}, 8),
           Vertical(30, 98, Hex(0x8FD3FF), Hex(0xD8F0FF)));
    c.Fill(Shape::Circle({84, 48}, 9), Hex(0xFFD166));
    // Nothing clips the hills to the picture, so their own vertices stay within its x 22 to 106
    // and end on its bottom edge at 98. The second hill overlaps the first between x 54 and 74.
    c.Fill(Shape::Polygon({{22, 98}, {50, 56}, {74, 98}}), Hex(0x5FB86A));
    c.Fill(Shape::Polygon({{54, 98}, {80, 66}, {106, 98}}), Hex(0x3F9450));
    // Painted last so it hangs over the card's corner. Size 44 puts the tip at y = 122, and the
    // outline of 3 ends at 125, still on the canvas.
    Shape h = HeartShape({98, 100}, 44);
    c.FillOutlined(h, Vertical(78, 122, Hex(0xFF7A9C), Hex(0xE8264F)), 3, Color::White());
}

void HomeIcon(Canvas& c) {
    Grid128(c);
    const Shape roof = Shape::Polygon({{64, 14}, {118, 62}, {10, 62}});
    const Shape body = Shape::RoundRect({24, 54}, {104, 114}, 8);
    c.Soft(body, {0, 4}, 8, kShadow);
    c.FillOutlined(body, Vertical(54, 114, Color::White(), Hex(0xE6E1FF)), 3, kInk);
    // Painted after the walls, whose top at y = 54 lies above the roof's base at 62, so the eaves
    // hide the upper edge of the walls.
    c.FillOutlined(roof.Grown(2), Vertical(14, 62, Hex(0xFF7A9C), Hex(0xE8264F)), 3, kInk);
    c.FillOutlined(Shape::RoundRect({52, 76}, {76, 114}, 6), Hex(0xFFD166), 3, kInk);
}

void TutorialHand(Canvas& c) {
    // Drawn on the 128 grid, shrunk a little so the tap rings above the
    // fingertip stay on the canvas.
    float k = c.width() / 128.0f;
    // The outer ring with its rim rises to y = -8.25 on the design grid; 14 + 0.88 * -8.25 brings
    // it to about 6.7. At the other end the outlined palm's 126 becomes about 124.9, so both still
    // fit in 128.
    c.SetTransform(vec2(4, 14) * k, 0.88f * k);
    // Tap rings around the fingertip, with a dark rim so they read on light screens.
    for (auto [r, a0, a1, width] :
         {std::tuple{15.0f, 205.0f, 335.0f, 4.0f}, std::tuple{25.0f, 215.0f, 325.0f, 3.5f}}) {
        // The extra 3 of width shows as a rim of 1.5 on each side of the white arc painted next.
        c.Fill(Shape::Arc({50, 20}, r, a0, a1, width + 3), kInk.WithAlpha(0.35f));
        c.Fill(Shape::Arc({50, 20}, r, a0, a1, width), Color::White());
    }
    // One gradient in shared coordinates for every part, so overlapping parts match in colour and
    // the seams vanish.
    Paint fill = Vertical(20, 124, Color::White(), Hex(0xE3E6F0));
    std::vector<Shape> parts = {
        Shape::RoundRect({40, 20}, {60, 86}, 10),    // index finger
        Shape::RoundRect({40, 62}, {104, 122}, 22),  // palm
        Shape::RoundRect({58, 58}, {76, 84}, 9),     // folded fingers
        Shape::RoundRect({72, 62}, {90, 86}, 9),    Shape::RoundRect({86, 66}, {104, 90}, 9),
        Shape::Ellipse({34, 86}, {10, 18}),  // thumb
    };
    // Index 1 is the palm; keep it there if the list is reordered, or another part casts the
    // shadow.
    c.Soft(parts[1], {4, 6}, 10, kShadow);
    // All outlines go down before any fill. Outlining part by part would leave ink lines across
    // the hand where parts overlap.
    for (const Shape& s : parts) c.Fill(s.Grown(4), kInk);
    for (const Shape& s : parts) c.Fill(s, fill);
    // The shared fill hides the gaps between the folded fingers, so these creases draw them back
    // in.
    c.Fill(Shape::Line({60, 70}, {60, 80}, 2), Hex(0xB9BDCC));
    c.Fill(Shape::Line({76, 72}, {76, 82}, 2), Hex(0xB9BDCC));
}

// Margins are fixed pixels while the corner radius follows the height. The darker base ends 8
// pixels below the face (h - 6 against h - 14), which gives the button its visible thickness.
void Button(Canvas& c, Color top, Color bottom) {
    float w = float(c.width()), h = float(c.height());
    float r = h * 0.32f;
    c.Soft(Shape::RoundRect({6, 10}, {w - 6, h - 2}, r), {0, 0}, 8, kShadow);
    c.Fill(Shape::RoundRect({6, 14}, {w - 6, h - 6}, r), Shade(bottom, -0.3f));
    c.Fill(Shape::RoundRect({6, 4}, {w - 6, h - 14}, r), Vertical(4, h - 14, top, bottom));
    c.Fill(Shape::RoundRect({22, 10}, {w - 22, h * 0.42f}, r * 0.6f), Color(1, 1, 1, 0.22f));
    c.Stroke(Shape::RoundRect({6, 4}, {w - 6, h - 14}, r), 2, Shade(top, 0.4f).WithAlpha(0.7f));
}

void ButtonGreen(Canvas& c) {
    Button(c, Hex(0x6BE37A), Hex(0x27A844));
}
void ButtonOrange(Canvas& c) {
    Button(c, Hex(0xFFC24D), Hex(0xFF7F1F));
}
void ButtonBlue(Canvas& c) {
    Button(c, Hex(0x5DB6FF), Hex(0x2B73E0));
}
void ButtonGrey(Canvas& c) {
    Button(c, Hex(0xD3D5DD), Hex(0x9A9FAD));
}

void PanelWith(Canvas& c, Color top, Color bottom, Color border) {
    float w = float(c.width()), h = float(c.height());
    c.Soft(Shape::RoundRect({10, 14}, {w - 10, h - 6}, 44), {0, 0}, 14, kShadow);
    Shape body = Shape::RoundRect({10, 8}, {w - 10, h - 12}, 44);
    c.Fill(body, Vertical(8, h - 12, top, bottom));
    // A width of 5 centred 4 inside the edge covers 1.5 to 6.5 pixels in, so a thin line of the
    // body colour stays outside the border.
    c.Stroke(body.Grown(-4), 5, border);
}

void Panel(Canvas& c) {
    PanelWith(c, Hex(0xFFFFFF), Hex(0xE9ECF8), Hex(0xD3D8F0));
}
void PanelDark(Canvas& c) {
    PanelWith(c, Hex(0x453E72), Hex(0x2A2549), Color(1, 1, 1, 0.18f));
}

void ProgressBack(Canvas& c) {
    float w = float(c.width()), h = float(c.height());
    // The radius is half the bar's height, which makes the ends full semicircles: at h = 48 the
    // bar is 44 tall with radius 22.
    Shape bar = Shape::RoundRect({2, 2}, {w - 2, h - 2}, h * 0.5f - 2);
    c.Fill(bar, Color(0.12f, 0.08f, 0.22f, 0.55f));
    c.Fill(Shape::RoundRect({6, 4}, {w - 6, h * 0.4f}, h * 0.2f), Color(0, 0, 0, 0.18f));
    c.Stroke(bar, 2, Color(1, 1, 1, 0.35f));
}

void ProgressFill(Canvas& c) {
    float w = float(c.width()), h = float(c.height());
    // Inset 5 where ProgressBack uses 2, so with both drawn at the same size a rim of the track
    // shows around the fill. The radius shrinks to match, 19 at h = 48.
    Shape bar = Shape::RoundRect({5, 5}, {w - 5, h - 5}, h * 0.5f - 5);
    c.Fill(bar, Vertical(5, h - 5, Hex(0x8DF27A), Hex(0x2FB14F)));
    c.Fill(Shape::RoundRect({12, 8}, {w - 12, h * 0.42f}, h * 0.15f), Color(1, 1, 1, 0.35f));
}

void RouletteDefault(Canvas& c) {
    DrawRouletteScale(c, {2.0f, 2.5f, 3.0f, 2.5f, 2.0f});
}

void RoulettePointer(Canvas& c) {
    float w = float(c.width());
    // Designed on a grid 64 wide; the outlined tip reaches y = 94, so the canvas needs a height of
    // about 1.5 times its width.
    c.SetTransform({0, 0}, w / 64.0f);
    Shape tri = Shape::Polygon({{8, 30}, {56, 30}, {32, 90}});
    Shape knob = Shape::Circle({32, 28}, 22);
    c.Soft(tri, {2, 4}, 6, kShadow);
    // Both outlines precede both fills so the triangle and knob merge into one silhouette with no
    // ink line between them.
    c.Fill(tri.Grown(4), kInk);
    c.Fill(knob.Grown(4), kInk);
    c.Fill(tri, Color::White());
    c.Fill(knob, Color::White());
    c.Fill(Shape::Circle({32, 28}, 12), Vertical(16, 40, Hex(0xFF6B6B), Hex(0xD62F4F)));
    c.Fill(Shape::Polygon({{22, 44}, {42, 44}, {32, 72}}), Hex(0xD62F4F));
}

void SparklePiece(Canvas& c) {
    Grid128(c);
    c.Soft(Shape::Circle({64, 64}, 30), {0, 0}, 40, Hex(0xFFF2A8).WithAlpha(0.7f));
    c.Fill(Shape::Star({64, 64}, 60, 14, 4), Hex(0xFFF6C8));
    c.Fill(Shape::Circle({64, 64}, 10), Color::White());
}

// A soft tile of hearts and sparkles that repeats without seams: every mark
// stays inside the tile, in white so a tint sets its colour and strength.
void GalleryPattern(Canvas& c) {
    Grid128(c);
    const Color ink = Color(1, 1, 1, 0.9f);
    // The two hearts are half a tile apart in x and y, and the stars take the other two quarters,
    // so the repeated pattern forms an even diagonal lattice.
    c.Fill(HeartShape({32, 34}, 30), ink);
    c.Fill(HeartShape({96, 98}, 30), ink);
    c.Fill(Shape::Star({96, 32}, 9, 3, 4), ink.WithAlpha(0.7f));
    c.Fill(Shape::Star({32, 96}, 9, 3, 4), ink.WithAlpha(0.7f));
    // Dots sit 12 units from the edges; across a seam, one at 116 and the next tile's at 12 are 24
    // apart.
    for (vec2 d : {vec2(64, 12), vec2(12, 64), vec2(64, 116), vec2(116, 64)})
        c.Fill(Shape::Circle(d, 2.5f), ink.WithAlpha(0.5f));
}

// ---- lane ------------------------------------------------------------------

void LaneFloor(Canvas& c) {
    float w = float(c.width());
    float t = w / 2;
    for (int i = 0; i < 4; ++i) {
        vec2 lo((i % 2) * t, (i / 2) * t);
        // Column and row parities are compared: cells 0 and 3 get one tone, 1 and 2 the other. Two
        // cells each way keep the checker alternating when the texture repeats.
        Color base = ((i % 2) ^ (i / 2)) ? Hex(0xE3E7F6) : Hex(0xD7DCF0);
        c.Fill(Shape::Rect(lo, lo + vec2(t)), Vertical(lo.y, lo.y + t, Shade(base, 0.08f), base));
        c.Stroke(Shape::Rect(lo + vec2(1), lo + vec2(t - 1)), 3, Hex(0xC3CAE4));
    }
}

void FinishChecker(Canvas& c) {
    float w = float(c.width()), h = float(c.height());
    int rows = 2;
    float cell = h / rows;
    // Cells stay square, sized by the height. At 256 x 64 a cell is 32 and there are 8 columns; an
    // even count is needed for the colours to alternate across the repeat.
    int cols = int(std::round(w / cell));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            c.Fill(Shape::Rect({x * cell, y * cell}, {(x + 1) * cell, (y + 1) * cell}),
                   ((x + y) % 2) ? Hex(0x22202E) : Hex(0xFAFAFF));
}

void Gate(Canvas& c, Color top, Color bottom) {
    float w = float(c.width()), h = float(c.height());
    Shape body = Shape::RoundRect({6, 6}, {w - 6, h - 6}, 24);
    c.Fill(body, Paint::Linear({0, 0}, {0, h}, top.WithAlpha(0.78f), bottom.WithAlpha(0.78f)));
    c.Fill(Shape::Polygon({{w * 0.15f, 6}, {w * 0.4f, 6}, {w * 0.05f, h * 0.7f}, {6, h * 0.5f}}),
           Color(1, 1, 1, 0.16f));
    // The band reaches 5 pixels either side of an edge inset by 6, so it stops 1 pixel short of
    // the canvas border. It also covers the sheen's left and top edges.
    c.Stroke(body, 10, Color(1, 1, 1, 0.95f));
    // Covers 8.5 to 11.5 pixels inside the edge, leaving a gap of 3.5 after the white frame.
    c.Stroke(body.Grown(-10), 3, Shade(bottom, -0.2f).WithAlpha(0.6f));
}

void GateGood(Canvas& c) {
    Gate(c, Hex(0x66D4FF), Hex(0x2E7BEA));
}
void GateBad(Canvas& c) {
    Gate(c, Hex(0xFF7F7F), Hex(0xD8263C));
}

void Obstacle(Canvas& c) {
    float w = float(c.width()), h = float(c.height());
    c.Fill(Shape::Rect({0, 0}, {w, h}), Hex(0xF7F7FA));
    // Stripes are w / 8 wide every w / 4 and shift right by h on the way up, a 45 degree slant.
    // Starting at -w keeps the upper left corner striped as long as h is no more than w.
    for (int i = -4; i < 8; ++i) {
        float x = i * w / 4;
        c.Fill(Shape::Polygon({{x, h}, {x + w / 8, h}, {x + w / 8 + h, 0}, {x + h, 0}}),
               Hex(0xE8323F));
    }
    // Centred on the canvas edge, so only the inner 8 pixels of the 16 are visible.
    c.Stroke(Shape::Rect({0, 0}, {w, h}), 16, Hex(0x2B2238));
    for (vec2 p : {vec2(20, 20), vec2(w - 20, 20), vec2(20, h - 20), vec2(w - 20, h - 20)})
        c.Fill(Shape::Circle(p, 6), Hex(0x9AA0B0));
}

void MoneyStack(Canvas& c) {
    Grid128(c);
    for (int i = 0; i < 4; ++i) {
        // Each bill is 34 tall but rises only 14 above the last, so drawing from the bottom up
        // leaves a strip of every lower bill showing.
        float y = 92 - i * 14.0f;
        Shape bill = Shape::RoundRect({14, y - 26}, {114, y + 8}, 6);
        c.Fill(bill.Grown(2), Hex(0x1E6B3A));
        c.Fill(bill, Vertical(y - 26, y + 8, Hex(0x8EDC8A), Hex(0x4CB560)));
    }
    // One band after the loop straps all the bills; it ends at 102, the bottom of the lowest
    // bill's outline.
    c.Fill(Shape::Rect({56, 38}, {72, 102}), Hex(0xF5C542));
    c.Fill(Shape::Ellipse({64, 54}, {18, 12}), Color(1, 1, 1, 0.35f));
    c.Fill(Shape::Circle({64, 54}, 7), Hex(0x2F8F4A));
}

void ItemPickup(Canvas& c) {
    Grid128(c);
    // The disc is about as wide as the hexagon's flat sides, so mainly its blurred edge shows as a
    // glow.
    c.Soft(Shape::Circle({64, 64}, 40), {0, 0}, 40, Hex(0x7BF0A0).WithAlpha(0.7f));
    std::vector<vec2> hex;
    for (int i = 0; i < 6; ++i) {
        // Subtracting 90 degrees puts the first vertex straight up, at (64, 18).
        float a = (i * 60.0f - 90.0f) * 3.14159265f / 180.0f;
        hex.push_back(vec2(64, 64) + vec2(std::cos(a), std::sin(a)) * 46.0f);
    }
    c.FillOutlined(Shape::Polygon(hex),
                   Paint::Linear({30, 20}, {98, 110}, Hex(0x9CFFB0), Hex(0x1FA85A)), 4,
                   Hex(0x0E5A30));
    Shape arrow =
        Shape::Polygon({{64, 30}, {92, 62}, {76, 62}, {76, 96}, {52, 96}, {52, 62}, {36, 62}});
    c.FillOutlined(arrow, Color::White(), 3, Hex(0x0E5A30));
}

void Sky(Canvas& c) {
    float h = float(c.height());
    // Stop positions are fractions of the height: on a 512 tall canvas the middle colour falls at
    // about y = 307. Nothing varies with x, so a narrow canvas is enough.
    c.FillAll(Paint::Linear({0, 0}, {0, h},
                            {{0, Hex(0x5AB8F5)}, {0.6f, Hex(0xB9E3FF)}, {1, Hex(0xFFE6F0)}}));
}

}  // namespace

// Offsets are in a 120 unit design scaled by size and placed around p. The canvas transform is
// left alone, so p and size are in whatever units the caller has set up.
void DrawLock(Canvas& c, vec2 p, float size) {
    float s = size / 120.0f;
    // 180 to 360 degrees is the upper half circle; its ends meet the tops of the two legs at x -26
    // and 26.
    Shape shackle = Shape::Arc(p + vec2(0, -14) * s, 26 * s, 180, 360, 14 * s);
    Shape legs = Shape::Path({p + vec2(-26, -14) * s, p + vec2(-26, 4) * s}, 14 * s);
    Shape legs2 = Shape::Path({p + vec2(26, -14) * s, p + vec2(26, 4) * s}, 14 * s);
    // Ink for all three parts first, then the metal, so no outline cuts across the joints. Looping
    // over pointers avoids copying the shapes.
    for (const Shape* part : {&shackle, &legs, &legs2}) c.Fill(part->Grown(4 * s), kInk);
    for (const Shape* part : {&shackle, &legs, &legs2}) c.Fill(*part, Hex(0xC9CEDB));
    Shape body = Shape::RoundRect(p + vec2(-44, -6) * s, p + vec2(44, 56) * s, 14 * s);
    // Painted after the shackle to hide the lower ends of the legs.
    c.FillOutlined(
        body, Paint::Linear(p + vec2(0, -6) * s, p + vec2(0, 56) * s, Hex(0xFFD65A), Hex(0xF29A1C)),
        4 * s, kInk);
    c.Fill(Shape::Circle(p + vec2(0, 18) * s, 9 * s), kInk);
    c.Fill(Shape::RoundRect(p + vec2(-4, 18) * s, p + vec2(4, 38) * s, 3 * s), kInk);
}

// Rounds to a tenth before choosing the format, so 1.96 becomes "x2" and not "x2.0"; 2.25 becomes
// "x2.2" under the default rounding mode.
std::string MultiplierLabel(float m) {
    char buf[32];
    // Halves go to the even tenth, as the roulette rounds its payouts.
    float rounded = std::nearbyint(m * 10.0f) / 10.0f;
    if (std::fabs(rounded - std::round(rounded)) < 1e-4f)
        std::snprintf(buf, sizeof buf, "x%d", int(std::round(rounded)));
    else
        std::snprintf(buf, sizeof buf, "x%.1f", rounded);
    return buf;
}

// Works in pixels and ends by masking the whole canvas, so use an untransformed canvas that holds
// nothing else worth keeping outside the frame.
void DrawRouletteScale(Canvas& c, const std::vector<float>& multipliers) {
    float w = float(c.width()), h = float(c.height());
    Shape frame = Shape::RoundRect({4, 4}, {w - 4, h - 4}, h * 0.3f);
    c.Soft(frame, {0, 4}, 10, kShadow);
    c.Fill(frame, Hex(0x2B2238));
    // An empty list is drawn as a single zone with multiplier 1, which also keeps the zone width
    // from dividing by zero.
    std::size_t n = std::max<std::size_t>(multipliers.size(), 1);
    float lo = multipliers.empty() ? 1 : *std::min_element(multipliers.begin(), multipliers.end());
    float hi = multipliers.empty() ? 1 : *std::max_element(multipliers.begin(), multipliers.end());
    const Color cool = Hex(0x3FB6F2), warm = Hex(0xFFB52E), hot = Hex(0xFF4D6D);
    float inner = 12, zw = (w - 2 * inner) / n;
    for (std::size_t i = 0; i < n; ++i) {
        float m = multipliers.empty() ? 1 : multipliers[i];
        // Colour is relative to this list's own range: 2, 2.5, 3 give 0, 0.5, 1, that is cool,
        // warm, hot. If all values are equal the guard avoids 0 / 0 and every zone is cool.
        float t = hi > lo ? (m - lo) / (hi - lo) : 0.0f;
        // Blue straight to amber goes through mud; a green stop keeps it clean.
        Color base = Paint::Linear({0, 0}, {1, 0},
                                   {{0, cool}, {0.25f, Hex(0x4CCB6A)}, {0.5f, warm}, {1, hot}})
                         .At({t, 0});
        vec2 a(inner + i * zw, inner), b(inner + (i + 1) * zw, h - inner);
        c.Fill(Shape::Rect(a, b), Vertical(a.y, b.y, Shade(base, 0.25f), Shade(base, -0.1f)));
        // Straddles the boundary by 2 pixels each way; zone i and the one before it are already
        // filled, so neither paints over the divider.
        if (i > 0) c.Fill(Shape::Rect({a.x - 2, a.y}, {a.x + 2, b.y}), Color(1, 1, 1, 0.85f));
        // TextWidth at height 1 gives the width per unit of height, so dividing 84% of the zone
        // width by it yields the tallest label that fits.
        std::string label = MultiplierLabel(m);
        // Narrow zones (many multipliers) shrink the label to fit.
        float th = std::min((h - 2 * inner) * 0.46f, zw * 0.84f / Canvas::TextWidth(label, 1));
        vec2 centre((a.x + b.x) * 0.5f, h * 0.5f);
        c.Text(label, centre + vec2(0, 3), th, th * 0.2f, Color(0.1f, 0.05f, 0.2f, 0.35f));
        c.Text(label, centre, th, th * 0.2f, Color::White());
    }
    c.Fill(Shape::RoundRect({inner, inner}, {w - inner, h * 0.36f}, 8), Color(1, 1, 1, 0.14f));
    // The zones are square-cornered, and at h = 128 their outer corner at (12, 12) lies almost 5
    // pixels outside the rounded frame.
    c.Mask(frame);
    // The square end zones reach past the rounded rim; paint the dark rim back.
    c.Stroke(frame.Grown(-2), 4, Hex(0x2B2238));
    // Covers 2.5 to 7.5 pixels inside the frame, over the inner part of the dark rim's 0 to 4, so
    // a dark line remains outside the white one.
    c.Stroke(frame.Grown(-5), 5, Color(1, 1, 1, 0.9f));
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<PieceRecipe>& PieceRecipes() {
    using W = engine::TextureWrap;
    // Size and routine belong together: Grid128 pieces need square canvases, and pixel-based ones
    // have fixed margins that do not scale. Only pieces marked Repeat are sampled past their edges
    // as tiles.
    static const std::vector<PieceRecipe> recipes = {
        {"coin", 128, 128, Coin, W::Clamp},
        {"gold_icon", 128, 128, GoldIcon, W::Clamp},
        {"heart", 128, 128, Heart, W::Clamp},
        {"heart_empty", 128, 128, HeartEmpty, W::Clamp},
        {"item", 128, 128, Item, W::Clamp},
        {"star", 128, 128, Star, W::Clamp},
        {"check", 128, 128, Check, W::Clamp},
        {"lock", 128, 128, Lock, W::Clamp},
        {"ad_icon", 96, 96, AdIcon, W::Clamp},
        {"badge", 64, 64, Badge, W::Clamp},
        {"close", 96, 96, Close, W::Clamp},
        {"gallery_icon", 128, 128, GalleryIcon, W::Clamp},
        {"home_icon", 128, 128, HomeIcon, W::Clamp},
        {"tutorial_hand", 192, 192, TutorialHand, W::Clamp},
        {"button_green", 384, 144, ButtonGreen, W::Clamp},
        {"button_orange", 384, 144, ButtonOrange, W::Clamp},
        {"button_blue", 384, 144, ButtonBlue, W::Clamp},
        {"button_grey", 384, 144, ButtonGrey, W::Clamp},
        {"panel", 384, 384, Panel, W::Clamp},
        {"panel_dark", 384, 384, PanelDark, W::Clamp},
        {"progress_back", 512, 48, ProgressBack, W::Clamp},
        {"progress_fill", 512, 48, ProgressFill, W::Clamp},
        {"roulette_scale", 720, 128, RouletteDefault, W::Clamp},
        {"roulette_pointer", 64, 96, RoulettePointer, W::Clamp},
        {"sparkle", 64, 64, SparklePiece, W::Clamp},
        {"gallery_pattern", 128, 128, GalleryPattern, W::Repeat},
        {"lane_floor", 256, 256, LaneFloor, W::Repeat},
        {"finish_checker", 256, 64, FinishChecker, W::Repeat},
        {"gate_good", 256, 256, GateGood, W::Clamp},
        {"gate_bad", 256, 256, GateBad, W::Clamp},
        {"obstacle", 256, 128, Obstacle, W::Repeat},
        {"money_stack", 128, 128, MoneyStack, W::Clamp},
        {"item_pickup", 128, 128, ItemPickup, W::Clamp},
        {"sky", 64, 512, Sky, W::Clamp},
    };
    return recipes;
}

}  // namespace content
