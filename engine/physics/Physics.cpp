#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/internal/CoreAccess.h"

namespace engine {

using internal::CoreAccess;
using internal::WorldModule;

// Where the world once did this bookkeeping itself, it now calls here.
struct Physics::Follower final : WorldModule {
    explicit Follower(Physics& p) : physics(p) {}
    static constexpr std::uint32_t kCalls = kFixedStep | kComponentAdded | kComponentRemoved |
                                            kParentChanged | kListsCompacted | kReset;
    void FixedStep() override { physics.Step(); }
    void ComponentAdded(Component& c) override {
        if (auto* col = ComponentCast<Collider>(&c)) {
            col->listSlot_ = static_cast<std::uint32_t>(physics.listed_.size());
            physics.listed_.push_back(col);
            physics.Add(*col);
        }
        if (ComponentCast<Rigidbody>(&c)) physics.BodiesChanged();
    }
    void ComponentRemoved(Component& c) override {
        if (auto* col = ComponentCast<Collider>(&c)) {
            auto& listed = physics.listed_;
            if (col->listSlot_ < listed.size() && listed[col->listSlot_] == col) {
                listed[col->listSlot_] = nullptr;
                physics.listHoles_ = true;
            }
            physics.Remove(*col);
        }
        if (ComponentCast<Rigidbody>(&c)) physics.BodiesChanged();
    }
    void ParentChanged(GameObject& object) override { physics.HierarchyChanged(object); }
    void ListsCompacted() override {
        if (!physics.listHoles_) return;
        physics.listHoles_ = false;
        auto& listed = physics.listed_;
        std::erase(listed, nullptr);
        for (std::size_t i = 0; i < listed.size(); ++i)
            listed[i]->listSlot_ = static_cast<std::uint32_t>(i);
    }
    void Reset() override {
        physics.Clear();
        physics.listed_.clear();
        physics.listHoles_ = false;
    }
    Physics& physics;
};

Physics& World::physics() {
    // Made by the first collider (or the first ask) and kept, as the world is.
    static Physics* const instance = [] {
        auto* p = new Physics();
        CoreAccess::Join(*p->follower_, Physics::Follower::kCalls);
        return p;
    }();
    return *instance;
}

const std::vector<Collider*>& World::colliders() const {
    return World::Get().physics().listed_;
}

Physics::Physics() : follower_(std::make_unique<Follower>(*this)) {}
Physics::~Physics() = default;

// Every collider joins the world's trigger detection, so it must exist first.
Collider::Collider() {
    World::Get().physics();
}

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
    CoreAccess::Watch(c.transform(), handle);
}

void Physics::Remove(Collider& c) {
    const std::uint32_t handle = c.physicsHandle_;
    if (handle == UINT32_MAX) return;
    c.physicsHandle_ = UINT32_MAX;
    entries_[slotOf_[handle]].collider = nullptr;
    freeHandles_.push_back(handle);
    unsorted_ = removed_ = true;
    CoreAccess::Unwatch(c.transform());
}

void Physics::BodiesChanged() {
    allBodies_ = true;
}

void Physics::HierarchyChanged(GameObject& root) {
    if (CoreAccess::WatchedBelow(root.transform()) != 0)
        MarkSubtree(root.transform(), kBounds | kBody);
}

void Physics::BoxChanged(const Collider& c) {
    Mark(c.physicsHandle_, kShape | kBounds);
}

void Physics::Mark(std::uint32_t handle, std::uint8_t what) {
    if (pending_[handle] == 0) marked_.push_back(handle);
    pending_[handle] |= what;
}

void Physics::MarkSubtree(const Transform& t, std::uint8_t what) {
    if (const std::uint32_t handle = CoreAccess::WatchHandle(t); handle != CoreAccess::kNoHandle) {
        Mark(handle, what);
    } else if (CoreAccess::WatchedHere(t) != 0) {
        for (const auto& c : t.gameObject().components())
            if (const Collider* col = ComponentCast<const Collider>(c.get());
                col && col->physicsHandle_ != UINT32_MAX)
                Mark(col->physicsHandle_, what);
    }
    for (const Transform* child : t.children())
        if (CoreAccess::WatchedBelow(*child) != 0) MarkSubtree(*child, what);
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
    std::vector<Transform*>& moved = CoreAccess::Moved();
    for (std::size_t i = 0; i < moved.size(); ++i) {
        if (i + kAhead < moved.size())
            if (const Transform* ahead = moved[i + kAhead]) CoreAccess::PrefetchMoved(*ahead);
        Transform* t = moved[i];
        if (!t) continue;
        CoreAccess::Unlisted(*t);
        // The common case, an object with one box and none below: its box is
        // worked out now, while the transform is at hand.
        const std::uint32_t handle = CoreAccess::WatchHandle(*t);
        if (handle != CoreAccess::kNoHandle && CoreAccess::WatchedBelow(*t) == 1 &&
            pending_[handle] == 0 && shapes_[handle].box)
            RefreshBounds(slotOf_[handle], shapes_[handle]);
        else
            MarkSubtree(*t, kBounds);
    }
    moved.clear();
    if (allBodies_) {
        allBodies_ = false;
        for (const Entry& e : entries_)
            if (e.collider) Mark(e.handle, kBody);
    }
    for (std::size_t i = 0; i < marked_.size(); ++i) {
        if (i + kAhead < marked_.size())
            if (const Transform* ahead = shapes_[marked_[i + kAhead]].transform)
                CoreAccess::PrefetchPose(*ahead);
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
            Deliver(*a, *b, false);
            Deliver(*b, *a, false);
        }
    }
    // Handlers may destroy or deactivate things; re-resolve before each delivery.
    for (const auto& [a, b] : entered) {
        Ref<Collider> ra(a), rb(b);
        if (ra && rb && ra->isActiveAndEnabled() && rb->isActiveAndEnabled())
            Deliver(*ra, *rb, true);
        if (ra && rb && ra->isActiveAndEnabled() && rb->isActiveAndEnabled())
            Deliver(*rb, *ra, true);
    }
}

void Physics::Deliver(Collider& self, Collider& other, bool enter) {
    auto deliver = [&](GameObject& target) {
        std::vector<Ref<Component>> comps;
        for (const auto& c : target.components()) comps.emplace_back(c.get());
        for (auto& c : comps) {
            if (!c || !c->isActiveAndEnabled()) continue;
            if (enter)
                CoreAccess::TriggerEnter(*c, other);
            else
                CoreAccess::TriggerExit(*c, other);
        }
    };
    GameObject& own = self.gameObject();
    deliver(own);
    if (Rigidbody* body = self.attachedRigidbody(); body && &body->gameObject() != &own)
        deliver(body->gameObject());
}

void Physics::Clear() {
    pairs_.clear();
    current_.clear();
    pairIds_.clear();
    nextPairIds_.clear();
}

}  // namespace engine
