/*
 * Checks the roster table and what is built from it: profile records, sprite lists indexed by
 * stack id, and the figure templates handed to the StackManager. The same id runs through all of
 * them, so a table entry, its sprites, its template path and the GirlInfo on its figure must
 * describe the same character. The tests need no lane or stage and create just the objects they
 * use. Registration is tried both with a StackManager in place and without one.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/roster/Roster.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "game/data/GirlInfo.h"
#include "game/manager/Player_Stack.h"
#include "game/manager/StackManager.h"
#include "tests/EngineTest.h"

namespace {

using RosterTest = EngineTest;

TEST_F(RosterTest, TwentyAdultsWithDistinctNamesAndGrowingAlbumCosts) {
    const auto& roster = content::Roster();
    // Fatal, since the loop indexes the table up to kRosterSize.
    ASSERT_EQ(roster.size(), std::size_t(content::kRosterSize));
    std::set<std::string> names;
    int totalCopies = 0;
    for (int id = 0; id < content::kRosterSize; ++id) {
        const auto& e = roster[std::size_t(id)];
        SCOPED_TRACE(e.name);
        // The position in the table is the id, which lets other code index by stackId directly;
        // reordering entries would break that.
        EXPECT_EQ(e.stackId, id);
        EXPECT_GE(e.age, 21);
        EXPECT_FALSE(std::string(e.birthday).empty());
        // insert reports false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(e.name).second);
        EXPECT_GT(e.unlockCounts[0], 0);
        // Thresholds may stay level but not fall from one album stage to the next, and the first
        // is above zero, so no stage is free.
        EXPECT_LE(e.unlockCounts[0], e.unlockCounts[1]);
        EXPECT_LE(e.unlockCounts[1], e.unlockCounts[2]);
        totalCopies += e.unlockCounts[0] + e.unlockCounts[1] + e.unlockCounts[2];
    }
    // A won run brings home a handful of copies: the album must outlast a
    // hundred or so of them.
    EXPECT_GE(totalCopies, 400);
}

TEST_F(RosterTest, FilledRecordCarriesSpritesTextsAndCounts) {
    engine::GameObject* page = engine::GameObject::Create("Page");
    GirlInfo* info = content::AddGirlInfo(page, 7);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(page->GetComponent<GirlInfo>(), info);
    EXPECT_EQ(info->girlName, "Sakura");
    EXPECT_EQ(info->girlAge, "23");
    EXPECT_FALSE(info->girlbwh.empty());
    ASSERT_TRUE(info->representativeSprite);
    EXPECT_TRUE(info->profileSprite);
    for (const auto& s : info->albumSprites) EXPECT_TRUE(s);
    EXPECT_NE(info->albumSprites[0], info->albumSprites[1]);
    EXPECT_EQ(info->UnlockCount(0), content::Roster()[7].unlockCounts[0]);
    EXPECT_EQ(info->UnlockCount(2), info->unlockCountStage3);
    // Stages run from 0 to 2; an index past the last gives 0 rather than a neighbouring field.
    EXPECT_EQ(info->UnlockCount(3), 0);
}

TEST_F(RosterTest, UnknownIdsAreRefusedAndLeaveTheRecordAlone) {
    // Has to exist before the calls below, whose warnings are counted at the end.
    engine::LogCapture log;
    engine::GameObject* page = engine::GameObject::Create("Page");
    // Ids run from 0 to 19, so 20 is the first one past the end; -1 below tries the other side.
    EXPECT_EQ(content::AddGirlInfo(page, 20), nullptr);
    EXPECT_EQ(content::AddGirlInfo(nullptr, 3), nullptr);
    // The id is checked before the component is added, so a refused call leaves no empty record on
    // the page.
    EXPECT_EQ(page->GetComponent<GirlInfo>(), nullptr);

    GirlInfo* blank = page->AddComponent<GirlInfo>();
    EXPECT_FALSE(content::FillGirlInfo(*blank, -1));
    EXPECT_TRUE(blank->girlName.empty());
    for (const auto& s : blank->albumSprites) EXPECT_FALSE(s);
    // One warning each for 20 and -1. The call with a null page has a valid id and is not relied
    // on here.
    EXPECT_GE(log.Count(engine::LogLevel::Warning, "stack id"), 2);
}

TEST_F(RosterTest, SpriteListsAreIndexedByStackId) {
    auto reps = content::RepresentativeSprites();
    auto hit = content::HitSprites();
    auto nonHit = content::NonHitSprites();
    ASSERT_EQ(reps.size(), 20u);
    ASSERT_EQ(hit.size(), 20u);
    ASSERT_EQ(nonHit.size(), 20u);
    for (int id = 0; id < 20; ++id) {
        EXPECT_TRUE(reps[id] && hit[id] && nonHit[id]);
        EXPECT_NE(hit[id], nonHit[id]);
    }
}

TEST_F(RosterTest, RegisteredFiguresCarryTheirProfileIntoTheStack) {
    // Created before RegisterRoster, which fills the list of a manager that is already there.
    StackManager* stacks = engine::GameObject::Create("Stacks")->AddComponent<StackManager>();
    engine::GameObject* holder = engine::GameObject::Create("StackHolder");
    stacks->player_stack = holder;
    content::RegisterRoster();

    ASSERT_EQ(stacks->player_stacks.size(), 20u);
    // First, one from the middle and last, to catch a list that is shifted or cut short.
    for (int id : {0, 11, 19}) {
        SCOPED_TRACE(id);
        Player_Stack* figure = stacks->player_stacks[std::size_t(id)].get();
        ASSERT_NE(figure, nullptr);
        // The references stay out of the scene's active objects.
        EXPECT_FALSE(figure->gameObject().activeInHierarchy());
        EXPECT_EQ(figure->sourceTemplate.path(), content::StackTemplatePath(id));
        GirlInfo* info = figure->GetComponent<GirlInfo>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->girlName, content::Roster()[std::size_t(id)].name);
    }

    // A collected character's figure is a fresh copy with the same profile.
    stacks->Instantiate_stack(11);
    ASSERT_EQ(holder->transform().childCount(), 1);
    engine::GameObject& copy = holder->transform().GetChild(0)->gameObject();
    EXPECT_TRUE(copy.activeInHierarchy());
    ASSERT_NE(copy.GetComponent<GirlInfo>(), nullptr);
    EXPECT_EQ(copy.GetComponent<GirlInfo>()->girlName, "Imani");
}

// A missing manager costs a warning, not the templates: the first and last paths must still be
// registered.
TEST_F(RosterTest, WithoutAStackManagerTheTemplatesStillRegister) {
    engine::LogCapture log;
    content::RegisterRoster();
    EXPECT_TRUE(engine::Resources::HasTemplate(content::StackTemplatePath(0)));
    EXPECT_TRUE(engine::Resources::HasTemplate(content::StackTemplatePath(19)));
    EXPECT_TRUE(log.Contains("no StackManager"));
}

}  // namespace
