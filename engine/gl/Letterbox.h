#pragma once
// What both windows share: pointer events before they reach engine::Input,
// and where the portrait picture sits in a drawable area of any shape.
#include <glm/vec2.hpp>

namespace engine::gl {

// A pointer event in screen pixels, before it reaches engine::Input.
struct PointerEvent {
    enum class Kind { Down, Up, Move };
    Kind kind = Kind::Move;
    bool touch = false;
    int id = 0;  // mouse button (0 left) or finger
    glm::vec2 position{0.0f};
};

// Hands the event to engine::Input: a finger as a touch, else the mouse.
void QueuePointer(const PointerEvent& e);

// The game's picture inside the drawable area: the largest portrait 9:16
// rectangle, centred, with a plain border around it (drawable pixels,
// origin bottom-left).
struct PictureRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PictureRect&) const = default;
};
PictureRect FitPicture(glm::ivec2 drawableSize);

// Window coordinates (origin top-left, logical units) to screen pixels: the
// picture's pixels, origin at its bottom-left. Points in the border fall
// outside 0..size.
glm::vec2 WindowToScreen(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 drawableSize,
                         PictureRect picture);
// The same with the picture filling the whole drawable area.
glm::vec2 WindowToScreen(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 drawableSize);

}  // namespace engine::gl
