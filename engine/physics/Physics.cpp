#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
    const std::uint64_t epoch = World::Get().structureEpoch();
    if (bodyEpoch_ != epoch) {
        body_ = GetComponentInParent<Rigidbody>();
        bodyEpoch_ = epoch;
    }
    return body_;
}

Bounds BoxCollider::bounds() const {
    const std::uint64_t key = transform().chainVersion();
    if (key == boundsKey_) return bounds_;
    // World box of the rotated, scaled local box: centre plus the absolute
    // projection of each half axis.
    const glm::mat4 m = transform().localToWorldMatrix();
    const glm::vec3 c = glm::vec3(m * glm::vec4(center_, 1.0f));
    const glm::vec3 h = size_ * 0.5f;
    glm::vec3 extent(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        const glm::vec3 col = glm::vec3(m[axis]) * h[axis];
        extent += glm::abs(col);
    }
    bounds_ = {c - extent, c + extent};
    boundsKey_ = key;
    return bounds_;
}

std::uint64_t Physics::Key(ObjectId a, ObjectId b) {
    if (b.index < a.index) std::swap(a, b);
    // Generations mixed in, so a reused slot never inherits an old pair.
    const std::uint64_t slots = (std::uint64_t(a.index) << 32) | b.index;
    const std::uint64_t gens = (std::uint64_t(a.generation) << 32) | b.generation;
    return slots ^ (gens * 0x9E3779B97F4A7C15ull);
}

void Physics::Step() {
    proxies_.clear();
    for (Collider* c : World::Get().colliders()) {
        if (!c->isActiveAndEnabled()) continue;
        proxies_.push_back({c, c->attachedRigidbody(), c->bounds()});
    }
    std::sort(proxies_.begin(), proxies_.end(),
              [](const Proxy& a, const Proxy& b) { return a.bounds.min.z < b.bounds.min.z; });

    current_.clear();
    nextPairIds_.clear();
    std::vector<std::pair<Collider*, Collider*>> entered;
    for (std::size_t i = 0; i < proxies_.size(); ++i) {
        const Proxy& a = proxies_[i];
        for (std::size_t j = i + 1; j < proxies_.size(); ++j) {
            const Proxy& b = proxies_[j];
            if (b.bounds.min.z > a.bounds.max.z) break;
            if (!a.body && !b.body) continue;  // two static volumes never report
            if (a.body == b.body) continue;    // parts of one body
            if (!a.collider->isTrigger() && !b.collider->isTrigger()) continue;
            if (!a.bounds.Intersects(b.bounds)) continue;
            const std::uint64_t key = Key(a.collider->id(), b.collider->id());
            current_.insert(key);
            nextPairIds_.emplace_back(a.collider->id(), b.collider->id());
            if (!pairs_.count(key)) entered.emplace_back(a.collider, b.collider);
        }
    }

    // Exits first, for pairs no longer overlapping (or whose collider is gone).
    std::vector<std::pair<ObjectId, ObjectId>> exited;
    for (const auto& [ia, ib] : pairIds_)
        if (!current_.count(Key(ia, ib))) exited.emplace_back(ia, ib);
    pairs_.swap(current_);
    pairIds_.swap(nextPairIds_);

    for (const auto& [ia, ib] : exited) {
        auto* a = static_cast<Collider*>(Object::Resolve(ia));
        auto* b = static_cast<Collider*>(Object::Resolve(ib));
        if (a && b) {
            World::Get().DeliverTrigger(*a, *b, false);
            World::Get().DeliverTrigger(*b, *a, false);
        }
    }
    // Handlers may destroy or deactivate things; re-resolve before each delivery.
    for (const auto& [a, b] : entered) {
        Ref<Collider> ra(a), rb(b);
        if (ra && rb && ra->isActiveAndEnabled() && rb->isActiveAndEnabled())
            World::Get().DeliverTrigger(*ra, *rb, true);
        if (ra && rb && ra->isActiveAndEnabled() && rb->isActiveAndEnabled())
            World::Get().DeliverTrigger(*rb, *ra, true);
    }
}

void Physics::Clear() {
    proxies_.clear();
    pairs_.clear();
    current_.clear();
    pairIds_.clear();
    nextPairIds_.clear();
}

}  // namespace engine
