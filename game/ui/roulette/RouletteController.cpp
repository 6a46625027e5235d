#include "game/ui/roulette/RouletteController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/manager/StackManager.h"
#include "game/ui/AdService.h"

namespace {
constexpr engine::Logger kLog{"RouletteController"};
constexpr int kGoldPerStage = 50;
}  // namespace

// ---- pure parts ----

int RouletteController::ZoneIndex(float x, float left, float right, int zones) {
    if (zones <= 0) return 0;
    const float width = (right - left) / static_cast<float>(zones);
    // A negative width is a scale drawn right to left; only no width cannot divide.
    if (width == 0.0f || std::isnan(width)) return 0;
    const float raw = std::floor((x - left) / width);
    if (!(raw >= 0.0f)) return 0;  // also NaN
    return std::min(static_cast<int>(std::min(raw, static_cast<float>(zones))), zones - 1);
}

int RouletteController::Payout(float multiplier, int base) {
    const double product = static_cast<double>(multiplier) * static_cast<double>(base);
    if (!(product == product)) return 0;  // NaN
    // Round-to-nearest mode: halves go to the even neighbour. A hand-edited
    // huge stage is held at the largest amount instead of wrapping.
    const double rounded = std::nearbyint(static_cast<float>(product));
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

std::string RouletteController::FormatAmount(int amount) {
    const bool negative = amount < 0;
    // Through long long so that the lowest int has a magnitude.
    std::string digits =
        std::to_string(negative ? -static_cast<long long>(amount) : static_cast<long long>(amount));
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[static_cast<std::size_t>(i)]);
    }
    return negative ? "-" + out : out;
}

float RouletteController::CurrentMultiplier() const {
    if (autoMultipliers.empty()) return 1.0f;
    const float x = pointer ? pointer->anchoredPosition().x : 0.0f;
    const int zone = ZoneIndex(x, leftX, rightX, static_cast<int>(autoMultipliers.size()));
    return autoMultipliers[static_cast<std::size_t>(zone)];
}

int RouletteController::CurrentPayout() const {
    return Payout(CurrentMultiplier(), baseAmount);
}

// ---- lifecycle ----

void RouletteController::Awake() {
    engine::Ref<RouletteController> self(this);
    if (engine::ui::Button* claim = claimButton.get())
        claim->onClick.AddListener([self] {
            if (RouletteController* r = self.get()) r->OnClickClaim();
        });
    if (engine::ui::Button* skip = nothanksButton.get())
        skip->onClick.AddListener([self] {
            if (RouletteController* r = self.get()) r->OnClickNoThanks();
        });
}

void RouletteController::OnEnable() {
    DataManager* store = DataManager::Instance();
    // A stage below the first (a damaged save) is priced as the first: an
    // amount of nothing would never be paid and would hold the end screen.
    const long long stage = store ? std::max(store->CurrentStage(), 1) : 1;
    baseAmount = static_cast<int>(
        std::min<long long>(stage * kGoldPerStage, std::numeric_limits<int>::max()));
    UpdateResultText();
    SetInteractable(claimButton, true);
    SetInteractable(nothanksButton, true);
    nextResultUpdateTime = engine::Time::unscaledTime();
}

void RouletteController::LateUpdate() {
    if (!pointer || isLocked) return;
    const float now = engine::Time::unscaledTime();
    if (now >= nextResultUpdateTime) {
        nextResultUpdateTime = now + resultUpdateInterval;
        UpdateResultText();
    }
}

void RouletteController::UpdateResultText() {
    if (engine::ui::Text* label = resultAmountText.get())
        label->SetText(FormatAmount(CurrentPayout()));
}

void RouletteController::SetInteractable(const engine::Ref<engine::ui::Button>& button,
                                         bool value) {
    if (engine::ui::Button* b = button.get()) b->SetInteractable(value);
}

// ---- the two choices ----

void RouletteController::OnClickClaim() {
    if (isLocked) return;
    isLocked = true;
    SetInteractable(claimButton, false);
    const int payout = CurrentPayout();
    CommitRun();
    if (useRewardedAd) {
        ShowRewardedAd(payout);
    } else {
        GrantPayout(payout);
        ProcessAfterReward();
    }
}

void RouletteController::OnClickNoThanks() {
    if (isLocked) return;
    isLocked = true;
    SetInteractable(claimButton, false);
    SetInteractable(nothanksButton, false);
    CommitRun();
    const int amount = baseAmount;
    AdService* ads = AdService::Instance();
    if (ads && ads->CanShowInterstitialAd()) {
        // The ad manager says when it has gone; a resume clearing the showing
        // flag mid-ad does not end the wait.
        auto ended = std::make_shared<bool>(false);
        ads->ShowInterstitialAd([ended] { *ended = true; });
        StartCoroutine(WaitForInterstitial(amount, ended));
        return;
    }
    kLog.Warning("The interstitial ad cannot be shown; granting " + std::to_string(amount) +
                 " gold without it");
    GrantPayout(amount);
    ProcessAfterReward();
}

void RouletteController::CommitRun() {
    // The characters are counted now and saved with the payout, in one
    // commit: killed while the ad plays, the save holds neither.
    if (DataManager* store = DataManager::Instance()) store->HoldWrites();
    if (GameManager* manager = engine::GameObject::FindObjectOfType<GameManager>())
        manager->SaveStackCountsToDataManager();
    else
        kLog.Warning(
            "No GameManager in the scene; the run's characters are not "
            "committed");
    if (!stackManager) stackManager = engine::GameObject::FindObjectOfType<StackManager>();
    if (StackManager* stacks = stackManager.get()) stacks->ClearAllStacks();
}

// ---- rewarded path ----

void RouletteController::ShowRewardedAd(int payout) {
    pendingPayout = payout;
    AdService* ads = AdService::Instance();
    if (!ads) {
        kLog.Warning("The ad manager is missing; granting " + std::to_string(payout) +
                     " gold without an ad");
        GrantPayout(payout);
        pendingPayout = 0;
        ProcessAfterReward();
        return;
    }
    engine::Ref<RouletteController> self(this);
    ads->AddMethodOnRewardAdComplete([self] {
        if (RouletteController* r = self.get()) r->OnRewardedAdComplete();
    });
    awaitingReward_ = true;
    const int attempt = ++rewardAttempt_;
    // The ad manager says how the show ended; the focus and the showing flag
    // say nothing about whether the reward was earned.
    ads->ShowRewardedAd([self, attempt](AdService::RewardMiss why) {
        if (RouletteController* r = self.get()) r->OnRewardMissed(attempt, why);
    });
    if (awaitingReward_) StartCoroutine(WatchForLostAdManager(attempt));
}

void RouletteController::OnRewardedAdComplete() {
    if (!awaitingReward_) return;
    awaitingReward_ = false;
    const int payout = pendingPayout;
    pendingPayout = 0;
    GrantPayout(std::max(payout, 0));
    ProcessAfterReward();
}

void RouletteController::OnRewardMissed(int attempt, AdService::RewardMiss why) {
    if (attempt != rewardAttempt_ || !awaitingReward_) return;
    if (why == AdService::RewardMiss::ClosedEarly)
        StartCoroutine(ReleaseAfterGrace(attempt));
    else
        ReleaseAfterMissingReward();
}

engine::Routine RouletteController::ReleaseAfterGrace(int attempt) {
    // A network may report the reward just after the close: give it a moment.
    const float until = engine::Time::unscaledTime() + rewardWaitSeconds;
    co_await engine::NextFrame();
    while (engine::Time::unscaledTime() < until) co_await engine::NextFrame();
    if (attempt != rewardAttempt_ || !awaitingReward_) co_return;
    ReleaseAfterMissingReward();
}

engine::Routine RouletteController::WatchForLostAdManager(int attempt) {
    // Nothing else can end the wait once the ad manager is gone.
    while (attempt == rewardAttempt_ && awaitingReward_) {
        if (!AdService::Instance()) {
            ReleaseAfterMissingReward();
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void RouletteController::ReleaseAfterMissingReward() {
    // The run is already committed and the stack cleared: choosing again
    // commits nothing twice, and a late completion finds nothing pending.
    kLog.Warning("No reward arrived for " + std::to_string(pendingPayout) +
                 " gold; the roulette is open again");
    pendingPayout = 0;
    awaitingReward_ = false;
    isLocked = false;
    SetInteractable(claimButton, true);
    SetInteractable(nothanksButton, true);
    nextResultUpdateTime = engine::Time::unscaledTime();
    UpdateResultText();
}

// ---- interstitial path ----

engine::Routine RouletteController::WaitForInterstitial(int amount, std::shared_ptr<bool> ended) {
    while (!*ended) {
        co_await engine::NextFrame();
        if (!AdService::Instance()) break;  // nothing will say it ended now
    }
    co_await engine::NextFrame();
    GrantPayout(amount);
    ProcessAfterReward();
}

// ---- payout ----

void RouletteController::GrantPayout(int amount) {
    DataManager* store = DataManager::Instance();
    if (!store) return;
    // The run's characters, the gold, the stage after a won run and the
    // run-wide resets are one change: a crash never leaves a stage paid (or
    // its characters brought home) but still to play.
    DataManager::ChangeGroup payout(store);
    store->SaveHeldWrites();
    store->AddGold(amount);
    GameManager* flow = engine::GameObject::FindObjectOfType<GameManager>();
    if (!flow) return;
    if (!flow->IsGameOver())
        store->SetCurrentStage(DataManager::SaturatingAdd(store->CurrentStage(), 1));
    store->girlChangeCount = 0;
    store->mapCycle = 0;
    store->changedCharIdxList.clear();
}

void RouletteController::ProcessAfterReward() {
    StartCoroutine(ResetGameStateAfterReward(engine::GameObject::FindObjectOfType<GameManager>()));
    isLocked = false;
    SetInteractable(claimButton, true);
    UpdateResultText();
}

engine::Routine RouletteController::ResetGameStateAfterReward(engine::Ref<GameManager> manager) {
    GameManager* flow = manager.get();
    if (!flow) co_return;
    // GrantPayout has advanced the stage and reset the run with the gold.
    flow->SetcurrentGameState(GameState::Main);
    co_await engine::NextFrame();
}
