/*
 * Builds a small game world around each test and removes it afterwards. SetUp first points saves
 * and assets at a folder of the test's own and registers the object templates, then creates the
 * managers, the "Enemies" holder and the player. A test writes stage JSON into that folder and
 * asks the loader for it by number, and the loader makes its objects from the templates. Results
 * are read back through the shared pointers, the tags of the spawned objects and the captured log.
 */
#pragma once
// A small lane for the stage, target and gate tests: a fresh save store and
// assets folder, the progress store, a flow controller that never loads a
// stage by itself, a stack counter with its holder, a player and the
// "Enemies" holder. Lane templates are plain tagged objects.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/save/SaveStore.h"
#include "engine/time/Time.h"
#include "game/gate/Gate.h"
#include "game/gate/GateMoving.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/manager/StackManager.h"
#include "game/player/Player_Move.h"
#include "game/stage/StageDataManager.h"
#include "game/woman/Woman.h"
#include "tests/EngineTest.h"

// The raw pointers are borrowed, and nothing here deletes what they point to. A test that destroys
// one of these objects must not use its pointer again.
class StageWorld : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetQuiet(true);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test programs running at the same time apart, and the suite and
        // test names separate the tests within one program.
        dir_ = std::filesystem::temp_directory_path() /
               ("beamrun_stage_" + std::to_string(::getpid()) + "_" + info->test_suite_name() +
                "_" + info->name());
        // A folder left by an interrupted run could hold stage files, and these would change which
        // stage the loader takes for the last one.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "assets" / "StageData");
        // Both roots are set before the first component is created, so whatever the managers read
        // or write while waking stays in the test's folder.
        engine::SaveStore::SetDefaultDirectory(dir_ / "save");
        engine::Resources::SetAssetsRoot((dir_ / "assets").string());
        RegisterTemplates();
        // Capture starts before the managers exist, so messages from their creation are kept too.
        log = std::make_unique<engine::LogCapture>();

        store = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        {
            // Disabled before it wakes: its setters work, its first-frame
            // stage load never runs.
            engine::BuildScope scope;
            gm = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
            gm->SetEnabled(false);
        }
        engine::GameObject* stackObj = engine::GameObject::Create("StackManager");
        stack = stackObj->AddComponent<StackManager>();
        enemies = engine::GameObject::Create("Enemies");
        enemies->SetTag("Enemies");

        player = engine::GameObject::Create("Player");
        player->SetTag("Player");
        move = player->AddComponent<Player_Move>();
        player->AddComponent<engine::BoxCollider>()->SetSize({0.8f, 2.0f, 0.6f});
        player->AddComponent<engine::Rigidbody>();
        // As a child of the player, the holder moves along with it.
        holder = engine::GameObject::Create("Stack", &player->transform());
        stack->player_stack = holder;
    }

    // The folder goes last, so files written while the base class takes the world down are removed
    // with it.
    void TearDown() override {
        log.reset();
        EngineTest::TearDown();
        std::filesystem::remove_all(dir_);
    }

    // Writes assets/StageData/<name>.json.
    void WriteStage(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a loader can ask for it. An existing file of the same name is replaced.
        std::ofstream(StageDir() / (name + ".json")) << text;
    }
    std::filesystem::path StageDir() const { return dir_ / "assets" / "StageData"; }
    // A one-target stage with its finish line, whose stageNumber tells which file was read.
    void WriteNumberedStage(int n) {
        // The target's level of 2 is the base that the level checks in the loader tests add their
        // cycle bonus to.
        WriteStage("Stage_" + std::to_string(n),
                   R"({"stageNumber": )" + std::to_string(n) +
                       R"(, "objects": [{"objectType": "Woman", "girlLevel": 2,
                                        "position": {"x": 0, "y": 0, "z": 20}},)" +
                       kFinish + "]}");
    }
    // The finish line object every playable stage needs.
    static constexpr const char* kFinish =
        R"({"objectType": "FinishLine", "position": {"x": 0, "y": 0, "z": 100}})";

    // Enters a run at `level`.
    void StartRun(int level) {
        // The controller can refuse this change: when no stage could be loaded, the state stays
        // Main.
        gm->SetcurrentGameState(GameState::InGame);
        gm->SetCurrentGameLevel(level);
    }

    // SetUp creates no loader. Instance makes one when none exists, so the first call in a test
    // brings it to life.
    StageDataManager* Loader() { return StageDataManager::Instance(); }

    // Direct children of `parent` with `tag`.
    static std::vector<engine::GameObject*> ChildrenTagged(engine::GameObject* parent,
                                                           const std::string& tag) {
        // A destroyed object stays among the children until the destroys are carried out. Leaving
        // those out means a stage loaded again in the same frame counts only its new objects.
        std::vector<engine::GameObject*> out;
        for (engine::Transform* c : parent->transform().children())
            if (c->gameObject().CompareTag(tag) && !c->gameObject().isPendingDestroy())
                out.push_back(&c->gameObject());
        return out;
    }

    std::unique_ptr<engine::LogCapture> log;
    DataManager* store = nullptr;
    GameManager* gm = nullptr;
    StackManager* stack = nullptr;
    engine::GameObject* enemies = nullptr;
    engine::GameObject* player = nullptr;
    engine::GameObject* holder = nullptr;
    Player_Move* move = nullptr;

  private:
    // Name and tag are the same word. It opens no BuildScope itself, so a template that adds a
    // component which must wake with the tag and collider in place opens one around the call.
    static engine::GameObject* Tagged(engine::Transform* parent, const char* tag) {
        engine::GameObject* o = engine::GameObject::Create(tag, parent);
        o->SetTag(tag);
        o->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        return o;
    }
    // "Item" is left without a template, and the spawn test depends on that to see how an unknown
    // type is logged and skipped.
    static void RegisterTemplates() {
        using engine::Resources;
        using engine::Transform;
        // The scope holds back waking until it closes, so Woman wakes on an object that already
        // has its tag and collider.
        Resources::RegisterTemplate("Resources/Prefab/Girl/Woman", [](Transform* p) {
            engine::BuildScope scope;
            engine::GameObject* o = Tagged(p, "Woman");
            o->AddComponent<Woman>();
            return o;
        });
        Resources::RegisterTemplate("Resources/Prefab/Gate/Gate", [](Transform* p) {
            engine::BuildScope scope;
            engine::GameObject* o = Tagged(p, "Gate");
            o->AddComponent<Gate>();
            return o;
        });
        // A mover whose gate child has no gate component yet: the loader adds one.
        Resources::RegisterTemplate("Resources/Prefab/Gate/MovingGate", [](Transform* p) {
            engine::BuildScope scope;
            engine::GameObject* o = Tagged(p, "MovingGate");
            engine::GameObject::Create("Panel", &o->transform());
            return o;
        });
        // The renderer is what a record's flipX acts on.
        Resources::RegisterTemplate("Resources/Prefab/Money/Money", [](Transform* p) {
            engine::GameObject* o = Tagged(p, "Money");
            o->AddComponent<engine::SpriteRenderer>();
            return o;
        });
        Resources::RegisterTemplate("Resources/Prefab/Obstacle/Obstacle",
                                    [](Transform* p) { return Tagged(p, "Obstacle"); });
        Resources::RegisterTemplate("Resources/Prefab/Obstacle/FinishLine",
                                    [](Transform* p) { return Tagged(p, "FinishLine"); });
    }

    // Root of the test's files, with "save" and "assets" beneath it.
    std::filesystem::path dir_;
};
