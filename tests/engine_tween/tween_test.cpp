/*
 * Drives tweens through simulated frames and compares what they write, their handles' states and
 * their callbacks with values worked out by hand. A typical test makes a transform, starts a tween
 * on it, advances time with RunSeconds or RunFrames and reads the value back partway and at the
 * end. Table-driven tests reset the world before each row, so one row's objects and tweens can't
 * reach the next. Mid-flight checks mostly set linear easing so that the expected value is a plain
 * fraction of the way, while end values are held to a tight tolerance or to exact equality.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "tests/EngineTest.h"

using namespace engine;

namespace {

constexpr float kEps = 1e-3f;

class TweenTest : public EngineTest {
  protected:
    // Quieting must not hide messages from LogCapture: later tests count warnings while it is on.
    void SetUp() override {
        EngineTest::SetUp();
        Log::SetQuiet(true);
    }
    // The transform belongs to the created object, so the pointer is good only as long as that
    // object. Tests that reset the world call Make again afterwards instead of keeping an old
    // pointer.
    static Transform* Make(const char* name, glm::vec3 at = glm::vec3(0.0f)) {
        Transform* t = &GameObject::Create(name)->transform();
        t->SetPosition(at);
        return t;
    }
};

// Checks each component on its own, so a failure names the axis that is off and shows by how much.
void ExpectVec(glm::vec3 actual, glm::vec3 expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST_F(TweenTest, TransformTweensReachHalfwayAndEndValues) {
    struct Case {
        const char* name;
        // Builds the tween with its own end value only; the loop adds the linear ease before the
        // first frame runs.
        std::function<Tween(Transform*)> make;
        // Reads in the same space the tween works in, world or local, since under the scaled
        // parent the two give different numbers.
        std::function<glm::vec3(Transform*)> read;
        glm::vec3 half;
        glm::vec3 end;
    };
    // The object sits at (1, 2, 3) under a parent at (10, 0, 0) scaled by 2.
    const Case cases[] = {
        {"Move",
         [](Transform* t) {
             // A world end of (15, 4, 7) is local (2.5, 2, 3.5) under the parent: take off (10, 0,
             // 0), then halve. Half-way from (12, 2, 3) is (13.5, 3, 5).
             return Tweens::Move(t, {15, 4, 7}, 1);
         },
         [](Transform* t) { return t->position(); },
         {13.5f, 3, 5},
         {15, 4, 7}},
        {"MoveX world",
         [](Transform* t) { return Tweens::MoveX(t, 20, 1); },
         [](Transform* t) { return t->position(); },
         {16, 2, 3},
         {20, 2, 3}},
        {"MoveZ world",
         [](Transform* t) { return Tweens::MoveZ(t, 5, 1); },
         [](Transform* t) { return t->position(); },
         {12, 2, 4},
         {12, 2, 5}},
        {"LocalMoveX",
         [](Transform* t) { return Tweens::LocalMoveX(t, 3, 1); },
         [](Transform* t) { return t->localPosition(); },
         {2, 1, 1.5f},
         {3, 1, 1.5f}},
        {"LocalMoveY",
         [](Transform* t) { return Tweens::LocalMoveY(t, -1, 1); },
         [](Transform* t) { return t->localPosition(); },
         {1, 0, 1.5f},
         {1, -1, 1.5f}},
        {"LocalMove",
         [](Transform* t) {
             return Tweens::LocalMove(t, {0, 0, 0}, 1);
         },
         [](Transform* t) { return t->localPosition(); },
         {0.5f, 0.5f, 0.75f},
         {0, 0, 0}},
        {"Scale vector",
         [](Transform* t) {
             // The scale starts at 1 on every axis, so y, whose end is also 1, must hold still
             // while x reaches 2 and z 1.5.
             return Tweens::Scale(t, glm::vec3{3, 1, 2}, 1);
         },
         [](Transform* t) { return t->localScale(); },
         {2, 1, 1.5f},
         {3, 1, 2}},
        {"Scale uniform",
         [](Transform* t) { return Tweens::Scale(t, 0.0f, 1); },
         [](Transform* t) { return t->localScale(); },
         {0.5f, 0.5f, 0.5f},
         {0, 0, 0}},
        {"LocalRotate",
         [](Transform* t) {
             return Tweens::LocalRotate(t, {0, 90, 0}, 1);
         },
         [](Transform* t) { return t->localEulerAngles(); },
         {0, 45, 0},
         {0, 90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Get().Reset();
        Transform* parent = Make("parent", {10, 0, 0});
        parent->SetLocalScale(glm::vec3(2.0f));
        Transform* t = Make("t");
        t->SetParent(parent, false);
        // Set after parenting, so the parent applies to it: (1, 1, 1.5) times 2 plus (10, 0, 0).
        t->SetLocalPosition({1, 1, 1.5f});  // world (12, 2, 3)
        Tween tw = c.make(t);
        tw.SetEase(Ease::Linear);
        RunSeconds(0.5f);
        // The tolerance is tight enough to catch a lost frame in the fast rows: MoveX covers 8
        // units in a second, so one frame is 8 / 60 = 0.13, well over 0.05.
        ExpectVec(c.read(t), c.half, 0.05f);
        EXPECT_TRUE(tw.IsPlaying());
        RunSeconds(0.5f);
        ExpectVec(c.read(t), c.end, 1e-4f);
        // A tween gives up its place when it completes unless SetAutoKill(false) was called, so
        // the handle turns inactive at the end.
        EXPECT_FALSE(tw.IsActive());
    }
}

// MoveX may write x alone. Over 60 frames the outside lift adds 60 * 0.1 = 6 to y; a tween that
// wrote back the whole position it started from would undo the lift every frame.
TEST_F(TweenTest, AxisMoveLeavesTheOtherAxesToOthers) {
    Transform* t = Make("t");
    Tweens::MoveX(t, 4, 1).SetEase(Ease::Linear);
    for (int i = 0; i < 60; ++i) {
        t->SetPosition(t->position() + glm::vec3(0, 0.1f, 0));  // someone else lifts it
        RunFrames(1);
    }
    ExpectVec(t->position(), {4, 6, 0});
}

// From 0 to 270 degrees the shortest way is 90 degrees backwards, so half-way is -45, read back as
// 315. Beyond360 turns the full 270 forwards and reads 135. Both end on 270, so only the half-way
// value tells the modes apart.
TEST_F(TweenTest, RotateModes) {
    struct Case {
        RotateMode mode;
        float halfZ;  // degrees, 0..360 as read back
    };
    const Case cases[] = {{RotateMode::Shortest, 315}, {RotateMode::Beyond360, 135}};
    for (const Case& c : cases) {
        World::Get().Reset();
        Transform* t = Make("t");
        Tweens::Rotate(t, {0, 0, 270}, 1, c.mode).SetEase(Ease::Linear);
        RunSeconds(0.5f);
        EXPECT_NEAR(t->eulerAngles().z, c.halfZ, 0.1f);
        RunSeconds(0.5f);
        EXPECT_NEAR(t->eulerAngles().z, 270, 0.1f);
    }
}

// A turn about one axis keeps the other axes' parts of its quaternion; each
// frame must still give the rotation of the tween's Euler angles, tilted or
// not, on endless incremental loops and about two axes too.
TEST_F(TweenTest, TurnsGiveTheRotationOfTheirEulerAngles) {
    struct Case {
        const char* name;
        glm::vec3 from, by;  // the start, and the turn added to it as read back
        LoopType loops;
        // Picks local or world for setting the start, making the tween and reading the result, so
        // the three must agree.
        bool local;
    };
    const Case cases[] = {
        {"tilted, about y", {20, 0, 325}, {0, 360, 0}, LoopType::Incremental, false},
        {"tilted, about z", {10, 70, 0}, {0, 0, 250}, LoopType::Restart, true},
        {"about x, others zero", {0, 0, 0}, {90, 0, 0}, LoopType::Restart, true},
        {"two axes", {5, 10, 0}, {55, 0, 80}, LoopType::Restart, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Get().Reset();
        Transform* t = Make("t");
        // As the game's spinners do: the end is the start read back, turned.
        if (c.local)
            t->SetLocalEulerAngles(c.from);
        else
            t->SetEulerAngles(c.from);
        const glm::vec3 from = c.local ? t->localEulerAngles() : t->eulerAngles();
        Tween tw = c.local ? Tweens::LocalRotate(t, from + c.by, 1, RotateMode::Beyond360)
                           : Tweens::Rotate(t, from + c.by, 1, RotateMode::Beyond360);
        // The loops are endless and 150 frames make 2.5 cycles, so every row crosses two cycle
        // ends.
        tw.SetEase(Ease::Linear).SetLoops(-1, c.loops);
        // The tween moves 1/60 s a frame from its first.
        for (int frame = 1; frame <= 150; ++frame) {
            RunFrames(1);
            const float seconds = float(frame) / 60.0f;
            // A frame that lands on a whole second counts as the start of the next cycle: frame 60
            // gives cycles 1 and p 0. A Restart row is then expected back at its start rotation.
            const float cycles = std::floor(seconds + 1e-4f);
            const float p = seconds - cycles;
            // Incremental keeps the turns already finished. At frame 90 the first row expects 1 +
            // 0.5 turns of 360, or 540 degrees past its start; a Restart row expects only the 0.5.
            const float done = c.loops == LoopType::Incremental ? cycles : 0.0f;
            const glm::quat want = QuatFromEuler(from + c.by * (done + p));
            // Quaternions are compared because several sets of Euler angles can describe one
            // rotation, so comparing angles could fail on equal results.
            const glm::quat got = c.local ? t->localRotation() : t->rotation();
            // One rotation (q and -q are the same one), to float precision.
            const glm::vec4 g(got.x, got.y, got.z, got.w), w(want.x, want.y, want.z, want.w);
            EXPECT_LT(std::min(glm::length(g - w), glm::length(g + w)), 2e-5f) << "frame " << frame;
        }
    }
}

// The kept parts of a turn give way when another axis is set meanwhile.
TEST_F(TweenTest, TurnFollowsAnAxisChangedUnderIt) {
    // The first tween turns only y and is killed half-way, near (30, 90, 0). The second adds -40
    // to x as well as 180 to y, so anything kept from x at 30 would be out of date.
    Transform* t = Make("t");
    t->SetLocalEulerAngles({30, 0, 0});
    Tween tw = Tweens::LocalRotate(t, {30, 180, 0}, 1, RotateMode::Beyond360).SetEase(Ease::Linear);
    RunSeconds(0.5f);
    tw.Kill();
    Tween again = Tweens::LocalRotate(t, {-40, 180, 0}, 1, RotateMode::Beyond360)
                      .SetEase(Ease::Linear)
                      .SetRelative();
    RunSeconds(0.5f);
    const glm::vec3 a = t->localEulerAngles();
    EXPECT_TRUE(again.IsActive());
    // The rotation must match the one built from its own angles. The dot product of two equal unit
    // quaternions is 1, or -1 when their signs differ, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(t->localRotation(), QuatFromEuler(a))), 1.0f, 1e-4f);
}

TEST_F(TweenTest, LoopKinds) {
    struct Case {
        LoopType type;
        float at1_5;  // value 1.5 s in (cycle 1 s, from 0 to 2, linear)
        float atEnd;  // after 3 loops
    };
    const Case cases[] = {
        {LoopType::Restart, 1.0f, 2.0f},
        {LoopType::Yoyo, 1.0f, 2.0f},
        {LoopType::Incremental, 3.0f, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        World::Get().Reset();
        Transform* t = Make("t");
        // Holds x as seen inside each step callback, which also shows that a cycle's end value is
        // written before the callback runs.
        std::vector<float> stepEnds;
        bool completed = false;
        Tween tw = Tweens::MoveX(t, 2, 1)
                       .SetEase(Ease::Linear)
                       .SetLoops(3, c.type)
                       .OnStepComplete([&] { stepEnds.push_back(t->position().x); })
                       .OnComplete([&] { completed = true; });
        RunSeconds(1.25f);
        // Restart jumps back, yoyo heads back down, incremental carries on.
        const float at125[] = {0.5f, 1.5f, 2.5f};
        // A quarter into the second cycle the values are 2 * 0.25 = 0.5, then 2 - 0.5 = 1.5, then
        // 2 + 0.5 = 2.5. Restart and Yoyo both read 1 at 1.5 s, so this check is what separates
        // them. The array is indexed by the enum's number, so its order must follow the enum.
        EXPECT_NEAR(t->position().x, at125[static_cast<int>(c.type)], 0.05f);
        RunSeconds(0.25f);
        EXPECT_NEAR(t->position().x, c.at1_5, 0.05f);
        EXPECT_EQ(tw.CompletedLoops(), 1);
        RunSeconds(1.5f);
        // With three loops the yoyo's last one heads up again, so it ends on 2 and not on 0.
        EXPECT_NEAR(t->position().x, c.atEnd, 1e-4f);
        EXPECT_TRUE(completed);
        EXPECT_FALSE(tw.IsActive());
        // One row per loop type, again in enum order: the yoyo comes down to 0 at its second step,
        // and incremental adds 2 at each.
        const std::vector<std::vector<float>> ends = {{2, 2, 2}, {2, 0, 2}, {2, 4, 6}};
        ASSERT_EQ(stepEnds.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(stepEnds[i], ends[static_cast<int>(c.type)][i], 1e-4f);
    }
}

TEST_F(TweenTest, EndlessYoyoBobsAroundItsStartForever) {
    Transform* t = Make("t", {0, 1, 0});
    // Both start outside the range the object can reach, so the first update replaces them.
    float lowest = 10, highest = -10;
    Tween tw = Tweens::MoveY(t, 0.5f, 2)
                   .SetRelative()
                   .SetEase(Ease::InOutSine)
                   .SetLoops(-1, LoopType::Yoyo)
                   .OnUpdate([&] {
                       lowest = std::min(lowest, t->position().y);
                       highest = std::max(highest, t->position().y);
                   });
    RunSeconds(2.0f);
    EXPECT_NEAR(t->position().y, 1.5f, 1e-4f);  // up over 2 s
    RunSeconds(2.0f);
    EXPECT_NEAR(t->position().y, 1.0f, 1e-4f);  // and down over 2 s
    RunSeconds(31.0f);
    EXPECT_TRUE(tw.IsPlaying());
    EXPECT_GE(lowest, 1.0f - 1e-4f);
    EXPECT_LE(highest, 1.5f + 1e-4f);
    // InOutSine is at its midpoint half-way through a cycle whichever way the yoyo is heading, so
    // the value is 1 + 0.5 / 2.
    EXPECT_NEAR(t->position().y, 1.25f, 0.01f);  // 35 s: halfway up the 18th cycle
}

// Each frame should turn 90 / 60 = 1.5 degrees, including the frames at 4 s and 8 s where one turn
// ends and the next begins.
TEST_F(TweenTest, EndlessIncrementalSpinNeverJumpsBack) {
    Transform* t = Make("t");
    // A full turn per 4 s at 90 degrees per second, turn after turn.
    Tween tw = Tweens::Rotate(t, {0, 0, 360}, 90, RotateMode::Beyond360)
                   .SetSpeedBased()
                   .SetEase(Ease::Linear)
                   .SetLoops(-1, LoopType::Incremental);
    float previous = 0;
    double turned = 0;
    for (int i = 0; i < 600; ++i) {  // 10 s
        RunFrames(1);
        float z = t->eulerAngles().z;
        float step = z - previous;
        // The angle reads back within one turn, so passing 360 looks like a step of about -358.5,
        // which becomes 1.5 here. A small step backwards is above -180, stays negative and fails
        // the next check.
        if (step < -180) step += 360;
        EXPECT_GT(step, 0.0f) << "frame " << i;
        turned += step;
        previous = z;
    }
    // Ten seconds at 90 degrees a second is two and a half turns.
    EXPECT_NEAR(turned, 900.0, 0.5);
    EXPECT_TRUE(tw.IsPlaying());
}

TEST_F(TweenTest, PunchScaleSwingsAndEndsOnItsStart) {
    struct Case {
        int vibrato;
        // How much of the punch swings back past the start: 0.5 allows x down to 2 - 0.1 * 0.5 =
        // 1.95, and 0 allows nothing below 2.
        float elasticity;
    };
    const Case cases[] = {{1, 0.5f}, {10, 1.0f}, {3, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vibrato);
        World::Get().Reset();
        Transform* t = Make("model");
        t->SetLocalScale({2, 2, 2});
        float highest = 0, lowest = 10;
        Tween tw =
            Tweens::PunchScale(t, {0.1f, 0.1f, 0}, 0.5f, c.vibrato, c.elasticity).OnUpdate([&] {
                highest = std::max(highest, t->localScale().x);
                lowest = std::min(lowest, t->localScale().x);
                // The punch has no z part, so z must stay exactly 2 in every frame, not merely
                // near it.
                EXPECT_EQ(t->localScale().z, 2.0f);
            });
        RunSeconds(0.5f);
        EXPECT_FALSE(tw.IsActive());
        EXPECT_EQ(t->localScale(), glm::vec3(2, 2, 2));
        // The punch is added to the scale, not multiplied into it: 2 + 0.1. Only 30 frames cover
        // the half second, so with more swings the peak can fall between two frames, and those
        // rows get a wider tolerance.
        EXPECT_NEAR(highest, 2.1f, c.vibrato == 1 ? 0.002f : 0.02f);  // full punch first
        if (c.elasticity == 0)
            EXPECT_GE(lowest, 2.0f);
        else
            EXPECT_LT(lowest, 2.0f - 0.001f);
        EXPECT_GE(lowest, 2.0f - 0.1f * c.elasticity - 1e-4f);
    }
}

TEST_F(TweenTest, ReusablePunchRestartsFromItsRecordedScale) {
    Transform* t = Make("model");
    const glm::vec3 original(1.0f);
    int completions = 0;
    Tween punch =
        Tweens::PunchScale(t, {0.05f, 0.05f, 0}, 0.3f, 1, 0.5f).SetAutoKill(false).OnComplete([&] {
            ++completions;
            t->SetLocalScale(original);
        });
    punch.Restart();  // not started yet: takes its start on its first frame
    // Longer than the 0.3 s punch, so it completes, and then stays active but no longer plays.
    RunSeconds(0.4f);
    EXPECT_TRUE(punch.IsActive());
    EXPECT_TRUE(punch.IsComplete());
    EXPECT_FALSE(punch.IsPlaying());
    EXPECT_EQ(completions, 1);
    RunFrames(5);  // half-way through a replay, restart again
    punch.Restart();
    // Five of the punch's 18 frames leave the scale away from its original when the next Restart
    // comes.
    RunFrames(5);
    punch.Restart();
    // Restart puts the start scale back at once, before another frame runs. Were the start taken
    // again from the scale in mid-punch, repeated restarts would drift.
    EXPECT_EQ(t->localScale(), original);
    EXPECT_TRUE(punch.IsPlaying());
    RunSeconds(0.3f);
    // The run cut short by Restart does not count as a completion; only the first run and the last
    // one do.
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(t->localScale(), original);
}

TEST_F(TweenTest, RelativeAndSpeedBasedDurations) {
    struct Case {
        const char* name;
        std::function<Tween(Transform*)> make;
        float endX;
        // With SetSpeedBased the last number given is a speed, so the time follows from the
        // distance: 8 - 2 = 6 at 2 a second takes 3 s, and -2 relative at 4 a second takes 0.5 s.
        float seconds;  // when it ends
    };
    // The object starts at x = 2.
    const Case cases[] = {
        {"relative", [](Transform* t) { return Tweens::MoveX(t, 3, 1).SetRelative(); }, 5, 1},
        {"speed 2/s over 6", [](Transform* t) { return Tweens::MoveX(t, 8, 2).SetSpeedBased(); }, 8,
         3},
        {"speed and relative",
         [](Transform* t) { return Tweens::MoveX(t, -2, 4).SetSpeedBased().SetRelative(); }, 0,
         0.5f},
        {"speed by vector length",
         [](Transform* t) {
             // The distance is the length of the whole move: from (2, 0, 0) to (5, 4, 0) it is the
             // root of 9 + 16, or 5, which takes 5 s at speed 1.
             return Tweens::Move(t, {5, 4, 0}, 1).SetSpeedBased();
         },
         5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Get().Reset();
        Transform* t = Make("t", {2, 0, 0});
        Tween tw = c.make(t);
        tw.SetEase(Ease::Linear);
        // Stops three frames early, so a tween that ends too soon fails here and one that ends too
        // late fails after the next step.
        RunSeconds(c.seconds - 0.05f);
        EXPECT_TRUE(tw.IsPlaying());
        EXPECT_GT(std::abs(t->position().x - c.endX), 1e-3f);
        RunSeconds(0.05f);
        EXPECT_FALSE(tw.IsActive());
        EXPECT_NEAR(t->position().x, c.endX, 1e-4f);
    }
}

// A duration worked out as distance over speed would divide by zero here. The tween must hold its
// start, the tilt of 30 about y included, and go on playing without ever finishing.
TEST_F(TweenTest, SpeedZeroNeverMoves) {
    Transform* t = Make("t");
    t->SetEulerAngles({0, 30, 0});
    Tween tw = Tweens::Rotate(t, {0, 0, 360}, 0, RotateMode::Beyond360)
                   .SetSpeedBased()
                   .SetLoops(-1, LoopType::Incremental);
    RunSeconds(2.0f);
    ExpectVec(t->eulerAngles(), {0, 30, 0}, 1e-3f);
    EXPECT_TRUE(tw.IsPlaying());
}

TEST_F(TweenTest, DelayWaitsThenTakesTheStartValue) {
    Transform* t = Make("t");
    Tween tw = Tweens::MoveX(t, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    RunSeconds(0.25f);
    t->SetPosition({4, 0, 0});  // moved by someone else during the delay
    RunSeconds(0.25f);
    EXPECT_NEAR(t->position().x, 4.0f, 0.1f);
    RunSeconds(0.5f);
    // The start is taken when the delay ends, so half-way lies between 4 and 10. A start taken at
    // creation would give 5.
    EXPECT_NEAR(t->position().x, 7.0f, 0.1f);
    RunSeconds(0.5f);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(t->position().x, 10.0f);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    struct Case {
        bool complete;
        float x;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {false, 5.0f, {"kill"}},
        {true, 10.0f, {"complete", "kill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complete);
        World::Get().Reset();
        Transform* t = Make("t");
        std::vector<std::string> calls;
        Tween tw = Tweens::MoveX(t, 10, 1)
                       .SetEase(Ease::Linear)
                       .SetLoops(3, LoopType::Yoyo)
                       .OnComplete([&] { calls.push_back("complete"); })
                       .OnKill([&] { calls.push_back("kill"); });
        RunSeconds(0.5f);
        // Completing a three-loop yoyo jumps to the end of its third loop, which heads up, so x is
        // 10; a plain kill leaves it at 5. Completion is told before the kill.
        tw.Kill(c.complete);
        EXPECT_NEAR(t->position().x, c.x, 0.1f);
        EXPECT_EQ(calls, c.calls);
        EXPECT_FALSE(tw.IsActive());
        RunSeconds(1.0f);
        tw.Kill(true);  // a stale handle does nothing
        EXPECT_NEAR(t->position().x, c.x, 0.1f);
        EXPECT_EQ(calls, c.calls);
    }
}

// Kill finds tweens by target, whatever they animate, and returns how many it ended. The callbacks
// come in the order the tweens were made. The timer has no target, so only KillAll reaches it.
TEST_F(TweenTest, KillEveryTweenOfATarget) {
    Transform* a = Make("a");
    Transform* b = Make("b");
    std::vector<std::string> killed;
    Tweens::MoveX(a, 10, 1).OnKill([&] { killed.push_back("a move"); });
    Tweens::Scale(a, 3.0f, 1).OnKill([&] { killed.push_back("a scale"); });
    Tween other = Tweens::MoveX(b, 10, 1);
    Tween timer = Tweens::Delay(5).OnKill([&] { killed.push_back("timer"); });
    RunSeconds(0.5f);
    const glm::vec3 at = a->position();
    EXPECT_TRUE(Tweens::IsTweening(a));
    EXPECT_EQ(Tweens::Kill(*a), 2);
    EXPECT_EQ(killed, (std::vector<std::string>{"a move", "a scale"}));
    EXPECT_FALSE(Tweens::IsTweening(a));
    RunSeconds(0.25f);
    EXPECT_EQ(a->position(), at);
    EXPECT_TRUE(other.IsPlaying());
    // Passing true completes before killing, so b lands on its end value instead of stopping where
    // it was.
    EXPECT_EQ(Tweens::Kill(Ref<Transform>(b), true), 1);
    EXPECT_EQ(b->position().x, 10.0f);
    // A null target matches nothing; above all it must not match the timer, which has no target.
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
    EXPECT_EQ(Tweens::KillAll(), 1);
    EXPECT_FALSE(timer.IsActive());
    EXPECT_EQ(killed.back(), "timer");
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillingATargetReachesEveryTweenWhenOnKillFillsThePool) {
    // Enough new tweens to outgrow any pool earlier tests left behind.
    constexpr int kSpawned = 20000;
    Transform* a = Make("a");
    // This callback runs while Kill is still going through the tweens. If the pool's storage moves
    // as it grows, a reference held across the callback would dangle and the second tween could be
    // missed.
    Tweens::MoveX(a, 10, 1).OnKill([] {
        for (int i = 0; i < kSpawned; ++i) Tweens::Delay(5);
    });
    Tween second = Tweens::Scale(a, 3.0f, 1);
    RunFrames(1);
    EXPECT_EQ(Tweens::Kill(*a), 2);
    EXPECT_FALSE(second.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(a));
    // The new tweens have no target, so the kill in progress must leave every one of them alive.
    EXPECT_EQ(Tweens::ActiveCount(), kSpawned);
}

TEST_F(TweenTest, CompleteJumpsToTheEndOfTheLastLoop) {
    struct Case {
        int loops;
        LoopType type;
        float x;
    };
    // Two yoyo loops end back at 0, and three incremental loops of 2 end at 6. The endless row is
    // in its second cycle at 1.5 s, so it completes at 4 and still calls OnComplete.
    const Case cases[] = {
        {2, LoopType::Yoyo, 0},
        {3, LoopType::Incremental, 6},
        {-1, LoopType::Incremental, 4},  // endless: the end of the current cycle
    };
    for (const Case& c : cases) {
        World::Get().Reset();
        Transform* t = Make("t");
        bool done = false;
        Tween tw =
            Tweens::MoveX(t, 2, 1).SetLoops(c.loops, c.type).OnComplete([&] { done = true; });
        RunSeconds(1.5f);
        tw.Complete();
        EXPECT_NEAR(t->position().x, c.x, 1e-4f);
        EXPECT_TRUE(done);
        EXPECT_FALSE(tw.IsActive());
    }
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweensWithoutTouchingIt) {
    GameObject* group = GameObject::Create("group");
    Transform* t = &group->transform();
    float alpha = 1.0f;
    int kills = 0;
    // Accessors name no object, so SetTarget is what ties this tween's life to the group.
    Tween fade = Tweens::ToFloat([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 1)
                     .SetTarget(group)
                     .OnKill([&] { ++kills; });
    Tween move = Tweens::MoveX(t, 5, 1).OnKill([&] { ++kills; });
    RunSeconds(0.25f);
    const float alphaThen = alpha;
    Destroy(group);
    RunFrames(1);  // destroyed at the end of this frame
    // Read after the frame in which the object goes, because the tween still advances in that
    // frame; the last check of the test relies on it. The kill is only expected by the frame
    // after.
    const float alphaAtDestroy = alpha;
    RunFrames(1);
    EXPECT_EQ(kills, 2);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(move.IsActive());
    RunSeconds(1.0f);
    EXPECT_EQ(alpha, alphaAtDestroy);
    EXPECT_LT(alpha, alphaThen);
}

TEST_F(TweenTest, ScaledTweensFreezeAtTimeScaleZeroUnscaledOnesDoNot) {
    float scaled = 0, unscaled = 0;
    Tweens::ToFloat([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 1)
        .SetEase(Ease::Linear);
    Tweens::ToFloat([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 1)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    Tween timer = Tweens::Delay(0.1f);
    RunSeconds(0.25f);
    Time::SetTimeScale(0.0f);
    RunSeconds(0.5f);
    EXPECT_NEAR(scaled, 0.25f, 0.02f);
    EXPECT_NEAR(unscaled, 0.75f, 0.02f);
    EXPECT_FALSE(timer.IsActive());
    Time::SetTimeScale(0.5f);
    RunSeconds(0.5f);
    // Scaled time adds up to 0.25 + 0 + 0.5 * 0.5 = 0.5 s. The unscaled tween has had 1.25 s by
    // now, past its end, so it rests on exactly 1.
    EXPECT_NEAR(scaled, 0.5f, 0.02f);
    EXPECT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, GenericValueKinds) {
    glm::vec2 v2(0);
    glm::vec3 v3(1);
    Color col = Color::Black();
    Tweens::ToVec2([&] { return v2; }, [&](glm::vec2 v) { v2 = v; }, {4, -2}, 1)
        .SetEase(Ease::Linear);
    Tweens::ToVec3([&] { return v3; }, [&](glm::vec3 v) { v3 = v; }, {3, 3, 3}, 1)
        .SetEase(Ease::Linear);
    Tweens::ToColor([&] { return col; }, [&](Color c) { col = c; }, Color(1, 1, 1, 0), 1)
        .SetEase(Ease::Linear);
    RunSeconds(0.5f);
    EXPECT_NEAR(v2.x, 2, 0.05f);
    EXPECT_NEAR(v2.y, -1, 0.05f);
    ExpectVec(v3, {2, 2, 2}, 0.05f);
    EXPECT_NEAR(col.r, 0.5f, 0.02f);
    // Alpha is tweened with the colour: it falls from 1 to 0, so half-way is 0.5.
    EXPECT_NEAR(col.a, 0.5f, 0.02f);
    RunSeconds(0.5f);
    EXPECT_EQ(v2, glm::vec2(4, -2));
    EXPECT_EQ(v3, glm::vec3(3, 3, 3));
    EXPECT_EQ(col, Color(1, 1, 1, 0));
}

TEST_F(TweenTest, PlainFloatsAreWrittenThroughTheirAddress) {
    float glow = 2;
    // This form keeps the address, so the float must outlive the tween or the tween must be tied
    // to an owner. Two yoyo loops take it from 2 to 4 and back.
    Tween tw = Tweens::ToFloat(&glow, 4, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    RunSeconds(0.5f);
    EXPECT_NEAR(glow, 3, 0.02f);  // read its start value on the first frame
    RunSeconds(1.0f);
    EXPECT_NEAR(glow, 3, 0.02f);  // on the way back
    RunSeconds(0.6f);
    EXPECT_EQ(glow, 2.0f);
    EXPECT_FALSE(tw.IsActive());

    // Linked to an owner, it dies with it and never writes again.
    GameObject* owner = GameObject::Create("owner");
    bool killed = false;
    Tweens::ToFloat(&glow, 10, 1).SetTarget(owner).OnKill([&] { killed = true; });
    RunSeconds(0.5f);
    Destroy(owner);  // at the end of the next frame
    RunFrames(1);
    // Taken after the owner's last frame, in which the tween may still write; from here on the
    // value must not change.
    const float atDeath = glow;
    RunSeconds(0.5f);
    EXPECT_TRUE(killed);
    EXPECT_EQ(glow, atDeath);

    LogCapture log;
    // The cast selects the form that takes an address. A null one gives a warning and an empty
    // handle instead of a tween.
    EXPECT_FALSE(Tweens::ToFloat(static_cast<float*>(nullptr), 1, 1).IsActive());
    EXPECT_EQ(log.Count(LogLevel::Warning, "[Tween] ToFloat"), 1);
}

// A running float tween takes a short path through the frame; one with an
// update callback takes the full step. Both must write the same bits, through
// cycle ends, a pause, an ease and clock changed while running, and a freeze.
TEST_F(TweenTest, TheShortPathWritesWhatTheFullStepWrites) {
    struct Case {
        const char* name;
        Ease ease;
        LoopType loop;
        bool unscaled;
        bool setter;
    };
    const Case cases[] = {
        {"yoyo in-out sine on an address", Ease::InOutSine, LoopType::Yoyo, false, false},
        {"restarting out-back on a setter", Ease::OutBack, LoopType::Restart, false, true},
        {"unscaled yoyo bounce on an address", Ease::OutBounce, LoopType::Yoyo, true, false},
        {"incremental linear on a setter", Ease::Linear, LoopType::Incremental, false, true},
    };
    for (const Case& c : cases) {
        World::Get().Reset();
        float quick = 0.3f, full = 0.3f;
        int updates = 0;
        Tween a = c.setter
                      ? Tweens::ToFloat([&] { return quick; }, [&](float v) { quick = v; }, 5, 0.7f)
                      : Tweens::ToFloat(&quick, 5, 0.7f);
        // The update callback is what sends this tween down the full step. The first tween gets
        // none and differs in nothing else but how its value is reached.
        Tween b = Tweens::ToFloat(&full, 5, 0.7f).OnUpdate([&] { ++updates; });
        // The loop copies the handles, not the tweens: each copy refers to the same running tween,
        // so the settings take effect on it.
        for (Tween t : {a, b}) t.SetEase(c.ease).SetLoops(-1, c.loop).SetUpdate(c.unscaled);
        for (int frame = 0; frame < 240; ++frame) {
            if (frame == 50)
                for (Tween t : {a, b}) t.Pause();
            if (frame == 60)
                for (Tween t : {a, b}) t.Play();
            if (frame == 100)
                for (Tween t : {a, b}) t.SetEase(Ease::InQuad);
            if (frame == 130) Time::SetTimeScale(0.0f);
            if (frame == 150) Time::SetTimeScale(0.5f);
            RunFrames(1);
            // Exact equality on purpose: a tolerance would hide a difference in the order of the
            // arithmetic between the two paths.
            ASSERT_EQ(quick, full) << c.name << " frame " << frame;
        }
        // Confirms that the callbacks really ran. Of 240 frames 10 are paused and 20 frozen, which
        // leaves 210 even if frozen frames make no call.
        EXPECT_GT(updates, 150) << c.name;
    }
}

TEST_F(TweenTest, RestartRewindsResetsLoopsAndDelay) {
    Transform* t = Make("t");
    int completions = 0;
    Tween tw = Tweens::MoveX(t, 4, 1)
                   .SetEase(Ease::Linear)
                   .SetDelay(0.5f)
                   .SetLoops(2)
                   .SetAutoKill(false)
                   .OnComplete([&] { ++completions; });
    RunSeconds(2.0f);  // delay, one loop, half the second
    EXPECT_EQ(tw.CompletedLoops(), 1);
    tw.Restart();
    // Read before any frame runs, so Restart itself must write the start value.
    EXPECT_EQ(t->position().x, 0.0f);  // applied at once
    EXPECT_EQ(tw.CompletedLoops(), 0);
    RunSeconds(0.4f);
    EXPECT_EQ(t->position().x, 0.0f);  // waiting on the delay again
    // Brings the time since the restart to 2.6 s, just past the 0.5 s delay and two loops of 1 s.
    // The run cut short earlier adds no completion.
    RunSeconds(2.2f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_EQ(t->position().x, 4.0f);
    tw.Restart();
    RunSeconds(2.6f);
    EXPECT_EQ(completions, 2);
    tw.Kill();
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, PauseAndPlay) {
    Transform* t = Make("t");
    Tween tw = Tweens::MoveX(t, 1, 1).SetEase(Ease::Linear);
    RunSeconds(0.25f);
    tw.Pause();
    EXPECT_FALSE(tw.IsPlaying());
    RunSeconds(1.0f);
    // The paused second does not count, so 0.75 s more is enough to finish.
    EXPECT_NEAR(t->position().x, 0.25f, 0.02f);
    tw.Play();
    RunSeconds(0.75f);
    EXPECT_EQ(t->position().x, 1.0f);
}

// Reads the tweened value in each hook, to check where tweens run in a frame.
class Probe : public Component {
  public:
    std::vector<float> seen;
    std::vector<std::string> hooks;
    // Must be set before the first frame, since Rec reads through it without a check.
    Transform* watched = nullptr;

  protected:
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }

  private:
    // Adds to both lists together, so seen[i] is the value met in hooks[i].
    void Rec(const char* hook) {
        hooks.push_back(hook);
        seen.push_back(watched->position().x);
    }
};

TEST_F(TweenTest, TweensAdvanceAfterUpdateAndBeforeLateUpdate) {
    Transform* t = Make("t");
    Probe* probe = GameObject::Create("probe")->AddComponent<Probe>();
    probe->watched = t;
    // Lets the probe run a frame of its own first; clearing the lists then leaves just the frame
    // under test.
    RunFrames(1);
    probe->seen.clear();
    probe->hooks.clear();
    Tweens::MoveX(t, 60, 1).SetEase(Ease::Linear);
    RunFrames(1);
    ASSERT_EQ(probe->hooks, (std::vector<std::string>{"Update", "LateUpdate"}));
    EXPECT_EQ(probe->seen[0], 0.0f);
    // A move of 60 in one second is 1 a frame. Update still sees 0 and LateUpdate already sees 1,
    // so the tween also moves on its very first frame.
    EXPECT_NEAR(probe->seen[1], 1.0f, 1e-3f);
}

TEST_F(TweenTest, CallbacksMayChainKillAndThrow) {
    Transform* heart = Make("heart");
    heart->SetLocalScale(glm::vec3(1.0f));
    Tween grow = Tweens::Scale(heart, 1.2f, 0.25f).SetEase(Ease::OutBack);
    std::vector<std::string> trace;
    grow.OnComplete([&] {
        trace.push_back("grown");
        Tweens::Scale(heart, 0.5f, 0.25f).SetEase(Ease::InBack).OnComplete([&] {
            trace.push_back("shrunk");
        });
    });
    // A tween that kills itself from its own update, and one whose callback throws.
    Tween self;
    self = Tweens::Delay(10).OnUpdate([&] {
        trace.push_back("self");
        self.Kill();
    });
    // Ends on its first frame. The exception must be caught and logged there, and the other tweens
    // must carry on.
    Tweens::Delay(0).OnComplete([] { throw std::runtime_error("boom"); });
    LogCapture log;
    RunSeconds(0.6f);
    // The self-kill comes on the first frame, the growth ends at 0.25 s, and the chained shrink
    // starts from that callback and ends at about 0.5 s, inside the 0.6 s run.
    EXPECT_EQ(trace, (std::vector<std::string>{"self", "grown", "shrunk"}));
    EXPECT_EQ(heart->localScale(), glm::vec3(0.5f));
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, AccessorsMayGrowThePoolAndKillTheirOwnTween) {
    float v = 0;
    Tween self, madeInSetter;
    self = Tweens::ToFloat(
               [&] {
                   // Grows the pool while the engine is in the middle of reading this tween's
                   // start, so it can't rely on a reference to the tween taken before the call.
                   for (int i = 0; i < 500; ++i) Tweens::Delay(10);
                   return v;
               },
               [&](float x) {
                   v = x;
                   if (x > 0.5f && self.IsActive()) {
                       self.Kill();
                       // Made straight after the kill, this tween may take over the freed place.
                       // Once the setter returns, the engine must not go on stepping or ending it
                       // as if it were the old one.
                       madeInSetter = Tweens::Delay(10);
                   }
               },
               1, 1)
               .SetEase(Ease::Linear);
    RunSeconds(1.0f);
    EXPECT_FALSE(self.IsActive());
    EXPECT_GT(v, 0.5f);
    // One frame moves v by 1 / 60, so the first value above 0.5 is at most about 0.517. Anything
    // higher means that the setter was called again after the kill.
    EXPECT_LT(v, 0.55f);
    EXPECT_TRUE(madeInSetter.IsPlaying());
    // The 500 from the getter and the one from the setter. The sum also shows that the getter was
    // called only once.
    EXPECT_EQ(Tweens::ActiveCount(), 501);
    Tween after = Tweens::ToFloat([&] { return v; }, [&](float x) { v = x; }, 2, 0.5f);
    RunSeconds(0.5f);
    EXPECT_EQ(v, 2.0f);
    EXPECT_FALSE(after.IsActive());
}

TEST_F(TweenTest, StaleHandlesNeverReachANewTween) {
    Transform* t = Make("t");
    Tween old = Tweens::MoveX(t, 1, 1);
    old.Kill();
    Tween fresh = Tweens::MoveX(t, 2, 1).SetEase(Ease::Linear);
    // Were these to reach the new tween, its x would not be 2 after one second: the delay alone
    // would hold it back for three.
    old.SetLoops(5).SetDelay(3);
    old.Kill();
    EXPECT_FALSE(old == fresh);
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_FALSE(Tween().IsActive());
    RunSeconds(1.0f);
    EXPECT_EQ(t->position().x, 2.0f);
}

TEST_F(TweenTest, MissingTargetOrAccessorIsLoggedAndGivesAnEmptyHandle) {
    LogCapture log;
    Tween a = Tweens::MoveX(static_cast<Transform*>(nullptr), 1, 1);
    Tween b = Tweens::ToFloat(
        nullptr, [](float) {}, 1, 1);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_EQ(log.Count(LogLevel::Warning, "[Tween] MoveX"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "[Tween] ToFloat"), 1);
    // Calls chained on an empty handle do nothing, so callers need not check what they got back.
    a.SetEase(Ease::InBack).Restart();
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// A reset ends tweens differently from Kill: OnKill is not called, neither during the reset nor in
// the frames after it.
TEST_F(TweenTest, WorldResetDropsTweensWithoutCallbacks) {
    Transform* t = Make("t");
    bool killed = false;
    Tween tw = Tweens::MoveX(t, 1, 1).OnKill([&] { killed = true; });
    World::Get().Reset();
    EXPECT_FALSE(tw.IsActive());
    EXPECT_FALSE(killed);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    RunFrames(2);
    EXPECT_FALSE(killed);
}

}  // namespace
