#pragma once
// A clean world with a main-thread queue, and a fresh folder for what the
// services keep between starts, for the consent, analytics and review
// stand-ins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Frames.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "tests/EngineTest.h"

class ServiceTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetQuiet(true);
        engine::MainThreadQueue::Instance();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("beamrun_sdk_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" +
               info->name());
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    // Frames of 1/60 s until `done` or `seconds` have passed; true when done.
    template <class F>
    bool RunUntil(F done, float seconds = 5.0f) {
        for (int i = 0; i < int(seconds * 60) && !done(); ++i) engine::RunFrames(1);
        return done();
    }

    std::filesystem::path dir;
};
