#pragma once
// A clean world and a save store of its own in a fresh temporary folder for
// every game-core test; log lines are captured for assertions.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/save/SaveStore.h"
#include "engine/time/Time.h"
#include "game/manager/DataManager.h"

class CoreWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        engine::World::Get().Reset();
        engine::Time::SetTimeScale(1.0f);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("beamrun_core_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" +
                info->name());
        std::filesystem::remove_all(dir_);
        engine::SaveStore::SetDefaultDirectory(dir_);
        log = std::make_unique<engine::LogCapture>();
    }
    void TearDown() override {
        log.reset();
        engine::World::Get().Reset();
        engine::SaveStore::SetDefaultDirectory({});
        std::filesystem::remove_all(dir_);
    }

    // A progress store on a new object, loaded (or initialised) from the save.
    DataManager* MakeStore() {
        return engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
    }
    // Drops every object and reopens the save store, as a new process would.
    DataManager* Restart() {
        engine::World::Get().Reset();
        engine::SaveStore::SetDefaultDirectory(dir_);
        return MakeStore();
    }
    engine::SaveStore& Save() { return engine::SaveStore::Shared(); }
    const std::filesystem::path& dir() const { return dir_; }

    std::unique_ptr<engine::LogCapture> log;

  private:
    std::filesystem::path dir_;
};
