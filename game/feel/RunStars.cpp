/*
 * Counts level-lowering gates and collected stacks during a run and turns them into zero to three
 * stars at its end. Entering InGame resets the counts and takes the number of targets; GameEnd
 * rates the run, records the stage's best, updates the panel and raises onStars, in that order.
 */
#include "game/feel/RunStars.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/feel/RunSignals.h"
#include "game/gate/Gate.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/manager/StackManager.h"

// The three-in-four test multiplies across to stay in whole numbers: 10 targets need 8 drained, as
// 4 * 8 = 32 reaches 30 and 4 * 7 = 28 does not. 4LL makes the products 64-bit, so large counts
// cannot overflow.
int RunStars::Stars(bool cleared, int badGates, int drained, int targets) {
    if (!cleared) return 0;
    int stars = 1;
    if (badGates <= 0) ++stars;
    // A lane without targets has nothing to miss.
    if (targets <= 0 || 4LL * std::max(drained, 0) >= 3LL * targets) ++stars;
    return stars;
}

// A missing list, or one too short for the stage, reads as 0, and stored values are clamped to
// 0..3.
int RunStars::BestOf(int stage) {
    if (stage < 1) return 0;
    const auto list = engine::SaveStore::Shared().GetIntList(kSaveKey);
    if (!list) return 0;
    const std::size_t at = std::size_t(std::min(stage, kMaxStages) - 1);
    return at < list->size() ? std::clamp(int((*list)[at]), 0, 3) : 0;
}

int RunStars::RecordBest(int stage, int stars) {
    const int best = BestOf(stage);
    // Stage 0, which OnStateChanged passes when there is no DataManager, leaves here with 0 and
    // nothing is written.
    if (stage < 1 || stars <= best) return best;
    engine::SaveStore& store = engine::SaveStore::Shared();
    std::vector<std::int32_t> list =
        store.GetIntList(kSaveKey).value_or(std::vector<std::int32_t>{});
    const std::size_t at = std::size_t(std::min(stage, kMaxStages) - 1);
    if (list.size() > std::size_t(kMaxStages)) list.resize(std::size_t(kMaxStages));
    // Gaps are filled with 0: recording stage 5 in a list of two entries grows it to five, with
    // stages 3 and 4 reading as no stars.
    if (list.size() <= at) list.resize(at + 1, 0);
    list[at] = std::clamp(stars, 0, 3);
    store.SetIntList(kSaveKey, list);
    return stars;
}

void RunStars::OnEnable() {
    tokens_[0] =
        GameManager::onGameStateChanged.Subscribe([this](GameState s) { OnStateChanged(s); });
    tokens_[1] = Gate::onGateTaken.Subscribe([this](Gate&, int before, int after) {
        if (after < before) ++badGates_;
    });
    tokens_[2] = StackManager::onStackCollected.Subscribe([this](int, int) { ++drained_; });
}

void RunStars::OnDisable() {
    GameManager::onGameStateChanged.Unsubscribe(tokens_[0]);
    Gate::onGateTaken.Unsubscribe(tokens_[1]);
    StackManager::onStackCollected.Unsubscribe(tokens_[2]);
}

void RunStars::OnStateChanged(GameState state) {
    if (state == GameState::InGame) {
        badGates_ = 0;
        drained_ = 0;
        targets_ = int(engine::GameObject::FindGameObjectsWithTag("Woman").size());
        return;
    }
    if (state != GameState::GameEnd) return;
    const GameManager* gm = GameManager::Existing();
    const DataManager* data = DataManager::Instance();
    // Without a GameManager the run counts as lost: 0 stars, which never beats a saved best.
    const bool cleared = gm && !gm->IsGameOver();
    lastStars_ = Stars(cleared, badGates_, drained_, targets_);
    const int stage = data ? data->CurrentStage() : 0;
    const int best = RecordBest(stage, lastStars_);
    ShowOnPanel(lastStars_, best);
    RunSignals::onStars.Invoke(lastStars_, best);
}

void RunStars::ShowOnPanel(int stars, int best) {
    for (std::size_t i = 0; i < starImages.size(); ++i)
        if (engine::ui::Image* image = starImages[i].get())
            image->SetColor(int(i) < stars ? engine::Color(1, 1, 1, 1)
                                           : engine::Color(0.35f, 0.32f, 0.5f, 0.55f));
    if (engine::ui::Text* rule = ruleLabel.get()) {
        // The gate and drain marks test their own conditions, not the star total, so a lost run
        // can show "+ No bad gate" with no star lit.
        auto mark = [](bool got) { return got ? "+ " : "- "; };
        std::string text = std::string(mark(stars >= 1)) + "Clear   " + mark(badGates_ <= 0) +
                           "No bad gate   " + mark(targets_ <= 0 || 4 * drained_ >= 3 * targets_) +
                           "Drain " + std::to_string(drained_) + "/" + std::to_string(targets_);
        // After a new best, RecordBest returned this run's stars, so the note is left out.
        if (best > stars) text += "   (best " + std::to_string(best) + ")";
        rule->SetText(text);
    }
}
