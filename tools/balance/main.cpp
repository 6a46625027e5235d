// balance_summary RUNS.csv OUTDIR [ALBUM_PICTURES]: the economy's figures per
// skill level from the balance runs' rows (one CSV row per run, as the
// progress report writes them), and the tables the plots read.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Row {
    // `run` gives the order of rows inside a session; the session itself is known by `skill` and
    // `seed` together.
    int run = 0, stage = 0;
    bool lost = false;
    long long gold = 0, startLevel = 0, incomeLevel = 0, pictures = 0;
    std::string skill;
    unsigned seed = 0;
    // Treated as a running total over the session, as are `pictures` and `ads`: main takes a
    // session's play time and ad counts from its last row alone.
    double seconds = 0;
    bool canSpend = false;
    long long ads[4] = {0, 0, 0, 0};  // interstitial, rewarded, rewarded-interstitial, app-open
};
// Same order as Row::ads, so one index serves both arrays.
const char* const kFormats[4] = {"interstitial", "rewarded", "rewarded-interstitial", "app-open"};

// Takes a copy because it sorts. An even count gives the mean of the middle two, so 1, 2, 4, 10
// gives 3; an empty list gives -1, which stands for "no figure" in the tables.
double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Stops at the first bad row and returns false with `error` set; rows read before it stay in
// `rows`, so a caller must check the result before using them.
bool ReadRows(const std::string& path, std::vector<Row>& rows, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    std::getline(in, line);  // header
    // Starts at 1 for the header and also counts skipped lines, so an error names the line as an
    // editor shows it.
    int lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line.rfind("run,", 0) == 0) continue;  // a header of a merged file
        std::vector<std::string> c;
        std::stringstream ss(line);
        // A plain split with no quoting. An empty cell at the very end of a line yields no cell,
        // so a row of 17 whose last cell is empty counts as 16 and is refused.
        for (std::string cell; std::getline(ss, cell, ',');) c.push_back(cell);
        if (c.size() != 17) {
            error = path + ":" + std::to_string(lineNo) + ": expected 17 cells";
            return false;
        }
        Row r;
        try {
            r.run = std::stoi(c[0]);
            r.stage = std::stoi(c[1]);
            // Any word other than "won" counts as a loss.
            r.lost = c[2] != "won";
            r.gold = std::stoll(c[3]);
            r.startLevel = std::stoll(c[4]);
            r.incomeLevel = std::stoll(c[5]);
            r.pictures = std::stoll(c[7]);
            r.skill = c[9];
            r.seed = unsigned(std::stoul(c[10]));
            r.seconds = std::stod(c[11]);
            r.canSpend = c[12] == "1";
            // The last four cells, 13 to 16, in the order of kFormats.
            for (int f = 0; f < 4; ++f) r.ads[f] = std::stoll(c[13 + std::size_t(f)]);
        } catch (const std::exception&) {
            error = path + ":" + std::to_string(lineNo) + ": not a number where one belongs";
            return false;
        }
        rows.push_back(r);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: balance_summary RUNS.csv OUTDIR [ALBUM_PICTURES]\n");
        return 2;
    }
    const std::string out = argv[2];
    // The number of pictures at which a session counts as having completed the album.
    const long long album = argc > 3 ? std::stoll(argv[3]) : 60;
    std::vector<Row> rows;
    std::string error;
    if (!ReadRows(argv[1], rows, error)) {
        std::fprintf(stderr, "balance_summary: %s\n", error.c_str());
        return 2;
    }
    // Sessions by skill, each session's rows in run order.
    std::map<std::string, std::map<unsigned, std::vector<Row>>> sessions;
    // The same seed under two skills stays two sessions. The map sorts skills as text, which sets
    // the order of the output, so "10" would come before "2".
    for (const Row& r : rows) sessions[r.skill][r.seed].push_back(r);

    // The directory must already exist, since opening a stream creates files but no directories; a
    // failed open is reported by the check at the end.
    std::ofstream summary(out + "/summary.csv"), win(out + "/winrate.csv"),
        pics(out + "/album.csv"), ads(out + "/ads.csv"), stretches(out + "/stretches.csv");
    summary << "skill,figure,value\n";
    win << "skill,stage,runs,wins,win_rate\n";
    pics << "skill,pictures,median_hours,sessions\n";
    std::map<std::string, std::vector<double>> adsPerHour;  // by skill, in kFormats order
    stretches << "skill,first_stage,last_stage,runs,losses,loss_rate\n";
    for (auto& [skill, bySeed] : sessions) {
        long runs = 0, losses = 0, longestDry = 0;
        double seconds = 0;
        long long adCount[4] = {0, 0, 0, 0};
        std::map<int, std::pair<long, long>> perStage;       // stage: runs, wins
        std::map<int, std::pair<long, long>> perStretch;     // stretch: runs, losses
        std::map<long long, std::vector<double>> toPicture;  // k pictures: hours, per session
        std::vector<double> albumHours, finalStage;
        for (auto& [seed, list] : bySeed) {
            // The dry streak, the pictures reached and the last row all depend on run order, which
            // the input need not have when files were merged.
            std::sort(list.begin(), list.end(),
                      [](const Row& a, const Row& b) { return a.run < b.run; });
            // Starts afresh for each session, so a streak never spans two of them, while
            // `longestDry` keeps the longest of the whole skill.
            long dry = 0;
            long long reached = 0;
            for (const Row& r : list) {
                ++runs;
                losses += r.lost ? 1 : 0;
                auto& st = perStage[r.stage];
                ++st.first;
                st.second += r.lost ? 0 : 1;
                // Stages count from 1, so 1 to 10 fall into stretch 0 and 11 to 20 into stretch 1.
                auto& sr = perStretch[(r.stage - 1) / 10];
                ++sr.first;
                sr.second += r.lost ? 1 : 0;
                dry = r.canSpend ? 0 : dry + 1;
                longestDry = std::max(longestDry, dry);
                // A row may bring several pictures at once: going from 2 to 5 enters this row's
                // time for 3, 4 and 5. As `reached` never falls, a session adds at most one time
                // for each k.
                for (long long k = reached + 1; k <= r.pictures; ++k)
                    toPicture[k].push_back(r.seconds / 3600.0);
                reached = std::max(reached, r.pictures);
            }
            // The list has at least one row, because a session comes into being only when a row is
            // pushed into it.
            const Row& last = list.back();
            seconds += last.seconds;
            for (int f = 0; f < 4; ++f) adCount[f] += last.ads[f];
            finalStage.push_back(double(last.stage));
            // For an album of at least one picture, reaching it means the loop above has just
            // pushed this session's time, so back() belongs to this session and not to an earlier
            // one.
            if (reached >= album) albumHours.push_back(toPicture[album].back());
        }
        const double hours = seconds / 3600.0;
        const std::string level = skill;  // a lambda may not capture a binding (clang 14)
        auto figure = [&](const char* name, double value) {
            summary << level << ',' << name << ',' << value << '\n';
        };
        figure("sessions", double(bySeed.size()));
        figure("runs", double(runs));
        figure("play_hours", hours);
        figure("loss_rate", runs ? double(losses) / double(runs) : 0.0);
        // Stretches of ten stages with enough runs to say something.
        double worst = -1, best = 2;
        for (const auto& [stretch, rl] : perStretch) {
            // The divisor is at least 1, since an entry is made only when a run is counted into
            // it.
            const double rate = double(rl.second) / double(rl.first);
            stretches << skill << ',' << stretch * 10 + 1 << ',' << stretch * 10 + 10 << ','
                      << rl.first << ',' << rl.second << ',' << rate << '\n';
            // The stretch already has its line in stretches.csv; with fewer than ten runs it is
            // just kept out of the lowest and highest rates.
            if (rl.first < 10) continue;
            worst = std::max(worst, rate);
            best = std::min(best, rate);
        }
        figure("stretch_loss_rate_min", best > 1 ? -1 : best);
        figure("stretch_loss_rate_max", worst);
        figure("longest_runs_without_spending", double(longestDry));
        figure("album_sessions_completed", double(albumHours.size()));
        figure("album_hours_median", Median(albumHours));
        // The lookup adds an empty list when no session has a picture, so album.csv then gets a
        // line for 1 picture with a median of -1 and 0 sessions.
        figure("first_picture_hours_median", Median(toPicture[1]));
        figure("final_stage_median", Median(finalStage));
        figure("runs_per_hour", hours > 0 ? double(runs) / hours : 0.0);
        figure("interstitials_per_minute", hours > 0 ? double(adCount[0]) / (hours * 60) : 0.0);
        for (int f = 0; f < 4; ++f) {
            const double perHour = hours > 0 ? double(adCount[f]) / hours : 0.0;
            // Pushed in kFormats order, four values per skill, which the table of ads relies on
            // when it reads them by index.
            adsPerHour[skill].push_back(perHour);
            figure((std::string(kFormats[f]) + "_per_hour").c_str(), perHour);
        }
        for (const auto& [stage, rw] : perStage)
            win << skill << ',' << stage << ',' << rw.first << ',' << rw.second << ','
                << double(rw.second) / double(rw.first) << '\n';
        for (const auto& [k, list] : toPicture)
            pics << skill << ',' << k << ',' << Median(list) << ',' << list.size() << '\n';
    }
    // One row per format, one column per skill: the plot's clustered bars.
    ads << "format";
    for (const auto& [skill, _] : adsPerHour) ads << ",skill " << skill;
    ads << '\n';
    // The outer loop runs over formats, so the values gathered by skill are turned into rows by
    // format; both loops over `adsPerHour` use the map's order, which keeps the columns under
    // their headings.
    for (int f = 0; f < 4; ++f) {
        ads << kFormats[f];
        for (const auto& [_, perHour] : adsPerHour) ads << ',' << perHour[std::size_t(f)];
        ads << '\n';
    }
    // A stream stays in its failed state, so this one check covers a failed open as well as writes
    // that have failed by now.
    if (!summary || !win || !pics || !ads || !stretches) {
        std::fprintf(stderr, "balance_summary: cannot write into %s\n", out.c_str());
        return 2;
    }
    return 0;
}
