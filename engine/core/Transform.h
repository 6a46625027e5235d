#pragma once
// Position, rotation and scale relative to a parent, and the object hierarchy.
// World: left-handed, +x right, +y up, +z forward. Euler angles are degrees,
// applied z, then x, then y.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {
namespace internal {
class CoreAccess;
}  // namespace internal

// Euler angles (degrees, z then x then y) to a rotation and back (0..360).
glm::quat QuatFromEuler(glm::vec3 degrees);
glm::vec3 EulerFromQuat(const glm::quat& q);
// One axis's part of QuatFromEuler (0 x, 1 y, 2 z) and the three parts
// joined as it joins them, so a turn about one axis can keep the other two.
glm::quat EulerPart(float degrees, int axis);
glm::quat JoinEulerParts(const glm::quat& x, const glm::quat& y, const glm::quat& z);

class Transform : public Component {
  public:
    Transform();
    ~Transform() override;

    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 p);
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 s);

    glm::vec3 position() const;
    void SetPosition(glm::vec3 p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetEulerAngles(glm::vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
    // Product of the scales up the hierarchy (exact without rotated parents).
    glm::vec3 lossyScale() const;

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    // Direction: rotation only. Vector: rotation and scale.
    glm::vec3 TransformDirection(glm::vec3 local) const;
    glm::vec3 InverseTransformDirection(glm::vec3 world) const;
    glm::vec3 TransformVector(glm::vec3 local) const;

    glm::vec3 forward() const { return TransformDirection({0, 0, 1}); }
    glm::vec3 right() const { return TransformDirection({1, 0, 0}); }
    glm::vec3 up() const { return TransformDirection({0, 1, 0}); }

    // Moves by `delta` in world space.
    void Translate(glm::vec3 delta) { SetPosition(position() + delta); }

    Transform* parent() const { return parent_; }
    Transform& root();
    // Reparents (nullptr = scene root). With worldPositionStays the world pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // The child at `index`, or nullptr (logged) when out of range.
    Transform* GetChild(int index) const;
    // A direct child by name, or a path "a/b/c" through children; nullptr if none.
    Transform* Find(const std::string& nameOrPath) const;
    const std::vector<Transform*>& children() const { return children_; }
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Newest change stamp of this transform and its ancestors: any write to
    // the pose or parent of one of them makes it larger, so it keys caches of
    // world-space values.
    std::uint64_t chainVersion() const {
        std::uint64_t v = version_;
        for (const Transform* t = parent_; t; t = t->parent_) v = v > t->version_ ? v : t->version_;
        return v;
    }

  protected:
    // Called after the parent of this transform changed.
    virtual void OnParentChanged() {}
    // Called after a child was added, removed or reordered.
    virtual void OnChildrenChanged() {}
    // Called after this object became active or inactive in the hierarchy,
    // before its components hear of it.
    virtual void OnActiveInHierarchyChanged() {}

  private:
    friend class GameObject;
    friend class World;
    friend class internal::CoreAccess;
    void DetachFromParent();
    // World matrix, its inverse and world rotation, cached against
    // chainVersion(): children ask their parent for these on every pose read
    // and write, and a lane of objects shares one parent.
    const glm::mat4& WorldMatrix() const;
    const glm::mat4& WorldInverse() const;
    glm::quat WorldRotation() const;
    glm::quat WorldRotationInverse() const;
    struct WorldCache {
        std::uint64_t matrixKey = 0;
        std::uint64_t inverseKey = 0;
        std::uint64_t rotationKey = 0;
        std::uint64_t rotationInverseKey = 0;
        glm::mat4 matrix{1.0f};
        glm::mat4 inverse{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat rotationInverse{1.0f, 0.0f, 0.0f, 0.0f};
    };
    WorldCache& Cache() const;
    mutable std::unique_ptr<WorldCache> cache_;  // made on first use

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t version_ = NextVersion();
    static std::uint64_t NextVersion();
    void Touch() {
        version_ = NextVersion();
        if (watchedBelow_ != 0 && movedSlot_ == kUnlisted) NoteMoved();
    }
    // What a facility above core watches (trigger detection: colliders) on
    // this object and below it, so that a write is noted only when something
    // watched may have moved; core knows no more of it than these counts
    // (engine/core/internal/CoreAccess.h).
    static constexpr std::uint32_t kUnlisted = UINT32_MAX;
    std::uint32_t watchedBelow_ = 0;
    // Watched on this object itself, and the watcher's handle of the one
    // when there is exactly one (so a moved object is found without reading
    // its components).
    std::uint32_t watchedHere_ = 0;
    std::uint32_t watchHandle_ = kUnlisted;
    // The index in moved_, while listed.
    std::uint32_t movedSlot_ = kUnlisted;
    void NoteMoved();
    // Adds `delta` watched things to this transform's count and its ancestors'.
    void CountWatched(std::int64_t delta);
    // Watched transforms written since the watcher last took them (null: destroyed).
    static std::vector<Transform*> moved_;
};

}  // namespace engine
