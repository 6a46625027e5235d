#pragma once
// The progression of an autoplay session as CSV, one row per run, so the
// economy's curve can be plotted (scripts/progression.sh).
#include <cstdio>
#include <string>

#include "app/lib/autoplay/AutoPlayer.h"

namespace app {

class ProgressReport {
  public:
    static constexpr const char* kHeader =
        "run,stage,result,gold,start_level,income_level,characters_collected,pictures_unlocked,"
        "frames";

    ~ProgressReport();
    // Creates (or empties) the file and writes the header; false with `error`.
    bool Open(const std::string& path, std::string& error);
    // One row from what the save holds now, after the run `r` ended.
    void Row(const AutoPlayer::RunRecord& r);
    // False once a write failed; `Failure` says why.
    bool Failed() const { return !failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    bool Close(std::string& error);

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string failure_;
    int runs_ = 0;
};

}  // namespace app
