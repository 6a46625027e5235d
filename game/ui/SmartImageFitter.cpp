/*
 * Scales and places an object so that its picture covers its area, or fits inside it with
 * fitContain; the area is a UI rectangle or the camera's view. The domain chosen on waking decides
 * which of three fits Refresh runs. LateUpdate compares the current camera, object and sprite with
 * stored snapshots and refits on a difference, while enabling, a new parent or a resized rectangle
 * refit directly. TakeSnapshots and DetectDirty work on the same fields, so a value watched in one
 * must be recorded in the other.
 */
#include "game/ui/SmartImageFitter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

// The tolerance is a millionth of the larger value, so 60 and 60.00005 count as equal. The tiny
// floor is there for two zeros, which the strict comparison would otherwise call different.
bool Approximately(float a, float b) {
    const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                     std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

// Compares the squared distance, so vectors less than about 0.00001 apart are the same.
template <class V>
bool Same(const V& a, const V& b) {
    const V d = a - b;
    return glm::dot(d, d) < 9.99999944e-11f;
}

// The dot product of unit quaternions is 1 for equal ones. A negated quaternion counts as a change
// although it is the same rotation.
bool Same(const glm::quat& a, const glm::quat& b) {
    return glm::dot(a, b) > 0.999999f;
}

glm::vec3 BoundsSize(const engine::Renderer& r) {
    return r.bounds().size();
}

}  // namespace

// Turns a focus f from 0 to 1 and an overflow o into a shift: f = 0.5 gives 0, and f = 0.75 with o
// = 200 gives -50. The clamp to half the overflow keeps the picture's edge from being pulled
// inside the area.
float SmartImageFitter::FocusOffset(float f, float o) {
    return std::clamp(-(f - 0.5f) * o, -o * 0.5f, o * 0.5f);
}

void SmartImageFitter::UseMainCameraIfEmpty() {
    if (!targetCamera) targetCamera = engine::Camera::main();
}

void SmartImageFitter::CacheComponents() {
    _img = GetComponent<engine::ui::Image>();
    _rt = dynamic_cast<engine::ui::RectTransform*>(&transform());
    _sr = GetComponent<engine::SpriteRenderer>();
    _rend = GetComponent<engine::Renderer>();
}

SmartImageFitter::Domain SmartImageFitter::AutoDetectDomain() const {
    // The order matters: the UI pair is tested first, and a sprite renderer before the general
    // renderer. With none of them the answer is Sprite2D, whose fit returns without a sprite
    // renderer.
    if (_rt && _img) return Domain::UIRect;
    if (_sr) return Domain::Sprite2D;
    if (_rend) return Domain::Object3D;
    return Domain::Sprite2D;
}

engine::ui::RectTransform* SmartImageFitter::Area() {
    // An area set from outside wins; otherwise the parent rectangle is looked up and kept.
    if (!targetAreaUI)
        if (engine::ui::RectTransform* rt = _rt.get()) targetAreaUI = rt->parentRect();
    return targetAreaUI.get();
}

const engine::Sprite* SmartImageFitter::CurrentSprite() const {
    if (const engine::ui::Image* img = _img.get()) return img->sprite().get();
    if (const engine::SpriteRenderer* sr = _sr.get()) return sr->sprite().get();
    return nullptr;
}

void SmartImageFitter::Awake() {
    // The components must be cached before the domain is detected, and the domain and area must be
    // known before the snapshots, which record the area size only for UIRect.
    CacheComponents();
    UseMainCameraIfEmpty();
    if (domain == Domain::Auto) domain = AutoDetectDomain();
    if (domain == Domain::UIRect) Area();
    TakeSnapshots(true);
    Refresh();
}

void SmartImageFitter::OnEnable() {
    TakeSnapshots(true);
    Refresh();
}

void SmartImageFitter::LateUpdate() {
    if (DetectDirty()) Refresh();
}

void SmartImageFitter::OnTransformParentChanged() {
    MarkDirtyAndRefresh();
}

void SmartImageFitter::OnRectTransformDimensionsChange() {
    // FitUI changes this object's own rectangle; without the inFit_ check a callback from that
    // change would start another fit inside the running one.
    if (domain != Domain::UIRect || inFit_) return;
    TakeSnapshots(false);
    Refresh();
}

void SmartImageFitter::MarkDirtyAndRefresh() {
    TakeSnapshots(false);
    Refresh();
}

void SmartImageFitter::Refresh() {
    UseMainCameraIfEmpty();
    // Auto is replaced by the detected domain, so detection does not run again unless the field is
    // set back to Auto.
    if (domain == Domain::Auto) {
        CacheComponents();
        domain = AutoDetectDomain();
    }
    ++fitCount_;
    switch (domain) {
        case Domain::UIRect:
            FitUI();
            break;
        case Domain::Sprite2D:
            FitSprite2D();
            break;
        case Domain::Object3D:
            FitObject3D();
            break;
        case Domain::Auto:
            break;
    }
}

void SmartImageFitter::TakeSnapshots(bool force) {
    UseMainCameraIfEmpty();
    if (!(_cachedCam == targetCamera) || force) {
        _cachedCam = targetCamera;
        // Lasts only when there is no camera; otherwise the real pixel size is stored just below.
        _lastCamPixelSize = {0, 0};
    }
    if (const engine::Camera* cam = _cachedCam.get()) {
        _lastOrtho = cam->orthographic();
        _lastOrthoSize = cam->orthographicSize();
        _lastFov = cam->fieldOfView();
        _lastAspect = cam->aspect();
        _lastCamPos = cam->transform().position();
        _lastCamRot = cam->transform().rotation();
        _lastCamPixelSize = {float(cam->pixelWidth()), float(cam->pixelHeight())};
    }
    _lastSelfPos = transform().position();
    _lastSelfRot = transform().rotation();
    _lastSelfScale = transform().lossyScale();
    _lastSprite = CurrentSprite();
    // Without a sprite the old size stays, which does no harm because DetectDirty compares sizes
    // under the same condition.
    if (const engine::ui::Image* img = _img.get(); img && img->sprite())
        _lastSpriteSize = {img->sprite()->rect().width, img->sprite()->rect().height};
    if (const engine::SpriteRenderer* sr = _sr.get(); sr && sr->sprite())
        _lastSRSize = sr->sprite()->boundsSize();
    if (const engine::Renderer* r = _rend.get()) _lastBoundsSize = BoundsSize(*r);
    if (domain == Domain::UIRect)
        if (const engine::ui::RectTransform* area = targetAreaUI.get())
            _lastUISize = area->rect().size();
}

bool SmartImageFitter::DetectDirty() {
    UseMainCameraIfEmpty();
    bool changed = false;
    if (!(_cachedCam == targetCamera)) {
        _cachedCam = targetCamera;
        changed = true;
    }
    if (const engine::Camera* cam = _cachedCam.get()) {
        const glm::vec2 pixels{float(cam->pixelWidth()), float(cam->pixelHeight())};
        changed = changed || cam->orthographic() != _lastOrtho ||
                  !Approximately(cam->orthographicSize(), _lastOrthoSize) ||
                  !Approximately(cam->fieldOfView(), _lastFov) ||
                  !Approximately(cam->aspect(), _lastAspect) ||
                  !Same(cam->transform().position(), _lastCamPos) ||
                  !Same(pixels, _lastCamPixelSize) ||
                  !Same(cam->transform().rotation(), _lastCamRot);
    }
    // A UI object's own transform is not watched; the size of its area is compared further down
    // instead.
    if (domain != Domain::UIRect) {
        const engine::Transform& t = transform();
        changed = changed || !Same(t.rotation(), _lastSelfRot) ||
                  !Same(t.position(), _lastSelfPos) || !Same(t.lossyScale(), _lastSelfScale);
    }
    // Compares identity only; the size checks below also catch the same sprite with new
    // dimensions.
    changed = changed || CurrentSprite() != _lastSprite;
    if (const engine::ui::Image* img = _img.get(); img && img->sprite())
        changed =
            changed || !Same(glm::vec2(img->sprite()->rect().width, img->sprite()->rect().height),
                             _lastSpriteSize);
    if (const engine::SpriteRenderer* sr = _sr.get(); sr && sr->sprite())
        changed = changed || !Same(sr->sprite()->boundsSize(), _lastSRSize);
    if (const engine::Renderer* r = _rend.get())
        changed = changed || !Same(BoundsSize(*r), _lastBoundsSize);
    if (domain == Domain::UIRect)
        if (const engine::ui::RectTransform* area = targetAreaUI.get())
            changed = changed || !Same(area->rect().size(), _lastUISize);
    if (!changed) return false;
    // Taken before the fit, so a fit that moves or rescales the object is noticed in the next
    // LateUpdate and runs once more. The sprite fit then arrives at the same result and the
    // snapshots settle.
    TakeSnapshots(false);
    return true;
}

void SmartImageFitter::FitUI() {
    engine::ui::RectTransform* rt = _rt.get();
    engine::ui::Image* img = _img.get();
    if (!rt || !img) return;
    engine::ui::RectTransform* area = Area();
    if (!area) return;

    const glm::vec2 areaSize = area->rect().size();
    // Area may have found the rectangle only now, after the snapshots were taken; storing its size
    // here avoids a needless refit.
    _lastUISize = areaSize;
    // The floor of 1 here and on the source size keeps the divisions finite for an empty
    // rectangle.
    const float aw = std::max(areaSize.x, 1.0f);
    const float ah = std::max(areaSize.y, 1.0f);

    // Without a sprite the object's present rectangle gives the proportions.
    float sw = rt->rect().width, sh = rt->rect().height;
    if (img->sprite()) {
        sw = img->sprite()->rect().width;
        sh = img->sprite()->rect().height;
    }
    sw = std::max(sw, 1.0f);
    sh = std::max(sh, 1.0f);

    // An area of 1000 by 2000 and a sprite of 500 by 500 give 2 and 4: contain is 2, cover is 4.
    const float sx = aw / sw, sy = ah / sh;
    const float contain = std::min(sx, sy);
    const float cover = std::max(sx, sy);
    float s = cover;
    bool centred = false;
    if (fitContain) {
        s = contain;
        centred = true;
    } else if (uiMode == UIMode::AutoAllowLetterbox) {
        // The share of the covering picture that would be cut off. In the same example it is 2000
        // wide over an area of 1000, so cx is 0.5 and cy is 0. The limit is compared as such a
        // fraction, not as a number up to 100.
        const float cx = std::max(0.0f, (sw * cover - aw) / (sw * cover));
        const float cy = std::max(0.0f, (sh * cover - ah) / (sh * cover));
        if (std::max(cx, cy) > uiMaxCropPercent) {
            // Overscan enlarges the contained picture slightly, which narrows the bars.
            s = contain * (1.0f + uiOverscan);
            centred = true;
        }
    }

    glm::vec2 offset{0.0f};
    if (!centred) {
        // Only a covering picture follows the focus: an overflow of 1000 with focus 1 shifts it by
        // -500, lining up its right edge with the area's.
        const float ox = std::max(0.0f, sw * s - aw);
        const float oy = std::max(0.0f, sh * s - ah);
        if (ox > 0 || oy > 0) offset = {FocusOffset(uiFocus.x, ox), FocusOffset(uiFocus.y, oy)};
    }
    inFit_ = true;
    // With both anchors on one point the size delta is the full size, and the anchored position is
    // an offset from the parent's centre.
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({sw * s, sh * s});
    rt->SetAnchoredPosition(offset);
    inFit_ = false;
}

void SmartImageFitter::FitSprite2D() {
    engine::SpriteRenderer* sr = _sr.get();
    engine::Camera* cam = targetCamera.get();
    if (!sr || !cam) return;
    // In perspective the visible size depends on the distance, which FitObject3D takes into
    // account.
    if (!cam->orthographic()) {
        FitObject3D();
        return;
    }
    // The orthographic size is half the view height: 5 with an aspect of 0.5 gives a view 10 high
    // and 5 wide.
    const float H = 2.0f * cam->orthographicSize();
    const float W = H * cam->aspect();
    // A camera with no pixels yet has no view to fill.
    if (!std::isfinite(W) || !(W > 0) || !(H > 0)) return;
    if (!sr->sprite()) return;
    const glm::vec2 b = sr->sprite()->boundsSize();
    const float sx = W / std::max(b.x, 0.0001f);
    const float sy = H / std::max(b.y, 0.0001f);
    const float s = fitContain ? std::min(sx, sy) : std::max(sx, sy);

    engine::Transform& t = transform();
    // The scale is set outright from the sprite's own bounds, not multiplied onto the old one, so
    // repeated fits do not add up. A sprite of 2 by 2 in a view of 5 by 10 gets 5 when covering
    // and 2.5 when contained.
    t.SetLocalScale({s, s, t.localScale().z});
    const glm::vec3 camPos = cam->transform().position();
    glm::vec3 p{camPos.x, camPos.y, t.position().z};
    if (!fitContain) {
        const float ox = std::max(0.0f, b.x * s - W);
        const float oy = std::max(0.0f, b.y * s - H);
        if (ox > 0 || oy > 0) {
            p.x += FocusOffset(focus.x, ox);
            p.y += FocusOffset(focus.y, oy);
        }
    }
    t.SetPosition(p);
}

void SmartImageFitter::FitObject3D() {
    engine::Renderer* rend = _rend.get();
    engine::Camera* cam = targetCamera.get();
    if (!rend || !cam) return;
    engine::Transform& t = transform();
    const engine::Transform& ct = cam->transform();
    const glm::vec3 camPos = ct.position();
    const glm::vec3 forward = ct.forward();
    const glm::vec3 own = t.position();
    // Signed distance along the view direction, negative behind the camera; the perspective height
    // below therefore uses its absolute value.
    const float depth = glm::dot(forward, own - camPos);

    // In perspective the height grows with distance: a depth of 10 and a field of view of 60
    // degrees give 2 * 10 * tan(30 degrees), about 11.5.
    float H = 0;
    if (cam->orthographic())
        H = 2.0f * cam->orthographicSize();
    else
        H = 2.0f * std::fabs(depth) * std::tan(cam->fieldOfView() * 0.5f * 3.14159265f / 180.0f);
    const float W = H * cam->aspect();
    // A camera with no pixels yet (or the object in its eye) has no view to
    // fill; scaling by it would poison the scale for good.
    if (!std::isfinite(W) || !(W > 0) || !(H > 0)) return;
    const glm::vec3 b = BoundsSize(*rend);
    const float sx = W / std::max(b.x, 0.0001f);
    const float sy = H / std::max(b.y, 0.0001f);
    const float s = fitContain ? std::min(sx, sy) : std::max(sx, sy);
    // The bounds already contain the present scale, so the factor is multiplied onto it; once the
    // object fits, the factor is about 1.
    t.SetLocalScale(t.localScale() * s);

    glm::vec3 p{camPos.x, camPos.y, own.z};
    // Puts the object on the camera's line of sight at its present depth; otherwise it takes the
    // camera's x and y. Its z is kept in both cases.
    if (assumeFacingCamera) {
        p.x = camPos.x + forward.x * depth;
        p.y = camPos.y + forward.y * depth;
    }
    if (!fitContain) {
        // Measured again because the new scale has changed the bounds, and the overflow must be
        // that of the scaled object.
        const glm::vec3 after = BoundsSize(*rend);
        const float ox = std::max(0.0f, after.x - W);
        const float oy = std::max(0.0f, after.y - H);
        // The shift runs along the camera's own right and up axes, so the focus follows the screen
        // even when the camera is turned.
        p += ct.right() * FocusOffset(focus.x, ox) + ct.up() * FocusOffset(focus.y, oy);
    }
    t.SetPosition(p);
}
