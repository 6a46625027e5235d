/*
 * Exercises the counter of collected figures: where copies are placed under the holder, how counts
 * per id are kept, and how they are cleared or added to the store. Templates are registered trees
 * whose index in the counter's list is their stack id. Collecting an id raises its count first and
 * foremost, and a figure appears only if a template exists and a place is free.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core_fixture.h"
#include "engine/core/Frames.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "game/manager/Player_Stack.h"
#include "game/manager/StackManager.h"

using engine::LogLevel;

namespace {

// A counter with a holder and `templates` figure templates (stack ids 0..n-1),
// each template a registered tree carrying Player_Stack, turned 30 degrees.
class StackManagerTest : public CoreWorld {
  protected:
    // With zero templates collections are still counted, but no figure can appear. The tests about
    // the store use this.
    StackManager* Make(int templates) {
        stack = engine::GameObject::Create("StackManager")->AddComponent<StackManager>();
        holder = engine::GameObject::Create("player_stack");
        stack->player_stack = holder;
        for (int id = 0; id < templates; ++id) {
            const std::string path = "Test/Figure_" + std::to_string(id);
            // The path and id are captured by value because the registered builder is kept after
            // this loop pass ends.
            engine::Resources::RegisterTemplate(path, [path, id](engine::Transform* parent) {
                auto* root = engine::GameObject::Create("Figure_" + std::to_string(id), parent);
                root->AddComponent<Player_Stack>()->sourceTemplate = engine::Prefab(path);
                root->transform().SetLocalEulerAngles({0, 30, 0});
                return root;
            });
            // This figure gets no parent, so it stands outside the holder and is not included in
            // Figures().
            engine::GameObject* figure = engine::Instantiate(engine::Prefab(path));
            figure->SetActive(false);
            stack->player_stacks.push_back(figure->GetComponent<Player_Stack>());
        }
        return stack;
    }
    int Figures() const { return holder->transform().childCount(); }

    StackManager* stack = nullptr;
    engine::GameObject* holder = nullptr;
};

TEST(StackFormation, SixPlacesInTriangularRows) {
    const std::pair<int, glm::vec3> cases[] = {
        {1, {0, 0.8f, 0}},           {2, {-0.25f, 0.8f, -0.75f}}, {3, {0.25f, 0.8f, -0.75f}},
        {4, {-0.5f, 0.8f, -1.5f}},   {5, {0, 0.8f, -1.5f}},       {6, {0.5f, 0.8f, -1.5f}},
        {7, {-0.75f, 0.8f, -2.25f}},
    };
    // Places count from 1. Place 5 is the middle of the third row, which holds 4 to 6: z is -2 *
    // 0.75 = -1.5 and x is 0. Place 7 opens a fourth row at x = -1.5 * 0.5 = -0.75, so the formula
    // itself has no limit of six.
    for (const auto& [n, place] : cases) {
        const glm::vec3 p = StackManager::FormationPosition(n, 0.5f, 0.75f);
        EXPECT_FLOAT_EQ(p.x, place.x) << n;
        EXPECT_FLOAT_EQ(p.y, place.y) << n;
        EXPECT_FLOAT_EQ(p.z, place.z) << n;
    }
}

TEST_F(StackManagerTest, SevenCollectionsCountAllAndPlaceSix) {
    Make(5);
    std::vector<std::pair<int, int>> raised;
    auto token = StackManager::onStackCollected.Subscribe(
        [&raised](int id, int count) { raised.emplace_back(id, count); });
    // Id 3 comes sixth and takes the last place. The closing 2 is counted, making seven, but gets
    // no figure.
    for (int id : {4, 2, 4, 0, 1, 3, 2}) stack->Instantiate_stack(id);
    StackManager::onStackCollected.Unsubscribe(token);

    EXPECT_EQ(stack->StackCount(), 7);
    ASSERT_EQ(Figures(), 6);
    EXPECT_EQ(stack->GetAllStackCounts().entries(),
              (std::vector<std::pair<int, int>>{{4, 2}, {2, 2}, {0, 1}, {1, 1}, {3, 1}}));
    // The event carries the count of that id, here 2, not the total of 7.
    EXPECT_EQ(raised.back(), std::make_pair(2, 2));

    // Places follow the order of the run, whatever the id.
    engine::Transform* sixth = holder->transform().GetChild(5);
    EXPECT_EQ(sixth->gameObject().name(), "Figure_3");
    EXPECT_FLOAT_EQ(sixth->localPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(sixth->localPosition().z, -1.5f);
    EXPECT_NE(sixth->gameObject().GetComponent<Player_Stack>(), nullptr);
    const glm::vec3 euler = sixth->localEulerAngles();
    // The template's turn survives placement. The tolerance allows for rounding in the angle
    // conversion.
    EXPECT_NEAR(euler.y, 30.0f, 1e-3f);
}

TEST_F(StackManagerTest, CountsKeepFirstCollectedOrderAndCopiesAreIndependent) {
    Make(5);
    for (int id : {4, 2, 4}) stack->Instantiate_stack(id);
    StackCounts copy = stack->GetAllStackCounts();
    EXPECT_EQ(copy.entries(), (std::vector<std::pair<int, int>>{{4, 2}, {2, 1}}));
    EXPECT_EQ(stack->GetStackCountByStackId(4), 2);
    EXPECT_EQ(stack->GetStackCountByStackId(7), 0);
    // Changing the returned copy must not reach the counter, where id 9 stays at 0.
    copy.Increment(9);
    EXPECT_EQ(stack->GetStackCountByStackId(9), 0);
}

TEST_F(StackManagerTest, UnknownOrMissingTemplateIsCountedButNotPlaced) {
    Make(3);
    // Three ways to lack a template: an empty slot, an index past the end and a negative one.
    stack->player_stacks[1] = nullptr;
    stack->Instantiate_stack(8);
    stack->Instantiate_stack(-1);
    stack->Instantiate_stack(1);
    EXPECT_EQ(stack->StackCount(), 3);
    EXPECT_EQ(stack->GetStackCountByStackId(8), 1);
    EXPECT_EQ(stack->GetStackCountByStackId(1), 1);
    EXPECT_EQ(Figures(), 0);
    EXPECT_EQ(log->Count(LogLevel::Warning, "[StackManager]"), 3);

    // The fourth collection of the run takes the fourth place.
    stack->Instantiate_stack(0);
    ASSERT_EQ(Figures(), 1);
    EXPECT_FLOAT_EQ(holder->transform().GetChild(0)->localPosition().x, -0.5f);
}

TEST_F(StackManagerTest, ResetKeepsFiguresClearRemovesThem) {
    Make(2);
    for (int id : {0, 1, 0}) stack->Instantiate_stack(id);
    stack->ResetStackCounts();
    EXPECT_EQ(stack->StackCount(), 0);
    EXPECT_TRUE(stack->GetAllStackCounts().empty());
    EXPECT_EQ(Figures(), 3);

    // The count restarts at 1 while the three old figures remain, so clearing finds four to
    // destroy.
    stack->Instantiate_stack(1);
    stack->ClearAllStacks();
    EXPECT_EQ(stack->StackCount(), 0);
    EXPECT_TRUE(stack->GetAllStackCounts().empty());
    EXPECT_TRUE(log->Contains("[StackManager] ClearAllStacks: destroyed 4"));
    // The children are counted only after a frame, once the destruction has taken effect.
    engine::RunFrames(1);
    EXPECT_EQ(Figures(), 0);
}

TEST_F(StackManagerTest, ClearWithoutHolderWarnsAndKeepsCounts) {
    Make(1);
    stack->Instantiate_stack(0);
    // This empties only the counter's reference. Clearing then stops before it touches the counts.
    stack->player_stack.reset();
    stack->ClearAllStacks();
    EXPECT_EQ(stack->StackCount(), 1);
    EXPECT_EQ(log->Count(LogLevel::Warning, "player_stack"), 1);
}

TEST_F(StackManagerTest, ApplyAddsCountsInCollectedOrderAndSkipsOutOfRange) {
    DataManager* store = MakeStore();
    Make(0);
    // First collected order is 6, 25, 1. The store has 20 slots, so 25 is skipped with a warning
    // and 1 is still applied after it.
    for (int id : {6, 25, 1, 6}) stack->Instantiate_stack(id);
    std::vector<std::string> order;
    auto token = DataManager::onIngameGirlGetCountChanged.Subscribe(
        [&order](int i, int n) { order.push_back(std::to_string(i) + "=" + std::to_string(n)); });
    stack->ApplyStackCountsToDataManager();
    DataManager::onIngameGirlGetCountChanged.Unsubscribe(token);

    EXPECT_EQ(order, (std::vector<std::string>{"6=2", "1=1"}));
    EXPECT_EQ(store->IngameGirlsGetCount()[6], 2);
    EXPECT_EQ(store->IngameGirlsGetCount()[1], 1);
    // The new count is also found in the save itself, not just in the store's memory.
    EXPECT_EQ((*Save().GetIntList("ingame_girls_get_count"))[6], 2);
    EXPECT_EQ(log->Count(LogLevel::Warning, "index 25"), 1);
    EXPECT_TRUE(
        log->Contains("[StackManager] ApplyStackCountsToDataManager: stackId=25, count=1, "
                      "index=25, IngameGirlsGetCount.Count=20"));
    // The counter itself is left for the payout to clear.
    EXPECT_EQ(stack->StackCount(), 4);
}

TEST_F(StackManagerTest, ApplyWithoutStoreWarns) {
    Make(0);
    stack->Instantiate_stack(2);
    stack->ApplyStackCountsToDataManager();
    EXPECT_EQ(log->Count(LogLevel::Warning, "DataManager.instance"), 1);
}

}  // namespace
