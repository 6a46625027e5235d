#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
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

void Collider::BoundsChanged() const {
    if (physicsHandle_ != UINT32_MAX) World::Get().physics().BoxChanged(*this);
}

Bounds BoxBounds(const glm::mat4& m, glm::vec3 center, glm::vec3 size) {
    // Centre plus the absolute projection of each half axis.
    const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    const glm::vec3 h = size * 0.5f;
    glm::vec3 extent(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        const glm::vec3 col = glm::vec3(m[axis]) * h[axis];
        extent += glm::abs(col);
    }
    return {c - extent, c + extent};
}

Bounds BoxCollider::bounds() const {
    const std::uint64_t key = transform().chainVersion();
    if (key == boundsKey_) return bounds_;
    bounds_ = BoxBounds(transform().localToWorldMatrix(), center_, size_);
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

void Physics::Add(Collider& c) {
    std::uint32_t handle;
    if (!freeHandles_.empty()) {
        handle = freeHandles_.back();
        freeHandles_.pop_back();
    } else {
        handle = static_cast<std::uint32_t>(slotOf_.size());
        slotOf_.push_back(0);
        pending_.push_back(0);
        shapes_.emplace_back();
    }
    c.physicsHandle_ = handle;
    slotOf_[handle] = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({Bounds{}, &c, nullptr, nextOrder_++, handle});
    Mark(handle, kShape | kBounds | kBody);
    unsorted_ = true;  // it joins at the end
    Transform& t = c.transform();
    ++t.collidersHere_;
    t.colliderHandle_ = t.collidersHere_ == 1 ? handle : UINT32_MAX;
    t.CountColliders(1);
}

void Physics::Remove(Collider& c) {
    const std::uint32_t handle = c.physicsHandle_;
    if (handle == UINT32_MAX) return;
    c.physicsHandle_ = UINT32_MAX;
    entries_[slotOf_[handle]].collider = nullptr;
    freeHandles_.push_back(handle);
    unsorted_ = removed_ = true;
    Transform& t = c.transform();
    --t.collidersHere_;
    t.colliderHandle_ = UINT32_MAX;  // with one left, it is found among the components
    t.CountColliders(-1);
}

void Physics::BodiesChanged() {
    allBodies_ = true;
}

void Physics::HierarchyChanged(GameObject& root) {
    if (root.transform().collidersBelow_ != 0) MarkSubtree(root.transform(), kBounds | kBody);
}

void Physics::NoteMoved(Transform& t) {
    t.movedSlot_ = static_cast<std::uint32_t>(moved_.size());
    moved_.push_back(&t);
}

void Physics::ForgetMoved(Transform& t) {
    moved_[t.movedSlot_] = nullptr;
    t.movedSlot_ = UINT32_MAX;
}

void Physics::BoxChanged(const Collider& c) {
    Mark(c.physicsHandle_, kShape | kBounds);
}

void Physics::Mark(std::uint32_t handle, std::uint8_t what) {
    if (pending_[handle] == 0) marked_.push_back(handle);
    pending_[handle] |= what;
}

void Physics::MarkSubtree(const Transform& t, std::uint8_t what) {
    if (t.colliderHandle_ != UINT32_MAX) {
        Mark(t.colliderHandle_, what);
    } else if (t.collidersHere_ != 0) {
        for (const auto& c : t.gameObject().components())
            if (const Collider* col = ComponentCast<const Collider>(c.get());
                col && col->physicsHandle_ != UINT32_MAX)
                Mark(col->physicsHandle_, what);
    }
    for (const Transform* child : t.children())
        if (child->collidersBelow_ != 0) MarkSubtree(*child, what);
}

void Physics::RefreshBounds(std::size_t at, const Shape& shape) {
    Entry& e = entries_[at];
    // A box is worked out here from its transform, as bounds() would, so a
    // moved box costs no visit to the collider.
    const Bounds b =
        shape.box ? BoxBounds(shape.transform->localToWorldMatrix(), shape.center, shape.size)
                  : e.collider->bounds();
    const bool keyChanged = b.min.z != e.bounds.min.z;
    e.bounds = b;
    // Still in order beside both neighbours (as they stand now; a neighbour
    // refreshed later checks again), so the list needs no sorting pass.
    if (keyChanged && !unsorted_)
        unsorted_ = (at > 0 && Before(e, entries_[at - 1])) ||
                    (at + 1 < entries_.size() && Before(entries_[at + 1], e));
}

void Physics::Refresh() {
    // Whatever moved since the last step marks the colliders at and under it.
    // Lane objects live apart in memory: fetch a few ahead in both loops.
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < moved_.size(); ++i) {
        if (i + kAhead < moved_.size())
            if (const Transform* ahead = moved_[i + kAhead]) {
                __builtin_prefetch(&ahead->collidersBelow_);
                __builtin_prefetch(&ahead->localPosition_);
            }
        Transform* t = moved_[i];
        if (!t) continue;
        t->movedSlot_ = UINT32_MAX;
        // The common case, an object with one box and none below: its box is
        // worked out now, while the transform is at hand.
        const std::uint32_t handle = t->colliderHandle_;
        if (handle != UINT32_MAX && t->collidersBelow_ == 1 && pending_[handle] == 0 &&
            shapes_[handle].box)
            RefreshBounds(slotOf_[handle], shapes_[handle]);
        else
            MarkSubtree(*t, kBounds);
    }
    moved_.clear();
    if (allBodies_) {
        allBodies_ = false;
        for (const Entry& e : entries_)
            if (e.collider) Mark(e.handle, kBody);
    }
    for (std::size_t i = 0; i < marked_.size(); ++i) {
        if (i + kAhead < marked_.size())
            if (const Transform* ahead = shapes_[marked_[i + kAhead]].transform) {
                __builtin_prefetch(&ahead->localPosition_);
                __builtin_prefetch(&ahead->parent_);
            }
        const std::uint32_t handle = marked_[i];
        const std::uint8_t what = pending_[handle];
        pending_[handle] = 0;
        Entry& e = entries_[slotOf_[handle]];
        if (!e.collider) continue;  // removed (the handle waits for reuse)
        Shape& shape = shapes_[handle];
        if (what & kShape) {
            shape.transform = &e.collider->transform();
            shape.box = ComponentCast<BoxCollider>(e.collider);
            if (shape.box) {
                shape.center = shape.box->center();
                shape.size = shape.box->size();
            }
        }
        if (what & kBody) e.body = e.collider->attachedRigidbody();
        if (what & kBounds) RefreshBounds(slotOf_[handle], shape);
    }
    marked_.clear();
    if (!unsorted_) return;
    unsorted_ = false;
    if (removed_) {
        removed_ = false;
        std::erase_if(entries_, [](const Entry& e) { return !e.collider; });
    }
    // Boxes move a little between steps, so an insertion sort mostly just
    // compares neighbours; a big reshuffle (a stage spawned out of order)
    // falls back to a full sort once the shifting passes a budget.
    std::size_t budget = 4 * entries_.size() + 1024;
    bool full = false;
    for (std::size_t i = 1; i < entries_.size() && !full; ++i) {
        if (!Before(entries_[i], entries_[i - 1])) continue;
        const Entry e = entries_[i];
        std::size_t j = i;
        for (; j > 0 && Before(e, entries_[j - 1]); --j) entries_[j] = entries_[j - 1];
        entries_[j] = e;
        const std::size_t shifted = i - j;
        if (shifted > budget) full = true;
        budget -= std::min(budget, shifted);
    }
    if (full) std::sort(entries_.begin(), entries_.end(), Before);
    for (std::size_t i = 0; i < entries_.size(); ++i)
        slotOf_[entries_[i].handle] = static_cast<std::uint32_t>(i);
}

void Physics::Step() {
    Refresh();

    current_.clear();
    nextPairIds_.clear();
    std::vector<std::pair<Collider*, Collider*>> entered;
    const std::size_t n = entries_.size();
    // Two static volumes never report, so a static box only looks at the
    // bodies after it; many still boxes at one spot would otherwise cost the
    // square of their number. The pairs come in the same order either way.
    bodyAt_.clear();
    for (std::size_t i = 0; i < n; ++i)
        if (entries_[i].body) bodyAt_.push_back(i);
    auto pair = [&](const Entry& a, const Entry& b) {
        if (a.body == b.body) return;  // parts of one body
        if (!a.bounds.Intersects(b.bounds)) return;
        // Read from the colliders only for the few boxes that touch a body.
        if (!a.collider->isTrigger() && !b.collider->isTrigger()) return;
        if (!a.collider->isActiveAndEnabled() || !b.collider->isActiveAndEnabled()) return;
        const std::uint64_t key = Key(a.collider->id(), b.collider->id());
        current_.insert(key);
        nextPairIds_.emplace_back(a.collider->id(), b.collider->id());
        if (!pairs_.count(key)) entered.emplace_back(a.collider, b.collider);
    };
    std::size_t nextBody = 0;  // the first of bodyAt_ after i
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& a = entries_[i];
        while (nextBody < bodyAt_.size() && bodyAt_[nextBody] <= i) ++nextBody;
        if (a.body) {
            for (std::size_t j = i + 1; j < n; ++j) {
                const Entry& b = entries_[j];
                if (b.bounds.min.z > a.bounds.max.z) break;
                pair(a, b);
            }
        } else {
            for (std::size_t k = nextBody; k < bodyAt_.size(); ++k) {
                const Entry& b = entries_[bodyAt_[k]];
                if (b.bounds.min.z > a.bounds.max.z) break;
                pair(a, b);
            }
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
    pairs_.clear();
    current_.clear();
    pairIds_.clear();
    nextPairIds_.clear();
}

}  // namespace engine
