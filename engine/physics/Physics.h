#pragma once
// Trigger detection: sort and sweep along z (the lane's length), so the cost
// stays near-linear in the number of lane objects.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace engine {

class Physics {
  public:
    // Finds overlaps and delivers OnTriggerEnter / OnTriggerExit. Called once per fixed step.
    void Step();
    void Clear();
    // Overlap pairs currently known (for tests).
    std::size_t PairCount() const { return pairs_.size(); }

  private:
    struct Proxy {
        Collider* collider;
        Rigidbody* body;
        Bounds bounds;
    };
    static std::uint64_t Key(ObjectId a, ObjectId b);

    std::vector<Proxy> proxies_;
    std::unordered_set<std::uint64_t> pairs_;
    std::unordered_set<std::uint64_t> current_;
    std::vector<std::pair<ObjectId, ObjectId>> pairIds_;
    std::vector<std::pair<ObjectId, ObjectId>> nextPairIds_;
};

}  // namespace engine
