#pragma once
// Perspective or orthographic camera looking along its transform's +z.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class Camera : public Component {
  public:
    Camera();
    ~Camera() override;

    // The first enabled camera on an active object tagged "MainCamera", else null.
    static Camera* main();

    float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void SetFieldOfView(float f) { fieldOfView_ = f; }
    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool o) { orthographic_ = o; }
    float orthographicSize() const { return orthographicSize_; }  // half height
    void SetOrthographicSize(float s) { orthographicSize_ = s; }
    float nearClipPlane() const { return near_; }
    float farClipPlane() const { return far_; }
    void SetClipPlanes(float nearPlane, float farPlane) {
        near_ = nearPlane;
        far_ = farPlane;
    }
    Color backgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }

    // The screen's size unless set (render targets, tests).
    int pixelWidth() const;
    int pixelHeight() const;
    void SetPixelSize(int width, int height) {
        pixelWidth_ = width;
        pixelHeight_ = height;
    }
    float aspect() const { return float(pixelWidth()) / float(pixelHeight()); }

    // Clip-space projection (OpenGL convention; the camera looks along +z).
    glm::mat4 projectionMatrix() const;
    // World to camera space (camera space looks along -z, as OpenGL expects).
    glm::mat4 worldToCameraMatrix() const;
    // Pixels from the bottom-left; z = distance along the view axis.
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // Inverse of the above (z = distance along the view axis).
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;

  private:
    float fieldOfView_ = 60.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float near_ = 0.3f, far_ = 1000.0f;
    Color background_ = Color::FromHex(0x87CEEB);
    int pixelWidth_ = 0, pixelHeight_ = 0;
};

}  // namespace engine
