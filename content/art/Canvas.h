#pragma once
// A small CPU raster canvas for the game's procedural art. Shapes are signed
// distance functions, so every edge is anti-aliased for free and shapes can be
// grown (outlines) or softened (shadows, glows) without extra geometry.
// Pixel space: x right, y down, row 0 at the top, pixel centres at +0.5.
// Drawing is fully deterministic; nothing here reads a clock or a random source.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/render/Texture.h"

namespace content {

// One geometric primitive, evaluated as a signed distance (negative inside).
struct Shape {
    enum class Kind { Circle, Ellipse, RoundRect, Path, Polygon, Arc };

    Kind kind = Kind::Circle;
    glm::vec2 a{0, 0};                // centre (circle, ellipse, arc) or minimum corner (rect)
    glm::vec2 b{0, 0};                // radii (ellipse) or maximum corner (rect)
    float radius = 0;                 // circle/arc radius, rect corner radius, path half width
    float angle0 = 0, angle1 = 0;     // arc span in degrees, clockwise on screen
    float grow = 0;                   // inflates the shape by this many units
    std::vector<glm::vec2> points{};  // path or polygon vertices

    static Shape Circle(glm::vec2 centre, float radius);
    static Shape Ellipse(glm::vec2 centre, glm::vec2 radii);
    static Shape Rect(glm::vec2 min, glm::vec2 max);
    static Shape RoundRect(glm::vec2 min, glm::vec2 max, float cornerRadius);
    // A thick line with round caps.
    static Shape Line(glm::vec2 from, glm::vec2 to, float width);
    // An open polyline with round joins and caps.
    static Shape Path(std::vector<glm::vec2> points, float width);
    // A closed polygon (any winding; self-intersections use the even-odd rule).
    static Shape Polygon(std::vector<glm::vec2> points);
    static Shape Triangle(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2);
    // A thick circular arc from angle0 to angle1 degrees (0 = +x, 90 = down).
    static Shape Arc(glm::vec2 centre, float radius, float angle0, float angle1, float width);
    // A regular star with `spikes` points, first point straight up.
    static Shape Star(glm::vec2 centre, float outer, float inner, int spikes);

    // Signed distance from p, in the shape's own units.
    float Distance(glm::vec2 p) const;
    // Axis-aligned bounds including `grow`.
    void Bounds(glm::vec2& min, glm::vec2& max) const;
    // The same shape scaled about the origin, then moved.
    Shape Transformed(glm::vec2 offset, float scale) const;
    Shape Grown(float amount) const;
};

// Builds smooth outlines for polygons and paths out of curve segments.
class PathBuilder {
  public:
    explicit PathBuilder(glm::vec2 start) { points_.push_back(start); }
    PathBuilder& LineTo(glm::vec2 p);
    PathBuilder& QuadTo(glm::vec2 control, glm::vec2 p, int steps = 6);
    PathBuilder& CubicTo(glm::vec2 c0, glm::vec2 c1, glm::vec2 p, int steps = 9);
    const std::vector<glm::vec2>& Points() const { return points_; }
    Shape Polygon() const { return Shape::Polygon(points_); }
    Shape Path(float width) const { return Shape::Path(points_, width); }

  private:
    std::vector<glm::vec2> points_;
};

// What fills a shape: one colour or a gradient between colour stops.
struct Paint {
    enum class Kind { Solid, Linear, Radial };
    struct Stop {
        float at;
        engine::Color color;
    };

    Kind kind = Kind::Solid;
    engine::Color color = engine::Color::White();
    glm::vec2 p0{0, 0}, p1{0, 0};  // linear: from/to; radial: centre
    float radius = 1;              // radial only
    std::vector<Stop> stops;

    Paint() = default;
    Paint(engine::Color c) : color(c) {}  // NOLINT: a colour is a solid paint
    static Paint Linear(glm::vec2 from, glm::vec2 to, engine::Color c0, engine::Color c1);
    static Paint Linear(glm::vec2 from, glm::vec2 to, std::vector<Stop> stops);
    static Paint Radial(glm::vec2 centre, float radius, engine::Color inner, engine::Color outer);
    static Paint Radial(glm::vec2 centre, float radius, std::vector<Stop> stops);

    engine::Color At(glm::vec2 p) const;
    Paint Transformed(glm::vec2 offset, float scale) const;
};

// Colour helpers for building palettes.
engine::Color Shade(engine::Color c, float amount);  // amount < 0 darkens, > 0 lightens
engine::Color Mix(engine::Color a, engine::Color b, float t);

class Canvas {
  public:
    // A transparent width x height canvas.
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Shapes and paints given after this are scaled, then moved, into pixels.
    // Lets one drawing routine serve several sprite sizes and scenes.
    void SetTransform(glm::vec2 offset, float scale);
    void ResetTransform() { SetTransform({0, 0}, 1); }
    float scale() const { return scale_; }

    // Paints the inside of the shape over what is there (source-over).
    void Fill(const Shape& shape, const Paint& paint);
    // Fills the shape grown by `outline` in `outlineColor`, then the shape itself.
    void FillOutlined(const Shape& shape, const Paint& paint, float outline,
                      engine::Color outlineColor);
    // Paints a band of `width` centred on the shape's edge.
    void Stroke(const Shape& shape, float width, const Paint& paint);
    // A soft copy of the shape: offset, blurred over `softness` units. Shadows
    // and glows.
    void Soft(const Shape& shape, glm::vec2 offset, float softness, engine::Color color);
    // Paints every pixel.
    void FillAll(const Paint& paint);
    // Keeps only what lies inside the shape (alpha multiplied by its coverage).
    void Mask(const Shape& shape);
    // Moves every colour toward `color` by `amount`, keeping alpha.
    void Tint(engine::Color color, float amount);
    // Draws another canvas over this one with its top-left corner at (x, y).
    void Draw(const Canvas& source, int x, int y);
    // A stroke-font label (digits, x, +, -, ., %, /, ?) centred on `centre`,
    // `height` tall; unknown characters leave a gap.
    void Text(const std::string& text, glm::vec2 centre, float height, float weight,
              const Paint& paint);
    static float TextWidth(const std::string& text, float height);

    // Straight-alpha colour of one pixel; clear outside the canvas.
    engine::Color Pixel(int x, int y) const;
    // Every pixel becomes `color`, keeping its coverage: the drawing's silhouette.
    void Flatten(const engine::Color& color);

    // Writes the pixels into a texture of the same size (other sizes are logged
    // and skipped).
    void WriteTo(engine::Texture& texture) const;
    engine::TexturePtr ToTexture(const std::string& name) const;

  private:
    // Shared rasteriser: coverage of a pixel centre from the distance `d`.
    // Distances where coverage is known without evaluating the pixel.
    struct Band {
        float zeroAbove;  // nothing beyond this distance
        float fullBelow;  // full cover below this distance
        float zeroBelow;  // nothing below this distance (strokes)
        float ramp;       // how far coverage takes to go from none to full
    };
    template <typename Coverage>
    void Rasterise(const Shape& shape, float pad, const Paint& paint, const Band& band,
                   Coverage coverage);
    void Blend(std::size_t index, const engine::Color& c, float coverage);

    int width_;
    int height_;
    glm::vec2 offset_{0, 0};
    float scale_ = 1;
    std::vector<float> px_;  // premultiplied RGBA
};

}  // namespace content
