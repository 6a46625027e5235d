#pragma once
// A save folder of the running test's own, under the temporary directory: the
// save store's default while it lives, removed with everything in it after.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/save/SaveStore.h"

class ScratchSave {
  public:
    // `prefix` keeps the fixtures apart; `suffix` tells several folders of one
    // test apart.
    explicit ScratchSave(const std::string& prefix, const std::string& suffix = {}) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               (prefix + "_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" +
                info->name() + suffix);
        std::filesystem::remove_all(dir_);
        engine::SaveStore::SetDefaultDirectory(dir_);
    }
    ~ScratchSave() {
        engine::SaveStore::SetDefaultDirectory({});
        std::filesystem::remove_all(dir_);
    }
    ScratchSave(const ScratchSave&) = delete;
    ScratchSave& operator=(const ScratchSave&) = delete;

    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
};
