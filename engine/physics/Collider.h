#pragma once
// Box colliders and trigger detection. There is no rigid-body simulation:
// objects move by their transforms, and each fixed step the world reports
// overlaps that involve a trigger volume and at least one Rigidbody.
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class Rigidbody;

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
};

// The world box around a local box (centre, size) under the matrix `m`.
Bounds BoxBounds(const glm::mat4& m, glm::vec3 center, glm::vec3 size);

class Collider : public Component {
  public:
    Collider();
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value) { isTrigger_ = value; }
    // World-space axis-aligned bounds.
    virtual Bounds bounds() const = 0;
    // The Rigidbody on this object or the nearest ancestor, if any.
    Rigidbody* attachedRigidbody() const;

  protected:
    // bounds() may depend only on the transforms up the hierarchy and on
    // values whose setters call this, since trigger detection keeps each box
    // until one of those changes.
    void BoundsChanged() const;

  private:
    friend class Physics;
    std::uint32_t physicsHandle_ = UINT32_MAX;  // the entry in the world's sweep list
    std::uint32_t listSlot_ = UINT32_MAX;       // the index in World::colliders()
    bool isTrigger_ = false;
    // The body found up the hierarchy, valid while the world's structure is unchanged.
    mutable Rigidbody* body_ = nullptr;
    mutable std::uint64_t bodyEpoch_ = 0;
};

class BoxCollider : public Collider {
  public:
    glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 c) {
        center_ = c;
        boundsKey_ = 0;
        BoundsChanged();
    }
    glm::vec3 size() const { return size_; }
    void SetSize(glm::vec3 s) {
        size_ = s;
        boundsKey_ = 0;
        BoundsChanged();
    }
    Bounds bounds() const override;

  private:
    // World bounds as of the transform chain's version boundsKey_ (0 = none).
    mutable Bounds bounds_;
    mutable std::uint64_t boundsKey_ = 0;
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

// Marks an object as moving for trigger detection; kinematic by nature here.
class Rigidbody : public Component {
  public:
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value) { isKinematic_ = value; }

  private:
    bool isKinematic_ = true;
};

}  // namespace engine
