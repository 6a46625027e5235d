#pragma once
// The end-of-run payout. A pointer slides over a scale of multiplier zones and
// a label shows what the player would get now. Claim pays the multiplied
// amount after a rewarded ad; No thanks pays the stage's base amount after an
// interstitial (when one is ready). Either way the run's characters are
// committed and the stack cleared first, and once the gold is paid the stage
// advances (after a cleared run) and the game returns home.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "game/ui/AdService.h"

namespace engine::ui {
class Button;
class RectTransform;
class Text;
}  // namespace engine::ui
class GameManager;
class StackManager;

class RouletteController : public engine::Component {
  public:
    // --- set by the interface assembly (content/ui/Interface.cpp) ---
    // Only its anchored x is read.
    engine::Ref<engine::ui::RectTransform> pointer;
    float leftX = -360.0f;
    float rightX = 360.0f;
    engine::Ref<engine::ui::Text> resultAmountText;
    engine::Ref<engine::ui::Button> claimButton;
    engine::Ref<engine::ui::Button> nothanksButton;
    // One per zone, left to right.
    std::vector<float> autoMultipliers{2.0f, 2.5f, 3.0f, 2.5f, 2.0f};
    // Replaced by CurrentStage x 50 every time the roulette is enabled.
    int baseAmount = 100;
    bool useRewardedAd = true;
    // How long after a rewarded ad was closed before its reward the roulette
    // waits for a late reward before it lets the player choose again.
    float rewardWaitSeconds = 1.0f;

    // --- state ---
    bool isLocked = false;
    int pendingPayout = 0;
    float resultUpdateInterval = 0.05f;
    float nextResultUpdateTime = 0.0f;
    engine::Ref<StackManager> stackManager;

    // The zone under anchored x `x` on a scale from `left` to `right` cut into
    // `zones` equal parts; beyond either end counts as the end zone.
    static int ZoneIndex(float x, float left, float right, int zones);
    // multiplier x base in single precision, rounded to nearest, halves to even.
    static int Payout(float multiplier, int base);
    // Digits grouped by thousands with commas, no decimals: 1234 -> "1,234".
    static std::string FormatAmount(int amount);

    // The multiplier under the pointer now (1 without multipliers).
    float CurrentMultiplier() const;
    // The payout at the pointer's position now.
    int CurrentPayout() const;

    void OnClickClaim();
    void OnClickNoThanks();
    void UpdateResultText();
    void OnRewardedAdComplete();
    void GrantPayout(int amount);

  protected:
    // Attaches the two click handlers.
    void Awake() override;
    // Prices the stage, refreshes the label and makes both buttons live.
    void OnEnable() override;
    // Refreshes the label on the unscaled clock while not locked; after the
    // tweens, so the label shows where the pointer is drawn this frame.
    void LateUpdate() override;

  private:
    // Commits the run's counts and clears the stack (before any ad).
    void CommitRun();
    void ShowRewardedAd(int payout);
    void ProcessAfterReward();
    engine::Routine ResetGameStateAfterReward(engine::Ref<GameManager> manager);
    // Grants `amount` a frame after `ended` is set (or the ad manager is gone).
    engine::Routine WaitForInterstitial(int amount, std::shared_ptr<bool> ended);
    // The show of Claim press `attempt` ended without the reward.
    void OnRewardMissed(int attempt, AdService::RewardMiss why);
    engine::Routine ReleaseAfterGrace(int attempt);
    engine::Routine WatchForLostAdManager(int attempt);
    // Unlocks and makes both buttons live again after no reward arrived.
    void ReleaseAfterMissingReward();
    void SetInteractable(const engine::Ref<engine::ui::Button>& button, bool value);

    // Counts Claim presses that went to an ad, so a stale watch stands down.
    int rewardAttempt_ = 0;
    // A rewarded show is under way for the pending payout.
    bool awaitingReward_ = false;
};
