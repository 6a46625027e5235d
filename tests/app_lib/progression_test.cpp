// Sixty autoplay runs on a fresh save, read back from the progress report:
// the player keeps winning, buying and collecting well past stage 11.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "RunBinary.h"
#include "app/lib/ProgressReport.h"
#include "content/roster/Roster.h"
#include "engine/save/SaveStore.h"
#include "tools/stagegen/StagePlan.h"

namespace {

using testing_app::ChildSetup;
using testing_app::ReadFile;
using testing_app::RunBeamrun;

// Holds the first nine of a report line's 17 cells, in column order. ReadRows fills it by index,
// so a column added or moved in the report has to be followed there.
struct Row {
    int run, stage;
    std::string result;
    long long gold, start, income, collected, pictures, frames;
};

// Hands the first line back through header and turns each later line into a Row. A line with the
// wrong number of cells fails the test and is left out, so the caller's row count comes up short
// as well. Empty text gives an empty header and no rows.
std::vector<Row> ReadRows(const std::string& text, std::string& header) {
    std::istringstream in(text);
    std::getline(in, header);
    std::vector<Row> rows;
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        Row r{};
        std::string cell;
        std::vector<std::string> cells;
        while (std::getline(f, cell, ',')) cells.push_back(cell);
        // The count is checked before the cells are indexed. Splitting with getline drops an empty
        // cell after a final comma, so "a,b," counts as two cells, not three.
        if (cells.size() != 17) {
            ADD_FAILURE() << "bad row: " << line;
            continue;
        }
        // stoi and stoll throw on text that is not a number, which ends the test at that line
        // instead of reading the cell as 0.
        r.run = std::stoi(cells[0]);
        r.stage = std::stoi(cells[1]);
        r.result = cells[2];
        r.gold = std::stoll(cells[3]);
        r.start = std::stoll(cells[4]);
        r.income = std::stoll(cells[5]);
        r.collected = std::stoll(cells[6]);
        r.pictures = std::stoll(cells[7]);
        r.frames = std::stoll(cells[8]);
        rows.push_back(r);
    }
    return rows;
}

// The optimised build's binary when there is one: sixty runs take seconds
// there and minutes under the sanitizers.
ChildSetup FastestBinary() {
    ChildSetup setup;
    const std::filesystem::path release =
        std::filesystem::path(BEAMRUN_SOURCE_DIR) / "build" / "beamrun";
    // Without that file, setup.binary keeps the default ChildSetup gives it, and the test still
    // runs, more slowly.
    if (std::filesystem::exists(release)) setup.binary = release.string();
    return setup;
}

TEST(Progression, SixtyRunsKeepCollectingPastStageEleven) {
    const testing_app::TempDir dir("progression");
    const std::string csv = (dir / "progress.csv").string();
    const auto o = RunBeamrun({"--headless", "--autoplay", "--runs", "60", "--save-dir",
                               (dir / "save").string(), "--progress-report", csv},
                              dir, FastestBinary());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    std::string header;
    const std::vector<Row> rows = ReadRows(ReadFile(csv), header);
    EXPECT_EQ(header, app::ProgressReport::kHeader);
    // Has to be an ASSERT: the loop compares neighbouring rows and rows.back() needs at least one.
    ASSERT_EQ(rows.size(), 60u);

    // The loop starts at the second row, so a loss in the first is not counted here.
    int lossesInARow = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const Row& prev = rows[i - 1];
        SCOPED_TRACE("run " + std::to_string(r.run) + " at stage " + std::to_string(r.stage));
        EXPECT_EQ(r.run, prev.run + 1);
        EXPECT_NE(r.result, "stuck");
        // A stage is played again only after a loss; upgrades are never lost.
        EXPECT_EQ(r.stage, prev.stage + (prev.result == "won" ? 1 : 0));
        EXPECT_GE(r.start, prev.start);
        EXPECT_GE(r.income, prev.income);
        // The frame count is a running total over the session, not the length of one run, so it
        // has to grow even after a loss.
        EXPECT_GT(r.frames, prev.frames);
        // A win sets the count back to 0. Loss, loss, win passes with a highest count of 2; a
        // third loss in a row makes it 3 and fails.
        lossesInARow = r.result == "won" ? 0 : lossesInARow + 1;
        EXPECT_LE(lossesInARow, 2) << "a wall in the curve";
        // Every won run brings characters home, the second cycle too.
        if (r.result == "won") {
            // This count is a running total too. It is compared after wins alone, since a lost run
            // may leave it where it was.
            EXPECT_GT(r.collected, prev.collected);
        }
    }
    const Row& last = rows.back();
    // The stage rises by one per win. If the first row is stage 1, a last stage of 41 takes 40
    // wins in the 59 runs before it.
    EXPECT_GT(last.stage, 40);
    // Upgrades bought along the way, not hoarded.
    EXPECT_GT(last.start, 20);
    // The limit grows with the levels bought: start 30 and income 20 allow less than 5,000 gold
    // left over.
    EXPECT_LT(last.gold, 100LL * (last.start + last.income));

    // The album outlasts many hours of this play.
    long long albumCopies = 0;
    for (const auto& e : content::Roster())
        albumCopies += e.unlockCounts[0] + e.unlockCounts[1] + e.unlockCounts[2];
    // Average play time per character so far, stretched below over the copies the whole roster
    // asks for. At 60 frames a second, 10,000 copies at 100 frames each are 1,000,000 frames, or
    // about 4.6 hours, which passes the limit of 4.
    const double framesPerCopy = double(last.frames) / double(last.collected);
    const double hours = albumCopies * framesPerCopy / 60.0 / 3600.0;
    EXPECT_GT(hours, 4.0) << albumCopies << " copies at " << framesPerCopy << " frames each";
}

// Every stage, played by the bot from the home screen at the start level the
// economy gives a player who buys upgrades (and with no gold to buy more).
TEST(Progression, EveryStageIsWonAtTheStartLevelOfItsEconomy) {
    const testing_app::TempDir dir("every_stage");
    for (int n = 1; n <= stagegen::kStageCount; ++n) {
        const int start = stagegen::EconomyAt(n).startLevel;
        SCOPED_TRACE("stage " + std::to_string(n) + " from level " + std::to_string(start));
        // A folder per stage, so that no stage starts from what the one before it saved.
        const std::filesystem::path saves = dir / std::to_string(n);
        {
            // The inner block destroys the store before the child process starts, so the test no
            // longer has the save open while the game uses it.
            engine::SaveStore store(saves / "save.db");
            store.SetInt("start_level", start);
            store.SetInt("current_stage", n);
            store.SetInt("gold", 0);
            store.SetInt("upgrade_income_level", 1);
            store.SetIntList("ingame_girls_get_count", std::vector<int32_t>(20, 0));
        }
        const auto o =
            RunBeamrun({"--headless", "--autoplay", "--runs", "1", "--save-dir", saves.string()},
                       dir, FastestBinary());
        ASSERT_EQ(o.exitCode, 0) << o.err;
        // Reads from the last opening brace to the end of the output. This works while the summary
        // is a flat object printed last; a nested object would move the starting point inside it.
        const auto summary = nlohmann::json::parse(o.out.substr(o.out.rfind('{')));
        EXPECT_EQ(summary["wins"], 1);
        // The win moves the saved stage on by one, and this is expected after the last stage as
        // well.
        EXPECT_EQ(summary["stage"], n + 1);
        EXPECT_EQ(summary["start_level"], start);
    }
}

TEST(Progression, ReportNeedsAutoplayAndAWritableFile) {
    const testing_app::TempDir dir("progression_bad");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--headless", "--progress-report", (dir / "p.csv").string()},
         "--progress-report needs --autoplay"},
        {{"--headless", "--autoplay", "--progress-report", (dir / "none" / "p.csv").string()},
         "cannot write the progress report"},
        {{"--headless", "--autoplay", "--progress-report"}, "--progress-report needs a file"},
    };
    for (const Case& c : cases) {
        // The shared option goes in front so that the last case still ends in a bare
        // --progress-report. Added behind it, --save-dir would stand where the missing file name
        // belongs.
        std::vector<std::string> args = {"--save-dir", (dir / "save").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto o = RunBeamrun(args, dir);
        EXPECT_EQ(o.exitCode, 2) << c.message;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

}  // namespace
