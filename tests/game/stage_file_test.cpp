// Reading and checking one stage file as a plain function: every number in
// its range, every object on the lane, a finish line ahead; errors name the
// file, the object and the field.
#include <gtest/gtest.h>

#include <string>

#include "game/stage/StageFile.h"

namespace {

// ReadStageFile is handed the text itself, so no file of this name has to exist. The path serves
// only as the name that errors begin with.
constexpr const char* kFile = "StageData/Stage_7.json";
// It stands at z 100, ahead of a player who starts near 0. The "finish behind the start" case
// relies on that number by starting the player at z 150.
constexpr const char* kFinish =
    R"({"objectType": "FinishLine", "position": {"x": 0, "y": 0, "z": 100}})";

// A stage with one player record and one lane object before the finish line.
std::string Stage(const std::string& player, const std::string& object) {
    // `player` is the inside of the playerData braces, while `object` is one whole record with its
    // own braces. The comma is written only when there is an object, so an empty one still gives
    // valid JSON. A given object is therefore objects[0] and the finish line objects[1].
    return R"({"playerData": {)" + player + R"(}, "objects": [)" + object +
           (object.empty() ? "" : ", ") + kFinish + "]}";
}

TEST(StageFile, AGoodFileGivesItsRecord) {
    const StageFileResult r =
        ReadStageFile(Stage(R"("moveSpeed": 6)",
                            R"({"objectType": "Gate", "position": {"x": 2.25, "y": 0, "z": 30},
                  "gateOperator": 2, "gateValue": 3})"),
                      kFile);
    // Stops the test here on failure, because the lines below read through the optional.
    ASSERT_TRUE(r.data.has_value()) << r.error;
    EXPECT_TRUE(r.error.empty());
    EXPECT_FLOAT_EQ(r.data->playerData.moveSpeed, 6.0f);
    // The finish line counts as an object too: the gate and the finish make two.
    ASSERT_EQ(r.data->objects.size(), 2u);
    EXPECT_EQ(r.data->objects[0].gateValue, 3);
}

// One refused input. The text is a std::string and not a C string, so a case can hold a NUL byte
// in the middle.
struct Refused {
    const char* name;
    std::string text;
    const char* message;  // what the error says after the file's name
};

// GoogleTest finds this function by argument-dependent lookup when it prints a parameter. A
// failure then shows the short name and not the text, which in one case is over a megabyte long.
void PrintTo(const Refused& r, std::ostream* os) {
    *os << r.name;
}

class StageFileRefused : public testing::TestWithParam<Refused> {};

TEST_P(StageFileRefused, NamesTheFileTheObjectAndTheField) {
    const StageFileResult r = ReadStageFile(GetParam().text, kFile);
    EXPECT_FALSE(r.data.has_value());
    // rfind with position 0 can match only at the very start, so this checks that the error begins
    // with the file's name and a colon.
    EXPECT_EQ(r.error.rfind(std::string(kFile) + ": ", 0), 0u) << r.error;
    // The message may stand anywhere after the name, so a case need not spell out the whole error.
    EXPECT_NE(r.error.find(GetParam().message), std::string::npos) << r.error;
}

// Several values sit just past a limit: girlLevel 0 against 1, stackId 20 against 19, stackCount
// -1 against 0. Scale, moveSpeed and laserSlowDownRatio exclude their lower end, so 0 itself is
// refused and the wording is "more than 0". A value of the wrong type is reported by its path,
// objects[0].girlLevel, without the object type in brackets.
INSTANTIATE_TEST_SUITE_P(
    Numbers, StageFileRefused,
    testing::Values(
        Refused{"huge level", Stage("", R"({"objectType": "Woman", "girlLevel": 536870912})"),
                "objects[0] (Woman): girlLevel 536870912 is outside 1 to 1000000"},
        Refused{"level zero", Stage("", R"({"objectType": "Woman", "girlLevel": 0})"),
                "objects[0] (Woman): girlLevel 0 is outside 1 to 1000000"},
        Refused{"no such character", Stage("", R"({"objectType": "Woman", "stackId": 20})"),
                "objects[0] (Woman): stackId 20 is outside 0 to 19"},
        Refused{"huge gate", Stage("", R"({"objectType": "Gate", "gateValue": 2000000000})"),
                "objects[0] (Gate): gateValue 2000000000 is outside -1000000 to 1000000"},
        Refused{"no such operator", Stage("", R"({"objectType": "Gate", "gateOperator": 7})"),
                "objects[0] (Gate): gateOperator 7 is outside 0 to 3"},
        Refused{"flat object",
                Stage("", R"({"objectType": "Money", "scale": {"x": 0, "y": 1, "z": 1}})"),
                "objects[0] (Money): scale.x 0 must be more than 0 and at most 100"},
        Refused{"spun object",
                Stage("", R"({"objectType": "Item", "rotation": {"x": 0, "y": 720, "z": 0}})"),
                "objects[0] (Item): rotation.y 720 is outside -360 to 360"},
        Refused{"player never moves", Stage(R"("moveSpeed": 0)", ""),
                "playerData: moveSpeed 0 must be more than 0 and at most 100"},
        Refused{"player stops at the laser", Stage(R"("laserSlowDownRatio": 0)", ""),
                "playerData: laserSlowDownRatio 0 must be more than 0 and at most 1"},
        Refused{"negative stack", Stage(R"("stackCount": -1)", ""),
                "playerData: stackCount -1 is outside 0 to 10000"},
        Refused{"stage zero", R"({"stageNumber": 0, "objects": [)" + std::string(kFinish) + "]}",
                "stageNumber 0 is outside 1 to 2147483647"},
        Refused{"wrong type", Stage("", R"({"objectType": "Woman", "girlLevel": "high"})"),
                "objects[0].girlLevel: expected an integer, found string"}));

// With no limits given, the lane runs from -5 to 5 in x and from -20 to 1180 in z. The player at z
// 150 is on the lane, so what remains to refuse is the finish at 100 lying behind. The 1e30 finish
// is a readable number and fails by its range.
INSTANTIATE_TEST_SUITE_P(
    Lane, StageFileRefused,
    testing::Values(
        Refused{"beside the lane",
                Stage("", R"({"objectType": "Money", "position": {"x": 40, "y": 0, "z": 10}})"),
                "objects[0] (Money): position.x 40 is outside -5 to 5 (outside the lane)"},
        Refused{"beyond its end",
                Stage("", R"({"objectType": "Obstacle", "position": {"x": 0, "y": 0, "z": 5000}})"),
                "objects[0] (Obstacle): position.z 5000 is outside -20 to 1180 (outside the lane)"},
        Refused{"player off the lane", Stage(R"("position": {"x": 9, "y": 0, "z": 0})", ""),
                "playerData: position.x 9 is outside -5 to 5 (outside the lane)"},
        Refused{"no finish line", R"({"objects": [{"objectType": "Woman"}]})",
                "no FinishLine object ahead of the player's start"},
        Refused{"finish behind the start", Stage(R"("position": {"x": 0, "y": 0, "z": 150})", ""),
                "no FinishLine object ahead of the player's start"},
        Refused{"finish off the lane",
                R"({"objects": [{"objectType": "FinishLine",
                    "position": {"x": 0, "y": 0, "z": 1e30}}]})",
                "objects[0] (FinishLine): position.z 1e+30 is outside -20 to 1180"}));

// The NUL case passes its length, 24, because a string built from the bare literal would end at
// the NUL. The object before it takes 15 characters, the NUL is the 16th, and 8 more follow, hence
// column 16. The deep case opens 100000 brackets where 32 levels are allowed.
INSTANTIATE_TEST_SUITE_P(
    Text, StageFileRefused,
    testing::Values(
        Refused{"half cut", R"({"objects": [{"objectType": "Wo)", "JSON is unreadable"},
        Refused{"deep nesting",
                R"({"objects": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
                "JSON is nested deeper than 32 levels at line 1"},
        Refused{"not an object", "[1, 2, 3]", "expected an object"},
        // The parser would stop at the NUL and take what came before.
        Refused{"NUL byte", std::string("{\"objects\": []}\0{\"x\": 1}", 24),
                "JSON has a NUL byte at line 1, column 16"},
        Refused{"huge unreadable token", "{\"objects\": [" + std::string(1 << 20, 'q') + "]}",
                "JSON is unreadable"}));

// The bad token is 1048576 characters long, yet the whole error, file name included, must stay
// under 400. The failure output is cut to the same length, so a broken limit does not flood the
// log.
TEST(StageFile, AnUnreadableHugeTokenIsCutInTheMessage) {
    const StageFileResult r =
        ReadStageFile("{\"objects\": [" + std::string(1 << 20, 'q') + "]}", kFile);
    EXPECT_LT(r.error.size(), 400u) << r.error.substr(0, 400);
}

TEST(StageFile, ManyProblemsAreCountedNotAllListed) {
    std::string objects;
    // The targets stand at z 10, 12 and so on up to 24, all on the lane and before the finish at
    // 100, so the level is the one thing wrong with each.
    for (int i = 0; i < 8; ++i)
        objects += R"({"objectType": "Woman", "girlLevel": -1,
                       "position": {"x": 0, "y": 0, "z": )" +
                   std::to_string(10 + 2 * i) + "}}, ";
    const StageFileResult r = ReadStageFile(R"({"objects": [)" + objects + kFinish + "]}", kFile);
    // The first five problems, objects[0] to objects[4], are written out. The other three of the
    // eight appear only in the count.
    EXPECT_NE(r.error.find("objects[4] (Woman)"), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find("objects[5] (Woman)"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("; and 3 more"), std::string::npos) << r.error;
}

// An x of 7 is outside the default 5 but inside the 8 given here. The z range matches the default
// one, so the width alone decides.
TEST(StageFile, TheLaneIsTheOneGiven) {
    const std::string text =
        Stage("", R"({"objectType": "Money", "position": {"x": 7, "y": 0, "z": 10}})");
    EXPECT_FALSE(ReadStageFile(text, kFile).data.has_value());
    EXPECT_TRUE(ReadStageFile(text, kFile, StageLimits{8.0f, -20.0f, 1180.0f}).data.has_value());
}

}  // namespace
