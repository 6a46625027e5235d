/*
 * Writes an autoplay session to a CSV file: Open puts down the header, each ended run adds a row,
 * and Close reports whether everything reached the file. Ad counts and play time gather between
 * rows and are never reset, so a row carries session totals. The first failed row is remembered in
 * failure_ and stops further rows.
 */
#include "app/lib/ProgressReport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/GameObject.h"
#include "game/manager/DataManager.h"
#include "game/ui/GalleryPanelController.h"

namespace app {

// Covers a session that ends without Close, which clears file_ so that the file is not closed
// twice.
ProgressReport::~ProgressReport() {
    if (file_) std::fclose(file_);
}

namespace {
// Whether the player has something to do with the progress after a run: an
// upgrade the gold pays for, or a waiting copy a picture can take.
bool CanSpend(const DataManager& store) {
    // The next level costs 100 times the current one, so at levels 3 and 5 the cheaper upgrade
    // needs 300 gold. The long long factor keeps the product from overflowing int.
    const long long cheaper = 100LL * std::min(store.StartLevel(), store.UpgradeIncomeLevel());
    if (store.Gold() >= cheaper) return true;
    const GalleryPanelController* gallery =
        engine::GameObject::FindObjectOfType<GalleryPanelController>(true);
    if (!gallery) return false;
    for (int g = 0; g < int(gallery->grils.size()); ++g)
        for (int s = 0; s < GalleryPanelController::kPictures; ++s)
            if (gallery->IsFillable(g, s)) return true;
    return false;
}
}  // namespace

void ProgressReport::CountAd(const std::string& format) {
    if (format == "interstitial") ++interstitials_;
    if (format == "rewarded") ++rewarded_;
    if (format == "rewarded-interstitial") ++rewardedInterstitials_;
    if (format == "app-open") ++appOpen_;
}

bool ProgressReport::Open(const std::string& path, std::string& error, double skill,
                          unsigned seed) {
    path_ = path;
    skill_ = skill;
    seed_ = seed;
    file_ = std::fopen(path.c_str(), "w");
    // Flushed at once, so a disk that takes no data is noticed before the first run.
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
    // Counting both keeps the total steady when copies are spent: 4 held and 3 spent make 7, as do
    // 3 and 4.
    long long collected = 0;  // copies held plus copies spent on pictures
    int pictures = 0;
    int gold = 0, start = 0, income = 0;
    bool canSpend = false;
    if (store) {
        canSpend = CanSpend(*store);
        for (int c : store->IngameGirlsGetCount()) collected += c;
        for (const auto& spent : store->AlbumProgress())
            for (int c : spent) collected += c;
        for (const auto& flags : store->AlbumUnlockStatus())
            for (bool f : flags) pictures += f ? 1 : 0;
        gold = store->Gold();
        start = store->StartLevel();
        income = store->UpgradeIncomeLevel();
    }
    // Stuck is tested first, so it wins over the run's won flag.
    const char* result = r.stuck ? "stuck" : (r.won ? "won" : "lost");
    // The values must keep the order of the columns in kHeader. Flushing every row makes a write
    // error show at the run it belongs to.
    if (std::fprintf(file_, "%d,%d,%s,%d,%d,%d,%lld,%d,%ld,%g,%u,%.3f,%d,%ld,%ld,%ld,%ld\n", runs_,
                     r.stage, result, gold, start, income, collected, pictures, r.frame, skill_,
                     seed_, playSeconds_, canSpend ? 1 : 0, interstitials_, rewarded_,
                     rewardedInterstitials_, appOpen_) < 0 ||
        std::fflush(file_) != 0)
        failure_ = "cannot write the progress report " + path_ + ": " + std::strerror(errno);
}

bool ProgressReport::Close(std::string& error) {
    if (!file_) return true;
    // fclose comes first in the condition so that the file is closed even after a failed row.
    const bool ok = std::fclose(file_) == 0 && !Failed();
    file_ = nullptr;
    if (!ok) error = Failed() ? failure_ : "cannot close the progress report " + path_;
    return ok;
}

}  // namespace app
