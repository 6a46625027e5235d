/*
 * Nudges a world-space label so that its screen rectangle fits the camera's width and stays below
 * an obstructing button. Each frame it puts the label back at its remembered rest place, measures
 * it in pixels, and converts the needed pixel shift back into world units. Starting from rest is
 * what keeps shifts from adding up over frames.
 */
#include "game/feel/LabelKeeper.h"

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

void LabelKeeper::LateUpdate() {
    engine::TextMesh* text = label.get();
    engine::Camera* cam = camera ? camera.get() : engine::Camera::main();
    if (!text || !cam) return;
    engine::Transform& t = text->transform();
    if (!hasRest_) {
        rest_ = t.localPosition();
        hasRest_ = true;
    }
    // Has to come before the bounds are read, or last frame's shift would be measured as part of
    // the label's place.
    t.SetLocalPosition(rest_);
    offset_ = glm::vec3(0.0f);

    const engine::Bounds b = text->bounds();
    const glm::vec3 centre = (b.min + b.max) * 0.5f;
    const glm::vec3 c = cam->WorldToScreenPoint(centre);
    if (c.z <= 0.0f) return;  // behind the camera
    const glm::vec3 right = cam->WorldToScreenPoint(centre + glm::vec3(1, 0, 0));
    const glm::vec3 up = cam->WorldToScreenPoint(centre + glm::vec3(0, 1, 0));
    // Pixels covered by one world unit at the label's centre, found by projecting a point one unit
    // away. These are the divisors below, so zero or negative scales end the frame with the label
    // at rest.
    const float pxPerX = right.x - c.x;
    const float pxPerY = up.y - c.y;
    if (pxPerX <= 0.0f || pxPerY <= 0.0f) return;
    const float halfW = 0.5f * (b.max.x - b.min.x) * pxPerX + marginPixels;
    const float halfH = 0.5f * (b.max.y - b.min.y) * pxPerY;

    glm::vec3 shift(0.0f);
    const float width = float(cam->pixelWidth());
    // With 50 pixels per unit, a label 2 units wide and a margin of 10, halfW is 60. A centre at
    // pixel 40 then moves right by (60 - 40) / 50 = 0.4 units.
    if (c.x - halfW < 0.0f)
        shift.x = (halfW - c.x) / pxPerX;
    else if (c.x + halfW > width)
        shift.x = (width - halfW - c.x) / pxPerX;

    // Below a button in the way: its rectangle is in screen pixels.
    if (engine::ui::RectTransform* r = avoid.get(); r && r->gameObject().activeInHierarchy()) {
        const std::array<glm::vec3, 4> corners = r->GetWorldCorners();
        float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        for (const glm::vec3& p : corners) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // Overlap is tested at the x the label will have after the sideways shift, not where it
        // was measured.
        const float x = c.x + shift.x * pxPerX;
        const bool across = x + halfW > minX && x - halfW < maxX;
        const float top = c.y + halfH;
        // Puts the label's top half a margin under the button's lower edge. With that edge at 300,
        // the top at 320 and 50 pixels per unit: (300 - 5 - 320) / 50 = -0.5 units.
        if (across && top > minY && c.y - halfH < maxY)
            shift.y = (minY - marginPixels * 0.5f - top) / pxPerY;
    }
    if (shift == glm::vec3(0.0f)) return;
    offset_ = shift;
    t.SetPosition(t.position() + shift);
}
