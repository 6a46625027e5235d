#include "app/lib/autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/ui/Gallery.h"
#include "content/ui/Interface.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/gate/Gate.h"
#include "game/gate/GateMoving.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/player/Player_Drag.h"
#include "game/player/Player_Move.h"
#include "game/ui/GalleryPanelController.h"
#include "game/woman/Woman.h"
#include "shell/ad/ADMob.h"

namespace app {
namespace {

// Frames to wait before acting on a screen, as a person would.
constexpr long kHomeWait = 45;
constexpr long kPayoutWait = 90;
// Frames between retries when a click did not move the game on.
constexpr long kHomeRetry = 60;
// Frames between two upgrade purchases, as a person taps.
constexpr long kUpgradeRetry = 20;
// The most upgrades bought on one visit home: a save rich enough to pay for
// thousands (an edited one) would otherwise keep the bot buying for good.
constexpr int kUpgradesPerVisit = 10;
constexpr long kPayoutRetry = 360;
// After this many tries the bot starts the run itself.
constexpr int kHomeAttempts = 8;
// Frames the consent form stays up before the bot accepts it.
constexpr long kFormWait = 30;
// Frames between two presses of the connection alert's Retry.
constexpr long kRetryEvery = 120;
// Frames between two presses in the gallery, and the most presses per visit.
constexpr long kGalleryStep = 12;
constexpr int kGalleryActions = 400;

// Steering: how far ahead the bot looks, how fast it may move sideways
// (world units per second) and the candidate spacing.
constexpr float kHorizon = 24.0f;
constexpr float kMaxSideSpeed = 10.0f;
constexpr float kStep = 0.25f;
constexpr float kHalfWidth = 0.45f;
constexpr float kDangerMargin = 0.25f;
constexpr float kRewardInset = 0.4f;
// What touching something deadly costs: more than any gate can pay.
constexpr float kLethal = 1.0e6f;
// Seconds either side of the moment of passing that a swept object must stay clear.
constexpr float kPassSeconds = 0.3f;
// The full sweep of a moving obstacle, avoided where there is room.
constexpr float kSweepAvoid = 0.05f * kLethal;
// The player's depth along the lane.
constexpr float kPlayerDepth = 0.6f;
// A new choice must beat the current one by this much, so the bot does not dither.
constexpr float kHysteresis = 6.0f;

// The home screen's upgrade buttons.
constexpr const char* kUpgradeStartLevel = "UpgradeStartLevelButton";
constexpr const char* kUpgradeIncome = "UpgradeIncomeButton";

bool AnyInterface() {
    return engine::GameObject::FindObjectOfType<engine::ui::Button>(true) != nullptr;
}

// The named button is on screen and can take a click.
bool Clickable(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    if (!o) return false;
    const engine::ui::Button* b = o->GetComponent<engine::ui::Button>();
    return b && b->isActiveAndEnabled() && b->IsInteractable() &&
           engine::World::Get().PointerReaches(*o);
}

// Hits the laser can still deal a target `ahead` units away before contact,
// running slowed while it fires.
int HitsBeforeContact(float ahead) {
    if (ahead <= 3.0f) return 0;
    const float inWindow = std::min(ahead, 15.0f) - 3.0f;
    return int(std::floor(inWindow / 1.5f)) + 1;
}

// A lane object swept sideways by its parent's mover: linear, back and
// forth between the mover's x - 2 and x + 2.
struct Sweep {
    float lo = 0, hi = 0, x = 0, speed = 0;  // speed signed: + moving right
    float At(float t) const {
        const float span = hi - lo;
        if (span <= 0.0f) return x;
        float s = std::fmod(x - lo + speed * t, 2.0f * span);
        if (s < 0.0f) s += 2.0f * span;
        return s <= span ? lo + s : hi - (s - span);
    }
};

Sweep SweepOf(const engine::Collider& c, const std::unordered_map<std::uint64_t, float>& last,
              std::unordered_map<std::uint64_t, float>& seen) {
    Sweep sw;
    const engine::Transform* parent = c.transform().parent();
    const GateMoving* mover = parent ? parent->gameObject().GetComponent<GateMoving>() : nullptr;
    if (!mover || mover->sweepSeconds() <= 0.0f) return sw;
    const engine::ObjectId id = c.id();
    const std::uint64_t key = (std::uint64_t(id.generation) << 32) | id.index;
    sw.x = c.bounds().center().x;
    seen[key] = sw.x;
    const auto it = last.find(key);
    if (it == last.end() || it->second == sw.x) return sw;  // direction not known yet
    const float root = parent->position().x;
    sw.lo = root + GateMoving::kMinX;
    sw.hi = root + GateMoving::kMaxX;
    const float speed = (GateMoving::kMaxX - GateMoving::kMinX) / mover->sweepSeconds();
    sw.speed = sw.x > it->second ? speed : -speed;
    return sw;
}

}  // namespace

// At the lowest skill: the share of the horizon still seen, the share of the
// side speed, the frames of late reaction, the widest miss of its line
// (world units) and how often it draws a new one.
constexpr float kLeastHorizon = 0.4f;
constexpr float kLeastSideSpeed = 0.5f;
constexpr double kMostReactionFrames = 12.0;
constexpr float kWidestMiss = 1.0f;
constexpr int kMissFrames = 20;
constexpr double kMostGatesMisread = 0.5;
constexpr double kMostClaimsSkipped = 0.5;

AutoPlayer::AutoPlayer(int runs, float stuckAfterSeconds, double skill, unsigned seed)
    : runs_(std::max(0, runs)),
      stuckAfter_(stuckAfterSeconds),
      skill_(std::clamp(skill, 0.0, 1.0)),
      rng_(seed ^ 0x5eed5u),
      horizon_(kHorizon),
      sideSpeed_(kMaxSideSpeed) {
    if (skill_ < 1.0) {
        const float lack = float(1.0 - skill_);
        horizon_ = kHorizon * (1.0f - (1.0f - kLeastHorizon) * lack);
        sideSpeed_ = kMaxSideSpeed * (1.0f - (1.0f - kLeastSideSpeed) * lack);
        reactionFrames_ = std::size_t(std::lround(kMostReactionFrames * (1.0 - skill_)));
    }
}

bool AutoPlayer::Slip(double atZeroSkill) {
    if (skill_ >= 1.0) return false;
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < atZeroSkill * (1.0 - skill_);
}

GameManager* AutoPlayer::Manager() {
    if (!gameManager_) gameManager_ = GameManager::Existing();
    return gameManager_.get();
}

bool AutoPlayer::Finished() const {
    return summary_.runs >= runs_;
}

AutoPlayer::Summary AutoPlayer::summary() const {
    return summary_;
}

// Something in front of the game that a person would deal with first, or
// wait out: an ad, the review sheet or store page (the game is paused), the
// connection alert, the consent form (in front, the game frozen beneath it)
// or its error popup.
bool AutoPlayer::Interrupted(long frame) {
    // An ad asked for this frame (the app-open ad on a return to the
    // foreground) covers the game before the world next looks: a press now
    // would land on it, and a Claim's rewarded ad would fail behind it.
    const shell::ADMob* ads = shell::ADMob::Instance();
    const bool away = engine::World::Get().paused() || (ads && ads->isADShowing);
    if (!away) {
        const engine::GameObject* alert = engine::GameObject::Find("Popup_ConnectionAlert");
        if (alert && alert->activeInHierarchy()) {
            Release();
            // Checks again now and then, as a player waiting for the network would.
            if (frame - retriedAt_ >= kRetryEvery && Clickable("ConnectionRetryButton")) {
                engine::ui::ClickByName("ConnectionRetryButton");
                retriedAt_ = frame;
            }
            return true;
        }
    }
    // A consent error popup is read and dismissed like the form; a form under
    // an ad cannot be reached and waits.
    const char* form = Clickable("ConsentAcceptButton")       ? "ConsentAcceptButton"
                       : Clickable("ConsentErrorCloseButton") ? "ConsentErrorCloseButton"
                                                              : nullptr;
    if (!form) {
        formSeenAt_ = 0;
        return away;
    }
    // Read it for a moment, then accept (or dismiss).
    if (!formSeenAt_) formSeenAt_ = frame;
    if (frame - formSeenAt_ >= kFormWait) {
        engine::ui::ClickByName(form);
        formSeenAt_ = 0;
    }
    return true;
}

void AutoPlayer::BeforeFrame(long frame) {
    if (Finished()) {
        Release();
        return;
    }
    const float now = engine::Time::unscaledTime();
    if (runStartedAt_ < 0.0f) runStartedAt_ = now;
    if (Interrupted(frame)) {
        // Waiting on the player's behalf (an alert, a form, the review sheet)
        // is not the run being stuck: that time does not count.
        runStartedAt_ += engine::Time::unscaledDeltaTime();
        return;
    }
    if (now - runStartedAt_ > stuckAfter_) {
        EndStuckRun(frame);
        return;
    }
    GameManager* gm = Manager();
    if (!gm) return;  // the game scene is not up yet
    const GameState state = gm->currentGameState();
    if (!state_ || *state_ != state) OnState(state, frame);
    switch (state) {
        case GameState::Main:
            Home(frame);
            break;
        case GameState::InGame:
            Steer();
            break;
        case GameState::GameEnd:
            Payout(frame);
            break;
    }
}

void AutoPlayer::OnState(GameState state, long frame) {
    const std::optional<GameState> previous = state_;
    state_ = state;
    enteredAt_ = frame;
    lastAction_ = 0;
    attempts_ = 0;
    if (state == GameState::GameEnd) {
        // The finish line raises the state change and then clears the flag,
        // so by now IsGameOver tells a win from a loss.
        GameManager* gm = Manager();
        won_ = gm && !gm->IsGameOver();
        if (!won_)
            if (const engine::GameObject* p = player_.get())
                engine::Log::Info("AutoPlayer: lost at x " +
                                  std::to_string(p->transform().position().x) + ", z " +
                                  std::to_string(p->transform().position().z));
        Release();
    } else if (state == GameState::Main && previous == GameState::GameEnd) {
        ++summary_.runs;
        ++(won_ ? summary_.wins : summary_.losses);
        runStartedAt_ = engine::Time::unscaledTime();
        engine::Log::Info("AutoPlayer: run " + std::to_string(summary_.runs) +
                          (won_ ? " won" : " lost"));
        if (onRunEnded) onRunEnded({runStage_, won_, false, frame});
    } else if (state == GameState::InGame) {
        targetX_ = 0.0f;
        choices_.clear();
        misread_.clear();
        missFrames_ = 0;
        miss_ = 0.0f;
        if (const DataManager* store = DataManager::Instance()) runStage_ = store->CurrentStage();
    }
    if (state == GameState::Main) {
        copiesSpent_ = false;
        galleryActions_ = 0;
        upgradesBought_ = 0;
    }
}

bool AutoPlayer::SpendCopies(long frame) {
    if (copiesSpent_) return false;
    GalleryPanelController* gallery =
        engine::GameObject::FindObjectOfType<GalleryPanelController>(true);
    if (!gallery) {
        copiesSpent_ = true;
        return false;
    }
    if (const shell::ADMob* ads = shell::ADMob::Instance(); ads && ads->isADShowing) return true;
    if (lastAction_ && frame - lastAction_ < kGalleryStep) return true;
    lastAction_ = frame;

    // The nearest page (either way round) with a picture that can take a copy.
    const int n = int(gallery->grils.size());
    const int current = gallery->CurrentIndex();
    int target = -1, picture = -1;
    for (int d = 0; d <= n / 2 && target < 0; ++d) {
        for (int g : {(current + d) % std::max(1, n), (current - d + n) % std::max(1, n)}) {
            for (int s = 0; s < GalleryPanelController::kPictures && target < 0; ++s)
                if (gallery->IsFillable(g, s)) target = g, picture = s;
            if (target >= 0) break;
        }
    }
    const bool open = gallery->gameObject().activeInHierarchy();
    if (++galleryActions_ > kGalleryActions) target = -1;  // give up; play on
    if (!open) {
        if (target < 0) {
            copiesSpent_ = true;
            lastAction_ = 0;
            return false;
        }
        if (Clickable(content::kGalleryButtonName))
            engine::ui::ClickByName(content::kGalleryButtonName);
        else
            engine::ui::ClickByName(content::kGalleryTabButtonName);
        return true;
    }
    if (target < 0) {
        engine::ui::ClickByName(content::kHomeTabButtonName);
        copiesSpent_ = true;
        return true;
    }
    if (target == current) {
        engine::ui::ClickByName(content::kAlbumLockButtonPrefix + std::to_string(picture));
    } else {
        const int forward = (target - current + n) % n;
        engine::ui::ClickByName(forward <= n - forward ? content::kGalleryNextButtonName
                                                       : content::kGalleryPreviousButtonName);
    }
    return true;
}

bool AutoPlayer::BuyUpgrade() {
    const DataManager* store = DataManager::Instance();
    if (!store) return false;
    const long long gold = store->Gold();
    const long long startCost = 100LL * store->StartLevel();
    const long long incomeCost = 100LL * store->UpgradeIncomeLevel();
    // Only what the gold pays for: the same button takes an ad when it does not.
    const char* pick = nullptr;
    if (gold >= startCost && (startCost <= incomeCost || gold < incomeCost))
        pick = kUpgradeStartLevel;
    else if (gold >= incomeCost)
        pick = kUpgradeIncome;
    if (!pick || !Clickable(pick)) return false;
    return engine::ui::ClickByName(pick);
}

void AutoPlayer::Home(long frame) {
    if (frame - enteredAt_ < kHomeWait) return;
    // The review prompt covers the home screen: a willing player rates the game first.
    if (Clickable("RateButton")) {
        engine::ui::ClickByName("RateButton");
        return;
    }
    if (SpendCopies(frame)) return;
    if (lastAction_ && frame - lastAction_ < kUpgradeRetry) return;
    if (attempts_ == 0 && upgradesBought_ < kUpgradesPerVisit && BuyUpgrade()) {
        ++upgradesBought_;
        lastAction_ = frame;
        return;
    }
    if (lastAction_ && frame - lastAction_ < kHomeRetry && attempts_ > 0) return;
    lastAction_ = frame;
    ++attempts_;
    if (AnyInterface() && attempts_ <= kHomeAttempts) {
        if (Clickable("StartButton")) engine::ui::ClickByName("StartButton");
        return;
    }
    // No interface to press (or it never answered): start the run directly.
    if (GameManager* gm = Manager()) {
        engine::Log::Info("AutoPlayer: starting the run without the Start button");
        gm->SetcurrentGameState(GameState::InGame);
    }
}

void AutoPlayer::Payout(long frame) {
    if (frame - enteredAt_ < kPayoutWait) return;
    if (lastAction_ && frame - lastAction_ < kPayoutRetry) return;
    lastAction_ = frame;
    if (!AnyInterface()) {
        engine::Log::Info("AutoPlayer: no payout panel, returning home");
        if (GameManager* gm = Manager()) gm->SetcurrentGameState(GameState::Main);
        return;
    }
    // Alternate between the two payouts from run to run; a retry takes the other.
    bool claim = (summary_.runs + attempts_) % 2 == 0;
    // A weaker player sometimes passes on the ad and its bigger payout.
    if (claim && attempts_ == 0 && Slip(kMostClaimsSkipped)) claim = false;
    ++attempts_;
    const char* first = claim ? "ClaimButton" : "NoThanksButton";
    const char* second = claim ? "NoThanksButton" : "ClaimButton";
    if (Clickable(first))
        engine::ui::ClickByName(first);
    else if (Clickable(second))
        engine::ui::ClickByName(second);
}

void AutoPlayer::EndStuckRun(long frame) {
    GameManager* gm = Manager();
    const GameState was = gm ? gm->currentGameState() : GameState::Main;
    ++summary_.runs;
    ++summary_.losses;
    ++summary_.stuck;
    engine::Log::Error("AutoPlayer: run " + std::to_string(summary_.runs) + " stuck in " +
                       (gm ? GameStateName(was) : "no game") + " after " +
                       std::to_string(int(stuckAfter_)) + " s of game time; ended as a loss");
    if (onRunEnded) onRunEnded({runStage_, false, true, frame});
    Release();
    if (gm && was != GameState::Main) {
        if (was == GameState::InGame) gm->GameOver();
        gm->SetcurrentGameState(GameState::Main);
    }
    // Home again without a payout: the next loop starts here, uncounted.
    if (gm)
        state_ = gm->currentGameState();
    else
        state_.reset();
    enteredAt_ = frame;
    lastAction_ = 0;
    attempts_ = 0;
    runStartedAt_ = engine::Time::unscaledTime();
}

void AutoPlayer::Release() {
    if (!pressed_) return;
    engine::Input::QueueMouseButton(0, false, {pointerX_, pointerY_});
    pressed_ = false;
}

void AutoPlayer::Steer() {
    engine::GameObject* player = player_.get();
    if (!player || !player->activeInHierarchy()) {
        player = engine::GameObject::FindWithTag("Player");
        player_ = player;
    }
    GameManager* gm = Manager();
    if (!player || !gm) return;
    const Player_Drag* drag = player->GetComponent<Player_Drag>();
    if (!drag) return;

    targetX_ = ChooseX(*player, *drag, gm->CurrentGameLevel());
    float aim = targetX_;
    if (skill_ < 1.0) {
        // Steers for an older choice, and off its line a little.
        choices_.push_back(targetX_);
        while (choices_.size() > reactionFrames_ + 1) choices_.pop_front();
        aim = choices_.front();
        if (missFrames_-- <= 0) {
            const float widest = kWidestMiss * float(1.0 - skill_);
            miss_ = std::uniform_real_distribution<float>(-widest, widest)(rng_);
            missFrames_ = kMissFrames;
        }
        aim = std::clamp(aim + miss_, drag->minXRange, drag->maxXRange);
    }

    const float width = float(std::max(1, engine::Screen::width()));
    if (!pressed_) {
        // Put a thumb down in the lower middle of the screen.
        pointerX_ = width * 0.5f;
        pointerY_ = float(engine::Screen::height()) * 0.3f;
        engine::Input::QueueMouseButton(0, true, {pointerX_, pointerY_});
        pressed_ = true;
        return;
    }
    if (!drag->isDragging || drag->dragSensitivity <= 0.0f) return;

    float wanted = drag->dragStartPosition.x + (aim - drag->startPlayerX) / drag->dragSensitivity;
    if (wanted < 0.0f || wanted > width) {
        // Off the screen's edge: lift the thumb and grab again in the middle.
        Release();
        return;
    }
    const float maxStep = sideSpeed_ / 60.0f / drag->dragSensitivity;
    pointerX_ += std::clamp(wanted - pointerX_, -maxStep, maxStep);
    engine::Input::QueueMouseMove({pointerX_, pointerY_});
}

float AutoPlayer::ChooseX(const engine::GameObject& player, const Player_Drag& drag, int level) {
    const Player_Move* move = player.GetComponent<Player_Move>();
    const float playerX = player.transform().position().x;
    const float playerZ = player.transform().position().z;
    const float minX = drag.minXRange;
    const float maxX = drag.maxXRange;
    const float runSpeed = std::max(0.5f, move ? move->currentMoveSpeed : 5.0f);
    const std::vector<Thing> things = SeeAhead(playerZ, runSpeed, level);

    float best = std::clamp(targetX_, minX, maxX);
    float bestScore = Score(things, best, playerX, runSpeed) + kHysteresis;
    for (float x = minX; x <= maxX + 1e-4f; x += kStep) {
        const float s = Score(things, x, playerX, runSpeed);
        if (s > bestScore) {
            bestScore = s;
            best = x;
        }
    }
    return best;
}

std::vector<AutoPlayer::Thing> AutoPlayer::SeeAhead(float playerZ, float runSpeed, int level) {
    std::unordered_map<std::uint64_t, float> seen;
    std::vector<Thing> things;
    for (engine::Collider* c : engine::World::Get().colliders()) {
        if (!c || !c->isActiveAndEnabled()) continue;
        engine::GameObject& o = c->gameObject();
        if (o.CompareTag("Player") || o.CompareTag("FinishLine")) continue;
        const engine::Bounds b = c->bounds();
        const float ahead = b.min.z - playerZ;
        if (b.max.z < playerZ - 0.3f || ahead > horizon_) continue;
        Thing t{b.min.x, b.max.x, 1.5f - std::max(0.0f, ahead) / horizon_, ahead, 0.0f, 0.0f};
        if (const Sweep sweep = SweepOf(*c, lastCentre_, seen); sweep.speed != 0.0f) {
            // Where it will be while the player passes it.
            const float arrive = std::max(0.0f, ahead) / runSpeed;
            const float half = 0.5f * (b.max.x - b.min.x);
            float lo = 1e9f, hi = -1e9f;
            for (float dt = -kPassSeconds; dt <= kPassSeconds + 1e-4f; dt += kPassSeconds / 2) {
                const float cx = sweep.At(std::max(0.0f, arrive + dt));
                lo = std::min(lo, cx - half);
                hi = std::max(hi, cx + half);
            }
            t.minX = lo;
            t.maxX = hi;
        }
        // An obstacle may also carry a gate (a swept one gets one from its
        // stage record): touching it still ends the run.
        if (o.CompareTag("Obstacle")) {
            t.danger = kLethal;
            if (const Sweep sweep = SweepOf(*c, lastCentre_, seen); sweep.hi > sweep.lo) {
                // Its whole sweep is worth avoiding too, where the lane leaves room.
                const float half = 0.5f * (b.max.x - b.min.x);
                things.push_back(
                    {sweep.lo - half, sweep.hi + half, t.weight, ahead, kSweepAvoid, 0.0f});
            }
        } else if (const Gate* g = o.GetComponent<Gate>()) {
            t.reward = GateReward(*c, *g, level);
        } else if (o.CompareTag("Woman")) {
            const Woman* w = o.GetComponent<Woman>();
            if (!w || w->CurrentHp() <= 0 || w->isMovingToPlayer) continue;
            if (w->CurrentHp() > std::int64_t(std::max(0, level)) * HitsBeforeContact(ahead))
                t.danger = 0.8f * kLethal;
        } else if (o.CompareTag("Money")) {
            t.reward = 8.0f;
        } else if (o.CompareTag("Item")) {
            t.reward = 30.0f;
        } else {
            continue;
        }
        things.push_back(t);
    }
    lastCentre_ = std::move(seen);
    return things;
}

float AutoPlayer::GateReward(const engine::Collider& c, const Gate& gate, int level) {
    // 64-bit: a huge gate's result minus the level overflows 32 bits.
    const std::int64_t gain =
        std::int64_t(Gate::Apply(gate.Operator, gate.Value, level)) - std::int64_t(level);
    // Capped, so no gate outweighs something deadly.
    float reward = std::clamp(40.0f * float(gain), -0.1f * kLethal, 0.1f * kLethal);
    if (skill_ < 1.0) {
        const engine::ObjectId id = c.id();
        const std::uint64_t key = (std::uint64_t(id.generation) << 32) | id.index;
        const auto [it, fresh] = misread_.try_emplace(key, false);
        if (fresh) it->second = Slip(kMostGatesMisread);
        if (it->second) reward = -reward;
    }
    return reward;
}

float AutoPlayer::Score(const std::vector<Thing>& things, float x, float playerX,
                        float runSpeed) const {
    float s = -0.05f * std::fabs(x - playerX) - 0.02f * std::fabs(x);
    // Forward distance run while moving over to x.
    const float reach = runSpeed * std::fabs(x - playerX) / sideSpeed_ + kPlayerDepth;
    for (const Thing& t : things) {
        const float value = t.reward - t.danger;
        bool counts;
        float weight = t.weight;
        if (value > 0.0f) {
            // Something good: aim the body's centre well inside it.
            const float inset = std::min(kRewardInset, 0.5f * (t.maxX - t.minX));
            counts = x >= t.minX + inset && x <= t.maxX - inset;
        } else {
            // Something bad: keep the whole body and a margin clear of it.
            const float margin = kHalfWidth + kDangerMargin;
            counts = x + margin >= t.minX && x - margin <= t.maxX;
            // Reached before the move is over: the way there must be clear too.
            if (!counts && t.ahead < reach)
                counts = std::max(x, playerX) + kHalfWidth >= t.minX &&
                         std::min(x, playerX) - kHalfWidth <= t.maxX;
            // The nearest danger comes first: one farther on can still be steered round.
            weight = 1.0f / (1.0f + std::max(0.0f, t.ahead) / 3.0f);
        }
        if (counts) s += value * weight;
    }
    return s;
}

}  // namespace app
