/*
 * Moves the player sideways from held keys or a gamepad, one step per frame, and shifts the camera
 * with it; it stands aside while Player_Drag is dragging or may not steer.
 */
#include "game/player/KeyboardSteer.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/player/Player_Drag.h"

void KeyboardSteer::Awake() {
    if (!drag) drag = GetComponent<Player_Drag>();
}

void KeyboardSteer::Update() {
    Player_Drag* d = drag.get();
    if (!d || !d->canDrag || d->isDragging) return;
    using engine::Input;
    using engine::Key;
    const int keys = int(Input::GetKey(Key::Right) || Input::GetKey(Key::D)) -
                     int(Input::GetKey(Key::Left) || Input::GetKey(Key::A));
    // A gamepad's D-pad steers as the keys do, its stick in proportion.
    const float dir = std::clamp(float(keys) + Input::steerAxis(), -1.0f, 1.0f);
    if (dir == 0) return;
    const glm::vec3 p = transform().position();
    const float x =
        std::clamp(p.x + dir * sideSpeed * engine::Time::deltaTime(), d->minXRange, d->maxXRange);
    if (x == p.x) return;
    transform().SetPosition({x, p.y, p.z});
    // The camera takes its share of the step after clamping, so it stops when the player reaches a
    // bound: a step of 0.2 at a ratio of 0.5 shifts it by 0.1.
    if (engine::Camera* cam = d->mainCamera.get()) {
        engine::Transform& ct = cam->transform();
        const glm::vec3 c = ct.position();
        ct.SetPosition({c.x + (x - p.x) * d->cameraFollowRatio, c.y, c.z});
    }
}
