/*
 * Draws vector shapes, gradients and simple stroked text on the CPU into a float RGBA buffer whose
 * colours are stored multiplied by their alpha. A Shape answers with a signed distance in pixels,
 * negative inside; the fill, stroke and blur calls each turn that distance into a coverage and
 * share one rasteriser, which asks the Paint for a colour and blends the result over what is
 * already there. Drawing order therefore matters: later calls cover earlier ones, and Mask, Tint
 * and Flatten change only what has been drawn so far. Shapes and paints are given in local units
 * and pass through the canvas's current offset and scale, while copying and reading work in whole
 * pixels. WriteTo ends the path by dividing the alpha back out and rounding to bytes.
 */
#include "content/art/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"

namespace {
constexpr engine::Logger kLog{"Canvas"};
}  // namespace

namespace content {
namespace {

using engine::Color;
using glm::vec2;

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Projects p onto the segment and clamps the projection to its ends, so points past an end measure
// to that end, which gives paths round caps. A zero-length segment counts as the point a instead
// of dividing by zero; the dots in the font rely on this.
float SegmentDistance(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float len2 = glm::dot(ba, ba);
    float h = len2 > 0 ? Clamp01(glm::dot(pa, ba) / len2) : 0.0f;
    return glm::length(pa - ba * h);
}

// Stops must be in ascending order of position, because the first stop at or beyond t ends the
// search. Values outside the range take the nearest end colour, so callers need not clamp t. With
// stops at 0, 0.5 and 1, t = 0.75 falls in the last span and mixes its two colours half and half.
// No stops gives a fully transparent colour.
Color StopsAt(const std::vector<Paint::Stop>& stops, float t) {
    if (stops.empty()) return Color::Clear();
    if (t <= stops.front().at) return stops.front().color;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].at) {
            float span = stops[i].at - stops[i - 1].at;
            float k = span > 0 ? (t - stops[i - 1].at) / span : 1.0f;
            return Mix(stops[i - 1].color, stops[i].color, k);
        }
    }
    return stops.back().color;
}

// The slope is zero at both ends, so a blur built on it fades in and out without a visible line.
// 0.25 gives 0.15625, 0.5 stays 0.5.
float SmoothStep01(float t) {
    t = Clamp01(t);
    return t * t * (3 - 2 * t);
}

}  // namespace

// ---- colours ---------------------------------------------------------------

Color Mix(Color a, Color b, float t) {
    return engine::Lerp(a, b, t);
}

// The sign picks the target, a dark violet for negative amounts and white for the rest, and the
// size says how far to go: -0.3 moves 30% towards the dark. Both targets carry c's own alpha, so
// shading leaves the transparency as it was.
Color Shade(Color c, float amount) {
    Color target = amount < 0 ? Color(0.08f, 0.05f, 0.12f, c.a) : Color(1, 1, 1, c.a);
    return Mix(c, target, std::fabs(amount));
}

// ---- shapes ----------------------------------------------------------------

Shape Shape::Circle(vec2 centre, float r) {
    return {.kind = Kind::Circle, .a = centre, .radius = r};
}

// The radii are kept above zero because Distance divides by them and by their squares.
Shape Shape::Ellipse(vec2 centre, vec2 radii) {
    return {.kind = Kind::Ellipse, .a = centre, .b = glm::max(radii, vec2(0.01f))};
}

Shape Shape::Rect(vec2 min, vec2 max) {
    return RoundRect(min, max, 0);
}

// The corners may come in any order; sorting them keeps the half size non-negative, which
// std::clamp needs for its upper limit. The corner radius is capped at half the shorter side: a 40
// x 20 rectangle asked for a corner of 30 gets 10 and becomes a pill.
Shape Shape::RoundRect(vec2 min, vec2 max, float corner) {
    const vec2 lo = glm::min(min, max), hi = glm::max(min, max);
    const vec2 half = (hi - lo) * 0.5f;
    return {.kind = Kind::RoundRect,
            .a = lo,
            .b = hi,
            .radius = std::clamp(corner, 0.0f, std::min(half.x, half.y))};
}

Shape Shape::Line(vec2 from, vec2 to, float width) {
    return Path({from, to}, width);
}

// The radius holds half the width, since distance is measured from the centre line.
Shape Shape::Path(std::vector<vec2> points, float width) {
    return {.kind = Kind::Path, .radius = width * 0.5f, .points = std::move(points)};
}

Shape Shape::Polygon(std::vector<vec2> points) {
    return {.kind = Kind::Polygon, .points = std::move(points)};
}

Shape Shape::Triangle(vec2 p0, vec2 p1, vec2 p2) {
    return Polygon({p0, p1, p2});
}

// Angles are in degrees and the stroke's half width travels in b.x. The two angles are sorted, so
// a span across 0 has to be written as -60 to 60 or 300 to 420; 300 to 60 would become the long
// way round, 60 to 300.
Shape Shape::Arc(vec2 centre, float r, float a0, float a1, float width) {
    return {.kind = Kind::Arc,
            .a = centre,
            .b = vec2(width * 0.5f, 0),
            .radius = r,
            .angle0 = std::min(a0, a1),
            .angle1 = std::max(a0, a1)};
}

// Outer and inner points alternate, starting at -90 degrees, which is straight up because y grows
// downwards. Five spikes give ten points 36 degrees apart. The minimum of two spikes also keeps
// the division in the angle away from zero.
Shape Shape::Star(vec2 centre, float outer, float inner, int spikes) {
    spikes = std::max(spikes, 2);
    std::vector<vec2> pts;
    for (int i = 0; i < spikes * 2; ++i) {
        float ang = (-90.0f + 180.0f * i / spikes) * kDegToRad;
        float r = (i % 2 == 0) ? outer : inner;
        pts.push_back(centre + vec2(std::cos(ang), std::sin(ang)) * r);
    }
    return Polygon(std::move(pts));
}

// Signed distance from p to the shape's edge, negative inside. The rasteriser and Mask skip whole
// blocks on the strength of one call, so a new kind must not return values that change faster than
// the point moves, or it needs a wider margin there as the ellipse has.
float Shape::Distance(vec2 p) const {
    float d = 0;
    switch (kind) {
        case Kind::Circle:
            d = glm::length(p - a) - radius;
            break;
        case Kind::Ellipse: {
            // Close to the true distance near the edge, which is all the
            // anti-aliasing and outlines need.
            vec2 q = p - a;
            // k0 is 1 on the edge, and dividing by k1 turns the excess back into pixels. With
            // radii 40 and 20 and a point 50 to the right of the centre, k0 is 1.25 and k1 is
            // 0.03125, giving 10. At the centre k1 vanishes, so the smaller radius is used
            // instead.
            float k0 = glm::length(q / b);
            float k1 = glm::length(q / (b * b));
            d = k1 > 1e-6f ? k0 * (k0 - 1.0f) / k1 : -std::min(b.x, b.y);
            break;
        }
        case Kind::RoundRect: {
            vec2 centre = (a + b) * 0.5f;
            vec2 half = (b - a) * 0.5f;
            // q is measured from the rectangle shrunk by the corner radius. Outside it, the length
            // of the positive part rounds the corners; inside, the larger component gives the
            // nearest side. For a 100 x 100 rectangle with radius 20, the sharp corner has q =
            // (20, 20), length 28.3, so it lies 8.3 outside.
            vec2 q = glm::abs(p - centre) - half + vec2(radius);
            d = glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
            break;
        }
        case Kind::Path: {
            // A path without points is infinitely far for practical purposes, so it draws nothing,
            // however much it was grown.
            if (points.empty()) return 1e9f;
            float best = glm::length(p - points[0]);
            for (std::size_t i = 1; i < points.size(); ++i)
                best = std::min(best, SegmentDistance(p, points[i - 1], points[i]));
            d = best - radius;
            break;
        }
        case Kind::Polygon: {
            std::size_t n = points.size();
            if (n < 3) return 1e9f;
            vec2 first = p - points[0];
            float best = glm::dot(first, first);
            bool inside = false;
            // j trails i by one and starts at the last point, so the closing edge is included and
            // the caller need not repeat the first point. Distances stay squared until the end to
            // save a square root per edge.
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                vec2 e = points[j] - points[i];
                vec2 w = p - points[i];
                float len2 = glm::dot(e, e);
                vec2 bq = w - e * (len2 > 0 ? Clamp01(glm::dot(w, e) / len2) : 0.0f);
                best = std::min(best, glm::dot(bq, bq));
                // An edge flips the inside flag when it spans p's row and lies on the tested side
                // of p. One end compares with >= and the other with <, so a vertex shared by two
                // edges is not counted twice. Because each crossing toggles, overlapping parts of
                // a polygon follow the even-odd rule.
                bool c1 = p.y >= points[i].y, c2 = p.y<points[j].y, c3 = e.x * w.y> e.y * w.x;
                if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
            }
            d = (inside ? -1.0f : 1.0f) * std::sqrt(best);
            break;
        }
        case Kind::Arc: {
            vec2 q = p - a;
            // atan2 answers within -180 to 180. For a span of 300 to 420, a point at 20 degrees
            // becomes 380 and is correctly found inside it.
            float ang = std::atan2(q.y, q.x) / kDegToRad;
            // Bring the angle into the span's turn so spans crossing 0 work.
            while (ang < angle0) ang += 360.0f;
            while (ang > angle0 + 360.0f) ang -= 360.0f;
            float half = b.x;
            if (ang <= angle1) {
                d = std::fabs(glm::length(q) - radius) - half;
            } else {
                // Past the span, the distance is taken to the nearer end of the centre line, which
                // gives the arc round caps.
                vec2 e0 =
                    a + vec2(std::cos(angle0 * kDegToRad), std::sin(angle0 * kDegToRad)) * radius;
                vec2 e1 =
                    a + vec2(std::cos(angle1 * kDegToRad), std::sin(angle1 * kDegToRad)) * radius;
                d = std::min(glm::length(p - e0), glm::length(p - e1)) - half;
            }
            break;
        }
    }
    // Subtracting grow moves the edge outwards evenly by that much, rounding outer corners; a
    // negative value shrinks the shape.
    return d - grow;
}

// The box may be larger than the shape but must not be smaller, since the rasteriser does not look
// beyond it apart from its padding. An arc reports its whole ring whatever its angles, and a
// negative grow is ignored for the same reason.
void Shape::Bounds(vec2& min, vec2& max) const {
    switch (kind) {
        case Kind::Circle:
            min = a - vec2(radius);
            max = a + vec2(radius);
            break;
        case Kind::Ellipse:
            min = a - b;
            max = a + b;
            break;
        case Kind::RoundRect:
            min = a;
            max = b;
            break;
        case Kind::Arc:
            min = a - vec2(radius + b.x);
            max = a + vec2(radius + b.x);
            break;
        case Kind::Path:
        case Kind::Polygon: {
            if (points.empty()) {
                min = max = vec2(0);
                return;
            }
            min = max = points[0];
            for (const vec2& p : points) {
                min = glm::min(min, p);
                max = glm::max(max, p);
            }
            if (kind == Kind::Path) {
                min -= vec2(radius);
                max += vec2(radius);
            }
            break;
        }
    }
    min -= vec2(std::max(grow, 0.0f));
    max += vec2(std::max(grow, 0.0f));
}

// Scales first, then shifts, so the offset is in the target's units. Lengths such as the radius
// and grow take only the scale.
Shape Shape::Transformed(vec2 offset, float scale) const {
    Shape s = *this;
    s.a = a * scale + offset;
    // An ellipse's and an arc's b is a size, not a point.
    s.b = kind == Kind::Ellipse || kind == Kind::Arc ? b * scale : b * scale + offset;
    s.radius = radius * scale;
    s.grow = grow * scale;
    for (vec2& p : s.points) p = p * scale + offset;
    return s;
}

// Adds to any earlier growth instead of replacing it.
Shape Shape::Grown(float amount) const {
    Shape s = *this;
    s.grow += amount;
    return s;
}

// ---- path builder ----------------------------------------------------------

PathBuilder& PathBuilder::LineTo(vec2 p) {
    points_.push_back(p);
    return *this;
}

// The curve starts at the last point held, so the builder must already have one. It is copied
// before the pushes, which may move the vector's storage. The loop begins at 1 because the start
// is already stored, and ends at t = 1, exactly on p. Four steps add points at 0.25, 0.5, 0.75 and
// 1.
PathBuilder& PathBuilder::QuadTo(vec2 c, vec2 p, int steps) {
    vec2 p0 = points_.back();
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        float t = float(i) / steps, u = 1 - t;
        points_.push_back(p0 * (u * u) + c * (2 * u * t) + p * (t * t));
    }
    return *this;
}

// Needs a starting point in the same way as QuadTo; the two control points pull the curve without
// lying on it.
PathBuilder& PathBuilder::CubicTo(vec2 c0, vec2 c1, vec2 p, int steps) {
    vec2 p0 = points_.back();
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        float t = float(i) / steps, u = 1 - t;
        points_.push_back(p0 * (u * u * u) + c0 * (3 * u * u * t) + c1 * (3 * u * t * t) +
                          p * (t * t * t));
    }
    return *this;
}

// ---- paint -----------------------------------------------------------------

Paint Paint::Linear(vec2 from, vec2 to, Color c0, Color c1) {
    return Linear(from, to, {{0, c0}, {1, c1}});
}

Paint Paint::Linear(vec2 from, vec2 to, std::vector<Stop> stops) {
    Paint p;
    p.kind = Kind::Linear;
    p.p0 = from;
    p.p1 = to;
    p.stops = std::move(stops);
    return p;
}

Paint Paint::Radial(vec2 centre, float r, Color inner, Color outer) {
    return Radial(centre, r, {{0, inner}, {1, outer}});
}

Paint Paint::Radial(vec2 centre, float r, std::vector<Stop> stops) {
    Paint p;
    p.kind = Kind::Radial;
    p.p0 = centre;
    // At divides by the radius, so it is kept above zero.
    p.radius = std::max(r, 1e-3f);
    p.stops = std::move(stops);
    return p;
}

Color Paint::At(vec2 p) const {
    switch (kind) {
        case Kind::Solid:
            return color;
        case Kind::Linear: {
            vec2 axis = p1 - p0;
            float len2 = glm::dot(axis, axis);
            // Projects p onto the axis: 0 at p0, 1 at p1, and constant along lines perpendicular
            // to it. If both ends coincide, t stays 0 and the first stop fills everything.
            float t = len2 > 0 ? glm::dot(p - p0, axis) / len2 : 0.0f;
            return StopsAt(stops, t);
        }
        case Kind::Radial:
            return StopsAt(stops, glm::length(p - p0) / radius);
    }
    return color;
}

// Follows the same scale-then-shift rule as Shape::Transformed, so a gradient stays fixed to the
// shape it was written for.
Paint Paint::Transformed(vec2 offset, float scale) const {
    Paint p = *this;
    p.p0 = p0 * scale + offset;
    p.p1 = p1 * scale + offset;
    p.radius = radius * scale;
    return p;
}

// ---- canvas ----------------------------------------------------------------

Canvas::Canvas(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      px_(static_cast<std::size_t>(width_) * height_ * 4, 0.0f) {}

// Replaces the previous transform; calls do not add up. Shapes already drawn are unaffected. A
// scale of zero or less falls back to 1, which keeps radii and widths from collapsing or turning
// negative.
void Canvas::SetTransform(vec2 offset, float scale) {
    offset_ = offset;
    scale_ = scale > 0 ? scale : 1.0f;
}

// Lays one colour over the pixel whose red channel is at index i. The incoming colour has plain
// alpha and is multiplied here, while the stored one is already multiplied. Half-transparent red
// over opaque blue gives 0.5 red, 0.5 blue and alpha 1.
void Canvas::Blend(std::size_t i, const Color& c, float coverage) {
    float a = Clamp01(c.a * coverage);
    if (a <= 0) return;
    if (a >= 1) {
        px_[i] = c.r;
        px_[i + 1] = c.g;
        px_[i + 2] = c.b;
        px_[i + 3] = 1;
        return;
    }
    float keep = 1 - a;
    px_[i] = c.r * a + px_[i] * keep;
    px_[i + 1] = c.g * a + px_[i + 1] * keep;
    px_[i + 2] = c.b * a + px_[i + 2] * keep;
    px_[i + 3] = a + px_[i + 3] * keep;
}

// Coverage maps a distance in pixels to 0..1, and band must describe that same function: zero
// above zeroAbove and below zeroBelow, one below fullBelow. If they disagree, whole blocks are
// skipped or filled wrongly and square steps appear. The pad is in local units and widens the box
// for strokes and blurs that reach past the edge.
template <typename Coverage>
void Canvas::Rasterise(const Shape& local, float pad, const Paint& localPaint, const Band& band,
                       Coverage coverage) {
    Shape shape = local.Transformed(offset_, scale_);
    Paint paint = localPaint.Transformed(offset_, scale_);
    vec2 lo, hi;
    shape.Bounds(lo, hi);
    pad = pad * scale_ + 1.0f;
    // Clipping to the canvas here lets the later loops index pixels without checks. A shape wholly
    // off the canvas leaves an empty range, and nothing runs.
    int x0 = std::max(0, int(std::floor(lo.x - pad)));
    int y0 = std::max(0, int(std::floor(lo.y - pad)));
    int x1 = std::min(width_ - 1, int(std::ceil(hi.x + pad)));
    int y1 = std::min(height_ - 1, int(std::ceil(hi.y + pad)));
    // A vertical linear gradient only changes from row to row.
    bool rowConstant = paint.kind == Paint::Kind::Solid ||
                       (paint.kind == Paint::Kind::Linear && paint.p0.x == paint.p1.x);
    // Work in blocks, 16 x 16 and then 4 x 4: one distance at a block's centre
    // tells whether the whole block is outside (skip) or deep inside (full
    // cover), because a distance changes no faster than the point moves. The
    // ellipse's distance is approximate, so it gets a wider margin. Soft bands
    // wider than a few pixels are smooth enough to sample once per 2 x 2 or 4 x 4.
    float lipschitz = shape.kind == Shape::Kind::Ellipse ? 2.0f : 1.0f;
    // Only a slow ramp may be sampled sparsely; a stroke's band can be wide but
    // both its edges are sharp.
    int pixelStep = band.ramp > 32.0f ? 4 : (band.ramp > 8.0f ? 2 : 1);
    // Returns 0 for a block to skip, 2 for one fully covered and 1 when it must be looked at more
    // closely. A 16 x 16 block reaches about 11.3 from its centre: for a plain fill, a centre
    // distance of 12 leaves 0.7, above 0.5, so it is skipped, and -12 makes it full.
    auto blockState = [&](int bx, int by, int bxe, int bye) {
        vec2 centre((bx + bxe + 1) * 0.5f, (by + bye + 1) * 0.5f);
        // Half the block's diagonal: blocks clipped at the right or bottom
        // edge are not square, so both sides count.
        float reach = 0.5001f * std::hypot(float(bxe - bx + 1), float(bye - by + 1)) * lipschitz;
        float dc = shape.Distance(centre);
        if (dc - reach > band.zeroAbove || dc + reach < band.zeroBelow) return 0;
        return dc + reach < band.fullBelow ? 2 : 1;
    };
    // Full blocks need no further distance calls, though the paint's own alpha still applies. When
    // the colour depends only on the row, it is worked out once per row rather than per pixel.
    auto paintRun = [&](int bx, int by, int bxe, int bye, bool full) {
        if (full) {
            for (int y = by; y <= bye; ++y) {
                Color rowColor = rowConstant ? paint.At(vec2(bx + 0.5f, y + 0.5f)) : Color();
                for (int x = bx; x <= bxe; ++x)
                    Blend((static_cast<std::size_t>(y) * width_ + x) * 4,
                          rowConstant ? rowColor : paint.At(vec2(x + 0.5f, y + 0.5f)), 1.0f);
            }
            return;
        }
        // An edge block: one coverage sample per pixelStep x pixelStep cell.
        const float offset = (pixelStep - 1) * 0.5f;
        for (int y = by; y <= bye; y += pixelStep) {
            for (int x = bx; x <= bxe; x += pixelStep) {
                // The offset moves the sample to the middle of its cell: with a step of 4 it is
                // 1.5, so the cell starting at x is sampled at x + 2. The one coverage then serves
                // the cell, while the colour is still taken per row or pixel.
                float cov = coverage(shape.Distance(vec2(x + 0.5f + offset, y + 0.5f + offset)));
                if (cov <= 0) continue;
                int ye = std::min(y + pixelStep - 1, bye);
                int xe = std::min(x + pixelStep - 1, bxe);
                for (int yy = y; yy <= ye; ++yy) {
                    Color rowColor = rowConstant ? paint.At(vec2(x + 0.5f, yy + 0.5f)) : Color();
                    for (int xx = x; xx <= xe; ++xx) {
                        Blend((static_cast<std::size_t>(yy) * width_ + xx) * 4,
                              rowConstant ? rowColor : paint.At(vec2(xx + 0.5f, yy + 0.5f)), cov);
                    }
                }
            }
        }
    };
    for (int by = y0; by <= y1; by += 16) {
        int bye = std::min(by + 15, y1);
        for (int bx = x0; bx <= x1; bx += 16) {
            int bxe = std::min(bx + 15, x1);
            int state = blockState(bx, by, bxe, bye);
            if (state != 1) {
                if (state == 2) paintRun(bx, by, bxe, bye, true);
                continue;
            }
            // Only undecided blocks are split. The 4 x 4 pieces are tested again, so exact
            // sampling is left to a thin strip along the edge.
            for (int sy = by; sy <= bye; sy += 4) {
                int sye = std::min(sy + 3, bye);
                for (int sx = bx; sx <= bxe; sx += 4) {
                    int sxe = std::min(sx + 3, bxe);
                    int sub = blockState(sx, sy, sxe, sye);
                    if (sub != 0) paintRun(sx, sy, sxe, sye, sub == 2);
                }
            }
        }
    }
}

// Coverage falls from 1 to 0 over one pixel centred on the edge, so a pixel centre lying exactly
// on it gets half. The huge negative bound means there is no hollow inside.
void Canvas::Fill(const Shape& shape, const Paint& paint) {
    Rasterise(shape, 0, paint, {0.5f, -0.5f, -1e30f, 1.0f},
              [](float d) { return Clamp01(0.5f - d); });
}

void Canvas::FillOutlined(const Shape& shape, const Paint& paint, float outline,
                          Color outlineColor) {
    // The grown shape goes down first and the fill covers its middle, leaving a ring of the
    // outline's width outside the edge. A translucent fill lets the outline colour show through.
    if (outline > 0) Fill(shape.Grown(outline), outlineColor);
    Fill(shape, paint);
}

// The line is centred on the shape's edge, half inside and half outside. The half width is in
// pixels for the coverage but passed as local padding, which Rasterise scales itself. At scale 1,
// a width of 6 is solid up to 2.5 from the edge and gone at 3.5. The fullBelow bound is out of
// reach, so blocks inside the line are sampled rather than filled whole.
void Canvas::Stroke(const Shape& shape, float width, const Paint& paint) {
    float half = width * 0.5f * scale_;
    Rasterise(shape, width * 0.5f, paint, {half + 0.5f, -1e30f, -half - 0.5f, 1.0f},
              [half](float d) { return Clamp01(half + 0.5f - std::fabs(d)); });
}

// The offset is applied in local units, before the canvas transform. The blur is at least one
// pixel wide, so a softness of 0 still has a smooth edge and the division by it is sound. With a
// softness of 10 at scale 1, coverage is 1 at 5 inside, 0.5 on the edge and 0 at 5 outside.
void Canvas::Soft(const Shape& shape, vec2 offset, float softness, Color color) {
    Shape moved = shape.Transformed(offset, 1.0f);
    float soft = std::max(softness * scale_, 1.0f);
    // Centred on the edge: half the blur falls inside, half outside.
    Rasterise(moved, softness * 0.5f, color, {soft * 0.5f, -soft * 0.5f, -1e30f, soft},
              [soft](float d) { return SmoothStep01(0.5f - d / soft); });
}

// Blends over the whole canvas regardless of shape, so a translucent paint keeps what is below
// visible and only an opaque one replaces it.
void Canvas::FillAll(const Paint& local) {
    Paint paint = local.Transformed(offset_, scale_);
    bool rowConstant = paint.kind == Paint::Kind::Solid ||
                       (paint.kind == Paint::Kind::Linear && paint.p0.x == paint.p1.x);
    for (int y = 0; y < height_; ++y) {
        Color rowColor = paint.At(vec2(0.5f, y + 0.5f));
        for (int x = 0; x < width_; ++x)
            Blend((static_cast<std::size_t>(y) * width_ + x) * 4,
                  rowConstant ? rowColor : paint.At(vec2(x + 0.5f, y + 0.5f)), 1.0f);
    }
}

// Keeps what lies inside the shape and fades out the rest. Colour and alpha are multiplied by the
// same coverage, which keeps the stored colours consistent with their alpha. Unlike drawing, it
// has to visit the whole canvas, because pixels far from the shape must be cleared.
void Canvas::Mask(const Shape& local) {
    Shape shape = local.Transformed(offset_, scale_);
    float lipschitz = shape.kind == Shape::Kind::Ellipse ? 2.0f : 1.0f;
    constexpr int kBlock = 8;
    for (int by = 0; by < height_; by += kBlock) {
        int bye = std::min(by + kBlock, height_);
        for (int bx = 0; bx < width_; bx += kBlock) {
            int bxe = std::min(bx + kBlock, width_);
            vec2 centre((bx + bxe) * 0.5f, (by + bye) * 0.5f);
            // Half the diagonal of a full block, about 5.7 pixels. Blocks cut off at the canvas
            // edge are smaller, so the value is merely generous for them.
            float reach = kBlock * 0.7072f * lipschitz;
            float dc = shape.Distance(centre);
            if (dc + reach < -0.5f) continue;  // wholly inside: untouched
            bool outside = dc - reach > 0.5f;
            for (int y = by; y < bye; ++y) {
                for (int x = bx; x < bxe; ++x) {
                    std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
                    if (px_[i + 3] <= 0) continue;
                    float cov =
                        outside ? 0.0f : Clamp01(0.5f - shape.Distance(vec2(x + 0.5f, y + 0.5f)));
                    if (cov >= 1) continue;
                    for (int k = 0; k < 4; ++k) px_[i + k] *= cov;
                }
            }
        }
    }
}

// Moves each drawn pixel towards the colour times that pixel's own alpha, so the outline and soft
// edges stay as they are. The tint's alpha is not used; amount sets the strength, and 1 gives a
// flat colour.
void Canvas::Tint(Color color, float amount) {
    amount = Clamp01(amount);
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        float a = px_[i + 3];
        if (a <= 0) continue;
        px_[i] += (color.r * a - px_[i]) * amount;
        px_[i + 1] += (color.g * a - px_[i + 1]) * amount;
        px_[i + 2] += (color.b * a - px_[i + 2]) * amount;
    }
}

// Copies at whole-pixel offsets, ignoring the transform, and drops whatever falls outside. The
// source is already multiplied by its alpha, so it is added as it is and must not be multiplied
// again.
void Canvas::Draw(const Canvas& src, int ox, int oy) {
    for (int y = 0; y < src.height_; ++y) {
        int ty = y + oy;
        if (ty < 0 || ty >= height_) continue;
        for (int x = 0; x < src.width_; ++x) {
            int tx = x + ox;
            if (tx < 0 || tx >= width_) continue;
            std::size_t s = (static_cast<std::size_t>(y) * src.width_ + x) * 4;
            std::size_t d = (static_cast<std::size_t>(ty) * width_ + tx) * 4;
            float keep = 1 - src.px_[s + 3];
            for (int k = 0; k < 4; ++k) px_[d + k] = src.px_[s + k] + px_[d + k] * keep;
        }
    }
}

// ---- stroke font -----------------------------------------------------------

namespace {

// Stroke points use the text height as their unit, with y running from 0 at the top to 1 at the
// bottom.
struct Glyph {
    float advance;  // in units of the text height
    std::vector<std::vector<vec2>> strokes;
};

// 25 points at 15 degree steps; the last repeats the first, because a Path does not close itself.
std::vector<vec2> Oval(vec2 c, vec2 r) {
    std::vector<vec2> pts;
    for (int i = 0; i <= 24; ++i) {
        float ang = i * 15.0f * kDegToRad;
        pts.push_back(c + vec2(std::cos(ang) * r.x, std::sin(ang) * r.y));
    }
    return pts;
}

// The table is built on the first call and then stays unchanged, so the returned pointer remains
// valid. Characters it lacks give nullptr, and callers must handle that.
const Glyph* FindGlyph(char ch) {
    static const std::vector<std::pair<char, Glyph>> glyphs = [] {
        std::vector<std::pair<char, Glyph>> g;
        std::vector<vec2> six = {{0.5f, 0.05f}, {0.3f, 0.0f},   {0.1f, 0.18f}, {0.04f, 0.55f},
                                 {0.1f, 0.88f}, {0.3f, 1.0f},   {0.5f, 0.9f},  {0.56f, 0.7f},
                                 {0.46f, 0.5f}, {0.27f, 0.46f}, {0.06f, 0.6f}};
        std::vector<vec2> nine;
        // The nine is the six turned by half a turn within its 0.6 x 1 box: (0.5, 0.05) becomes
        // (0.1, 0.95).
        for (vec2 p : six) nine.push_back(vec2(0.6f - p.x, 1.0f - p.y));
        g.push_back({'0', {0.7f, {Oval({0.3f, 0.5f}, {0.26f, 0.5f})}}});
        g.push_back({'1', {0.5f, {{{0.05f, 0.2f}, {0.28f, 0.0f}, {0.28f, 1.0f}}}}});
        g.push_back({'2',
                     {0.7f,
                      {{{0.05f, 0.22f},
                        {0.14f, 0.06f},
                        {0.3f, 0.0f},
                        {0.48f, 0.06f},
                        {0.55f, 0.24f},
                        {0.46f, 0.45f},
                        {0.05f, 1.0f},
                        {0.58f, 1.0f}}}}});
        g.push_back({'3',
                     {0.7f,
                      {{{0.05f, 0.1f},
                        {0.25f, 0.0f},
                        {0.48f, 0.06f},
                        {0.52f, 0.27f},
                        {0.24f, 0.45f},
                        {0.5f, 0.56f},
                        {0.56f, 0.8f},
                        {0.4f, 0.98f},
                        {0.2f, 1.0f},
                        {0.03f, 0.9f}}}}});
        g.push_back({'4', {0.7f, {{{0.45f, 1.0f}, {0.45f, 0.0f}, {0.02f, 0.68f}, {0.6f, 0.68f}}}}});
        g.push_back({'5',
                     {0.7f,
                      {{{0.55f, 0.0f},
                        {0.12f, 0.0f},
                        {0.07f, 0.45f},
                        {0.3f, 0.38f},
                        {0.5f, 0.48f},
                        {0.57f, 0.72f},
                        {0.45f, 0.95f},
                        {0.22f, 1.0f},
                        {0.03f, 0.9f}}}}});
        g.push_back({'6', {0.7f, {six}}});
        g.push_back({'7', {0.7f, {{{0.03f, 0.0f}, {0.58f, 0.0f}, {0.2f, 1.0f}}}}});
        g.push_back(
            {'8',
             {0.7f, {Oval({0.3f, 0.25f}, {0.21f, 0.24f}), Oval({0.3f, 0.73f}, {0.26f, 0.27f})}}});
        g.push_back({'9', {0.7f, {nine}}});
        g.push_back(
            {'x', {0.7f, {{{0.06f, 0.38f}, {0.54f, 1.0f}}, {{0.54f, 0.38f}, {0.06f, 1.0f}}}}});
        g.push_back({'+', {0.75f, {{{0.3f, 0.3f}, {0.3f, 0.9f}}, {{0.0f, 0.6f}, {0.6f, 0.6f}}}}});
        g.push_back({'-', {0.7f, {{{0.05f, 0.6f}, {0.55f, 0.6f}}}}});
        // Two equal points make a zero-length stroke, which draws as a round dot as wide as the
        // text's weight.
        g.push_back({'.', {0.3f, {{{0.08f, 0.97f}, {0.08f, 0.97f}}}}});
        g.push_back({'/', {0.6f, {{{0.5f, 0.0f}, {0.05f, 1.0f}}}}});
        g.push_back({'%',
                     {0.8f,
                      {{{0.6f, 0.0f}, {0.08f, 1.0f}},
                       Oval({0.14f, 0.18f}, {0.1f, 0.16f}),
                       Oval({0.55f, 0.82f}, {0.1f, 0.16f})}}});
        g.push_back({'?',
                     {0.7f,
                      {{{0.06f, 0.2f},
                        {0.18f, 0.04f},
                        {0.36f, 0.0f},
                        {0.52f, 0.12f},
                        {0.52f, 0.32f},
                        {0.3f, 0.5f},
                        {0.3f, 0.68f}},
                       {{0.3f, 0.96f}, {0.3f, 0.96f}}}}});
        g.push_back({' ', {0.45f, {}}});
        return g;
    }();
    for (const auto& [c, glyph] : glyphs)
        if (c == ch) return &glyph;
    return nullptr;
}

}  // namespace

// Adds up the advances, with 0.45 for characters the font lacks. Text must step by the same
// amounts or its centring drifts. "+10" at height 40 is (0.75 + 0.5 + 0.7) x 40 = 78.
float Canvas::TextWidth(const std::string& text, float height) {
    float w = 0;
    for (char c : text) {
        const Glyph* g = FindGlyph(c);
        w += (g ? g->advance : 0.45f) * height;
    }
    return w;
}

// The weight is the line width in local units and does not follow the height. The paint is not
// moved per glyph, so a gradient runs across the whole text. Strokes are filled one by one, so
// translucent paint gets denser where they cross.
void Canvas::Text(const std::string& text, vec2 centre, float height, float weight,
                  const Paint& paint) {
    // Glyphs are drawn 0.6 wide inside an advance that carries the spacing.
    float x = centre.x - TextWidth(text, height) * 0.5f + 0.05f * height;
    float top = centre.y - height * 0.5f;
    for (char c : text) {
        const Glyph* g = FindGlyph(c);
        if (!g) {
            x += 0.45f * height;
            continue;
        }
        for (const auto& stroke : g->strokes) {
            std::vector<vec2> pts;
            for (vec2 p : stroke) pts.push_back(vec2(x + p.x * height, top + p.y * height));
            Fill(Shape::Path(std::move(pts), weight), paint);
        }
        x += g->advance * height;
    }
}

// ---- output ----------------------------------------------------------------

Color Canvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    float a = px_[i + 3];
    if (a <= 0) return Color::Clear();
    return Color(Clamp01(px_[i] / a), Clamp01(px_[i + 1] / a), Clamp01(px_[i + 2] / a), Clamp01(a));
}

// Replaces the colour of the whole drawing but keeps its shape: the old alpha, scaled by the new
// colour's, decides how much is stored. White at half alpha over a solid pixel stores 0.5 in all
// four channels.
void Canvas::Flatten(const Color& color) {
    for (std::size_t i = 0; i + 3 < px_.size(); i += 4) {
        const float a = px_[i + 3] * color.a;
        px_[i] = color.r * a;
        px_[i + 1] = color.g * a;
        px_[i + 2] = color.b * a;
        px_[i + 3] = a;
    }
}

// The texture must match the canvas in size, otherwise it is left untouched and a warning is
// logged. Bytes are written with plain alpha: a stored red of 0.5 at alpha 0.5 becomes 255 with
// alpha 128.
void Canvas::WriteTo(engine::Texture& texture) const {
    if (texture.width() != width_ || texture.height() != height_) {
        kLog.Warning("Art canvas " + std::to_string(width_) + "x" + std::to_string(height_) +
                     " does not fit texture '" + texture.name() + "'; skipped");
        return;
    }
    std::vector<std::uint8_t>& out = texture.MutablePixels();
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        float a = Clamp01(px_[i + 3]);
        if (a <= 0) {
            // Empty pixels are written as zeros explicitly, both to avoid dividing by zero and to
            // clear whatever the texture held before.
            out[i] = out[i + 1] = out[i + 2] = out[i + 3] = 0;
            continue;
        }
        float inv = 255.0f / a;
        // Channels are never negative, so adding a half and truncating rounds.
        // NOLINTBEGIN(bugprone-incorrect-roundings)
        for (int k = 0; k < 3; ++k)
            out[i + k] = static_cast<std::uint8_t>(std::min(px_[i + k] * inv, 255.0f) + 0.5f);
        out[i + 3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
        // NOLINTEND(bugprone-incorrect-roundings)
    }
}

// Makes the texture at the canvas's own size, which is what WriteTo requires. The result is a
// copy, so later drawing on the canvas does not change it.
engine::TexturePtr Canvas::ToTexture(const std::string& name) const {
    auto texture = std::make_shared<engine::Texture>(width_, height_, name);
    WriteTo(*texture);
    return texture;
}

}  // namespace content
