// The stage loader: cache, the cycle beyond the last stage file, broken files,
// spawning with set-up by type, clearing, listing and scene capture.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/common/Notices.h"
#include "stage_fixture.h"

namespace {

using StageLoader = StageWorld;
using engine::LogLevel;

// Past the last file, play loops over stages 2 to 10, nine of them. The loaded number is 2 + (n -
// 2) % 9 and the cycle is n / 9 in whole numbers: 17 gives 2 + 6 = 8 in cycle 1, and 18 gives 2 +
// 7 = 9 in cycle 2. The cycle therefore rises at 18, before the loop returns to stage 2 at 20.
// Numbers below 1 give stage 2 in cycle 0.
TEST_F(StageLoader, NumbersBeyondTheLastStageCycleThroughTwoToLast) {
    for (int n = 1; n <= 10; ++n) WriteNumberedStage(n);
    struct Case {
        int requested;
        int loaded;
        int cycle;  // -1: left as it was
    };
    const Case cases[] = {{1, 1, -1}, {5, 5, -1}, {10, 10, -1}, {11, 2, 1},
                          {12, 3, 1}, {17, 8, 1}, {18, 9, 2},   {19, 10, 2},
                          {20, 2, 2}, {27, 9, 3}, {0, 2, 0},    {-4, 2, 0}};
    for (const Case& c : cases) {
        // No case expects 77 as a cycle, so finding it afterwards proves that a stage with its own
        // file does not touch mapCycle.
        store->mapCycle = 77;
        auto data = Loader()->LoadStageData(c.requested);
        ASSERT_NE(data, nullptr) << c.requested;
        EXPECT_EQ(data->stageNumber, c.loaded) << c.requested;
        EXPECT_EQ(store->mapCycle, c.cycle < 0 ? 77 : c.cycle) << c.requested;
    }
    // The mapped number is cached, the missing one never is.
    EXPECT_EQ(Loader()->stageDataCache.count(11), 0u);
    // Stage 2 was never asked for by its own number; it came in through 11, 20, 0 and -4.
    EXPECT_EQ(Loader()->stageDataCache.count(2), 1u);
    // Playing on past the last file is normal: one line of information, no warning.
    EXPECT_EQ(log->Count(LogLevel::Info, "not found, mapping it onto the stage cycle"), 1);
    // Nine of the requests above were mapped, yet the information line was written once.
    EXPECT_EQ(log->Count(LogLevel::Warning, "[StageDataManager]"), 0);
}

// With two files the loop is one stage long, so any later number gives stage 2 and the cycle
// equals the number itself: 40 / 1 = 40.
TEST_F(StageLoader, TwoStagesCycleOnTheSecondAndOneStageRepeatsIt) {
    WriteNumberedStage(1);
    EXPECT_EQ(Loader()->LoadStageData(6)->stageNumber, 1);
    // The second file appears while the loader is alive, and the next calls must find it. The last
    // stage number may therefore not be remembered from the first call.
    WriteNumberedStage(2);
    for (int n : {3, 9, 40}) {
        EXPECT_EQ(Loader()->LoadStageData(n)->stageNumber, 2) << n;
        EXPECT_EQ(store->mapCycle, n) << n;
    }
}

// A missing number cannot be mapped without stage 1, so both calls fail, and the error names stage
// 1 also when 5 was asked for. Spawning is more lenient and looks for another stage that can be
// played.
TEST_F(StageLoader, WithoutStageOneMissingNumbersNameItAndAnotherStageIsPlayed) {
    WriteNumberedStage(2);
    EXPECT_EQ(Loader()->LoadStageData(1), nullptr);
    EXPECT_EQ(Loader()->LoadStageData(5), nullptr);
    EXPECT_EQ(log->Count(LogLevel::Error, "stage file StageData/Stage_1.json is missing"), 2);
    EXPECT_FALSE(log->Contains("no stage files"));

    // Lets notices that are shown only once appear again, whatever was shown before this point.
    Notices::ResetOnce();
    std::vector<std::string> notices;
    const auto token =
        Notices::onNotice.Subscribe([&](const std::string& t) { notices.push_back(t); });
    Loader()->LoadAndSpawnStage(3);
    // The subscriber writes to a local vector, so it must be gone before the test returns. It is
    // removed ahead of the ASSERT below, which can leave the test early.
    Notices::onNotice.Unsubscribe(token);
    EXPECT_GE(log->Count(LogLevel::Warning, "[StageDataManager] stage 3 failed to load"), 1);
    // The parent carries the number asked for, although the content is that of stage 2.
    ASSERT_NE(engine::GameObject::Find("Stage_3"), nullptr);
    EXPECT_EQ(ChildrenTagged(enemies, "Woman").size(), 1u);
    EXPECT_FALSE(Loader()->NoStageLoaded());
    EXPECT_EQ(notices, (std::vector<std::string>{"Stage 3 could not be loaded: playing stage 2"}));
}

// Stage 1 is the only file, so no other stage can step in and each case leaves the lane empty. An
// empty file is a warning, while the other cases are errors.
TEST_F(StageLoader, BrokenStageFilesAreToldOnceAndNoRunStartsWithoutAStage) {
    struct Case {
        const char* name;
        std::string text;
        LogLevel level;
        const char* needle;
    };
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Case cases[] = {
        {"half cut", R"({"objects": [ {"objectType": "Woman", )", LogLevel::Error,
         "StageData/Stage_1.json: JSON is unreadable"},
        {"wrong types",
         R"({"stageNumber": "one", "objects": [{"objectType": "Woman", "girlLevel": "high"}]})",
         LogLevel::Error, "objects[0].girlLevel"},
        {"fraction for an integer", R"({"objects": [{"objectType": "Gate", "gateValue": 1.5}]})",
         LogLevel::Error, "gateValue"},
        {"not an object", R"([1, 2, 3])", LogLevel::Error, "StageData/Stage_1.json"},
        {"empty", "", LogLevel::Warning, "StageData/Stage_1"},
        {"deep nesting", R"({"objects": )" + deep + "}", LogLevel::Error,
         "StageData/Stage_1.json: JSON is nested deeper than"},
        {"no finish line",
         R"({"objects": [{"objectType": "Woman", "position": {"x": 0, "y": 0, "z": 20}}]})",
         LogLevel::Error, "StageData/Stage_1.json: no FinishLine"},
        {"huge level",
         std::string(
             R"({"objects": [{"objectType": "Woman", "girlLevel": 536870912, "position": {"x": 0, "y": 0, "z": 20}}, )") +
             kFinish + "]}",
         LogLevel::Error, "StageData/Stage_1.json: objects[0] (Woman): girlLevel 536870912"},
    };
    std::vector<std::string> notices;
    const auto token =
        Notices::onNotice.Subscribe([&](const std::string& t) { notices.push_back(t); });
    for (const Case& c : cases) {
        WriteStage("Stage_1", c.text);
        // The cases share one file name, so the loader's memory and the captured log are both
        // emptied before the messages of the next text are counted.
        Loader()->ClearAllCache();
        log->Clear();
        for (int i = 0; i < 2; ++i) EXPECT_EQ(Loader()->LoadStageData(1), nullptr) << c.name;
        EXPECT_EQ(log->Count(c.level, c.needle), 1) << c.name;
        EXPECT_EQ(Loader()->stageDataCache.count(1), 0u) << c.name;
        Loader()->LoadAndSpawnStage(1);
        EXPECT_EQ(engine::GameObject::Find("Stage_1"), nullptr) << c.name;
        EXPECT_TRUE(Loader()->NoStageLoaded()) << c.name;
        // The spawn above tried the same file a third time, and still there is only the one
        // message.
        EXPECT_EQ(log->Count(c.level, c.needle), 1) << c.name;
    }
    // The lane has no finish line: the run does not start.
    gm->SetcurrentGameState(GameState::InGame);
    // The controller's component is disabled, but its setters still work, and this one turns down
    // InGame while no stage is loaded.
    EXPECT_EQ(gm->currentGameState(), GameState::Main);
    Notices::onNotice.Unsubscribe(token);
    // Eight failed spawns and one refused start add up to a single notice.
    EXPECT_EQ(notices, (std::vector<std::string>{"No stage could be loaded"}));
}

TEST_F(StageLoader, AFileThatCannotBeReadIsNotTakenForAMissingOne) {
    WriteNumberedStage(1);
    WriteNumberedStage(2);
    // A folder with the file's name exists but cannot be read as a file. Unlike taking away
    // permissions, this also works when the tests run as root.
    std::filesystem::create_directories(StageDir() / "Stage_3.json");
    // Were it taken for missing, 3 would be mapped onto the cycle and a stage would come back
    // instead of null.
    EXPECT_EQ(Loader()->LoadStageData(3), nullptr);
    EXPECT_EQ(log->Count(LogLevel::Error, "StageData/Stage_3.json: the file cannot be read"), 1);
    EXPECT_FALSE(log->Contains("stage file for stage 3 not found"));
}

// A stage that cannot be played is replaced by the next one that can, as the
// cycle maps it, then from the first.
TEST_F(StageLoader, ABrokenStageIsReplacedByTheNextGoodOne) {
    struct Case {
        int requested;
        std::vector<int> broken;
        int played;  // stageNumber of the file spawned
        int cycle;   // mapCycle after, -1: left as it was
    };
    // Five files make a loop of four, 2 to 5. From 5 the search goes on to 6, which maps to 2 with
    // cycle 6 / 4 = 1. From 7 it goes on to 8, which maps to 2 + 6 % 4 = 4 with cycle 2. When 2 to
    // 5 are all broken, stage 1 is left, and mapCycle ends as it was.
    const Case cases[] = {
        {3, {3}, 4, -1},          {3, {3, 4, 5}, 2, 1},
        {5, {5}, 2, 1},           {7, {2, 3}, 4, 2},  // 7 maps to 3; 8 maps to 4
        {2, {2, 3, 4, 5}, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        // Rewriting all five files mends those that the case before had broken.
        for (int n = 1; n <= 5; ++n) WriteNumberedStage(n);
        for (int n : c.broken) WriteStage("Stage_" + std::to_string(n), "{");
        Loader()->ClearAllCache();
        store->mapCycle = 77;
        Loader()->LoadAndSpawnStage(c.requested);
        engine::RunFrames(1);
        ASSERT_NE(engine::GameObject::Find("Stage_" + std::to_string(c.requested)), nullptr);
        EXPECT_FALSE(Loader()->NoStageLoaded());
        int played = 0;
        // The cache was emptied before the spawn, so the good stage found in it is the one that
        // was played. If there were none, `played` would stay 0, which no case expects.
        for (const auto& [number, data] : Loader()->stageDataCache)
            if (std::find(c.broken.begin(), c.broken.end(), number) == c.broken.end())
                played = data->stageNumber;
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(store->mapCycle, c.cycle < 0 ? 77 : c.cycle);
    }
}

TEST_F(StageLoader, SecondLoadOfAStageComesFromTheCache) {
    WriteNumberedStage(4);
    auto first = Loader()->LoadStageData(4);
    // The file now says 40, so the stageNumber shows whether a record came from the cache or from
    // the disk.
    WriteStage("Stage_4", std::string(R"({"stageNumber": 40, "objects": [)") + kFinish + "]}");
    log->Clear();
    auto second = Loader()->LoadStageData(4);
    // Compares the pointers: the second call gives the same record, not an equal copy.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->stageNumber, 4);
    EXPECT_EQ(Loader()->stageDataCache.count(4), 1u);
    Loader()->ClearStageDataCache(4);
    EXPECT_EQ(Loader()->stageDataCache.count(4), 0u);
    EXPECT_EQ(Loader()->LoadStageData(4)->stageNumber, 40);
}

// The money names a template that does not exist, and the item's type has none at all, so the two
// ways of missing a template are both covered. The records count from 0, which makes the item
// objects[4].
constexpr const char* kSpawnStage = R"({
  "playerData": {"position": {"x": 1, "y": 0, "z": -3}, "moveSpeed": 6, "stackCount": 2},
  "objects": [
    {"objectType": "Woman", "position": {"x": -2, "y": 0, "z": 20}, "stackId": 5, "girlLevel": 3},
    {"objectType": "Gate", "position": {"x": 2, "y": 0, "z": 30}, "gateOperator": 2, "gateValue": 3},
    {"objectType": "MovingGate", "position": {"x": 0, "y": 0, "z": 40}, "gateOperator": 1,
     "gateValue": 4},
    {"objectType": "Money", "position": {"x": 0, "y": 0, "z": 45}, "flipX": true,
     "prefabPath": "Resources/Prefab/Money/Gone", "scale": {"x": 2, "y": 2, "z": 2}},
    {"objectType": "Item", "position": {"x": 0, "y": 0, "z": 50}},
    {"objectType": "FinishLine", "position": {"x": 0, "y": 0, "z": 60}}
  ]})";

TEST_F(StageLoader, SpawnPlacesThePlayerAndSetsUpEachObject) {
    WriteStage("Stage_1", kSpawnStage);
    WriteStage("Stage_2", kSpawnStage);
    // Stage 1 has its own file, so loading it leaves this value alone for the level sum.
    store->mapCycle = 1;  // the woman's level rises by one cycle
    Loader()->LoadAndSpawnStage(1);

    EXPECT_EQ(player->transform().position(), glm::vec3(1, 0, -3));
    EXPECT_FLOAT_EQ(move->moveSpeed, 6.0f);
    EXPECT_EQ(stack->stack_count, 2);

    engine::GameObject* parent = engine::GameObject::Find("Stage_1");
    ASSERT_NE(parent, nullptr);
    auto women = ChildrenTagged(enemies, "Woman");
    ASSERT_EQ(women.size(), 1u);
    Woman* w = women[0]->GetComponent<Woman>();
    EXPECT_EQ(w->stack_id, 5);
    // Each cycle adds 15 levels: 3 + 15 * 1 = 18. Health is four points a level, so 72, and a new
    // target starts with all of it.
    EXPECT_EQ(w->Girl_Level, 3 + 15);
    EXPECT_EQ(w->MaxHp(), 4 * 18);
    EXPECT_EQ(w->CurrentHp(), 4 * 18);
    EXPECT_EQ(women[0]->transform().position(), glm::vec3(-2, 0, 20));
    EXPECT_EQ(store->stageCharacterIdList, (std::vector<int>{5}));

    auto gates = ChildrenTagged(parent, "Gate");
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_EQ(gates[0]->GetComponent<Gate>()->Operator, GateOperator::Multiply);
    EXPECT_EQ(gates[0]->GetComponent<Gate>()->Value, 3);
    auto movers = ChildrenTagged(parent, "MovingGate");
    ASSERT_EQ(movers.size(), 1u);
    // The values of a moving gate belong to its child. The mover itself gets no Gate, and the
    // loader adds one to the panel, which had none.
    EXPECT_EQ(movers[0]->GetComponent<Gate>(), nullptr);
    Gate* inner = movers[0]->transform().GetChild(0)->gameObject().GetComponent<Gate>();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Operator, GateOperator::Subtract);
    EXPECT_EQ(inner->Value, 4);

    // A missing prefabPath falls back on the type's folder.
    auto money = ChildrenTagged(parent, "Money");
    ASSERT_EQ(money.size(), 1u);
    EXPECT_TRUE(money[0]->GetComponent<engine::SpriteRenderer>()->flipX());
    EXPECT_EQ(money[0]->transform().localScale(), glm::vec3(2));
    // No item template: logged with the file and the object, skipped, the rest still spawns.
    EXPECT_EQ(log->Count(LogLevel::Error,
                         "no template for object type \"Item\" (prefabPath \"\") of objects[4] "
                         "in StageData/Stage_1.json"),
              1);
    EXPECT_EQ(ChildrenTagged(parent, "FinishLine").size(), 1u);
    // Nothing else: five of the six records, under the stage and "Enemies".
    EXPECT_EQ(parent->transform().childCount() + enemies->transform().childCount(), 5);

    // Loading again spawns the same set anew and counts the target id once.
    Loader()->LoadAndSpawnStage(1);
    // Lets the destroys of the first set take effect before the new set is counted.
    engine::RunFrames(1);
    EXPECT_EQ(ChildrenTagged(enemies, "Woman").size(), 1u);
    EXPECT_EQ(store->stageCharacterIdList, (std::vector<int>{5}));
}

TEST_F(StageLoader, MappedStageSpawnsUnderTheRequestedNumberWithRaisedLevels) {
    for (int n = 1; n <= 10; ++n) WriteNumberedStage(n);
    struct Case {
        int requested;
        int level;
    };
    // The order matters. 11 and 20 both map to stage 2, with cycles 1 and 2, giving 2 + 15 and 2 +
    // 30. Stage 5 has its own file and leaves mapCycle at 2 from the case before, so its target is
    // raised by 30 as well.
    for (const Case& c : {Case{11, 2 + 15}, Case{20, 2 + 30}, Case{5, 2 + 30}}) {
        Loader()->LoadAndSpawnStage(c.requested);
        engine::RunFrames(1);
        EXPECT_NE(engine::GameObject::Find("Stage_" + std::to_string(c.requested)), nullptr);
        auto women = ChildrenTagged(enemies, "Woman");
        ASSERT_EQ(women.size(), 1u) << c.requested;
        EXPECT_EQ(women[0]->GetComponent<Woman>()->Girl_Level, c.level) << c.requested;
    }
}

TEST_F(StageLoader, ClearingKeepsThePlayerAndTheEnemiesHolder) {
    WriteStage("Stage_1", kSpawnStage);
    Loader()->LoadAndSpawnStage(1);
    engine::GameObject* parent = engine::GameObject::Find("Stage_1");
    // Hangs the player under the stage parent, which clearing destroys along with its children.
    // The loader must move the player out first.
    player->transform().SetParent(&parent->transform());
    // An untagged child of the holder must stay, so clearing cannot simply empty "Enemies".
    engine::GameObject* bystander = engine::GameObject::Create("Bystander", &enemies->transform());

    Loader()->ClearStageObjects();
    engine::RunFrames(1);
    EXPECT_EQ(engine::GameObject::Find("Stage_1"), nullptr);
    EXPECT_EQ(engine::GameObject::FindWithTag("Player"), player);
    EXPECT_EQ(player->transform().parent(), nullptr);
    EXPECT_EQ(engine::GameObject::FindWithTag("Enemies"), enemies);
    EXPECT_TRUE(ChildrenTagged(enemies, "Woman").empty());
    EXPECT_EQ(bystander->transform().parent(), &enemies->transform());
    EXPECT_EQ(engine::GameObject::FindWithTag("Gate"), nullptr);
}

TEST_F(StageLoader, EmptyObjectListSpawnsNothingAndMissingEnemiesFallsBack) {
    // Such a file is refused (no finish line); the record itself spawns nothing.
    const StageData empty;
    Loader()->SpawnStageObjects(&empty, nullptr);
    EXPECT_EQ(enemies->transform().childCount(), 0);
    // No parent was given, so a stray object could be anywhere in the world. The search therefore
    // goes by tag and not through a parent's children.
    for (const char* tag : {"Gate", "MovingGate", "Money", "Obstacle", "FinishLine"})
        EXPECT_EQ(engine::GameObject::FindWithTag(tag), nullptr) << tag;

    WriteStage(
        "Stage_2",
        std::string(
            R"({"objects": [{"objectType": "Woman", "position": {"x": 0, "y": 0, "z": 20}}, )") +
            kFinish + "]}");
    engine::Destroy(enemies);
    // Destroy only marks the object. Flushing removes it now, so the loader finds no "Enemies"
    // when it looks. From here on `enemies` must not be used.
    engine::World::Get().FlushDestroys();
    Loader()->LoadAndSpawnStage(2);
    engine::GameObject* parent = engine::GameObject::Find("Stage_2");
    ASSERT_NE(parent, nullptr);
    // Without the holder, targets are put under the stage parent, and one warning tells of it.
    EXPECT_EQ(ChildrenTagged(parent, "Woman").size(), 1u);
    EXPECT_EQ(log->Count(LogLevel::Warning, "Enemies"), 1);
}

TEST_F(StageLoader, StageNumbersAreListedFromTheFileNames) {
    // These files hold no finish line and would be refused if loaded, yet they are listed, so the
    // name alone counts. Names without a number after "Stage_" are left out, and 3 comes before 10
    // because the order is by number, not by text.
    for (const char* name : {"Stage_10", "Stage_3", "Stage_1", "Stage_x", "Stage_", "Other_2"})
        WriteStage(name, "{}");
    EXPECT_EQ(Loader()->GetAllStageNumbers(), (std::vector<int>{1, 3, 10}));
}

TEST_F(StageLoader, SceneCaptureTakesLaneObjectsByTagButNotTheFinish) {
    WriteStage("Stage_1", kSpawnStage);
    Loader()->LoadAndSpawnStage(1);
    // The stage file put the player at z -3. Moving it shows that the capture reads the scene and
    // not the loaded record.
    player->transform().SetPosition({0, 0, 12});
    StageData captured = Loader()->CreateStageDataFromScene(9, nullptr);
    EXPECT_EQ(captured.stageNumber, 9);
    // Without a name the capture makes one from the number.
    EXPECT_EQ(captured.stageName, "Stage 9");
    EXPECT_EQ(captured.playerData.position, glm::vec3(0, 0, 12));
    std::vector<std::string> types;
    for (const auto& o : captured.objects) types.push_back(o.objectType);
    // The records are grouped by type and do not follow the lane: the money at z 45 comes before
    // the gate at z 30.
    EXPECT_EQ(types, (std::vector<std::string>{"Woman", "Money", "Gate", "MovingGate"}));
    EXPECT_EQ(captured.objects[0].girlLevel, 3);
    // The mover has no Gate of its own, so the 4 was read from its child.
    EXPECT_EQ(captured.objects[3].gateValue, 4);
    const std::string name = "Custom";
    EXPECT_EQ(Loader()->CreateStageDataFromScene(2, &name).stageName, "Custom");
}

// A swept obstacle is a mover with an obstacle child: one record, the mover's.
TEST_F(StageLoader, SceneCaptureCountsASweptObstacleOnce) {
    engine::GameObject* mover = engine::GameObject::Create("MovingObstacle");
    // The tag decides the record's type, not the object's name.
    mover->SetTag("MovingGate");
    mover->transform().SetPosition({0, 0, 30});
    // This child has the obstacle tag but belongs to the mover, so it must not get a record. The
    // free obstacle made next must, which shows that the tag as such is not skipped.
    engine::GameObject::Create("Obstacle", &mover->transform())->SetTag("Obstacle");
    engine::GameObject::Create("Obstacle")->SetTag("Obstacle");
    std::vector<std::string> types;
    for (const auto& o : Loader()->CreateStageDataFromScene(3, nullptr).objects)
        types.push_back(o.objectType);
    EXPECT_EQ(types, (std::vector<std::string>{"Obstacle", "MovingGate"}));
}

TEST_F(StageLoader, FirstLoaderWinsAndInstanceMakesOneWhenMissing) {
    StageDataManager* made = Loader();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "StageDataManager");
    engine::GameObject* second = engine::GameObject::Create("Second");
    second->AddComponent<StageDataManager>();
    // The second loader gives way by having its whole object destroyed, which takes effect when
    // the frame runs. The first one stays the instance.
    engine::RunFrames(1);
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
    EXPECT_EQ(Loader(), made);
}

}  // namespace
