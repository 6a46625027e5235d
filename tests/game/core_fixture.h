#pragma once
// A clean world and a save store of its own in a fresh temporary folder for
// every game-core test; log lines are captured for assertions.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/save/SaveStore.h"
#include "engine/time/Time.h"
#include "game/manager/DataManager.h"
#include "scratch_save.h"
#include "tests/EngineTest.h"

class CoreWorld : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetQuiet(true);
        save_.emplace("beamrun_core");
        log = std::make_unique<engine::LogCapture>();
    }
    void TearDown() override {
        log.reset();
        EngineTest::TearDown();
        save_.reset();
    }

    // A progress store on a new object, loaded (or initialised) from the save.
    DataManager* MakeStore() {
        return engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
    }
    // Drops every object and reopens the save store, as a new process would.
    DataManager* Restart() {
        engine::World::Get().Reset();
        engine::SaveStore::SetDefaultDirectory(dir());
        return MakeStore();
    }
    engine::SaveStore& Save() { return engine::SaveStore::Shared(); }
    const std::filesystem::path& dir() const { return save_->dir(); }

    std::unique_ptr<engine::LogCapture> log;

  private:
    std::optional<ScratchSave> save_;
};
