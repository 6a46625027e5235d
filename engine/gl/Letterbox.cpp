/*
 * Turns window pointer events into engine input and maps window points onto a centred portrait
 * picture, whose rectangle from FitPicture is what WindowToScreen subtracts.
 */
#include "engine/gl/Letterbox.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace engine::gl {

void QueuePointer(const PointerEvent& e) {
    if (e.touch) {
        const TouchPhase phase = e.kind == PointerEvent::Kind::Down ? TouchPhase::Began
                                 : e.kind == PointerEvent::Kind::Up ? TouchPhase::Ended
                                                                    : TouchPhase::Moved;
        Input::QueueTouch(e.id, phase, e.position);
    } else if (e.kind == PointerEvent::Kind::Move) {
        Input::QueueMouseMove(e.position);
    } else {
        Input::QueueMouseButton(e.id, e.kind == PointerEvent::Kind::Down, e.position);
    }
}

PictureRect FitPicture(glm::ivec2 d) {
    if (d.x <= 0 || d.y <= 0) return {};
    // 9:16, whichever side is the tighter one; whole pixels.
    int w = d.x, h = int(std::lround(double(d.x) * 16.0 / 9.0));
    // Full width would be too tall, so height decides: a 1920x1080 area first gives h = 3413, then
    // h = 1080, w = 608 and x = 656. The max keeps a very flat area from rounding to zero width.
    if (h > d.y) {
        h = d.y;
        w = std::max(1, int(std::lround(double(d.y) * 9.0 / 16.0)));
    }
    return {(d.x - w) / 2, (d.y - h) / 2, w, h};
}

glm::vec2 WindowToScreen(glm::vec2 p, glm::ivec2 window, glm::ivec2 drawable, PictureRect pic) {
    const float sx = window.x > 0 ? float(drawable.x) / float(window.x) : 1.0f;
    const float sy = window.y > 0 ? float(drawable.y) / float(window.y) : 1.0f;
    // Y is flipped in window units before scaling, since sy is drawable pixels per window unit;
    // the picture's offset is in drawable pixels and comes off last.
    return {p.x * sx - float(pic.x), (float(window.y) - p.y) * sy - float(pic.y)};
}

glm::vec2 WindowToScreen(glm::vec2 p, glm::ivec2 window, glm::ivec2 drawable) {
    return WindowToScreen(p, window, drawable, {0, 0, drawable.x, drawable.y});
}

}  // namespace engine::gl
