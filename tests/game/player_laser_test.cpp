/*
 * Checks how the laser picks a target, when it fires, how much damage it deals and how it slows
 * the player. The tests share one order: Warm lets the fire interval pass, AddTarget places
 * targets, StartRun enters the run, and then frames are counted one by one. The expected values
 * rest on a target starting with four hp per level and losing the run level with each hit, so a
 * level 3 target hit at run level 1 goes from 12 to 11.
 */
#include "tests/game/player_fixture.h"

#include <vector>

using engine::RunFrames;

namespace {

class LaserTest : public PlayerWorld {
  protected:
    // Lets game time pass the fire interval first, so the first frame in the
    // window already deals damage.
    void Warm(bool standStill = true) {
        // Takes effect only before the first frame, when the base speed is read, so Warm has to
        // come before other frames are run.
        if (standStill) move->moveSpeed = 0.0f;
        RunFrames(60);
    }
    // The start level is stored first so that it is in place when the state change begins the run.
    // Add targets before this call: the laser's list is expected to be filled and sorted as soon
    // as it returns, with no frame in between.
    void StartRun(int level) {
        store->SetStartLevel(level);
        gm->SetcurrentGameState(GameState::InGame);
    }
    bool BeamsOn() const { return leftLine->enabled() && rightLine->enabled(); }
};

TEST_F(LaserTest, FiresOnlyInsideTheWindowAhead) {
    struct Case {
        float ahead;
        bool fired;
    };
    // Both ends of the window are excluded: 3.1 and 14.9 fire, 3.0 and 15.0 do not. A target at
    // 2.5 is too close to fire at but stays the current one, so the index is 0 in all cases.
    const Case cases[] = {{10.0f, true}, {14.9f, true}, {3.1f, true},  {15.0f, false},
                          {3.0f, false}, {2.5f, false}, {20.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        Build();
        Warm();
        Woman* w = AddTarget(c.ahead, 3);
        StartRun(1);
        RunFrames(1);
        EXPECT_EQ(laser->laserVisible, c.fired);
        EXPECT_EQ(BeamsOn(), c.fired);
        EXPECT_EQ(move->isLaserSlowDown, c.fired);
        EXPECT_EQ(w->CurrentHp(), c.fired ? 11 : 12);
        EXPECT_EQ(laser->current_enemy_index, 0);
    }
}

TEST_F(LaserTest, BeamsRunFromBothEmittersToTheEyePoint) {
    Warm();
    AddTarget(8.0f, 2);
    StartRun(1);
    RunFrames(1);
    ASSERT_EQ(leftLine->positionCount(), 2);
    ASSERT_EQ(rightLine->positionCount(), 2);
    EXPECT_EQ(leftLine->GetPosition(0), glm::vec3(-0.3f, 1.0f, 0.2f));
    EXPECT_EQ(rightLine->GetPosition(0), glm::vec3(0.3f, 1.0f, 0.2f));
    EXPECT_EQ(leftLine->GetPosition(1), glm::vec3(0.0f, 1.5f, 8.0f));
    EXPECT_EQ(rightLine->GetPosition(1), glm::vec3(0.0f, 1.5f, 8.0f));
}

TEST_F(LaserTest, TargetLevelWithThePlayerIsSkippedForTheNext) {
    Warm();
    Woman* level = AddTarget(0.0f, 1);
    Woman* ahead = AddTarget(6.0f, 1);
    StartRun(1);
    RunFrames(1);
    // Passing over a target takes a frame of its own: the first frame only moves the index on, and
    // the second fires at the new target, taking it from 4 hp to 3.
    EXPECT_EQ(laser->current_enemy_index, 1);
    EXPECT_FALSE(laser->laserVisible);
    RunFrames(1);
    EXPECT_TRUE(laser->laserVisible);
    EXPECT_EQ(ahead->CurrentHp(), 3);
    EXPECT_EQ(level->CurrentHp(), 4);
}

TEST_F(LaserTest, TargetsAreOrderedByDistanceThenLevel) {
    Warm();
    Woman* far = AddTarget(12.0f, 1);
    // The level 4 target is created before the level 2 one at the same distance, so creation order
    // alone would give the wrong result.
    Woman* high = AddTarget(5.0f, 4);
    Woman* behind = AddTarget(-4.5f, 9);
    Woman* low = AddTarget(5.0f, 2);
    // It has no Woman component and is listed just for being a child of enemies.
    engine::GameObject* plain = engine::GameObject::Create("Sign", &enemies->transform());
    plain->transform().SetPosition({0, 0, 5.0f});
    StartRun(1);
    std::vector<engine::GameObject*> order;
    for (const auto& e : laser->enemies) order.push_back(e.get());
    const std::vector<engine::GameObject*> expected = {
        &behind->gameObject(), &low->gameObject(), &high->gameObject(), plain, &far->gameObject()};
    // -4.5 is nearer than 5; at 5 the levels decide, a plain object counting as the highest.
    EXPECT_EQ(order, expected);
}

TEST_F(LaserTest, DamagePaceAndFloor) {
    struct Case {
        int runLevel;
        int targetLevel;
        std::vector<int> hp;  // after each hit
    };
    // Damage equals the run level and hp stops at zero: a level 1 target has 4 hp, so hits of 3
    // leave 1 and then 0, not -2.
    const Case cases[] = {
        {3, 3, {9, 6, 3, 0}},
        {3, 1, {1, 0}},
        {2, 5, {18, 16, 14, 12, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetLevel);
        Build();
        Warm(/*standStill=*/false);  // the player runs, slowed while firing
        // Starting 14 ahead keeps the target in the window throughout. The longest case needs five
        // hits over 2 seconds, in which the slowed player covers about 6 units, leaving the target
        // about 8 ahead.
        Woman* w = AddTarget(PlayerZ() + 14.0f, c.targetLevel);
        StartRun(c.runLevel);
        std::vector<int> hp;
        std::vector<float> at;
        int last = w->CurrentHp();
        const float t0 = engine::Time::time();
        // The frame cap ends the loop if hits stop coming; 200 frames are over 3 seconds, more
        // than the longest case needs.
        for (int frame = 0; frame < 200 && hp.size() < c.hp.size(); ++frame) {
            RunFrames(1);
            if (w->CurrentHp() != last) {
                last = w->CurrentHp();
                hp.push_back(last);
                at.push_back(engine::Time::time() - t0);
            }
        }
        EXPECT_EQ(hp, c.hp);
        ASSERT_EQ(at.size(), c.hp.size());
        for (std::size_t i = 0; i < at.size(); ++i) {
            // The first frame at or after each interval's end.
            const float due = at[0] + 0.5f * float(i);
            EXPECT_GE(at[i], due - 1e-4f) << "hit " << i;
            EXPECT_LT(at[i], due + engine::kHeadlessStep + 1e-4f) << "hit " << i;
        }
        EXPECT_LT(at[0], 2.0f * engine::kHeadlessStep);
        // The base speed of 5 times the slow-down factor of 0.6, still in force on the frame of
        // the last hit.
        EXPECT_FLOAT_EQ(move->currentMoveSpeed, 3.0f);
    }
}

TEST_F(LaserTest, RunLevelZeroShowsBeamsButDealsNoDamage) {
    Warm();
    Woman* w = AddTarget(7.0f, 1);
    StartRun(1);
    // Set after StartRun, which would otherwise put the level back to the start level.
    gm->SetCurrentGameLevel(0);
    RunFrames(40);
    EXPECT_TRUE(BeamsOn());
    EXPECT_TRUE(move->isLaserSlowDown);
    EXPECT_EQ(w->CurrentHp(), 4);
}

TEST_F(LaserTest, TargetWithoutEyePointTakesDamageWithoutBeams) {
    Warm();
    // The eye point is where the beams end. Without it the hit still lands, 8 hp to 7, but neither
    // the beams nor the slow-down come on.
    Woman* w = AddTarget(7.0f, 2, /*eye=*/false);
    StartRun(1);
    RunFrames(1);
    EXPECT_EQ(w->CurrentHp(), 7);
    EXPECT_FALSE(BeamsOn());
    EXPECT_FALSE(move->isLaserSlowDown);
}

TEST_F(LaserTest, LeavingTheRunHidesBeamsAndRestoresSpeed) {
    Warm();
    AddTarget(7.0f, 5);
    StartRun(1);
    RunFrames(2);
    ASSERT_TRUE(BeamsOn());
    // No frame runs before the checks, so the state change itself must switch the laser off.
    gm->SetcurrentGameState(GameState::GameEnd);
    EXPECT_FALSE(BeamsOn());
    EXPECT_FALSE(laser->laserVisible);
    EXPECT_FALSE(move->isLaserSlowDown);
    EXPECT_FLOAT_EQ(move->currentMoveSpeed, move->baseMoveSpeed);
}

TEST_F(LaserTest, DestroyedTargetLeavesTheListAndTheNextIsFired) {
    Warm();
    Woman* first = AddTarget(5.0f, 1);
    Woman* second = AddTarget(9.0f, 1);
    StartRun(1);
    engine::Destroy(&first->gameObject());
    RunFrames(1);  // destroyed at the end of this frame
    RunFrames(1);  // dropped
    ASSERT_EQ(laser->enemies.size(), 1u);
    RunFrames(1);
    EXPECT_EQ(second->CurrentHp(), 3);
}

}  // namespace

namespace {

TEST_F(LaserTest, HiddenTargetIsPassedOverForTheOneBehindIt) {
    Warm();
    Woman* hidden = AddTarget(5.0f, 1);
    Woman* next = AddTarget(9.0f, 1);
    StartRun(1);
    const int hiddenHp = hidden->CurrentHp();
    const int nextHp = next->CurrentHp();
    // Hidden after StartRun, when the list already holds it, so the laser has to notice during the
    // run. Three frames leave time to pass it over and fire at the next.
    hidden->gameObject().SetActive(false);
    RunFrames(3);
    EXPECT_EQ(hidden->CurrentHp(), hiddenHp);
    EXPECT_LT(next->CurrentHp(), nextHp);
    EXPECT_TRUE(BeamsOn());
}

}  // namespace
