#pragma once
// A small run for the player tests: a fresh save store, the progress store,
// a flow controller that never loads a stage, the main camera, a player with
// its components and an "Enemies" holder for targets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/save/SaveStore.h"
#include "engine/time/Time.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/player/Laser.h"
#include "game/player/Player_Drag.h"
#include "game/player/Player_Hit.h"
#include "game/player/Player_Move.h"
#include "game/woman/Woman.h"
#include "scratch_save.h"
#include "tests/EngineTest.h"

class PlayerWorld : public EngineTest {
  protected:
    static constexpr glm::vec3 kCameraStart{0.0f, 3.0f, -4.2f};

    // Build starts with the engine's reset.
    void SetUp() override { Build(); }
    void TearDown() override {
        EngineTest::TearDown();
        save_.reset();
    }

    // Tears down whatever exists and builds the run again (for table cases).
    void Build() {
        engine::ResetEngine();
        engine::Log::SetQuiet(true);
        save_.emplace("beamrun_player", "_" + std::to_string(builds_++));
        // One stage with nothing but its finish line: a return to the home
        // screen loads a lane with no objects to meet.
        const std::filesystem::path assets = save_->dir() / "assets";
        std::filesystem::create_directories(assets / "StageData");
        std::ofstream(assets / "StageData" / "Stage_1.json")
            << R"({"objects": [{"objectType": "FinishLine", "position": {"x": 0, "y": 0, "z": 500}}]})";
        engine::Resources::SetAssetsRoot(assets.string());

        store = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        {
            // Disabled before it wakes: its state setter works, but it never
            // runs its first-frame stage load.
            engine::BuildScope scope;
            gm = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
            gm->SetEnabled(false);
        }
        enemies = engine::GameObject::Create("Enemies");
        enemies->SetTag("Enemies");

        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        cam->transform().SetPosition(kCameraStart);

        engine::BuildScope scope;
        player = engine::GameObject::Create("Player");
        player->SetTag("Player");
        move = player->AddComponent<Player_Move>();
        drag = player->AddComponent<Player_Drag>();
        if (linkDragToFlowController) drag->gameManager = gm;
        drag->dragSensitivity = 0.01f;
        hit = player->AddComponent<Player_Hit>();
        player->AddComponent<engine::BoxCollider>();
        player->AddComponent<engine::Rigidbody>();

        engine::GameObject* laserObj = engine::GameObject::Create("Laser", &player->transform());
        engine::GameObject* left = engine::GameObject::Create("LeftLaser", &laserObj->transform());
        left->transform().SetLocalPosition({-0.3f, 1.0f, 0.2f});
        leftLine = left->AddComponent<engine::LineRenderer>();
        leftLine->SetEnabled(false);  // as in the scene: shown only while firing
        engine::GameObject* right =
            engine::GameObject::Create("RightLaser", &laserObj->transform());
        right->transform().SetLocalPosition({0.3f, 1.0f, 0.2f});
        rightLine = right->AddComponent<engine::LineRenderer>();
        rightLine->SetEnabled(false);
        laser = laserObj->AddComponent<Laser>();
        laser->leftLaser = left;
        laser->rightLaser = right;
    }

    // A target `dz` ahead of the player's start, with or without a beam end.
    Woman* AddTarget(float dz, int level, bool eye = true) {
        engine::BuildScope scope;
        engine::GameObject* o = engine::GameObject::Create("Woman", &enemies->transform());
        o->SetTag("Woman");
        o->transform().SetPosition({0.0f, 0.0f, dz});
        if (eye) {
            engine::GameObject* e = engine::GameObject::Create("Eye_Pointer", &o->transform());
            e->transform().SetLocalPosition({0.0f, 1.5f, 0.0f});
        }
        Woman* w = o->AddComponent<Woman>();
        w->Girl_Level = level;
        return w;
    }

    // A lane object with a trigger volume and a tag.
    engine::GameObject* AddLaneObject(const std::string& tag, float z) {
        engine::GameObject* o = engine::GameObject::Create(tag);
        o->SetTag(tag);
        o->transform().SetPosition({0.0f, 0.0f, z});
        o->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        return o;
    }

    float PlayerZ() const { return player->transform().position().z; }
    float PlayerX() const { return player->transform().position().x; }
    glm::vec3 CameraPos() const { return camera->transform().position(); }

    bool linkDragToFlowController = true;

    DataManager* store = nullptr;
    GameManager* gm = nullptr;
    engine::GameObject* enemies = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* player = nullptr;
    Player_Move* move = nullptr;
    Player_Drag* drag = nullptr;
    Player_Hit* hit = nullptr;
    Laser* laser = nullptr;
    engine::LineRenderer* leftLine = nullptr;
    engine::LineRenderer* rightLine = nullptr;

  private:
    std::optional<ScratchSave> save_;
    int builds_ = 0;
};
