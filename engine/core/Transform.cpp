/*
 * Stores each pose relative to a parent and derives the world pose from the chain of ancestors. A
 * pose or parent write takes a new stamp from one rising counter; world matrices, rotations and
 * inverses are cached under the newest stamp in the chain, so moving an ancestor outdates the
 * caches below it without visiting them. World setters convert through the parent's inverse and
 * end in the local setters. Writes to transforms with something watched at or below them are also
 * listed, once each, until the watcher takes them.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/internal/CoreAccess.h"

namespace engine {

namespace {
// glm::angleAxis, without the sine and cosine for a zero angle (turns about
// one axis leave the other two at zero): sin(+-0) is +-0 and cos(+-0) is 1,
// so the result has the same bits.
glm::quat AngleAxis(float angle, glm::vec3 axis) {
    const float half = angle * 0.5f;
    if (half == 0.0f) return {1.0f, axis * half};
    return glm::angleAxis(angle, axis);
}
}  // namespace

glm::quat EulerPart(float degrees, int axis) {
    glm::vec3 unit(0.0f);
    unit[axis] = 1.0f;
    return AngleAxis(glm::radians(degrees), unit);
}

glm::quat JoinEulerParts(const glm::quat& x, const glm::quat& y, const glm::quat& z) {
    // Quaternion products apply from right to left, so the z turn comes first and the y turn last.
    return glm::normalize(y * x * z);
}

glm::quat QuatFromEuler(glm::vec3 d) {
    return JoinEulerParts(EulerPart(d.x, 0), EulerPart(d.y, 1), EulerPart(d.z, 2));
}

glm::vec3 EulerFromQuat(const glm::quat& q) {
    // M = Ry * Rx * Rz; glm matrices are m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int row, int col) { return m[col][row]; };
    // Row 1, column 2 holds -sin(x); the clamp stops rounding from taking asin out of its domain,
    // which would give NaN.
    const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    // With x near plus or minus 90 degrees the y and z turns share one axis and only their
    // combination is defined, so z is set to 0 and y carries the whole turn.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0.0f;
    }
    // Brings -90 to 270, and folds angles just under a full turn to 0: -0.0001 becomes 359.9999
    // and then 0.
    auto wrap = [](float deg) {
        float w = std::fmod(deg, 360.0f);
        if (w < 0) w += 360.0f;
        if (w >= 359.9995f) w = 0.0f;
        return w;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

// The first stamp is 1, so a cache key of 0 matches no chain and a new cache is filled on its
// first read.
std::uint64_t Transform::NextVersion() {
    static std::uint64_t counter = 0;
    return ++counter;
}

std::vector<Transform*> Transform::moved_;

Transform::Transform() = default;

Transform::~Transform() {
    // The entry is nulled and not erased, so the slots held by other listed transforms stay right.
    if (movedSlot_ != kUnlisted) moved_[movedSlot_] = nullptr;
}

void Transform::NoteMoved() {
    movedSlot_ = static_cast<std::uint32_t>(moved_.size());
    moved_.push_back(this);
}

void Transform::CountWatched(std::int64_t delta) {
    for (Transform* t = this; t; t = t->parent_)
        t->watchedBelow_ = static_cast<std::uint32_t>(t->watchedBelow_ + delta);
}

void Transform::SetLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // Normalized on every write, so rounding in chained rotations does not build up.
    localRotation_ = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(glm::vec3 s) {
    localScale_ = s;
    Touch();
}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Transform::WorldCache& Transform::Cache() const {
    if (!cache_) cache_ = std::make_unique<WorldCache>();
    return *cache_;
}

namespace {
// The value cached under `key`, made again by `make` once the chain has moved.
template <typename T, typename Make>
const T& Remembered(std::uint64_t& cachedKey, T& value, std::uint64_t key, Make make) {
    if (cachedKey != key) {
        value = make();
        cachedKey = key;
    }
    return value;
}
}  // namespace

// Each cached value is computed exactly as it would be without the cache, so
// a read gives the same bits whether or not it was cached.
const glm::mat4& Transform::WorldMatrix() const {
    WorldCache& c = Cache();
    return Remembered(c.matrixKey, c.matrix, chainVersion(),
                      [this] { return localToWorldMatrix(); });
}

const glm::mat4& Transform::WorldInverse() const {
    WorldCache& c = Cache();
    return Remembered(c.inverseKey, c.inverse, chainVersion(),
                      [this] { return glm::inverse(WorldMatrix()); });
}

glm::quat Transform::WorldRotation() const {
    // A root's world rotation is its local one, so it needs no cache here; for a child, the call
    // climbs the chain and fills the caches of parented ancestors on the way.
    if (!parent_) return localRotation_;
    WorldCache& c = Cache();
    return Remembered(c.rotationKey, c.rotation, chainVersion(),
                      [this] { return parent_->WorldRotation() * localRotation_; });
}

glm::quat Transform::WorldRotationInverse() const {
    WorldCache& c = Cache();
    return Remembered(c.rotationInverseKey, c.rotationInverse, chainVersion(),
                      [this] { return glm::inverse(WorldRotation()); });
}

glm::mat4 Transform::localToWorldMatrix() const {
    // Asks for the parent's cached matrix and not its own, because WorldMatrix fills its own cache
    // through this method.
    return parent_ ? parent_->WorldMatrix() * localMatrix() : localMatrix();
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return WorldInverse();
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(glm::vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->WorldRotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    SetLocalRotation(parent_ ? parent_->WorldRotationInverse() * q : q);
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(WorldInverse() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::TransformDirection(glm::vec3 local) const {
    return rotation() * local;
}
glm::vec3 Transform::InverseTransformDirection(glm::vec3 world) const {
    return glm::inverse(rotation()) * world;
}
glm::vec3 Transform::TransformVector(glm::vec3 local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 0.0f));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    // The ancestors' counts must drop while parent_ still leads to them.
    if (watchedBelow_ != 0) parent_->CountWatched(-std::int64_t(watchedBelow_));
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_->OnChildrenChanged();
    parent_ = nullptr;
    Touch();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Meeting this transform on the way up from the new parent means the link would close a loop,
    // and upward walks such as chainVersion would never end.
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this) {
            Log::Warning("Transform.SetParent: an object cannot become a child of itself");
            return;
        }
    }
    // Read before detaching, while the old parent still takes part in the world pose.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_ && watchedBelow_ != 0) parent_->CountWatched(watchedBelow_);
    // Detaching gives a root no stamp, so it needs one here: with stamp 5 under a parent at 3 the
    // chain would still read 5, and matrices cached before the move would pass as current.
    Touch();
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->OnChildrenChanged();
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Divides out the parent's scale: a world scale of 6 under a parent of 2 gives 3. A parent
        // scale of 0 cannot be undone, so the world value is used as it is.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    internal::CoreAccess::OnParentChanged(gameObject());
    OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Warning("Transform.GetChild: index " + std::to_string(index) + " out of range on '" +
                     name() + "'");
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    std::size_t start = 0;
    // Each pass takes one segment: "a/b" finds a, then b among its children. The first of several
    // equal names wins, a missing segment ends the walk with null, and an empty path looks for a
    // child with an empty name.
    while (current && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : current->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(current);
}

// The walk starts at this transform, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index counts places after this transform has been taken out: in a, b, c, moving a to 1 gives
// b, a, c. Values out of range are clamped to the ends.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    parent_->OnChildrenChanged();
}

void Transform::SetAsLastSibling() {
    // The full count is one past the last place once this transform is taken out; the clamp brings
    // it back.
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

}  // namespace engine
