// A small balance lab run (scripts/balance.sh, as `make balance` runs it):
// the rows, figures and plots are written, a weaker bot loses more often than
// the best one on the same seeds, and the figures follow from the rows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "RunBinary.h"

namespace {

namespace fs = std::filesystem;
using testing_app::ChildSetup;
using testing_app::ReadFile;
using testing_app::RunBeamrun;

std::vector<std::vector<std::string>> Csv(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, ',');) cells.push_back(c);
        rows.push_back(cells);
    }
    return rows;
}

TEST(Balance, ASmallLabRunWritesRowsFiguresAndPlots) {
    const testing_app::TempDir dir("balance");
    const fs::path out = dir / "lab";
    ChildSetup setup;
    setup.binary = "/bin/bash";
    setup.env = {"SESSIONS=2", "SKILLS=0 1", "HOURS=0.06", "JOBS=4", "BALANCE_OUT=" + out.string()};
    const auto run = RunBeamrun(
        {std::string(BEAMRUN_SOURCE_DIR) + "/scripts/balance.sh", BEAMRUN_BINARY_DIR}, dir, setup);
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;

    for (const char* plot :
         {"stage_time.png", "win_rate.png", "economy.png", "album.png", "ads.png"}) {
        const std::string png = ReadFile(out / plot);
        ASSERT_GT(png.size(), 1000u) << plot;
        EXPECT_EQ(png.substr(1, 3), "PNG") << plot;
    }

    // From the rows alone: runs, losses, play time (each session's last
    // row), interstitials, and the longest stretch of runs without anything
    // to spend, per skill.
    struct Tally {
        double runs = 0, losses = 0, seconds = 0, interstitials = 0, longestDry = 0;
        std::map<std::string, std::vector<std::string>> lastRow;  // by seed
        std::map<std::string, double> dry;
    };
    std::map<std::string, Tally> bySkill;
    const auto rows = Csv(out / "runs.csv");
    ASSERT_GT(rows.size(), 8u);
    for (const auto& r : rows) {
        ASSERT_EQ(r.size(), 17u);
        Tally& t = bySkill[r[9]];
        t.runs += 1;
        t.losses += r[2] == "won" ? 0 : 1;
        t.lastRow[r[10]] = r;
        double& dry = t.dry[r[10]];
        dry = r[12] == "1" ? 0 : dry + 1;
        t.longestDry = std::max(t.longestDry, dry);
    }
    ASSERT_EQ(bySkill.size(), 2u);
    for (auto& [skill, t] : bySkill) {
        EXPECT_EQ(t.lastRow.size(), 2u) << "skill " << skill << ": both seeds played";
        for (const auto& [seed, last] : t.lastRow) {
            t.seconds += std::stod(last[11]);
            t.interstitials += std::stod(last[13]);
        }
    }
    // The weakest bot loses more often than the best on the same seeds.
    EXPECT_GT(bySkill["0"].losses / bySkill["0"].runs, bySkill["1"].losses / bySkill["1"].runs);

    std::map<std::string, std::map<std::string, double>> figures;
    for (const auto& r : Csv(out / "summary.csv")) figures[r[0]][r[1]] = std::stod(r[2]);
    for (auto& [skill, t] : bySkill) {
        const auto& f = figures[skill];
        auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-4 * std::max(1.0, b); };
        EXPECT_TRUE(near(f.at("runs"), t.runs)) << skill;
        EXPECT_TRUE(near(f.at("loss_rate"), t.losses / t.runs)) << skill;
        EXPECT_TRUE(near(f.at("play_hours"), t.seconds / 3600)) << skill;
        EXPECT_TRUE(near(f.at("interstitials_per_minute"), t.interstitials / (t.seconds / 60)))
            << skill;
        EXPECT_TRUE(near(f.at("longest_runs_without_spending"), t.longestDry)) << skill;
    }
}

}  // namespace
