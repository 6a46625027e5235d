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
        "frames,skill,seed,play_seconds,can_spend,interstitial_ads,rewarded_ads,"
        "rewarded_interstitial_ads,app_open_ads";

    ~ProgressReport();
    // Creates (or empties) the file and writes the header; false with `error`.
    // `skill` and `seed` are the session's, written on every row.
    bool Open(const std::string& path, std::string& error, double skill = 1.0, unsigned seed = 1);
    // Each frame's length, for the play time on the rows.
    void AddPlayTime(double seconds) { playSeconds_ += seconds; }
    // Every ad shown, by format ("interstitial", "rewarded", ...).
    void CountAd(const std::string& format);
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
    double skill_ = 1.0;
    unsigned seed_ = 1;
    double playSeconds_ = 0;
    long interstitials_ = 0, rewarded_ = 0, rewardedInterstitials_ = 0, appOpen_ = 0;
};

}  // namespace app
