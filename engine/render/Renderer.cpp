/*
 * Keeps a list of the live renderers, works out their world bounds, and orders the see-through
 * ones for drawing. The constructor adds to the list, the destructor blanks its entry, and All()
 * closes the gaps before handing the list out. Each renderer remembers its slot, which has to
 * match its place in the list whenever entries move. DrawKeyOf builds on bounds(), and DrawsBefore
 * compares the keys it returns.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Built on first use, so a renderer made during static initialisation still finds a list.
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> all;
    return all;
}
// A destroyed renderer leaves a hole, closed at the next All(): a stage of
// thousands destroyed at once costs one pass, not one per renderer.
std::size_t& RegistryHoles() {
    static std::size_t holes = 0;
    return holes;
}

// Adds up the absolute half-axes after the transform, which gives the tight axis-aligned box
// without visiting eight corners. A 2 x 1 box turned 90 degrees about z gets half-extents (0, 1) +
// (0.5, 0) = (0.5, 1).
Bounds BoxBounds(const Transform& t, glm::vec3 center, glm::vec3 size) {
    const glm::mat4 m = t.localToWorldMatrix();
    const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    glm::vec3 extent(0.0f);
    for (int axis = 0; axis < 3; ++axis)
        extent += glm::abs(glm::vec3(m[axis]) * (size[axis] * 0.5f));
    return {c - extent, c + extent};
}
}  // namespace

void Renderer::CloseRegistryHoles() {
    auto& all = Registry();
    std::erase(all, nullptr);
    // Closing gaps shifts later entries: in [A, null, B], B moves from slot 2 to 1. The destructor
    // relies on the new number.
    for (std::size_t i = 0; i < all.size(); ++i) all[i]->registrySlot_ = i;
    RegistryHoles() = 0;
}
Renderer::Renderer() {
    auto& all = Registry();
    // Nothing may call All() for a long while (headless nothing draws): once
    // holes are most of the list, close them here, or it grows without end.
    if (RegistryHoles() > 64 && RegistryHoles() * 2 > all.size()) CloseRegistryHoles();
    // Read after any closing above, which shortens the list. With 65 holes, a list of 129 is
    // closed first and one of 130 is not.
    registrySlot_ = all.size();
    all.push_back(this);
}
Renderer::~Renderer() {
    auto& all = Registry();
    if (registrySlot_ < all.size() && all[registrySlot_] == this) {
        // Blanked, not erased, so the other renderers' slots stay right.
        all[registrySlot_] = nullptr;
        ++RegistryHoles();
    }
}
std::size_t Renderer::ListedCount() {
    return Registry().size();
}
// Returns the live list, not a copy. While a caller loops over it, a new renderer may move its
// storage, and a destroyed one leaves a null in it.
const std::vector<Renderer*>& Renderer::All() {
    if (RegistryHoles() > 0) CloseRegistryHoles();
    return Registry();
}

Bounds SpriteRenderer::bounds() const {
    // Without a sprite the bounds shrink to the transform's position.
    if (!sprite_) return BoxBounds(transform(), {0, 0, 0}, {0, 0, 0});
    const glm::vec2 size = sprite_->boundsSize();
    const glm::vec2 pivot = sprite_->pivot();
    // The offset from the pivot to the middle: a 2 x 4 sprite with pivot (0.5, 0) has its centre
    // at (0, 2).
    const glm::vec3 center((0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0.0f);
    return BoxBounds(transform(), center, {size.x, size.y, 0.0f});
}

void LineRenderer::SetPositionCount(int n) {
    // A negative count empties the line.
    points_.resize(static_cast<std::size_t>(std::max(n, 0)));
}

void LineRenderer::SetPosition(int index, glm::vec3 p) {
    if (index < 0 || index >= positionCount()) {
        Log::Warning("LineRenderer.SetPosition: index " + std::to_string(index) + " out of range");
        return;
    }
    points_[static_cast<std::size_t>(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return points_[static_cast<std::size_t>(index)];
}

// For local points, a bad index gives the transform's own position, since GetPosition returns the
// origin.
glm::vec3 LineRenderer::WorldPosition(int index) const {
    const glm::vec3 p = GetPosition(index);
    return useWorldSpace_ ? p : transform().TransformPoint(p);
}

Bounds LineRenderer::bounds() const {
    if (points_.empty()) return {};
    Bounds b{WorldPosition(0), WorldPosition(0)};
    for (int i = 1; i < positionCount(); ++i) {
        b.min = glm::min(b.min, WorldPosition(i));
        b.max = glm::max(b.max, WorldPosition(i));
    }
    // Padded on every axis by half the wider end, since the strip turns with the camera: widths
    // 0.1 and 0.4 add 0.2.
    const float w = std::max(startWidth_, endWidth_) * 0.5f;
    b.min -= glm::vec3(w);
    b.max += glm::vec3(w);
    return b;
}

Bounds MeshRenderer::bounds() const {
    const glm::vec3 size = shape_ == MeshShape::Quad ? glm::vec3(size_.x, size_.y, 0.0f) : size_;
    return BoxBounds(transform(), center_, size);
}

Bounds TextMesh::bounds() const {
    // An estimate that needs no font: 0.6 of the line height per byte, so "Level 5" at size 0.5 is
    // 2.1 wide.
    const float width = fontSize_ * 0.6f * float(text_.size());
    return BoxBounds(transform(), {0, 0, 0}, {width, fontSize_, 0.0f});
}

SceneDrawKey DrawKeyOf(const Renderer& renderer, glm::vec3 eye, glm::vec3 forward) {
    const Bounds b = renderer.bounds();
    SceneDrawKey key;
    key.layer = ComponentCast<const TextMesh>(&renderer) ? 1 : 0;
    key.order = renderer.sortingOrder();
    // Signed: with the eye at the origin looking along +z, a box from z 4 to 6 gives 5, and one
    // behind the eye is negative.
    key.distance = glm::dot((b.min + b.max) * 0.5f - eye, forward);
    return key;
}

// Equal keys give false both ways, as a sort's comparison must. Order outranks distance: order 0
// at distance 2 draws before order 1 at distance 5.
bool DrawsBefore(const SceneDrawKey& a, const SceneDrawKey& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.distance > b.distance;
}

}  // namespace engine
