// Gates: the arithmetic on the run level through the trigger, the label, and
// the sideways sweep of movers.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "stage_fixture.h"

namespace {

// Gates are built in code, either to be read directly or to be entered by the player through the
// physics trigger.
class Gates : public StageWorld {
  protected:
    // A gate that has had its first frame away from the player and then
    // stands where the player is, so the next fixed step enters it.
    Gate* GateAtPlayer(GateOperator op, int value) {
        Gate* g = MakeGate(op, value);
        g->transform().SetPosition({0, 0, 100});
        engine::RunFrames(1);
        g->transform().SetPosition(player->transform().position());
        return g;
    }
    Gate* MakeGate(GateOperator op, int value) {
        // Keeps the gate from waking until the return, when its operator, value and label are all
        // set. The label test relies on this: it reads the text right after the call, without
        // running a frame.
        engine::BuildScope scope;
        engine::GameObject* o = engine::GameObject::Create("Gate");
        o->SetTag("Gate");
        o->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        label =
            engine::GameObject::Create("Label", &o->transform())->AddComponent<engine::TextMesh>();
        Gate* g = o->AddComponent<Gate>();
        g->Operator = op;
        g->Value = value;
        g->Gate_Number_TMP = label;
        return g;
    }
    // Belongs to the gate made last; each MakeGate call replaces it.
    engine::TextMesh* label = nullptr;
};

// Every row starts at level 5. A subtraction or division that would go below zero gives 1 instead
// (5 - 7, 5 / -1), while exactly 0 is kept and a product may be negative (-10). Division drops the
// fraction, so 5 / 3 is 1. Dividing by 0 and an unknown operator leave the level alone.
TEST_F(Gates, RunLevelFiveThroughEachGate) {
    struct Case {
        GateOperator op;
        int value;
        int level;
    };
    const Case cases[] = {
        {GateOperator::Add, 3, 8},         {GateOperator::Subtract, 5, 0},
        {GateOperator::Subtract, 7, 1},    {GateOperator::Multiply, 0, 0},
        {GateOperator::Multiply, -2, -10}, {GateOperator::Divide, 2, 2},
        {GateOperator::Divide, 3, 1},      {GateOperator::Divide, 0, 5},
        {GateOperator::Divide, -1, 1},     {static_cast<GateOperator>(7), 4, 5},
    };
    for (const Case& c : cases) {
        StartRun(5);
        Gate* g = GateAtPlayer(c.op, c.value);
        int events = 0;
        // Subscribed after StartRun, so that setting the level to 5 is not counted. Over the four
        // frames a gate may raise one event at most, and none when the level stays the same.
        auto token = GameManager::onCurrentGameLevelChanged.Subscribe([&](int) { ++events; });
        engine::RunFrames(4);
        GameManager::onCurrentGameLevelChanged.Unsubscribe(token);
        const int op = static_cast<int>(c.op);
        EXPECT_EQ(gm->CurrentGameLevel(), c.level) << op << " " << c.value;
        EXPECT_EQ(events, c.level == 5 ? 0 : 1) << op << " " << c.value;
        engine::Destroy(&g->gameObject());
        // Lets the destruction finish, so that the next row meets only its own gate.
        engine::RunFrames(1);
    }
}

// Past the int limits the level holds at the limit, as gold does; it never
// wraps to the other end.
TEST_F(Gates, PureArithmeticSaturatesAtTheIntLimits) {
    constexpr int kMax = 2147483647;
    // Written this way because 2147483648 does not fit an int, so a plain -2147483648 would have a
    // wider type.
    constexpr int kMin = -kMax - 1;
    struct Case {
        GateOperator op;
        int value;
        int level;
        int result;
    };
    // The doubling row is the tightest: kMax / 2 + 1 is 1073741824, and twice that is one past the
    // limit. Dividing kMin by -1 goes over by one as well. Subtracting kMax from kMin gives 1 and
    // not kMin, because the rule for negative differences still applies.
    const Case cases[] = {
        {GateOperator::Add, 1, kMax, kMax},         {GateOperator::Add, kMax, kMax, kMax},
        {GateOperator::Add, -5, kMin, kMin},        {GateOperator::Subtract, -1, kMax, kMax},
        {GateOperator::Subtract, kMax, kMin, 1},    {GateOperator::Multiply, 2, kMax / 2 + 1, kMax},
        {GateOperator::Multiply, 3, kMax, kMax},    {GateOperator::Multiply, -3, kMax, kMin},
        {GateOperator::Multiply, kMin, kMin, kMax}, {GateOperator::Divide, -1, kMin, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.op)) + " " + std::to_string(c.value) + " " +
                     std::to_string(c.level));
        EXPECT_EQ(Gate::Apply(c.op, c.value, c.level), c.result);
    }
}

TEST_F(Gates, OutsideARunOrForOthersNothingChanges) {
    gm->SetcurrentGameState(GameState::GameEnd);
    // Read after the state change, so that anything the change does to the level is not taken for
    // the gate's work.
    const int before = gm->CurrentGameLevel();
    GateAtPlayer(GateOperator::Add, 3);
    engine::RunFrames(4);
    EXPECT_EQ(gm->CurrentGameLevel(), before);

    // Only the player counts: another body entering does nothing.
    StartRun(5);
    // The same body that works gates in the other tests; with only its tag changed, the tag is
    // what decides.
    player->SetTag("Untagged");
    GateAtPlayer(GateOperator::Add, 3);
    engine::RunFrames(4);
    EXPECT_EQ(gm->CurrentGameLevel(), 5);
}

// The level goes 2, 4, 8: the gate is not used up by its first entry.
TEST_F(Gates, EveryEntryAppliesTheOperationAgain) {
    StartRun(2);
    Gate* g = GateAtPlayer(GateOperator::Multiply, 2);
    engine::RunFrames(3);
    EXPECT_EQ(gm->CurrentGameLevel(), 4);
    // The player has to be outside for some steps, or coming back would not count as a new entry.
    player->transform().SetPosition({0, 0, 10});
    engine::RunFrames(3);
    player->transform().SetPosition({0, 0, 0});
    engine::RunFrames(3);
    EXPECT_EQ(gm->CurrentGameLevel(), 8);
    (void)g;
}

// The symbol is put in front of the value whatever its sign, hence "+-3". Setting an unknown
// operator together with the value 100 shows that the whole text is kept, not just the symbol.
TEST_F(Gates, LabelShowsSymbolThenValue) {
    struct Case {
        GateOperator op;
        int value;
        const char* text;
    };
    const Case cases[] = {{GateOperator::Multiply, 2, "X2"},
                          {GateOperator::Add, -3, "+-3"},
                          {GateOperator::Subtract, 4, "-4"},
                          {GateOperator::Divide, 2, "/2"}};
    for (const Case& c : cases) {
        Gate* g = MakeGate(c.op, c.value);
        EXPECT_EQ(label->text(), c.text);
        g->Operator = static_cast<GateOperator>(9);
        g->Value = 100;
        g->UpdateGateText();
        EXPECT_EQ(label->text(), c.text) << "an unknown operator leaves the label";
        engine::Destroy(&g->gameObject());
    }
}

TEST_F(Gates, MoversSweepTheirFirstChildAndMirrorObstaclesOnly) {
    // A fixed seed makes the mirroring and the sweep times the same on every run, which the
    // comparison of two random times below depends on.
    engine::Random::InitState(11);
    std::vector<GateMoving*> movers;
    std::vector<engine::Transform*> parts;
    for (const char* childTag : {"Untagged", "Obstacle", "Obstacle", "Obstacle", "Obstacle"}) {
        // Opened for each mover, so the child is in place and tagged before GateMoving wakes.
        engine::BuildScope scope;
        engine::GameObject* root = engine::GameObject::Create("Mover");
        root->transform().SetPosition({0, 0, 50});
        engine::GameObject* part = engine::GameObject::Create("Part", &root->transform());
        part->SetTag(childTag);
        part->transform().SetLocalPosition({0.5f, 0.3f, 0.2f});
        movers.push_back(root->AddComponent<GateMoving>());
        parts.push_back(&part->transform());
    }
    engine::RunFrames(1);
    EXPECT_EQ(movers[0]->transform().localScale(), glm::vec3(1));
    // Mirroring is a random choice, so either sign of x is accepted; y and z must stay 1.
    for (size_t i = 1; i < movers.size(); ++i) {
        glm::vec3 s = movers[i]->transform().localScale();
        EXPECT_TRUE(s == glm::vec3(1, 1, 1) || s == glm::vec3(-1, 1, 1)) << i;
    }
    for (GateMoving* m : movers) {
        EXPECT_GE(m->sweepSeconds(), 1.8f);
        EXPECT_LE(m->sweepSeconds(), 2.2f);
    }
    EXPECT_NE(movers[0]->sweepSeconds(), movers[1]->sweepSeconds());

    // Starts inside out, so the first sample replaces both. The sweep must stay within -2 to 2 and
    // come within 0.1 of each end, while y and z keep the values they were given.
    float lo = 10, hi = -10;
    for (int f = 0; f < 300; ++f) {
        engine::RunFrames(1);
        glm::vec3 p = parts[0]->localPosition();
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
        ASSERT_FLOAT_EQ(p.y, 0.3f);
        ASSERT_FLOAT_EQ(p.z, 0.2f);
    }
    EXPECT_GE(lo, -2.0f);
    EXPECT_LE(hi, 2.0f);
    EXPECT_LT(lo, -1.9f);
    EXPECT_GT(hi, 1.9f);
}

}  // namespace
