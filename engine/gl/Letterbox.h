#pragma once
// What both windows share: pointer events before they reach engine::Input,
// the input a recorder is told of, and where the portrait picture sits in a
// drawable area of any shape.
#include <glm/vec2.hpp>

#include "engine/input/Input.h"

namespace engine::gl {

// A pointer event in screen pixels, before it reaches engine::Input.
struct PointerEvent {
    enum class Kind { Down, Up, Move };
    Kind kind = Kind::Move;
    bool touch = false;
    int id = 0;  // mouse button (0 left) or finger
    glm::vec2 position{0.0f};
};

// Game input as the window hands it on, for a recorder: a pointer event the
// filter let through, a game key, or the window's focus and minimised state
// (both given whenever either changes).
struct WindowInput {
    enum class Kind { Pointer, Key, Away };
    Kind kind = Kind::Pointer;
    PointerEvent pointer;
    Key key = Key::Left;
    bool down = false;
    bool focused = true, minimised = false;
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
