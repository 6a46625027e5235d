#pragma once
// What the interface looks like this frame, flattened for a renderer: every
// visible graphic of every active canvas, back to front, in screen pixels
// (origin bottom-left, y up). The toolkit fills it headless; the window's
// renderer only draws it, so layout and drawing never disagree.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"

namespace engine {
class Texture;
}

namespace engine::ui {

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct DrawItem {
    enum class Kind { Quad, Text };
    Kind kind = Kind::Quad;
    // Screen rectangle: bottom-left corner and size, after canvas scaling.
    glm::vec2 position{0, 0};
    glm::vec2 size{0, 0};
    // Colour with every enclosing canvas group's alpha already multiplied in.
    Color color{1, 1, 1, 1};
    // Quad: the texture (null = flat colour) and the texture rectangle in
    // normalised coordinates (u0, v0) .. (u1, v1), v up.
    std::shared_ptr<const Texture> texture{};
    glm::vec2 uvMin{0, 0};
    glm::vec2 uvMax{1, 1};
    // Text: the string, its font size in screen pixels and its alignment
    // inside the rectangle.
    std::string text{};
    float fontSize = 0;
    TextAlign align = TextAlign::MiddleCenter;
};

// Every canvas's graphics in draw order (canvas sort order, then hierarchy).
std::vector<DrawItem> CollectDrawList();

}  // namespace engine::ui
