/*
 * Writes a header and then a CSV row per finished run, taking the stage, result and frame from the
 * run record and the progress from DataManager. Each write is flushed, so a full disk shows at
 * once in failure_, after which Row writes nothing more.
 */
#include "app/lib/ProgressReport.h"

#include <cerrno>
#include <cstring>

#include "game/manager/DataManager.h"

namespace app {

ProgressReport::~ProgressReport() {
    if (file_) std::fclose(file_);
}

bool ProgressReport::Open(const std::string& path, std::string& error) {
    path_ = path;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_ || std::fprintf(file_, "%s\n", kHeader) < 0 || std::fflush(file_) != 0) {
        error = "cannot write the progress report " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void ProgressReport::Row(const AutoPlayer::RunRecord& r) {
    if (!file_ || Failed()) return;
    ++runs_;
    const DataManager* store = DataManager::Instance();
    long long collected = 0;  // copies held plus copies spent on pictures
    int pictures = 0;
    int gold = 0, start = 0, income = 0;
    // Without a DataManager the row is still written, with zeros.
    if (store) {
        for (int c : store->IngameGirlsGetCount()) collected += c;
        for (const auto& spent : store->AlbumProgress())
            for (int c : spent) collected += c;
        for (const auto& flags : store->AlbumUnlockStatus())
            for (bool f : flags) pictures += f ? 1 : 0;
        gold = store->Gold();
        start = store->StartLevel();
        income = store->UpgradeIncomeLevel();
    }
    // A stuck run is reported as stuck whatever won says.
    const char* result = r.stuck ? "stuck" : (r.won ? "won" : "lost");
    if (std::fprintf(file_, "%d,%d,%s,%d,%d,%d,%lld,%d,%ld\n", runs_, r.stage, result, gold, start,
                     income, collected, pictures, r.frame) < 0 ||
        std::fflush(file_) != 0)
        failure_ = "cannot write the progress report " + path_ + ": " + std::strerror(errno);
}

bool ProgressReport::Close(std::string& error) {
    if (!file_) return true;
    // fclose comes first so that the file is closed even after a failed write; clearing file_ then
    // keeps the destructor from closing it again.
    const bool ok = std::fclose(file_) == 0 && !Failed();
    file_ = nullptr;
    if (!ok) error = Failed() ? failure_ : "cannot close the progress report " + path_;
    return ok;
}

}  // namespace app
