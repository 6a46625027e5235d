/*
 * Keeps a registry of living cameras and converts points between world, viewport and screen space.
 * The world-to-screen path applies the view matrix, then the projection, then scales by the pixel
 * size; the way back inverts both matrices and walks along the view ray. In both directions z is
 * the distance along the camera's forward axis, not a depth-buffer value.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> all;
    return all;
}
}  // namespace

Camera::Camera() {
    Cameras().push_back(this);
}
Camera::~Camera() {
    std::erase(Cameras(), this);
}

// The earliest constructed camera that is active and tagged wins; null when there is none.
Camera* Camera::main() {
    for (Camera* c : Cameras())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

int Camera::pixelWidth() const {
    return pixelWidth_ > 0 ? pixelWidth_ : Screen::width();
}
int Camera::pixelHeight() const {
    return pixelHeight_ > 0 ? pixelHeight_ : Screen::height();
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic_) {
        // orthographicSize_ is half the visible height: size 5 at aspect 0.5 spans -5 to 5
        // vertically and -2.5 to 2.5 across.
        const float h = orthographicSize_, w = h * aspect();
        return glm::ortho(-w, w, -h, h, near_, far_);
    }
    return glm::perspective(glm::radians(fieldOfView_), aspect(), near_, far_);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // Our +z forward becomes OpenGL's -z forward.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * transform().worldToLocalMatrix();
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    const float w = clip.w != 0.0f ? clip.w : 1e-6f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 viewport) const {
    // Point on the view ray at distance viewport.z along the camera's axis.
    const glm::mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    const glm::vec2 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    // The same viewport position on the near and far planes gives two points whose join is the
    // view ray.
    glm::vec4 nearP = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farP = inv * glm::vec4(ndc, 1.0f, 1.0f);
    nearP /= nearP.w;
    farP /= farP.w;
    const glm::vec3 dir = glm::vec3(farP - nearP);
    const glm::vec3 axis = transform().forward();
    const glm::vec3 origin = transform().position();
    // Distances are measured along the forward axis, so off-centre points at one z share a plane.
    // With the near point at 1 and the far at 101, z 51 gives t = 50 / 100 = 0.5.
    const float nearDist = glm::dot(glm::vec3(nearP) - origin, axis);
    const float along = glm::dot(dir, axis);
    if (along == 0.0f) return glm::vec3(nearP);
    const float t = (viewport.z - nearDist) / along;
    return glm::vec3(nearP) + dir * t;
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    return ViewportToWorldPoint(
        {screen.x / float(pixelWidth()), screen.y / float(pixelHeight()), screen.z});
}

}  // namespace engine
