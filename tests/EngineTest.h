#pragma once
// The base of every test fixture: each test starts with the engine as a new
// process has it and puts it back after, so a binary passes in one process,
// in any order, as it does under ctest (one test a process).
#include <gtest/gtest.h>

#include "engine/core/EngineReset.h"

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::ResetEngine(); }
    void TearDown() override { engine::ResetEngine(); }
};
