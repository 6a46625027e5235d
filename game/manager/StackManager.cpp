/*
 * Keeps the run's total and per-id counts and turns the early pickups into figures.
 * Instantiate_stack is the entry point: it raises both counts, announces the id's new one and,
 * while the total is within the formation, builds a figure at the spot FormationPosition gives for
 * that total. The counts stay until a reset, and ApplyStackCountsToDataManager reads them without
 * zeroing them, so it has to run once per run and before ResetStackCounts or ClearAllStacks.
 */
#include "game/manager/StackManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "game/manager/DataManager.h"
#include "game/manager/Player_Stack.h"

namespace {
constexpr engine::Logger kLog{"StackManager"};
// Six fills the rows of one, two and three figures exactly.
constexpr int kFormationSize = 6;
}  // namespace

engine::Event<int, int> StackManager::onStackCollected;

int StackCounts::Increment(int id) {
    // A linear search over a vector, not a map, because the entries must stay in first-collected
    // order; the end screen fills its slots in that order.
    for (auto& [key, count] : entries_)
        if (key == id) return ++count;
    entries_.emplace_back(id, 1);
    return 1;
}

int StackCounts::Get(int id) const {
    for (const auto& [key, count] : entries_)
        if (key == id) return count;
    return 0;
}

// Centres each row on the holder and steps the rows back along negative z. For n = 5 the loop
// stops at row 2 (3 < 5, but 6 is not), so before = 3 and place = 1: x is (1 - 1) * distanceX = 0
// and z is -2 * distanceZ. For n = 4, place 0 gives x = -distanceX.
glm::vec3 StackManager::FormationPosition(int n, float distanceX, float distanceZ) {
    // Row r holds r + 1 figures; T figures stand in the rows before it.
    int row = 0;
    while ((row + 1) * (row + 2) / 2 < n) ++row;
    const int before = row * (row + 1) / 2;
    const int place = n - 1 - before;
    return {(static_cast<float>(place) - 0.5f * static_cast<float>(row)) * distanceX, 0.8f,
            -static_cast<float>(row) * distanceZ};
}

void StackManager::Instantiate_stack(int id) {
    // Counting comes before every early return, so a character whose figure cannot be built is
    // still counted and its place in the formation stays empty.
    const int n = ++stack_count;
    const int idCount = stackCountByStackId.Increment(id);
    onStackCollected.Invoke(id, idCount);
    if (n > kFormationSize) return;

    if (id < 0 || id >= static_cast<int>(player_stacks.size())) {
        kLog.Warning("Instantiate_stack: no template for stack id " + std::to_string(id) +
                     " (player_stacks has " + std::to_string(player_stacks.size()) + ")");
        return;
    }
    Player_Stack* figureTemplate = player_stacks[id].get();
    if (!figureTemplate) {
        kLog.Warning("Instantiate_stack: the template for stack id " + std::to_string(id) +
                     " is missing");
        return;
    }
    engine::GameObject* holder = player_stack.get();
    if (!holder) {
        kLog.Warning("Instantiate_stack: player_stack is missing");
        return;
    }
    engine::GameObject* figure =
        engine::Instantiate(figureTemplate->sourceTemplate, &holder->transform());
    if (!figure) {
        kLog.Warning("Instantiate_stack: the template for stack id " + std::to_string(id) +
                     " could not be built");
        return;
    }
    figure->transform().SetLocalPosition(FormationPosition(n, stack_distance_x, stack_distance_z));
    figure->transform().SetLocalRotation(figureTemplate->transform().rotation());
}

void StackManager::ResetStackCounts() {
    stack_count = 0;
    stackCountByStackId.Clear();
}

void StackManager::ClearAllStacks() {
    engine::GameObject* holder = player_stack.get();
    if (!holder) {
        kLog.Warning("ClearAllStacks: player_stack is missing");
        return;
    }
    const auto& children = holder->transform().children();
    const int count = static_cast<int>(children.size());
    // Going from the last child down keeps the remaining indexes valid even if a destroyed child
    // leaves the list.
    for (int i = count - 1; i >= 0; --i) engine::Destroy(&children[i]->gameObject());
    ResetStackCounts();
    kLog.Info("ClearAllStacks: destroyed " + std::to_string(count) + " figures");
}

void StackManager::ApplyStackCountsToDataManager() {
    kLog.Info("ApplyStackCountsToDataManager: " + std::to_string(stackCountByStackId.size()) +
              " entries");
    DataManager* store = DataManager::Instance();
    if (!store) {
        kLog.Warning("ApplyStackCountsToDataManager: DataManager.instance is missing");
        return;
    }
    // Copy first: the store's handlers may call back into this counter.
    const StackCounts counts = stackCountByStackId;
    // The run's characters land together: a crash never keeps half of them.
    DataManager::ChangeGroup commit(store);
    for (const auto& [stackId, count] : counts) {
        const int index = stackId;
        const int length = static_cast<int>(store->IngameGirlsGetCount().size());
        kLog.Info("ApplyStackCountsToDataManager: stackId=" + std::to_string(stackId) +
                  ", count=" + std::to_string(count) + ", index=" + std::to_string(index) +
                  ", IngameGirlsGetCount.Count=" + std::to_string(length));
        // An id outside the store's list is skipped alone: with a length of 3, id 3 is dropped
        // while ids 0 to 2 are added.
        if (index < 0 || index >= length) {
            kLog.Warning("ApplyStackCountsToDataManager: index " + std::to_string(index) +
                         " is outside the held-copy list (length " + std::to_string(length) + ")");
            continue;
        }
        kLog.Info("ApplyStackCountsToDataManager: IncrementIngameGirlGetCount(" +
                  std::to_string(index) + ", " + std::to_string(count) + ")");
        store->IncrementIngameGirlGetCount(index, count);
    }
    kLog.Info("ApplyStackCountsToDataManager: finished");
}
