// Stage records: what a file leaves out, the JSON form, capture from the
// scene and apply to the player.
#include <gtest/gtest.h>

#include "engine/json/JsonReader.h"
#include "engine/json/JsonWriter.h"
#include "stage_fixture.h"

namespace {

using StageCapture = StageWorld;

// Whatever a file leaves out reads as the record's own default: an empty
// file reads as a default stage, a sparse object as a default object of its
// type, and the default player moves as the scene's player does.
TEST_F(StageCapture, MissingMembersReadAsTheDefaults) {
    // Records are compared through their written JSON, so one check covers every member the writer
    // emits without listing them here.
    StageData fromEmpty;
    ASSERT_TRUE(engine::ReadJsonRecord("{}", fromEmpty).ok());
    EXPECT_EQ(engine::WriteJsonRecord(fromEmpty), engine::WriteJsonRecord(StageData{}));

    // The two-argument constructor sets only number and name; the player record inside must still
    // equal a default one.
    StageData named(7, "Seven");
    EXPECT_EQ(named.stageNumber, 7);
    EXPECT_EQ(named.stageName, "Seven");
    EXPECT_EQ(engine::WriteJsonRecord(named.playerData), engine::WriteJsonRecord(PlayerData{}));

    StageData sparse;
    // Only the type is given, so every other member of the object has to come from
    // StageObjectData's own defaults. The expected gate is built by hand with the same single
    // assignment.
    ASSERT_TRUE(engine::ReadJsonRecord(R"({"objects": [{"objectType": "Gate"}]})", sparse).ok());
    ASSERT_EQ(sparse.objects.size(), 1u);
    StageObjectData gate;
    gate.objectType = "Gate";
    EXPECT_EQ(engine::WriteJsonRecord(sparse.objects[0]), engine::WriteJsonRecord(gate));

    // The fixture's player is as the scene makes it.
    EXPECT_EQ(PlayerData{}.moveSpeed, move->moveSpeed);
    // Both tuning values are compared with the live component instead of a literal, so changing
    // the default on one side alone fails here.
    EXPECT_EQ(PlayerData{}.cameraZOffset, move->cameraZOffset);
}

TEST(StageRecords, JsonRoundTripKeepsEveryField) {
    StageData d(4, "Four");
    d.playerData.position = {1.5f, 0, -2};
    d.playerData.rotation = {0, 90, 0};
    d.playerData.scale = {2, 2, 2};
    d.playerData.moveSpeed = 6.5f;
    d.playerData.cameraZOffset = -5.0f;
    d.playerData.stackCount = 3;
    d.playerData.stackDistanceZ = 0.9f;
    d.playerData.stackIds = {0, 1, 2};
    // The two objects differ in the members they set: the gate carries operator, value, path and
    // flipX, the woman carries stackId, girlLevel and flipY. A reader that mixed up the two flips,
    // or the order of the objects, would show below.
    StageObjectData gate;
    gate.objectType = "MovingGate";
    gate.position = {-2.25f, 0, 55};
    gate.gateOperator = GateOperator::Divide;
    gate.gateValue = -3;
    gate.prefabPath = "Resources/Prefab/Obstacle/MovingObstacle";
    gate.flipX = true;
    StageObjectData woman;
    woman.objectType = "Woman";
    woman.stackId = 13;
    woman.girlLevel = 9;
    woman.flipY = true;
    d.objects = {gate, woman};

    const std::string text = engine::WriteJsonRecord(d);
    // The operator is stored as its number, 3 for Divide, so renumbering GateOperator would change
    // what existing stage files mean. The search text also includes the single space the writer
    // puts after the colon.
    EXPECT_NE(text.find("\"gateOperator\": 3"), std::string::npos) << text;
    StageData back;
    ASSERT_TRUE(engine::ReadJsonRecord(text, back).ok());
    // Equal texts prove that reading lost nothing that was written. A member the writer skipped
    // would be absent from both texts, which is why single values are checked by hand as well.
    EXPECT_EQ(engine::WriteJsonRecord(back), text);
    EXPECT_EQ(back.stageName, "Four");
    EXPECT_EQ(back.playerData.stackIds, (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(back.playerData.stackDistanceZ, 0.9f);
    ASSERT_EQ(back.objects.size(), 2u);
    EXPECT_EQ(back.objects[0].gateOperator, GateOperator::Divide);
    EXPECT_EQ(back.objects[0].gateValue, -3);
    EXPECT_TRUE(back.objects[0].flipX);
    EXPECT_EQ(back.objects[1].stackId, 13);
    EXPECT_EQ(back.objects[1].girlLevel, 9);
    EXPECT_TRUE(back.objects[1].flipY);
}

TEST_F(StageCapture, PlayerCaptureTakesPoseTuningAndStack) {
    player->transform().SetPosition({1, 0, 3});
    player->transform().SetLocalScale({1, 2, 1});
    move->moveSpeed = 8.0f;
    move->cameraZOffset = -6.0f;
    // Three figures stand under the holder while the count is set to 4. The mismatch shows where
    // each value comes from: stackCount is the manager's field, stackIds follow the holder's
    // children and come out as 0, 1, 2.
    for (int i = 0; i < 3; ++i) engine::GameObject::Create("Figure", &holder->transform());
    stack->stack_count = 4;
    stack->stack_distance_z = 0.9f;

    PlayerData d = PlayerData::FromSceneObject(player);
    EXPECT_EQ(d.position, glm::vec3(1, 0, 3));
    EXPECT_EQ(d.scale, glm::vec3(1, 2, 1));
    EXPECT_FLOAT_EQ(d.moveSpeed, 8.0f);
    EXPECT_FLOAT_EQ(d.cameraZOffset, -6.0f);
    // The movement component has no such fields: always the defaults.
    EXPECT_FLOAT_EQ(d.knockbackDistance, 2.0f);
    EXPECT_FLOAT_EQ(d.slowDownDuration, 2.0f);
    EXPECT_FLOAT_EQ(d.slowDownRatio, 0.5f);
    EXPECT_EQ(d.stackCount, 4);
    EXPECT_FLOAT_EQ(d.stackDistanceZ, 0.9f);
    EXPECT_EQ(d.stackIds, (std::vector<int>{0, 1, 2}));

    // Without a link to the holder there are no children to number, so the ids come out empty even
    // though the figures were not removed.
    stack->player_stack.reset();
    EXPECT_TRUE(PlayerData::FromSceneObject(player).stackIds.empty());
    // The flush carries the destroy out before the next capture. From here on the fixture's stack
    // pointer must not be used, since its component is gone.
    engine::Destroy(&stack->gameObject());
    engine::World::Get().FlushDestroys();
    PlayerData noStack = PlayerData::FromSceneObject(player);
    // With no stack manager the count falls back to 0, while the movement values are still read:
    // the two parts of the capture do not depend on each other.
    EXPECT_EQ(noStack.stackCount, 0);
    EXPECT_FLOAT_EQ(noStack.moveSpeed, 8.0f);
    // A null object gives a default record rather than a failure; 5.0 is the default speed, not
    // the 8.0 set on the player above.
    EXPECT_FLOAT_EQ(PlayerData::FromSceneObject(nullptr).moveSpeed, 5.0f);
}

TEST_F(StageCapture, PlayerApplyWritesPoseTuningAndStackQuietly) {
    int collected = 0;
    // The event is static and the handler holds a reference to the local counter, so it has to be
    // unsubscribed before this test returns.
    auto token = StackManager::onStackCollected.Subscribe([&](int, int) { ++collected; });
    PlayerData d;
    d.position = {0, 0, -10};
    d.rotation = {0, 90, 0};
    d.moveSpeed = 7.0f;
    d.laserSlowDownRatio = 0.4f;
    d.cameraZOffset = -3.0f;
    // Count and ids disagree on purpose, 5 against three entries, so that a count derived from the
    // ids would give 3 and fail.
    d.stackCount = 5;
    d.stackDistanceZ = 1.25f;
    d.stackIds = {7, 7, 7};
    d.ApplyToSceneObject(player);
    StackManager::onStackCollected.Unsubscribe(token);

    EXPECT_EQ(player->transform().position(), glm::vec3(0, 0, -10));
    EXPECT_NEAR(player->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(move->moveSpeed, 7.0f);
    EXPECT_FLOAT_EQ(move->laserSlowDownRatio, 0.4f);
    EXPECT_FLOAT_EQ(move->cameraZOffset, -3.0f);
    EXPECT_EQ(stack->stack_count, 5);
    EXPECT_FLOAT_EQ(stack->stack_distance_z, 1.25f);
    // The count went up to 5 by a direct write, so listeners of the collect event must not have
    // been told of any pickup.
    EXPECT_EQ(collected, 0);
    // Applying restores the numbers only. The three ids in the record create no figures under the
    // holder.
    EXPECT_EQ(holder->transform().childCount(), 0);
    d.ApplyToSceneObject(nullptr);  // nothing to write onto
}

TEST_F(StageCapture, ObjectCaptureIsTypedByTag) {
    struct Case {
        const char* tag;
        const char* type;
    };
    // Tags with a stage type of their own map to it; the player and untagged objects are no stage
    // objects and read as Unknown, but their pose is captured all the same.
    const Case cases[] = {{"Woman", "Woman"},    {"Obstacle", "Obstacle"},
                          {"Money", "Money"},    {"FinishLine", "FinishLine"},
                          {"Gate", "Gate"},      {"Item", "Item"},
                          {"Player", "Unknown"}, {"Untagged", "Unknown"}};
    for (const Case& c : cases) {
        // Every object has the same name, so nothing but the tag can decide the type.
        engine::GameObject* o = engine::GameObject::Create("Thing");
        o->SetTag(c.tag);
        o->transform().SetPosition({2, 0, 30});
        StageObjectData d = StageObjectData::FromSceneObject(o);
        EXPECT_EQ(d.objectType, c.type) << c.tag;
        EXPECT_EQ(d.position, glm::vec3(2, 0, 30)) << c.tag;
        // A capture from the scene leaves the prefab path empty, whatever the type.
        EXPECT_EQ(d.prefabPath, "") << c.tag;
    }

    engine::GameObject* w = engine::GameObject::Create("W");
    w->SetTag("Woman");
    Woman* woman = w->AddComponent<Woman>();
    woman->stack_id = 6;
    woman->Girl_Level = 4;
    // The flips are read from the sprite renderer on the same object. Only X is set, so a capture
    // that swapped the axes would fail both checks below.
    auto* sprite = w->AddComponent<engine::SpriteRenderer>();
    sprite->SetFlipX(true);
    StageObjectData wd = StageObjectData::FromSceneObject(w);
    EXPECT_EQ(wd.stackId, 6);
    EXPECT_EQ(wd.girlLevel, 4);
    EXPECT_TRUE(wd.flipX);
    EXPECT_FALSE(wd.flipY);

    // A mover's operation lives on its first child, not on the mover.
    engine::GameObject* mover = engine::GameObject::Create("Mover");
    mover->SetTag("MovingGate");
    // The mover gets a gate of its own with other values, Subtract 1 against the child's Multiply
    // 3, so reading the wrong gate cannot pass unnoticed.
    Gate* own = mover->AddComponent<Gate>();
    own->Operator = GateOperator::Subtract;
    own->Value = 1;
    engine::GameObject* child = engine::GameObject::Create("Gate", &mover->transform());
    Gate* inner = child->AddComponent<Gate>();
    inner->Operator = GateOperator::Multiply;
    inner->Value = 3;
    StageObjectData md = StageObjectData::FromSceneObject(mover);
    EXPECT_EQ(md.objectType, "MovingGate");
    EXPECT_EQ(md.gateOperator, GateOperator::Multiply);
    EXPECT_EQ(md.gateValue, 3);

    // Type found, component missing: the type-specific fields keep their defaults.
    engine::GameObject* bare = engine::GameObject::Create("Bare");
    bare->SetTag("Gate");
    StageObjectData bd = StageObjectData::FromSceneObject(bare);
    EXPECT_EQ(bd.objectType, "Gate");
    EXPECT_EQ(bd.gateValue, 0);
}

}  // namespace
