#pragma once
// Counts the characters collected in one run per stack id and shows the
// first six as a triangular formation on the player's stack holder.
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/common/Singleton.h"

#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}
class Player_Stack;

// Per stack id, in the order each id was first collected since the last reset.
class StackCounts {
  public:
    using Entry = std::pair<int, int>;  // (stack id, count)

    // Adds one to `id` (a new id goes to the end) and returns its new count.
    int Increment(int id);
    // The count for `id`, 0 when absent.
    int Get(int id) const;
    void Clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    const std::vector<Entry>& entries() const { return entries_; }
    bool operator==(const StackCounts&) const = default;

  private:
    std::vector<Entry> entries_;
};

class StackManager : public Singleton<StackManager> {
  public:
    // Raised for every collected character: (stack id, that id's count in this run).
    static engine::Event<int, int> onStackCollected;

    engine::Ref<engine::GameObject> player_stack;
    std::vector<engine::Ref<Player_Stack>> player_stacks;
    float stack_distance_z = 0.75f;
    float stack_distance_x = 0.5f;
    int stack_count = 0;
    StackCounts stackCountByStackId;

    int StackCount() const { return stack_count; }
    void SetStackCount(int value) { stack_count = value; }

    // Records one collected character of stack id `id`; the first six of the
    // run also get a figure on the holder.
    void Instantiate_stack(int id);
    int GetStackCountByStackId(int stackId) const { return stackCountByStackId.Get(stackId); }
    // A copy, in first-collected order.
    StackCounts GetAllStackCounts() const { return stackCountByStackId; }
    // Zeroes the counts; figures stay.
    void ResetStackCounts();
    // Destroys every figure (end of frame) and zeroes the counts.
    void ClearAllStacks();
    // Adds the run's counts to the held copies of the progress store.
    void ApplyStackCountsToDataManager();

    // Local position of the n-th figure of a run (1-based) with the given spacings.
    static glm::vec3 FormationPosition(int n, float distanceX, float distanceZ);
};
