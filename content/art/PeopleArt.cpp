/*
 * Paints full-length cartoon figures onto a canvas from simple shapes: passers-by seen from the
 * front, their charmed hit version, and the player's runner seen from behind. All coordinates are
 * absolute in one figure space, with y growing downward, the body centred on x = 128 and the feet
 * near y = 490, so parts painted by different helpers line up only while they keep those numbers.
 * Depth comes from call order alone: what is painted later covers what came before. A passer-by is
 * described by a look from a fixed table, picked by id, while the player's table row is picked by
 * index, and that index also switches details on.
 */
#include "content/art/PeopleArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/art/Palette.h"

namespace content {
namespace {

using engine::Color;
using glm::vec2;

// The curls grow their own ink rims by this same amount instead of calling Part, so one constant
// keeps both kinds of outline equally thick.
constexpr float kLine = 3.5f;  // outline width in figure space

// Skin tones, light to deep.
const Color kSkin[] = {Hex(0xF9D9C4), Hex(0xF1C4A4), Hex(0xE2AC86),
                       Hex(0xC98F69), Hex(0xA66E4C), Hex(0x7D4E34)};

// Rows are positional and must follow the field order of CharacterLook. The explicit size matters:
// with fewer than 20 rows the rest would be value-initialised blanks that LookFor would still hand
// out. Reordering rows changes which look an id gets. No row uses Outfit::SunDress, which
// DrawCharacter chooses by itself for summer.
const CharacterLook kLooks[20] = {
    {kSkin[0], Hex(0x7A4B2F), HairStyle::Long, Outfit::TeeJeans, Hex(0xF0628A), Hex(0x3E6BB0),
     Hex(0xFFFFFF), Accessory::Earrings, Hex(0xFFC94A)},
    {kSkin[3], Hex(0x2A2330), HairStyle::Curly, Outfit::Hoodie, Hex(0xFFB03B), Hex(0x4B4E6D),
     Hex(0xF5F5F5), Accessory::Headband, Hex(0xE94F64)},
    {kSkin[1], Hex(0xE3C16F), HairStyle::Ponytail, Outfit::Dress, Hex(0x5BB8A6), Hex(0x34405A),
     Hex(0x8B5A3C), Accessory::None, Hex(0x8FD6C6)},
    {kSkin[5], Hex(0x1F1A24), HairStyle::Bun, Outfit::Blazer, Hex(0x6C5CE7), Hex(0x2F2E45),
     Hex(0x2A2A2A), Accessory::Earrings, Hex(0xFFD166)},
    {kSkin[0], Hex(0xC2622D), HairStyle::Bob, Outfit::SweaterSkirt, Hex(0xF7E1B5), Hex(0x2E7D6B),
     Hex(0x6B3E2E), Accessory::Glasses, Hex(0x3B3B58)},
    {kSkin[2], Hex(0x4A3026), HairStyle::Braid, Outfit::Overalls, Hex(0xFFFFFF), Hex(0x4F7CC9),
     Hex(0xE85D5D), Accessory::None, Hex(0xF78FB3)},
    {kSkin[4], Hex(0x2A2330), HairStyle::Pixie, Outfit::Jacket, Hex(0x2FA36B), Hex(0x8B7D6B),
     Hex(0x3A3A3A), Accessory::Earrings, Hex(0xFFC94A)},
    {kSkin[1], Hex(0xE89AB8), HairStyle::Wavy, Outfit::TeeJeans, Hex(0x7FC8F8), Hex(0xF4F1EA),
     Hex(0xF08CAE), Accessory::None, Hex(0xFFB3CF)},
    {kSkin[3], Hex(0x5A3A2A), HairStyle::Long, Outfit::Blazer, Hex(0xD94A4A), Hex(0x2B2B3A),
     Hex(0x1E1E1E), Accessory::Glasses, Hex(0xFFE08A)},
    {kSkin[0], Hex(0xEDE3CF), HairStyle::Bob, Outfit::Hoodie, Hex(0xA58BD6), Hex(0x3C3C54),
     Hex(0xFFFFFF), Accessory::Beret, Hex(0xE2536B)},
    {kSkin[2], Hex(0x9C3F25), HairStyle::Wavy, Outfit::Dress, Hex(0xFF8A5C), Hex(0x3A3650),
     Hex(0x5B3A29), Accessory::Scarf, Hex(0xFFD166)},
    {kSkin[5], Hex(0x3A2A30), HairStyle::Curly, Outfit::SweaterSkirt, Hex(0x4FC1B0), Hex(0xF2B33D),
     Hex(0x7A4A2A), Accessory::Earrings, Hex(0xFFFFFF)},
    {kSkin[1], Hex(0x2A2330), HairStyle::Ponytail, Outfit::Jacket, Hex(0x3D5A98), Hex(0x2E2E38),
     Hex(0xF2F2F2), Accessory::None, Hex(0x7FC8F8)},
    {kSkin[4], Hex(0x6B3E8C), HairStyle::Bun, Outfit::Overalls, Hex(0xFFE066), Hex(0x9A6FD1),
     Hex(0xFFFFFF), Accessory::Glasses, Hex(0xC7A4F2)},
    {kSkin[0], Hex(0xD98A5A), HairStyle::Braid, Outfit::SweaterSkirt, Hex(0xB5E48C), Hex(0x7B5EA7),
     Hex(0x5A3A2A), Accessory::Headband, Hex(0xFF9F68)},
    {kSkin[3], Hex(0x3E9CA0), HairStyle::Pixie, Outfit::TeeJeans, Hex(0x2B2B3A), Hex(0x5B8CD6),
     Hex(0xF45B69), Accessory::Earrings, Hex(0x6EE7D8)},
    {kSkin[2], Hex(0xB8B8C6), HairStyle::Long, Outfit::Dress, Hex(0x4A6FE3), Hex(0x2A2F45),
     Hex(0xEDEDED), Accessory::None, Hex(0xA8C0FF)},
    {kSkin[5], Hex(0x2A2330), HairStyle::Wavy, Outfit::Hoodie, Hex(0xF25F9B), Hex(0x37344A),
     Hex(0xFFD166), Accessory::Scarf, Hex(0xFFE3A3)},
    {kSkin[1], Hex(0x4A3026), HairStyle::Bun, Outfit::Jacket, Hex(0xE0A030), Hex(0x3F4F3A),
     Hex(0x6B4A2E), Accessory::Beret, Hex(0x2F6E5B)},
    {kSkin[4], Hex(0xE3C16F), HairStyle::Curly, Outfit::Blazer, Hex(0x14A3A3), Hex(0xF4F1EA),
     Hex(0xB0745A), Accessory::Glasses, Hex(0xFFCF66)},
};

// Filled part with the figure's ink outline.
void Part(Canvas& c, const Shape& s, const Paint& p) {
    c.FillOutlined(s, p, kLine, kInk);
}

// A soft top-lit gradient over the figure's colour: flat style with a little depth.
Paint Lit(Color base, float top, float bottom) {
    // top and bottom are heights in figure space, not offsets inside the shape, so moving a part
    // means moving these two numbers with it. Both points have x = 0, so the colour changes with
    // height alone.
    return Paint::Linear({0, top}, {0, bottom}, Shade(base, 0.12f), Shade(base, -0.12f));
}

// Angles are in degrees, and since y grows downward, 180 to 360 runs left to right over the top.
// Both ends are included, so 16 steps give 17 points. With centre (128, 98) and radii (45, 50),
// step 8 is 270 degrees, which is (128, 48), the crown. steps must be above zero, because it is
// the divisor.
std::vector<vec2> EllipseArc(vec2 c, vec2 r, float from, float to, int steps) {
    std::vector<vec2> pts;
    for (int i = 0; i <= steps; ++i) {
        float a = (from + (to - from) * i / steps) * std::numbers::pi_v<float> / 180.0f;
        pts.push_back(c + vec2(std::cos(a) * r.x, std::sin(a) * r.y));
    }
    return pts;
}

// ---- hair ------------------------------------------------------------------

// Hair behind the head and shoulders.
void HairBack(Canvas& c, const CharacterLook& look) {
    // DrawCharacter calls this before the neck, clothes and head, so these shapes can run on under
    // them and need no cut-out for the face. There is no default case: a new hair style gets no
    // back hair until it is given a case here.
    Color h = look.hair;
    Paint paint = Lit(h, 50, 260);
    switch (look.hairStyle) {
        case HairStyle::Long:
            Part(c, Shape::RoundRect({80, 70}, {176, 262}, 40), paint);
            break;
        case HairStyle::Wavy: {
            // The outline runs down the left side in waves, across the ends at y = 236, up the
            // right side and over to the crown at (128, 52).
            PathBuilder b({84, 100});
            b.CubicTo({70, 150}, {92, 180}, {78, 215}).CubicTo({70, 240}, {96, 250}, {100, 236});
            b.LineTo({156, 236}).CubicTo({162, 252}, {188, 240}, {178, 215});
            b.CubicTo({164, 180}, {186, 150}, {172, 100}).LineTo({128, 52});
            Part(c, b.Polygon(), paint);
            break;
        }
        case HairStyle::Bob:
            Part(c, Shape::RoundRect({78, 62}, {178, 158}, 38), paint);
            break;
        case HairStyle::Bun:
            // The bun spans y 21 to 71 and the hair cap painted later starts at y 48, so what
            // stays in view is the part above the cap.
            Part(c, Shape::Circle({128, 46}, 25), paint);
            c.Fill(Shape::Arc({128, 46}, 15, 200, 300, 3), Shade(h, 0.3f).WithAlpha(0.6f));
            break;
        case HairStyle::Ponytail: {
            PathBuilder b({150, 58});
            b.CubicTo({205, 60}, {205, 140}, {186, 205}).CubicTo({182, 180}, {176, 120}, {156, 90});
            Part(c, b.Polygon(), paint);
            // The hair tie comes after the tail so that it sits on top of the tail's root.
            Part(c, Shape::Circle({160, 66}, 9), look.accent);
            break;
        }
        case HairStyle::Curly: {
            const vec2 puffs[] = {{86, 70},   {128, 44}, {170, 70},  {106, 50},
                                  {150, 50},  {76, 110}, {180, 110}, {80, 150},
                                  {176, 150}, {92, 182}, {164, 182}};
            // Two passes: all ink discs first, then all fills. Each fill hides the ink of its
            // neighbours inside the mass, leaving one outline around the whole head of hair.
            // Calling Part per puff would leave ink rings across it.
            for (vec2 p : puffs) c.Fill(Shape::Circle(p, 30).Grown(kLine), kInk);
            for (vec2 p : puffs) c.Fill(Shape::Circle(p, 30), Lit(h, 30, 200));
            break;
        }
        case HairStyle::Braid:
            // This is just the mass behind the head. The plait itself is painted in HairFront,
            // because it has to lie over the clothes.
            Part(c, Shape::RoundRect({82, 66}, {174, 150}, 40), paint);
            break;
        case HairStyle::Pixie:
            // Short hair shows nothing behind the head, so the cap from HairFront is all there is.
            break;
    }
}

// The hair cap over the top of the head with its fringe.
void HairFront(Canvas& c, const CharacterLook& look) {
    Color h = look.hair;
    Paint paint = Lit(h, 50, 130);
    std::vector<vec2> cap;
    // How far down the side locks reach. 108 is the height of the ears' centres, so pixie and bun
    // leave the lower half of each ear bare, while the bob goes down to 150.
    float sideBottom = 122;
    switch (look.hairStyle) {
        case HairStyle::Pixie:
        case HairStyle::Bun:
            sideBottom = 108;
            break;
        case HairStyle::Bob:
            sideBottom = 150;
            break;
        default:
            break;
    }
    // The cap is one closed outline: up the outer left side, over the crown, down the right side
    // to x = 171, then inward to x = 163. The fringe carries on from there and must finish at (93,
    // sideBottom), as every case below does, which leaves a lock 8 wide on both sides of the face.
    cap.push_back({85, sideBottom});
    for (vec2 p : EllipseArc({128, 98}, {45, 50}, 180, 360, 16)) cap.push_back(p);
    cap.push_back({171, sideBottom});
    cap.push_back({163, sideBottom});
    PathBuilder fringe(cap.back());
    switch (look.hairStyle) {
        case HairStyle::Curly:
            // A low fringe, hidden under the row of curls drawn below.
            fringe.LineTo({162, 82}).QuadTo({128, 74}, {94, 82}).LineTo({93, sideBottom});
            break;
        case HairStyle::Long:
        case HairStyle::Braid:
            // Middle parting.
            fringe.QuadTo({162, 72}, {128, 64}).QuadTo({94, 72}, {93, sideBottom});
            break;
        case HairStyle::Bob:
            // Straight fringe.
            fringe.LineTo({162, 86}).QuadTo({128, 80}, {94, 86}).LineTo({93, sideBottom});
            break;
        default:
            // Side-swept fringe.
            fringe.QuadTo({166, 92}, {152, 76}).CubicTo({132, 96}, {110, 84}, {94, 96});
            fringe.LineTo({93, sideBottom});
            break;
    }
    // The fringe path was started at the cap's last point, so index 0 is already in the list and
    // is skipped.
    for (std::size_t i = 1; i < fringe.Points().size(); ++i) cap.push_back(fringe.Points()[i]);
    Part(c, Shape::Polygon(cap), paint);
    if (look.hairStyle == HairStyle::Curly) {
        // Outlined curls framing the forehead: all outlines first so the row
        // reads as one scalloped edge.
        std::vector<Shape> curls;
        // Five curls at x = 98, 113, 128, 143 and 158. The squared term bends the row along the
        // brow: y is 76 in the middle and 76 + 0.004 * 900 = 79.6 at both ends. Spacing of 15
        // against a diameter of 20 makes neighbours overlap, so the fringe edge behind them does
        // not show between curls.
        for (float x = 98; x <= 158; x += 15)
            curls.push_back(Shape::Circle({x, 76 + 0.004f * (x - 128) * (x - 128)}, 10));
        for (const Shape& s : curls) c.Fill(s.Grown(kLine), kInk);
        for (const Shape& s : curls) c.Fill(s, Lit(h, 62, 90));
        for (const Shape& s : curls)
            c.Fill(Shape::Arc(s.a, 5, 200, 290, 2.4f), Shade(h, 0.35f).WithAlpha(0.7f));
    }
    // Shine.
    c.Fill(Shape::Arc({128, 98}, 38, 215, 250, 5), Shade(h, 0.45f).WithAlpha(0.55f));

    // The plait hangs in front of one shoulder, which works because HairFront runs after Clothes.
    if (look.hairStyle == HairStyle::Braid) {
        for (int i = 0; i < 6; ++i) {
            // Links step 22 down and 2 to the right, from (156, 150) to (166, 260). They are 26
            // tall, so each one overlaps the link before it by 4. A seventh step would land on
            // (168, 282), which is where the bead goes; changing the count or the steps means
            // moving the bead too.
            vec2 p(156 + i * 2.0f, 150 + i * 22.0f);
            Part(c, Shape::Ellipse(p, {11 - i * 0.6f, 13}), Lit(h, p.y - 12, p.y + 12));
        }
        Part(c, Shape::Circle({168, 282}, 6), look.accent);
    }
}

// ---- face ------------------------------------------------------------------

void Face(Canvas& c, const CharacterLook& look, bool delighted) {
    // Brows follow the hair colour, so dyed hair gets matching brows. The lip colour is blended
    // toward the skin so that it suits light and deep tones, and it serves the calm face alone;
    // the open mouth has its own fixed reds.
    Color brow = Shade(look.hair, -0.35f);
    Color lip = Mix(Hex(0xC2505F), look.skin, 0.25f);
    if (delighted) {
        // Arc angles are in degrees with y downward, so 195 to 345 passes over the top and the
        // eyes become closed, happy arches. The calm smile below uses 40 to 140, which passes
        // under the centre.
        for (float x : {112.0f, 144.0f}) c.Fill(Shape::Arc({x, 110}, 7, 195, 345, 3.6f), kInk);
        PathBuilder mouth({119, 119});
        mouth.QuadTo({128, 121}, {137, 119}).CubicTo({136, 134}, {120, 134}, {119, 119});
        c.Fill(mouth.Polygon(), Hex(0x9E3246));
        c.Fill(Shape::Ellipse({128, 127}, {4.5f, 2.5f}), Hex(0xF28B9A));
        for (float x : {100.0f, 156.0f})
            c.Fill(Shape::Ellipse({x, 120}, {9, 5.5f}), Hex(0xFF6F91).WithAlpha(0.55f));
    } else {
        for (float x : {112.0f, 144.0f}) {
            c.Fill(Shape::Ellipse({x, 107}, {5.5f, 7.5f}), kInk);
            c.Fill(Shape::Circle({x + 1.8f, 104}, 2.2f), Color::White());
            // Puts the lash on the outer corner of each eye: for x = 112 it runs from (107, 101)
            // to (103, 98), and for x = 144 from (149, 101) to (153, 98).
            float side = x < 128 ? -1.0f : 1.0f;
            c.Fill(Shape::Line({x + side * 5, 101}, {x + side * 9, 98}, 2.2f), kInk);
        }
        c.Fill(Shape::Arc({128, 113}, 11, 40, 140, 3.2f), lip);
        for (float x : {101.0f, 155.0f})
            c.Fill(Shape::Ellipse({x, 120}, {8, 5}), Hex(0xFF8FA3).WithAlpha(0.35f));
    }
    // Brows and nose are the same in both moods, so they stand outside the branch.
    for (float x : {112.0f, 144.0f}) c.Fill(Shape::Arc({x, 100}, 10, 235, 305, 3), brow);
    c.Fill(Shape::Arc({128, 110}, 3, 20, 160, 2), Shade(look.skin, -0.25f));
}

// ---- clothes ---------------------------------------------------------------

Shape Torso(float hemY, float hemHalf) {
    // Runs from the left of the neck over the shoulder to the hem, then mirrors itself on the
    // right. hemHalf is half the hem's width about x = 128, so Torso(286, 31) has its hem from x
    // 97 to 159 at y 286. The neck and shoulders stay fixed, which lets Arm use fixed joints for
    // every top.
    PathBuilder b({102, 160});
    b.QuadTo({86, 162}, {84, 180});
    b.LineTo({128 - hemHalf, hemY});
    b.LineTo({128 + hemHalf, hemY});
    b.LineTo({172, 180});
    b.QuadTo({170, 162}, {154, 160});
    return b.Polygon();
}

// side must be -1 for the left of the picture or 1 for the right, since it mirrors the joints
// about x = 128: -1 puts the shoulder at (88, 178) and the wrist at (78, 280). Clothes calls this
// last in each outfit so that the arms lie over the torso and skirt.
void Arm(Canvas& c, float side, const CharacterLook& look, Color sleeve, bool longSleeve) {
    vec2 shoulder(128 + side * 40, 178);
    vec2 elbow(128 + side * 48, 230);
    vec2 wrist(128 + side * 50, 280);
    Color skin = look.skin;
    if (longSleeve) {
        Part(c, Shape::Path({shoulder, elbow, wrist}, 22), Lit(sleeve, 170, 285));
        c.Fill(Shape::Line(wrist + vec2(0, -6), wrist + vec2(0, -2), 22), Shade(sleeve, -0.15f));
    } else {
        // A short sleeve is a bare arm 18 wide with a sleeve 26 wide laid over its first 30 units.
        // The sleeve has to come second, or the skin would cover it.
        Part(c, Shape::Path({shoulder, elbow, wrist}, 18), skin);
        Part(c, Shape::Path({shoulder, shoulder + vec2(side * 5, 30)}, 26), Lit(sleeve, 165, 210));
    }
    // The hand is painted after either kind of sleeve, so it covers the rounded end of the arm.
    Part(c, Shape::Circle(wrist + vec2(0, 10), 10.5f), skin);
}

// top should lie above the hem of whatever is worn over the legs, so that the garment hides where
// they start: the dress passes 360 for a hem at 394, the skirt 400 for a hem at 440. straight
// gives trouser legs 27 wide with a gap of 2; otherwise the legs are 18 wide and 8 apart.
void Legs(Canvas& c, Color color, float top, bool straight) {
    Paint p = Lit(color, top, 490);
    if (straight) {
        Part(c, Shape::RoundRect({100, top}, {127, 488}, 10), p);
        Part(c, Shape::RoundRect({129, top}, {156, 488}, 10), p);
    } else {
        Part(c, Shape::RoundRect({106, top}, {124, 488}, 8), p);
        Part(c, Shape::RoundRect({132, top}, {150, 488}, 8), p);
    }
}

void Shoes(Canvas& c, Color color) {
    for (float x : {111.0f, 145.0f}) {
        // Each shoe is pushed 3 outward from its leg, to x = 108 and 148, so the toes point
        // slightly apart. Shoes must follow Legs, because they cover the leg ends at y 488.
        Part(c, Shape::Ellipse({x + (x < 128 ? -3.0f : 3.0f), 490}, {19, 10}),
             Lit(color, 480, 500));
        c.Fill(Shape::Line({x - 14, 496}, {x + 14, 496}, 3), Shade(color, -0.3f));
    }
}

// outfit is passed separately from look.outfit so that DrawCharacter can put the summer dress on
// any look. Each case paints from the ground up and from the inside out: legs, shoes, garment,
// trimmings, arms. With no default case, a new outfit would leave the body unpainted.
void Clothes(Canvas& c, const CharacterLook& look, Outfit outfit) {
    Color top = look.top, bottom = look.bottom, skin = look.skin;
    switch (outfit) {
        case Outfit::TeeJeans:
            Legs(c, bottom, 280, true);
            c.Fill(Shape::Line({127, 300}, {127, 480}, 2), Shade(bottom, -0.25f));
            Shoes(c, look.shoes);
            // A hip piece bridges the gap between the two trouser legs. The shirt comes next and
            // hides its upper part, down to the hem at y 286.
            Part(c, Shape::RoundRect({98, 262}, {158, 300}, 10), Lit(bottom, 262, 300));
            Part(c, Torso(286, 31), Lit(top, 160, 290));
            c.Fill(Shape::Arc({128, 160}, 13, 20, 160, 4), Shade(top, -0.2f));
            Arm(c, -1, look, top, false);
            Arm(c, 1, look, top, false);
            break;
        case Outfit::Hoodie:
            Legs(c, bottom, 280, true);
            Shoes(c, look.shoes);
            Part(c, Torso(296, 33), Lit(top, 160, 300));
            c.Fill(Shape::RoundRect({106, 240}, {150, 272}, 10), Shade(top, -0.1f));
            // The same pocket shrunk by 3 in a lighter shade, which leaves a darker rim 3 wide in
            // place of an ink outline.
            c.Fill(Shape::RoundRect({106, 240}, {150, 272}, 10).Grown(-3), Shade(top, 0.05f));
            c.Fill(Shape::RoundRect({104, 148}, {152, 176}, 14), Shade(top, -0.15f));
            for (float x : {120.0f, 136.0f})
                c.Fill(Shape::Path({{x, 170}, {x, 204}}, 3), Color::White());
            c.Fill(Shape::Line({96, 292}, {160, 292}, 5), Shade(top, -0.15f));
            Arm(c, -1, look, top, true);
            Arm(c, 1, look, top, true);
            break;
        case Outfit::Dress: {
            // The legs take a darker form of the bottom colour, so they read as tights under the
            // dress.
            Legs(c, Shade(bottom, -0.1f), 360, false);
            Shoes(c, look.shoes);
            PathBuilder d({102, 160});
            d.QuadTo({86, 162}, {84, 180}).LineTo({98, 262}).LineTo({78, 394});
            d.QuadTo({128, 404}, {178, 394}).LineTo({158, 262}).LineTo({172, 180});
            d.QuadTo({170, 162}, {154, 160});
            Part(c, d.Polygon(), Lit(top, 160, 400));
            c.Fill(Shape::RoundRect({97, 252}, {159, 264}, 5), Shade(top, -0.25f));
            c.Fill(Shape::Arc({128, 156}, 16, 20, 160, 4), Color::White().WithAlpha(0.9f));
            Arm(c, -1, look, top, true);
            Arm(c, 1, look, top, true);
            break;
        }
        case Outfit::Blazer:
        case Outfit::Jacket: {
            // Both coats share trousers, torso and sleeves. The blazer is longer, with its hem at
            // 300 rather than 288, and shows a shirt; the jacket adds a zip, a collar and a hem
            // band, plus leg pockets that are painted before the torso.
            bool blazer = outfit == Outfit::Blazer;
            Legs(c, bottom, 280, true);
            if (!blazer) {
                for (float x : {104.0f, 140.0f})
                    c.Fill(Shape::RoundRect({x, 350}, {x + 12, 378}, 3), Shade(bottom, -0.15f));
            }
            Shoes(c, look.shoes);
            Part(c, Torso(blazer ? 300 : 288, 34), Lit(top, 160, 300));
            if (blazer) {
                // The shirt goes first, so that the lapels overlap its slanted sides. They meet at
                // (128, 236), 4 below the shirt's tip, which closes the front.
                c.Fill(Shape::Triangle({112, 160}, {144, 160}, {128, 232}), Color::White());
                c.Fill(Shape::Polygon({{108, 160}, {128, 236}, {118, 250}, {100, 178}}),
                       Shade(top, -0.18f));
                c.Fill(Shape::Polygon({{148, 160}, {128, 236}, {138, 250}, {156, 178}}),
                       Shade(top, -0.18f));
                c.Fill(Shape::Circle({128, 262}, 3.5f), Shade(top, -0.4f));
            } else {
                c.Fill(Shape::Line({128, 166}, {128, 286}, 3), Shade(top, -0.3f));
                c.Fill(Shape::RoundRect({106, 152}, {150, 168}, 8), Shade(top, -0.2f));
                c.Fill(Shape::Line({96, 284}, {160, 284}, 7), Shade(top, -0.2f));
            }
            Arm(c, -1, look, top, true);
            Arm(c, 1, look, top, true);
            break;
        }
        case Outfit::SweaterSkirt: {
            Legs(c, Shade(bottom, -0.35f), 400, false);
            Shoes(c, look.shoes);
            // The skirt is painted before the torso so that the sweater, which reaches y 280,
            // covers the waist at 262.
            PathBuilder s({98, 262});
            s.LineTo({80, 440}).QuadTo({128, 452}, {176, 440}).LineTo({158, 262});
            Part(c, s.Polygon(), Lit(bottom, 262, 450));
            // Pleats fan out in proportion to their distance from the middle: the one at 110 ends
            // at 102.8, the one at 128 falls straight, and the one at 146 ends at 153.2.
            for (float x : {110.0f, 128.0f, 146.0f})
                c.Fill(Shape::Line({x, 300}, {x + (x - 128) * 0.4f, 436}, 2),
                       Shade(bottom, -0.15f));
            Part(c, Torso(280, 32), Lit(top, 160, 290));
            c.Fill(Shape::Line({98, 276}, {158, 276}, 7), Shade(top, -0.12f));
            c.Fill(Shape::RoundRect({110, 152}, {146, 166}, 7), Shade(top, -0.12f));
            Arm(c, -1, look, top, true);
            Arm(c, 1, look, top, true);
            break;
        }
        case Outfit::Overalls:
            Legs(c, bottom, 280, true);
            Shoes(c, look.shoes);
            Part(c, Torso(286, 31), Lit(top, 160, 290));
            // The bib runs down to y 300, past the shirt's hem at 286, so that it joins the
            // trousers without a strip of shirt between them.
            Part(c, Shape::RoundRect({104, 206}, {152, 300}, 10), Lit(bottom, 206, 300));
            c.Fill(Shape::RoundRect({116, 222}, {140, 246}, 5), Shade(bottom, -0.15f));
            for (float side : {-1.0f, 1.0f}) {
                c.Fill(Shape::Line({128 + side * 20, 210}, {128 + side * 24, 164}, 7),
                       Shade(bottom, -0.05f));
                c.Fill(Shape::Circle({128 + side * 20, 212}, 3.5f), Hex(0xFFD166));
            }
            Arm(c, -1, look, top, false);
            Arm(c, 1, look, top, false);
            break;
        case Outfit::SunDress: {
            // Bare legs are painted here and not through Legs, which would shade them as cloth.
            // They start at y 380, hidden by the dress, whose hem begins at 398.
            Part(c, Shape::RoundRect({106, 380}, {124, 486}, 8), skin);
            Part(c, Shape::RoundRect({132, 380}, {150, 486}, 8), skin);
            for (float x : {112.0f, 144.0f}) {
                Part(c, Shape::Ellipse({x + (x < 128 ? -3.0f : 3.0f), 492}, {17, 7}), look.shoes);
                c.Fill(Shape::Line({x - 8, 480}, {x + 8, 480}, 4), look.shoes);
            }
            PathBuilder d({102, 160});
            d.QuadTo({86, 162}, {84, 180}).LineTo({98, 262}).LineTo({76, 398});
            d.QuadTo({128, 410}, {180, 398}).LineTo({158, 262}).LineTo({172, 180});
            d.QuadTo({170, 162}, {154, 160});
            Part(c, d.Polygon(), Lit(top, 160, 400));
            // Seven columns of dots, 12 apart, in three rows. The remainder shifts some rows
            // sideways: 300 % 3 is 0, so that row stays put, while 340 and 376 both leave 1 and
            // move right by 2.
            for (int i = 0; i < 7; ++i) {
                float x = 92 + i * 12.0f;
                for (float y : {300.0f, 340.0f, 376.0f})
                    c.Fill(Shape::Circle({x + (int(y) % 3) * 2.0f, y}, 3.5f),
                           Color::White().WithAlpha(0.75f));
            }
            c.Fill(Shape::RoundRect({97, 252}, {159, 262}, 5), Color::White());
            Arm(c, -1, look, top, false);
            Arm(c, 1, look, top, false);
            break;
        }
    }
}

// Runs after the hair so that glasses, bands and hats lie on top of it. In summer the sun hat
// takes the crown of the head, so headband and beret are left out; glasses, scarf and earrings are
// still worn.
void Accessories(Canvas& c, const CharacterLook& look, bool summer) {
    switch (look.accessory) {
        case Accessory::Glasses:
            for (float x : {112.0f, 144.0f})
                c.Fill(Shape::Circle({x, 107}, 11), Color(1, 1, 1, 0.18f));
            {
                // Pale frames vanish against light skin at phone size; pull them
                // toward the ink.
                Color frame = Mix(look.accent, kInk, 0.45f);
                for (float x : {112.0f, 144.0f}) c.Stroke(Shape::Circle({x, 107}, 11), 3.5f, frame);
                c.Fill(Shape::Line({123, 105}, {133, 105}, 3.5f), frame);
                break;
            }
        case Accessory::Scarf:
            Part(c, Shape::RoundRect({104, 148}, {152, 172}, 12), Lit(look.accent, 148, 172));
            Part(c, Shape::RoundRect({136, 160}, {152, 214}, 6), Lit(look.accent, 160, 214));
            break;
        case Accessory::Headband:
            if (!summer) c.Fill(Shape::Arc({128, 98}, 44, 198, 342, 7), look.accent);
            break;
        case Accessory::Earrings:
            for (float x : {86.0f, 170.0f}) Part(c, Shape::Circle({x, 124}, 4), look.accent);
            break;
        case Accessory::Beret:
            if (!summer) {
                Part(c, Shape::Ellipse({136, 56}, {44, 18}), Lit(look.accent, 40, 72));
                c.Fill(Shape::Line({136, 38}, {136, 32}, 5), Shade(look.accent, -0.3f));
            }
            break;
        case Accessory::None:
            break;
    }
    if (summer) {
        // Sun hat.
        Part(c, Shape::Ellipse({128, 62}, {72, 16}), Lit(Hex(0xF3D98B), 46, 78));
        // The crown covers the middle of the brim, and the ribbon then hides the seam between
        // them. The ribbon uses the accent colour, which keeps some of the look's own character
        // under a hat that is the same for all.
        Part(c, Shape::Ellipse({128, 48}, {36, 22}), Lit(Hex(0xF3D98B), 26, 70));
        c.Fill(Shape::RoundRect({93, 54}, {163, 64}, 5), look.accent);
    }
}

// Glow, four-pointed star and white core all scale with size, and the order matters: the glow
// would wash over the star if it came later.
void Sparkle(Canvas& c, vec2 p, float size, Color color) {
    c.Soft(Shape::Circle(p, size * 0.6f), {0, 0}, size, color.WithAlpha(0.5f));
    c.Fill(Shape::Star(p, size, size * 0.28f, 4), color);
    c.Fill(Shape::Circle(p, size * 0.18f), Color::White());
}

}  // namespace

const CharacterLook& LookFor(int stackId) {
    // The remainder is taken twice because in C++ it keeps the sign of a negative id. With 20
    // looks, -1 gives -1, then 19, and stays 19; 20 wraps to 0. Ids that are equal modulo 20 share
    // a look. The reference points into the static table, so callers may keep it.
    int n = int(std::size(kLooks));
    return kLooks[((stackId % n) + n) % n];
}

namespace {

const Color kGlow = Color::FromHex(0xFF5FA8);

// Used for both the head and the patch that DrawCharacterHit lays over the old face. The gradient
// is fixed in figure space, not fitted to the shape, so the two agree in colour where they
// overlap. Give either its own paint and the patch's edge appears.
Paint HeadPaint(const CharacterLook& look) {
    return Paint::Radial({118, 90}, 60, Shade(look.skin, 0.08f), Shade(look.skin, -0.06f));
}

// Must come before the figure, since it is meant to shine out from behind it.
void HitGlow(Canvas& c) {
    c.Soft(Shape::Ellipse({128, 280}, {96, 220}), {0, 0}, 70, kGlow.WithAlpha(0.55f));
}

// Tint, sparkles and little hearts: she is charmed, not hurt.
void HitFinish(Canvas& c) {
    // The tint comes before the sparkles and hearts, so those keep their clean colours.
    c.Tint(kGlow, 0.22f);
    Sparkle(c, {62, 70}, 18, Hex(0xFFF2A8));
    Sparkle(c, {200, 120}, 14, Color::White());
    Sparkle(c, {206, 36}, 10, Hex(0xFFD1E8));
    Sparkle(c, {52, 200}, 11, Hex(0xFFD1E8));
    Sparkle(c, {212, 250}, 16, Hex(0xFFF2A8));
    // A heart is two discs above a triangle, all scaled by s. For s = 9 at (40, 130) the discs
    // have radius 5.4 at x 35.5 and 44.5, and the triangle narrows from about 19 wide at y 132 to
    // its tip at y 141.7.
    for (auto [p, s] : {std::pair{vec2(40, 130), 9.0f}, std::pair{vec2(214, 180), 7.0f}}) {
        c.Fill(Shape::Circle(p + vec2(-s * 0.5f, 0), s * 0.6f), kGlow);
        c.Fill(Shape::Circle(p + vec2(s * 0.5f, 0), s * 0.6f), kGlow);
        c.Fill(Shape::Triangle(p + vec2(-s * 1.08f, s * 0.22f), p + vec2(s * 1.08f, s * 0.22f),
                               p + vec2(0, s * 1.3f)),
               kGlow);
    }
}

}  // namespace

// The order of calls is the layering, from back to front. The neck comes before the clothes so
// that collars and scarves can cover it, and the head comes after them so that the chin lies over
// any collar. The hit effects wrap the whole: the glow goes under everything, the tint and
// sparkles over everything.
void DrawCharacter(Canvas& c, const CharacterLook& look, const FigureOptions& options) {
    if (options.hit) HitGlow(c);
    if (options.shadow)
        c.Soft(Shape::Ellipse({128, 496}, {66, 12}), {0, 0}, 10, Color(0.1f, 0.05f, 0.15f, 0.35f));
    HairBack(c, look);
    Part(c, Shape::RoundRect({116, 134}, {140, 170}, 8), look.skin);
    c.Fill(Shape::RoundRect({116, 140}, {140, 152}, 6), Shade(look.skin, -0.12f));
    Clothes(c, look, options.summer ? Outfit::SunDress : look.outfit);
    // Head.
    for (float x : {87.0f, 169.0f}) Part(c, Shape::Ellipse({x, 108}, {7, 10}), look.skin);
    // Painted after the ears, it hides their inner part: the left ear spans x 80 to 94 and the
    // head starts at 88.
    Part(c, Shape::Ellipse({128, 100}, {40, 46}), HeadPaint(look));
    Face(c, look, options.hit);
    HairFront(c, look);
    Accessories(c, look, options.summer);
    if (options.hit) HitFinish(c);
}

// Builds the hit picture from one already painted, so the body need not be drawn again. base must
// show this same look without summer or hit: the accessories are repainted in their ordinary form,
// and a base already hit would be tinted twice. Any ground shadow comes along with base.
void DrawCharacterHit(Canvas& c, const CharacterLook& look, const Canvas& base) {
    HitGlow(c);
    c.Draw(base, 0, 0);
    // Only the face changes: paint fresh skin over it (same paint as the head,
    // so the patch cannot show) and draw the delighted face and what covers it.
    c.Fill(Shape::Ellipse({128, 114}, {31, 23}), HeadPaint(look));
    // The same face, hair and accessory sequence that ends DrawCharacter. The new brows peak at y
    // 90, about where a side-swept fringe hangs, so the hair has to go over them again, and the
    // accessories over the hair.
    Face(c, look, true);
    HairFront(c, look);
    Accessories(c, look, false);
    HitFinish(c);
}

// ---- the player's runner ---------------------------------------------------

namespace {

// The flags switch whole pieces on or off. emitterSize scales every measure of the shoulder
// emitters and is read only when emitters is set, so rows without them leave it at 0. glow colours
// the aura, the emitter tips and, from index 2 up, the middle of the visor.
struct PlayerLook {
    Color suit, trim, pants, shoes, hair, gear, glow;
    bool hood, visor, emitters, cape, aura;
    float emitterSize;
};

// Row order carries meaning beyond the values: DrawPlayer also compares the index itself for
// gloves, trim lines, rays and cape colour. Inserting or moving a row therefore means checking
// those comparisons as well.
const PlayerLook kPlayerLooks[] = {
    {Hex(0x6B7FA8), Hex(0x55688F), Hex(0x34395A), Hex(0xF2F2F2), Hex(0x3B2A22), Hex(0x9AA3B5),
     Hex(0x9FE8FF), true, false, false, false, false, 0},
    {Hex(0x1FA39A), Hex(0xFFFFFF), Hex(0x263043), Hex(0xFF5D5D), Hex(0x3B2A22), Hex(0x8C96A8),
     Hex(0x5CF2FF), false, true, true, false, false, 9},
    {Hex(0x2B3A8C), Hex(0x41E8FF), Hex(0x1C2246), Hex(0x41E8FF), Hex(0x2A2330), Hex(0x59617A),
     Hex(0x41E8FF), false, true, true, false, false, 12},
    {Hex(0xC2283A), Hex(0xFFC94A), Hex(0x3A1C3F), Hex(0xFFC94A), Hex(0x2A2330), Hex(0xE0B040),
     Hex(0xFF6FB0), false, true, true, true, true, 13},
    {Hex(0xF4F1FA), Hex(0xFFC94A), Hex(0xD9D2EE), Hex(0xFFC94A), Hex(0xF2D58A), Hex(0xFFD76A),
     Hex(0xFF5FD2), false, true, true, true, true, 15},
};

}  // namespace

void DrawPlayer(Canvas& c, int lookIndex) {
    int n = int(std::size(kPlayerLooks));
    // Out-of-range values settle on the nearest row: with five rows, -1 gives row 0 and 9 gives
    // row 4. The tests further down use the unclamped lookIndex and still agree, as negatives fail
    // them all and values above 4 pass the same ones as 4.
    const PlayerLook& L = kPlayerLooks[std::clamp(lookIndex, 0, n - 1)];
    const Color skin = kSkin[1];
    if (L.aura) {
        c.Soft(Shape::Ellipse({128, 270}, {104, 230}), {0, 0}, 80, L.glow.WithAlpha(0.45f));
        if (lookIndex >= 4) {
            // Twelve rays, 30 degrees apart, each from 120 to 150 units out from (128, 250). Ray 3
            // points straight down, from y 370 to 400. They are painted before the body, which
            // hides whatever it overlaps.
            for (int i = 0; i < 12; ++i) {
                float a = i * 30.0f * std::numbers::pi_v<float> / 180.0f;
                vec2 dir(std::cos(a), std::sin(a));
                c.Fill(Shape::Line(vec2(128, 250) + dir * 120.0f, vec2(128, 250) + dir * 150.0f, 5),
                       L.trim.WithAlpha(0.5f));
            }
        }
    }
    c.Soft(Shape::Ellipse({128, 496}, {62, 12}), {0, 0}, 10, Color(0.1f, 0.05f, 0.15f, 0.35f));

    // Legs mid-stride: the left planted, the right lifting its heel toward us.
    Paint pants = Lit(L.pants, 280, 490);
    Part(c, Shape::RoundRect({100, 280}, {127, 482}, 11), pants);
    Part(c, Shape::Path({{142, 290}, {146, 392}, {152, 444}}, 27), pants);
    Part(c, Shape::Ellipse({111, 486}, {18, 11}), Lit(L.shoes, 476, 498));
    c.Fill(Shape::RoundRect({98, 484}, {124, 494}, 4), Shade(L.shoes, -0.35f));
    // The lifted foot sits 30 higher than the planted one, at y 456 against 486, and the dark
    // ellipse on it is the sole turned toward the viewer.
    Part(c, Shape::Ellipse({153, 456}, {16, 13}), Lit(L.shoes, 444, 470));
    c.Fill(Shape::Ellipse({153, 460}, {11, 7}), Shade(L.shoes, -0.35f));

    // Cape hangs over the back: seen from behind it is in front of the body.
    Part(c, Shape::RoundRect({98, 262}, {158, 300}, 10), Lit(L.pants, 262, 300));
    PathBuilder torso({102, 160});
    torso.QuadTo({86, 162}, {84, 180}).LineTo({96, 292}).LineTo({160, 292}).LineTo({172, 180});
    torso.QuadTo({170, 162}, {154, 160});
    Part(c, torso.Polygon(), Lit(L.suit, 160, 300));
    // Arms swing: left forward (shorter from behind), right back.
    Paint sleeve = Lit(L.suit, 170, 290);
    Part(c, Shape::Path({{88, 178}, {74, 222}, {84, 258}}, 22), sleeve);
    // From index 2 up the hands take the trousers' colour and read as gloves; the first two looks
    // have bare hands.
    Part(c, Shape::Circle({86, 266}, 11), lookIndex >= 2 ? L.pants : skin);
    Part(c, Shape::Path({{168, 178}, {180, 230}, {178, 282}}, 22), sleeve);
    Part(c, Shape::Circle({178, 292}, 11), lookIndex >= 2 ? L.pants : skin);
    // A pure black trim adds up to 0 and turns these lines off. Index 0 matches neither branch, so
    // the first look has no lines here whatever its trim.
    if (L.trim.r + L.trim.g + L.trim.b > 0) {
        if (lookIndex == 1) {
            c.Fill(Shape::Path({{86, 186}, {76, 222}}, 5), L.trim);
            c.Fill(Shape::Path({{170, 186}, {179, 230}}, 5), L.trim);
        } else if (lookIndex >= 2) {
            // The spine line is a soft glow with a thinner, brighter core on top, so it seems to
            // give off light.
            c.Soft(Shape::Line({128, 172}, {128, 286}, 6), {0, 0}, 10, L.trim.WithAlpha(0.8f));
            c.Fill(Shape::Line({128, 172}, {128, 286}, 4), Shade(L.trim, 0.4f));
            c.Fill(Shape::Path({{96, 190}, {128, 208}, {160, 190}}, 4), L.trim);
        }
    }
    c.Fill(Shape::Line({96, 288}, {160, 288}, 6), Shade(L.suit, -0.2f));
    if (L.hood) {
        // The hood lies folded on the shoulders. Neck and head are painted later, so they cover
        // its middle.
        Part(c, Shape::Ellipse({128, 172}, {36, 20}), Lit(Shade(L.suit, -0.1f), 150, 190));
        c.Fill(Shape::Ellipse({128, 170}, {24, 11}), Shade(L.suit, -0.3f));
    }
    if (L.cape) {
        // The outline goes from the right shoulder down to a hem of two scallops and back up the
        // left side. It comes after the suit's trim and hides the spine line, but before the
        // emitters and the head, which stand out above it.
        PathBuilder cape({100, 166});
        cape.LineTo({156, 166}).CubicTo({170, 250}, {178, 320}, {186, 372});
        cape.QuadTo({158, 362}, {128, 378}).QuadTo({98, 362}, {70, 372});
        cape.CubicTo({78, 320}, {86, 250}, {100, 166});
        Color capeColor = lookIndex >= 4 ? Hex(0xFFC94A) : Hex(0x6A1FA0);
        Part(c, cape.Polygon(), Lit(capeColor, 166, 378));
        c.Fill(Shape::Path({{104, 176}, {88, 366}}, 3), Shade(capeColor, 0.3f).WithAlpha(0.6f));
        c.Fill(Shape::Path({{152, 176}, {168, 366}}, 3), Shade(capeColor, 0.3f).WithAlpha(0.6f));
        Part(c, Shape::Star({128, 250}, 22, 9, 5), lookIndex >= 4 ? Hex(0xFF5FD2) : L.trim);
        // The collar spans y 160 to 174 and covers the raw top edge of the cape at 166.
        c.Fill(Shape::RoundRect({98, 160}, {158, 174}, 7), L.trim);
    }
    if (L.emitters) {
        // Twin laser emitters on the shoulders, the beams' origin.
        float s = L.emitterSize;
        for (float side : {-1.0f, 1.0f}) {
            // Everything on an emitter is placed from this point in multiples of s. For s = 9 the
            // housing spans y 154.8 to 172.8 and the barrel 138.6 to 156.6, so they overlap by 1.8
            // and no gap opens at any size. The glowing tip sits at the barrel's upper end, y
            // 138.6.
            vec2 base(128 + side * 36, 162);
            Part(c, Shape::RoundRect(base - vec2(s, s * 0.8f), base + vec2(s, s * 1.2f), 4),
                 Lit(L.gear, base.y - s, base.y + s));
            Part(c,
                 Shape::RoundRect(base + vec2(-s * 0.6f, -s * 2.6f),
                                  base + vec2(s * 0.6f, -s * 0.6f), 3),
                 Lit(L.gear, base.y - s * 2.6f, base.y));
            c.Soft(Shape::Circle(base + vec2(0, -s * 2.6f), s * 0.6f), {0, 0}, s * 1.6f, L.glow);
            c.Fill(Shape::Circle(base + vec2(0, -s * 2.6f), s * 0.45f), Shade(L.glow, 0.5f));
        }
    }
    // Neck and the back of the head.
    Part(c, Shape::RoundRect({116, 134}, {140, 164}, 8), skin);
    for (float x : {87.0f, 169.0f}) Part(c, Shape::Ellipse({x, 106}, {7, 10}), skin);
    // From behind there is no face, so one hair-coloured ellipse is the whole head. It is slightly
    // larger than a passer-by's head, 42 by 47 against 40 by 46, to allow for the hair.
    Part(c, Shape::Ellipse({128, 100}, {42, 47}), Lit(L.hair, 50, 150));
    c.Fill(Shape::Arc({128, 100}, 34, 205, 250, 6), Shade(L.hair, 0.35f).WithAlpha(0.55f));
    if (L.visor) {
        Part(c, Shape::RoundRect({84, 92}, {172, 106}, 6), Lit(L.gear, 92, 106));
        // The middle block stands 2 above and below the strap. It shows the trim colour at index 1
        // and the glow colour from index 2 up, matching the emitter tips.
        c.Fill(Shape::RoundRect({118, 90}, {138, 108}, 5), lookIndex >= 2 ? L.glow : L.trim);
    }
}

}  // namespace content
