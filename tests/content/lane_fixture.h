#pragma once
// The game scene's lane as the scene builder assembles it (core, lane
// templates, lane, player), in a fresh save folder, on the shipped stage files.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "content/core/GameCore.h"
#include "content/lane/Lane.h"
#include "content/lane/PlayerObject.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/save/SaveStore.h"
#include "engine/time/Time.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/manager/StackManager.h"
#include "game/stage/StageDataManager.h"
#include "tests/EngineTest.h"

class LaneScene : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetQuiet(true);
        dir_ = std::filesystem::temp_directory_path() /
               ("beamrun_lane_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        engine::SaveStore::SetDefaultDirectory(dir_);
        log = std::make_unique<engine::LogCapture>();
    }
    void TearDown() override {
        log.reset();
        EngineTest::TearDown();
        std::filesystem::remove_all(dir_);
    }

    // Builds the scene in the scene builder's order and runs its first frames,
    // in which the saved stage is loaded.
    void BuildScene() {
        content::BuildGameCore();
        content::RegisterLaneTemplates();
        content::BuildLane();
        content::BuildPlayer();
        engine::RunFrames(2);
        gm = engine::GameObject::FindObjectOfType<GameManager>();
        stack = engine::GameObject::FindObjectOfType<StackManager>();
        player = engine::GameObject::FindWithTag("Player");
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(stack, nullptr);
        ASSERT_NE(player, nullptr);
    }

    std::unique_ptr<engine::LogCapture> log;
    GameManager* gm = nullptr;
    StackManager* stack = nullptr;
    engine::GameObject* player = nullptr;

  private:
    std::filesystem::path dir_;
};
