// Targets: hit points, the level label, the HP bar, being drained, the run to
// the player and the swap of a character whose album is complete.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "game/manager/UI_Manager.h"
#include "stage_fixture.h"

namespace {

// Adds a hand-built target to the stage fixture, so a test can choose level, distance and stack id
// without a stage file. Fill and Active read state straight from the bar image and the child
// objects. Fill is the share of hit points lost, not the share left: 0 at full health.
class Targets : public StageWorld {
  protected:
    // A target with a label and an HP bar, `dz` ahead of the player.
    Woman* Spawn(int level, float dz = 20.0f, int stackId = 0) {
        // The scope lasts until the return, so it covers both the AddComponent<Woman> call and the
        // field writes that follow it.
        engine::BuildScope scope;
        engine::GameObject* o = engine::GameObject::Create("Woman", &enemies->transform());
        o->SetTag("Woman");
        o->transform().SetPosition({0, 0, dz});
        // The order of creation matters: "Hit" becomes child 0 and "Idle" child 1, and the swap
        // test reads their sprites by those indices.
        auto* hit = engine::GameObject::Create("Hit", &o->transform());
        hit->AddComponent<engine::SpriteRenderer>();
        auto* idle = engine::GameObject::Create("Idle", &o->transform());
        idle->AddComponent<engine::SpriteRenderer>();
        auto* canvas = engine::GameObject::Create("Hp_Canvas", &o->transform());
        auto* bar = engine::GameObject::Create("Hp_Bar", &canvas->transform());
        bar->AddComponent<engine::ui::Image>()->SetType(engine::ui::Image::Type::Filled);
        auto* label =
            engine::GameObject::Create("Level", &o->transform())->AddComponent<engine::TextMesh>();
        Woman* w = o->AddComponent<Woman>();
        w->Laser_Hit = hit;
        w->Non_Laser_Hit = idle;
        w->Hp_Canvas = canvas;
        w->Hp_Bar = bar;
        w->Girl_Level_TMP = label;
        w->Girl_Level = level;
        w->stack_id = stackId;
        return w;
    }
    static float Fill(Woman* w) { return w->hpBarImage->fillAmount(); }
    static bool Active(const engine::Ref<engine::GameObject>& o) { return o->activeSelf(); }
};

const engine::Color kRed(1, 0, 0, 1);
const engine::Color kGreen(0, 1, 0, 1);

// Hit points are four per level, so level 3 gives 12. The idle look is active at the start, and
// the hit look and the bar are hidden.
TEST_F(Targets, LevelSetsHitPointsAndTheLabelColourFollowsTheRunLevel) {
    StartRun(2);
    Woman* w = Spawn(3);
    EXPECT_EQ(w->MaxHp(), 12);
    EXPECT_EQ(w->CurrentHp(), 12);
    EXPECT_EQ(w->Girl_Level_TMP->text(), "Lv. 3");
    EXPECT_TRUE(Active(w->Non_Laser_Hit));
    EXPECT_FALSE(Active(w->Laser_Hit));
    EXPECT_FALSE(Active(w->Hp_Canvas));
    struct Case {
        int runLevel;
        engine::Color colour;
    };
    // She is level 3, so the label is red for run levels 0 to 2 and green from 3 on; an equal
    // level already counts as enough. The closing 0 shows that the colour also turns back from
    // green.
    for (const Case& c :
         {Case{2, kRed}, Case{1, kRed}, Case{3, kGreen}, Case{9, kGreen}, Case{0, kRed}}) {
        gm->SetCurrentGameLevel(c.runLevel);
        EXPECT_EQ(w->Girl_Level_TMP->color(), c.colour) << c.runLevel;
    }
}

TEST_F(Targets, BeingHitShowsTheBarFillingAsHitPointsDrain) {
    StartRun(1);
    Woman* w = Spawn(2);
    EXPECT_FLOAT_EQ(Fill(w), 0.0f);
    w->is_Laser_Hit();
    EXPECT_TRUE(Active(w->Hp_Canvas));
    EXPECT_TRUE(Active(w->Laser_Hit));
    EXPECT_FALSE(Active(w->Non_Laser_Hit));
    // Level 2 has 8 hit points. With 6 left, 2 of 8 are gone and the fill is 0.25; with 2 left it
    // is 6 of 8, or 0.75.
    w->SetCurrentHp(6);
    EXPECT_FLOAT_EQ(Fill(w), 0.25f);
    w->SetCurrentHp(2);
    EXPECT_FLOAT_EQ(Fill(w), 0.75f);
    w->is_Non_Laser_Hit();
    EXPECT_TRUE(Active(w->Non_Laser_Hit));
    EXPECT_FALSE(Active(w->Laser_Hit));
}

TEST_F(Targets, DrainedAboveTheRunLevelSheVanishes) {
    StartRun(4);
    Woman* w = Spawn(5);
    // Level 5 against run level 4: she is switched off within this call. The second that follows
    // shows that no late run to the player adds her to the stack or raises the level.
    w->SetCurrentHp(0);
    EXPECT_FALSE(w->gameObject().activeSelf());
    engine::RunSeconds(1.0f);
    EXPECT_EQ(stack->stack_count, 0);
    EXPECT_EQ(gm->CurrentGameLevel(), 4);
}

TEST_F(Targets, DrainedAtTheRunLevelSheRunsToThePlayerAndJoinsTheStack) {
    StartRun(2);
    Woman* w = Spawn(2, 10.0f, 7);
    // The position at the moment of draining becomes the end point of the run, which is why she is
    // expected at (1, 0, 4) after the player has moved on to z = 9.
    player->transform().SetPosition({1, 0, 4});
    w->SetCurrentHp(0);
    w->SetCurrentHp(0);  // a second zero changes nothing
    EXPECT_TRUE(w->isMovingToPlayer);
    EXPECT_FALSE(Active(w->Hp_Canvas));
    EXPECT_TRUE(Active(w->Laser_Hit));
    // The laser may still be on her the next frames: the bar stays down.
    w->is_Laser_Hit();
    EXPECT_FALSE(Active(w->Hp_Canvas));
    EXPECT_TRUE(Active(w->Laser_Hit));
    player->transform().SetPosition({1, 0, 9});  // the end point does not follow
    // The run takes more than 0.25 s and at most 0.55 s. The stack and the run level change on
    // arrival, not when the hit points reach zero.
    engine::RunSeconds(0.25f);
    EXPECT_TRUE(w->gameObject().activeSelf());
    EXPECT_EQ(stack->stack_count, 0);
    engine::RunSeconds(0.3f);
    EXPECT_FALSE(w->gameObject().activeSelf());
    EXPECT_FALSE(w->isMovingToPlayer);
    EXPECT_EQ(w->transform().position(), glm::vec3(1, 0, 4));
    EXPECT_EQ(stack->stack_count, 1);
    EXPECT_EQ(stack->GetStackCountByStackId(7), 1);
    EXPECT_EQ(gm->CurrentGameLevel(), 3);
}

TEST_F(Targets, RecalculatingTheMaximumKeepsHitPointsConsistent) {
    struct Case {
        int from, hpBefore, to, hpAfter;
    };
    // A full target stays full when the maximum grows (4 of 4 becomes 12 of 12), but a wounded one
    // gains nothing (2 stays 2). When the maximum shrinks, hit points are cut to it: 12 and 7 both
    // become 4. An unchanged level leaves 3 of 8 as it is.
    const Case cases[] = {{1, 4, 3, 12}, {1, 2, 3, 2}, {3, 12, 1, 4}, {3, 7, 1, 4}, {2, 3, 2, 3}};
    for (const Case& c : cases) {
        Woman* w = Spawn(c.from);
        w->SetCurrentHp(c.hpBefore);
        w->Girl_Level = c.to;
        w->RecalculateMaxHp();
        EXPECT_EQ(w->MaxHp(), 4 * c.to) << c.from << "->" << c.to;
        EXPECT_EQ(w->CurrentHp(), c.hpAfter) << c.from << "->" << c.to;
    }
}

// Four hit points per level pass 32 bits from level 2^29 on; the cycle bonus
// on a high level saturates instead of wrapping round to a weak target.
TEST_F(Targets, HighLevelsKeepTheirHitPoints) {
    StartRun(1000);
    // 4 * 2^29 is 2^31, one more than a 32-bit int holds, and INT_MAX gives 8589934588. The
    // expected values use 4LL so that the test's own product is computed in 64 bits.
    for (int level : {1 << 29, INT_MAX}) {
        Woman* w = Spawn(level);
        EXPECT_EQ(w->MaxHp(), 4LL * level) << level;
        EXPECT_EQ(w->CurrentHp(), 4LL * level) << level;
        EXPECT_FLOAT_EQ(Fill(w), 0.0f);
        w->SetCurrentHp(w->CurrentHp() - 1000);
        EXPECT_GT(w->CurrentHp(), 0);
        EXPECT_TRUE(w->gameObject().activeSelf());
    }
    WriteStage(
        "Stage_1",
        std::string(
            R"({"objects": [{"objectType": "Woman", "girlLevel": 1000000, "position": {"x": 0, "y": 0, "z": 20}}, )") +
            kFinish + "]}");
    // This is 1073741823 cycles. Added to the stage's level of 1000000, the bonus would pass
    // INT_MAX, so the level has to stop exactly there, and the maximum is still four times that.
    store->mapCycle = INT_MAX / 2;
    Loader()->LoadAndSpawnStage(1);
    auto women = ChildrenTagged(enemies, "Woman");
    ASSERT_EQ(women.size(), 1u);
    EXPECT_EQ(women[0]->GetComponent<Woman>()->Girl_Level, INT_MAX);
    EXPECT_EQ(women[0]->GetComponent<Woman>()->MaxHp(), 4LL * INT_MAX);
}

TEST_F(Targets, CompletedCharacterIsSwappedAtSetUp) {
    store->SetCurrentStage(3);
    auto status = store->AlbumUnlockStatus();
    status[4] = {true, true, true};
    store->SetAlbumUnlockStatus(status);
    // The interface's lists give the new character's looks: hit on child 0, idle on child 1.
    auto* ui = engine::GameObject::Create("UI")->AddComponent<UI_Manager>();
    // There is one sprite pair for each id from 0 to 19, and each is its own object, so the
    // pointer comparisons below tell exactly which character's look was applied.
    for (int id = 0; id < 20; ++id) {
        auto sprite = [id](const char* look) {
            const std::string name = look + std::to_string(id);
            return std::make_shared<engine::Sprite>(std::make_shared<engine::Texture>(4, 4, name),
                                                    100.0f, name);
        };
        ui->Girl_Sprites_Hit.push_back(sprite("hit_"));
        ui->Girl_Sprites_Non_Hit.push_back(sprite("idle_"));
    }
    // The fixed seed makes the pick repeatable. The checks still don't depend on which id comes
    // out, only on its being valid and no longer 4.
    engine::Random::InitState(5);
    Woman* w = Spawn(1, 20.0f, 4);
    w->RecalculateMaxHp();
    EXPECT_NE(w->stack_id, 4);
    // This has to be an ASSERT, because the id is used as a list index below.
    ASSERT_GE(w->stack_id, 0);
    auto childSprite = [w](int index) {
        return w->transform()
            .GetChild(index)
            ->gameObject()
            .GetComponent<engine::SpriteRenderer>()
            ->sprite();
    };
    EXPECT_EQ(childSprite(0), ui->Girl_Sprites_Hit[std::size_t(w->stack_id)]);
    EXPECT_EQ(childSprite(1), ui->Girl_Sprites_Non_Hit[std::size_t(w->stack_id)]);
    EXPECT_EQ(store->girlChangeCount, 1);
    EXPECT_TRUE(log->Contains("stage 3 Womanchange to " + std::to_string(w->stack_id)));

    // When every character is complete and this one was swapped before, she stays.
    for (auto& s : status) s = {true, true, true};
    // Character 9 is complete but already listed as changed, so she keeps her id even though
    // character 1 is still open. The change count stays at 1 from the first swap.
    status[1] = {false, false, false};
    store->SetAlbumUnlockStatus(status);
    store->changedCharIdxList = {9};
    Woman* kept = Spawn(1, 30.0f, 9);
    kept->RecalculateMaxHp();
    EXPECT_EQ(kept->stack_id, 9);
    EXPECT_EQ(store->girlChangeCount, 1);
}

}  // namespace
