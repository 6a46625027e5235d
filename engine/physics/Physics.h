#pragma once
// Trigger detection: sort and sweep along z (the lane's length). The sweep
// list is kept here, dense and sorted, with each collider's world box and
// body; only colliders whose transforms moved (or whose hierarchy or box
// changed) are refreshed in a step, so a lane of still objects costs one
// pass over this array instead of a visit to every collider's memory.
//
// It follows the world from above core: the world tells it of components,
// parents and fixed steps (internal::WorldModule), and transforms list
// themselves when one with a collider at or under it is written, which
// Step reads. World::physics() makes the one instance.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace engine {

class GameObject;
class Transform;

class Physics {
  public:
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Finds overlaps and delivers OnTriggerEnter / OnTriggerExit. Called once per fixed step.
    void Step();
    // Forgets the overlap pairs (colliders stay listed while they live).
    void Clear();
    // Overlap pairs currently known (for tests).
    std::size_t PairCount() const { return pairs_.size(); }

  private:
    friend class World;     // World::physics() makes it, World::colliders() reads it
    friend class Collider;  // a box changed
    struct Follower;        // its part in the world's calls
    Physics();

    void Add(Collider& c);
    void Remove(Collider& c);
    // A Rigidbody came or went: every collider's body is found again.
    void BodiesChanged();
    // `root` changed parent: bodies and boxes of the colliders under it.
    void HierarchyChanged(GameObject& root);
    // The collider's own box changed.
    void BoxChanged(const Collider& c);
    // OnTriggerEnter / OnTriggerExit on `self`'s object (and its body's, when that is another).
    static void Deliver(Collider& self, Collider& other, bool enter);

    struct Entry {
        Bounds bounds;
        Collider* collider;  // null once removed, until the next step drops it
        Rigidbody* body;
        std::uint64_t order;  // creation order: ties on min z keep it
        std::uint32_t handle;
    };
    // What a collider's box is made from, by handle; a box collider's local
    // box is copied here so its world box needs only the transform.
    struct Shape {
        const Transform* transform = nullptr;
        const BoxCollider* box = nullptr;
        glm::vec3 center{0.0f};
        glm::vec3 size{0.0f};
    };
    static constexpr std::uint8_t kBounds = 1, kBody = 2, kShape = 4;
    static bool Before(const Entry& a, const Entry& b) {
        if (a.bounds.min.z != b.bounds.min.z) return a.bounds.min.z < b.bounds.min.z;
        return a.order < b.order;
    }
    static std::uint64_t Key(ObjectId a, ObjectId b);
    void Mark(std::uint32_t handle, std::uint8_t what);
    void MarkSubtree(const Transform& t, std::uint8_t what);
    void Refresh();
    void RefreshBounds(std::size_t at, const Shape& shape);

    std::vector<Entry> entries_;         // sorted by Before once refreshed
    std::vector<std::uint32_t> slotOf_;  // handle -> index in entries_
    std::vector<std::uint8_t> pending_;  // handle -> kBounds | kBody | kShape to refresh
    std::vector<Shape> shapes_;          // by handle
    std::vector<std::uint32_t> marked_;  // handles with pending_ set
    std::vector<std::uint32_t> freeHandles_;
    std::vector<std::size_t> bodyAt_;  // indices in entries_ of boxes with a body
    // World::colliders(): creation order, a destroyed one nulled until the
    // world compacts its lists.
    std::vector<Collider*> listed_;
    bool listHoles_ = false;
    std::unique_ptr<Follower> follower_;
    std::uint64_t nextOrder_ = 1;
    bool unsorted_ = false;  // an entry's min z changed, or one was added or removed
    bool removed_ = false;
    bool allBodies_ = false;

    std::unordered_set<std::uint64_t> pairs_;
    std::unordered_set<std::uint64_t> current_;
    std::vector<std::pair<ObjectId, ObjectId>> pairIds_;
    std::vector<std::pair<ObjectId, ObjectId>> nextPairIds_;
};

}  // namespace engine
