#pragma once
// Makes a picture fill an area on any screen shape: a UI image fills a UI
// rectangle, a sprite fills an orthographic camera's view, a 3D object fills
// any camera's view at its distance. Covers by default (overflow cropped, a
// focus point choosing what stays visible), or contains. Watches what the fit
// depends on once per frame and refits only when something changed.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {
class Camera;
class Renderer;
class SpriteRenderer;
namespace ui {
class Image;
class RectTransform;
}  // namespace ui
}  // namespace engine

class SmartImageFitter : public engine::ui::UIBehaviour {
  public:
    enum class Domain { Auto = 0, UIRect = 1, Sprite2D = 2, Object3D = 3 };
    enum class UIMode { CoverWithFocus = 0, AutoAllowLetterbox = 1 };

    Domain domain = Domain::Auto;
    engine::Ref<engine::Camera> targetCamera;
    engine::Ref<engine::ui::RectTransform> targetAreaUI;
    bool fitContain = false;
    UIMode uiMode = UIMode::CoverWithFocus;
    glm::vec2 uiFocus{0.5f, 0.5f};
    float uiMaxCropPercent = 0.15f;
    float uiOverscan = 0.04f;
    glm::vec2 focus{0.5f, 0.5f};
    bool assumeFacingCamera = true;

    // Fits now, by domain.
    void Refresh();
    // How many fits have run (refreshes of any domain).
    int fitCount() const { return fitCount_; }

    // The shift that keeps the focus point in view for an overflow `o` along
    // one axis: -(f - 0.5) * o, within [-o/2, o/2].
    static float FocusOffset(float f, float o);

  protected:
    // When created: finds its components, settles the domain and the area, fits.
    void Awake() override;
    // When enabled: takes a fresh snapshot and fits.
    void OnEnable() override;
    // Every frame, after the updates: refits when something it depends on changed.
    void LateUpdate() override;
    // After its UI rectangle was given a new parent.
    void OnTransformParentChanged() override;
    // After its UI rectangle changed width or height (UI domain only).
    void OnRectTransformDimensionsChange() override;

  private:
    void CacheComponents();
    Domain AutoDetectDomain() const;
    void TakeSnapshots(bool force);
    bool DetectDirty();
    void MarkDirtyAndRefresh();
    void FitUI();
    void FitSprite2D();
    void FitObject3D();
    void UseMainCameraIfEmpty();
    engine::ui::RectTransform* Area();
    const engine::Sprite* CurrentSprite() const;

    engine::Ref<engine::ui::Image> _img;
    engine::Ref<engine::ui::RectTransform> _rt;
    engine::Ref<engine::SpriteRenderer> _sr;
    engine::Ref<engine::Renderer> _rend;

    glm::vec2 _lastUISize{0.0f};
    engine::Ref<engine::Camera> _cachedCam;
    bool _lastOrtho = false;
    float _lastOrthoSize = 0;
    float _lastFov = 0;
    float _lastAspect = 0;
    glm::vec3 _lastCamPos{0.0f};
    glm::quat _lastCamRot{1, 0, 0, 0};
    glm::vec2 _lastCamPixelSize{0.0f};
    glm::vec3 _lastSelfPos{0.0f};
    glm::quat _lastSelfRot{1, 0, 0, 0};
    glm::vec3 _lastSelfScale{1.0f};
    const engine::Sprite* _lastSprite = nullptr;
    glm::vec2 _lastSpriteSize{0.0f};
    glm::vec3 _lastBoundsSize{0.0f};
    glm::vec2 _lastSRSize{0.0f};
    int fitCount_ = 0;
    bool inFit_ = false;  // a fit resizing its own rectangle is not a change from outside
};
