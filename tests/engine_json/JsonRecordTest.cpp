/*
 * Checks that plain structs can be read from JSON and written back. A record lists its members
 * once in a JsonFields overload, and the reader and the writer both go through that list. The read
 * tests start from a default record and check that bad input leaves the affected field as it was
 * and is reported with its path or position. The write tests send a record to text and back and
 * compare the two.
 */
#include <gtest/gtest.h>

#include "engine/json/JsonReader.h"
#include "engine/json/JsonWriter.h"

namespace records {

// JSON holds an operator as its number here, 0 to 3, so reordering or inserting names changes the
// meaning of stored text.
enum class Op { Add, Subtract, Multiply, Divide };

// The initial values are what a member missing from the JSON ends up with. The round-trip test
// fills this struct by position, so the order of the fields matters as well.
struct Item {
    std::string objectType;
    glm::vec3 position{0.0f};
    glm::vec3 scale{1.0f};
    int girlLevel = 1;
    Op gateOperator = Op::Add;
    bool flipX = false;
    bool operator==(const Item&) const = default;
};

struct Player {
    glm::vec3 position{0.0f};
    float moveSpeed = 5.0f;
    float cameraZOffset = -4.2f;
    double precise = 0.25;
    std::vector<int> stackIds;
    bool operator==(const Player&) const = default;
};

struct Stage {
    int stageNumber = 1;
    std::string stageName = "Stage 1";
    Player playerData;
    std::vector<Item> objects;
    bool operator==(const Stage&) const = default;
};

// The overloads are found through the namespace of their argument when the template is
// instantiated, so each must stay in the namespace of its record.
template <class Io>
void JsonFields(Io& io, Item& d) {
    io.Field("objectType", d.objectType);
    io.Field("position", d.position);
    io.Field("scale", d.scale);
    io.Field("girlLevel", d.girlLevel);
    // The 4 is the number of operators: 0 to 3 are accepted and 7 is refused. A new operator needs
    // a higher count here, or reading it fails.
    io.Field("gateOperator", d.gateOperator, 4);
    io.Field("flipX", d.flipX);
}

template <class Io>
void JsonFields(Io& io, Player& d) {
    io.Field("position", d.position);
    io.Field("moveSpeed", d.moveSpeed);
    io.Field("cameraZOffset", d.cameraZOffset);
    io.Field("precise", d.precise);
    io.Field("stackIds", d.stackIds);
}

// Nested records and array elements go through their own overloads, which gives errors a path such
// as objects[2].position.x. The written text follows the order of these calls.
template <class Io>
void JsonFields(Io& io, Stage& d) {
    io.Field("stageNumber", d.stageNumber);
    io.Field("stageName", d.stageName);
    io.Field("playerData", d.playerData);
    io.Field("objects", d.objects);
}

}  // namespace records

namespace {

using engine::JsonErrors;
using engine::ReadJsonRecord;
using records::Op;
using records::Stage;

TEST(JsonRecordRead, MissingMembersKeepTheirDefaults) {
    Stage stage;
    JsonErrors errors = ReadJsonRecord(R"({"objects": [{}, {"scale": {"x": 2}}]})", stage);
    ASSERT_TRUE(errors.ok()) << errors.Message();
    EXPECT_EQ(stage.stageNumber, 1);
    EXPECT_EQ(stage.stageName, "Stage 1");
    EXPECT_EQ(stage.playerData, records::Player{});
    ASSERT_EQ(stage.objects.size(), 2u);
    // Elements start from Item's own defaults, so an empty object still gets a scale of 1, not 0.
    EXPECT_EQ(stage.objects[0], records::Item{});
    // A vector with one component given keeps the others.
    EXPECT_EQ(stage.objects[1].scale, glm::vec3(2.0f, 1.0f, 1.0f));
    EXPECT_EQ(stage.objects[1].girlLevel, 1);
}

TEST(JsonRecordRead, MembersInAnyOrderAndIntegersForFloats) {
    Stage stage;
    JsonErrors errors = ReadJsonRecord(R"({
        "objects": [{"flipX": true, "gateOperator": 3, "position": {"z": 30, "y": 0.5, "x": -1},
                     "objectType": "Gate", "unknownMember": [1, 2]}],
        "playerData": {"stackIds": [4, 0, 19], "moveSpeed": 8, "precise": 0.1},
        "stageName": "Stage 7",
        "stageNumber": 7.0
    })",
                                       stage);
    ASSERT_TRUE(errors.ok()) << errors.Message();
    // 7.0 is a whole number and passes as an integer; the next test has 2.5 refused.
    EXPECT_EQ(stage.stageNumber, 7);
    EXPECT_EQ(stage.stageName, "Stage 7");
    EXPECT_EQ(stage.playerData.moveSpeed, 8.0f);
    // This would not be equal if the value had passed through a float on the way.
    EXPECT_EQ(stage.playerData.precise, 0.1);
    EXPECT_EQ(stage.playerData.stackIds, (std::vector<int>{4, 0, 19}));
    ASSERT_EQ(stage.objects.size(), 1u);
    const records::Item& item = stage.objects[0];
    EXPECT_EQ(item.objectType, "Gate");
    EXPECT_EQ(item.position, glm::vec3(-1.0f, 0.5f, 30.0f));
    EXPECT_EQ(item.gateOperator, Op::Divide);
    EXPECT_TRUE(item.flipX);
}

TEST(JsonRecordRead, WrongMemberTypeNamesTheMemberAndKeepsTheField) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each text has one fault. 5000000000 is over the int limit of 2147483647, and 1e39 fits a
    // double but not a float, which ends near 3.4e38. Some messages are cut short because only
    // their start is compared.
    const Case cases[] = {
        {R"({"stageNumber": "3"})", "stageNumber: expected an integer, found string"},
        {R"({"stageNumber": 2.5})", "stageNumber: expected an integer, found 2.5"},
        {R"({"stageNumber": 5000000000})", "stageNumber: integer 5000000000 is out of range"},
        {R"({"stageName": null})", "stageName: expected a string, found null"},
        {R"({"objects": [{}, {}, {"position": {"x": "1"}}]})",
         "objects[2].position.x: expected a number, found string"},
        {R"({"objects": [{"position": [1, 2, 3]}]})",
         "objects[0].position: expected an object with x, y, z, found array"},
        {R"({"objects": [{"gateOperator": 7}]})", "objects[0].gateOperator: value 7 is not one"},
        {R"({"objects": [{"flipX": 1}]})",
         "objects[0].flipX: expected true or false, found number"},
        {R"({"objects": {}})", "objects: expected an array, found object"},
        {R"({"playerData": [1]})", "playerData: expected an object, found array"},
        {R"({"playerData": {"stackIds": [1, true]}})",
         "playerData.stackIds[1]: expected an integer, found boolean"},
        {R"({"playerData": {"moveSpeed": 1e39}})", "playerData.moveSpeed: number 1e+39 is out"},
        {R"([1, 2])", "(root): expected an object, found array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Stage stage;
        JsonErrors errors = ReadJsonRecord(c.json, stage);
        ASSERT_EQ(errors.lines.size(), 1u) << errors.Message();
        EXPECT_EQ(errors.lines[0].rfind(c.error, 0), 0u) << errors.lines[0];
        // The bad member changed nothing.
        EXPECT_EQ(stage, Stage{});
    }
}

TEST(JsonRecordRead, EveryBadMemberIsReportedAndGoodOnesStillRead) {
    Stage stage;
    JsonErrors errors = ReadJsonRecord(R"({"stageNumber": false, "stageName": "Ok",
        "objects": [{"girlLevel": 4}, {"girlLevel": "4", "objectType": "Woman"}]})",
                                       stage);
    ASSERT_EQ(errors.lines.size(), 2u) << errors.Message();
    EXPECT_NE(errors.Message().find("stageNumber"), std::string::npos);
    EXPECT_NE(errors.Message().find("objects[1].girlLevel"), std::string::npos);
    EXPECT_EQ(stage.stageName, "Ok");
    EXPECT_EQ(stage.stageNumber, 1);
    // The array holds a bad element, so it is left as it was.
    EXPECT_TRUE(stage.objects.empty());
}

TEST(JsonRecordRead, UnreadableTextIsOneErrorWithItsPosition) {
    const char* texts[] = {"",
                           "{",
                           R"({"stageNumber": 1,})",
                           "nul",
                           "\xff\xfe{}",
                           R"({"stageName": "unterminated})",
                           R"({"stageNumber": 1e999})"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Stage stage;
        JsonErrors errors = ReadJsonRecord(text, stage);
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_EQ(errors.lines[0].rfind("JSON is unreadable: ", 0), 0u) << errors.lines[0];
        EXPECT_NE(errors.lines[0].find("line 1"), std::string::npos) << errors.lines[0];
        EXPECT_EQ(stage, Stage{});
    }
}

// Nesting is counted over arrays and objects only, never inside strings.
TEST(JsonRecordRead, NestingDeeperThanTheLimitIsRefusedBeforeParsing) {
    const auto nest = [](int levels) {
        return std::string(levels, '[') + std::string(levels, ']');
    };
    // Placed inside a string, these brackets and braces must count for nothing, and the escaped
    // quote must not end the string.
    const std::string noisy = std::string(100, '[') + R"(\" {{{)";
    struct Case {
        std::string text;
        const char* error;  // nullptr: within the limit
    };
    const Case cases[] = {
        {nest(engine::kMaxJsonDepth), nullptr},
        {nest(engine::kMaxJsonDepth + 1),
         "JSON is nested deeper than 32 levels at line 1, column 33"},
        {"{\"a\":\n  " + nest(100000), "at line 2, column 34"},
        {R"({"a": ")" + noisy + R"("})", nullptr},
        {R"({"a": "\\", "b": )" + nest(40) + "}", "at line 1, column 49"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        const std::optional<std::string> error = engine::JsonNestingError(c.text);
        EXPECT_EQ(error.has_value(), c.error != nullptr) << error.value_or("");
        if (c.error && error) {
            EXPECT_NE(error->find(c.error), std::string::npos) << *error;
        }
    }
    // The reader refuses such text as one error and builds nothing.
    engine::JsonValue root;
    const engine::JsonErrors errors = engine::ParseJson(nest(100000), root);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("nested deeper"), std::string::npos);
    EXPECT_TRUE(root.is_null());
}

TEST(JsonRecordWrite, RecordsRoundTripAndFloatsStayShort) {
    Stage stage{7, "Stage \"seven\" \xc3\xa9", {}, {}};
    stage.playerData.position = {0.1f, -2.5f, 1e-7f};
    stage.playerData.moveSpeed = 0.7f;
    stage.playerData.precise = 1.0 / 3.0;
    stage.playerData.stackIds = {2, 0, 1};
    stage.objects.push_back({"Woman", {1, 2, 3}, {1, 1, 1}, 9, Op::Add, true});
    stage.objects.push_back({"Gate", {-3.3f, 0, 40}, {2, 2, 2}, 1, Op::Divide, false});

    std::string text = engine::WriteJsonRecord(stage);
    // As a double, 0.7f is about 0.69999999, so the writer must print it with a float's precision
    // and still get the same float back.
    EXPECT_NE(text.find("0.7"), std::string::npos) << text;
    EXPECT_EQ(text.find("0.699999"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("gateOperator": 3)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("x": -3.3)"), std::string::npos) << text;
    // Members come out in the order the record lists them.
    EXPECT_LT(text.find("stageNumber"), text.find("stageName"));
    EXPECT_LT(text.find("stageName"), text.find("playerData"));

    Stage back;
    JsonErrors errors = ReadJsonRecord(text, back);
    ASSERT_TRUE(errors.ok()) << errors.Message();
    EXPECT_EQ(back, stage);

    // Compact form reads back the same.
    Stage compact;
    ASSERT_TRUE(ReadJsonRecord(engine::WriteJsonRecord(stage, -1), compact).ok());
    EXPECT_EQ(compact, stage);
}

TEST(JsonRecordWrite, NonFiniteFloatsAndBadTextDoNotThrow) {
    records::Player player;
    // JSON has no infinity. It is written as null, which the reader refuses for a number, so this
    // field does not survive the round trip.
    player.moveSpeed = std::numeric_limits<float>::infinity();
    records::Stage stage;
    // The byte \xff never occurs in UTF-8. The single error below concerns moveSpeed, so the name
    // must have been written as readable text.
    stage.stageName = "bad \xff utf-8";
    stage.playerData = player;
    std::string text;
    ASSERT_NO_THROW(text = engine::WriteJsonRecord(stage));
    Stage back;
    JsonErrors errors = ReadJsonRecord(text, back);
    ASSERT_EQ(errors.lines.size(), 1u) << errors.Message();
    EXPECT_EQ(errors.lines[0], "playerData.moveSpeed: expected a number, found null");
}

}  // namespace
