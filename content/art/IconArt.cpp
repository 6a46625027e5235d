/*
 * Paints one picture back to front, since each fill covers what is already there: tile and sky
 * glow, lane, beams and star, then the runner. Coordinates are in a 256-unit square that the
 * canvas transform scales to pixels, and a last mask in plain pixels trims what spilled past the
 * tile.
 */
#include "content/art/IconArt.h"

#include "content/art/Palette.h"

namespace content {

using engine::Color;
using glm::vec2;

void DrawAppIcon(Canvas& c) {
    // Only the width sets the scale: a 64-pixel canvas gives 0.25, so the 240-unit tile covers 60
    // pixels.
    const float s = float(c.width()) / 256.0f;
    c.SetTransform({0, 0}, s);
    const Shape tile = Shape::RoundRect({8, 8}, {248, 248}, 52);
    c.Soft(tile, {0, 4}, 6, Color(0.05f, 0.03f, 0.1f, 0.45f));
    c.Fill(tile, Paint::Linear({0, 8}, {0, 248}, Hex(0x2C1E5C), Hex(0x7B3FA8)));
    // Sky glow behind the far end of the lane.
    c.Fill(Shape::Circle({128, 86}, 90),
           Paint::Radial({128, 86}, 90, Hex(0xFFB86B).WithAlpha(0.55f),
                         Hex(0xFFB86B).WithAlpha(0.0f)));

    // The lane narrows toward the horizon.
    const Shape lane = Shape::Polygon({{40, 248}, {216, 248}, {146, 92}, {110, 92}});
    c.Fill(lane, Paint::Linear({0, 92}, {0, 248}, Hex(0xCFC3EE), Hex(0xF4F0FF)));
    c.Stroke(lane, 4, kInk.WithAlpha(0.5f));
    for (float y : {112.0f, 146.0f, 190.0f}) {
        // Dashes grow with nearness: at y = 112 one is 2.2 wide and 14.4 long, at y = 190 about
        // 4.9 by 23.8.
        const float w = 1.5f + (y - 92) * 0.035f;
        c.Fill(Shape::Line({128, y}, {128, y + 12 + (y - 92) * 0.12f}, w), Hex(0x9A8CC8));
    }

    // The target ahead and the twin beam that drains it.
    const vec2 target(128, 96);
    c.Soft(Shape::Circle(target, 20), {0, 0}, 14, Hex(0xFF3D7F).WithAlpha(0.8f));
    for (float x : {90.0f, 166.0f}) {
        c.Soft(Shape::Line({x, 178}, target, 7), {0, 0}, 6, Hex(0xFF3D7F).WithAlpha(0.7f));
        c.Fill(Shape::Line({x, 178}, target, 4), Hex(0xFFE3EE));
    }
    // Drawn after the beams so that the star hides where they meet.
    c.FillOutlined(Shape::Star(target, 22, 10, 5), Hex(0xFFD447), 3, kInk);

    // The runner from behind: head, shoulders, the beam's two emitters.
    c.Soft(Shape::Ellipse({128, 240}, {40, 8}), {0, 0}, 6, Color(0.1f, 0.05f, 0.15f, 0.4f));
    c.FillOutlined(Shape::RoundRect({92, 176}, {164, 242}, 24),
                   Paint::Linear({0, 176}, {0, 242}, Hex(0x3FA7FF), Hex(0x2369D6)), 4, kInk);
    c.FillOutlined(Shape::Circle({128, 162}, 22),
                   Paint::Radial({122, 154}, 26, Hex(0x6B4A3A), Hex(0x3E2A22)), 4, kInk);
    // Same x values as the beams, so these discs cover the beams' lower ends.
    for (float x : {90.0f, 166.0f})
        c.FillOutlined(Shape::Circle({x, 180}, 9), Hex(0xFF6FA0), 3, kInk);

    c.ResetTransform();
    // The transform is back to identity, so each measure is multiplied by s by hand. Growing by 6
    // units keeps a rim of the tile's shadow: the straight sides are cut at 2 and 254.
    c.Mask(Shape::RoundRect({8 * s, 8 * s}, {248 * s, 248 * s}, 52 * s).Grown(6 * s));
}

}  // namespace content
