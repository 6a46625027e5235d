#pragma once
// A bot that plays the game headless through the same paths a person uses:
// it presses the interface's buttons by name and steers with pointer drags
// fed to engine::Input. It reads only game state, so a seeded run repeats.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/common/GameState.h"

class GameManager;
class Gate;
class Player_Drag;
namespace engine {
class Collider;
}  // namespace engine

namespace app {

class AutoPlayer {
  public:
    // A run (home, run, payout, back home) not over after this much game time
    // is stuck.
    static constexpr float kStuckAfterSeconds = 300.0f;

    // Plays `runs` complete loops (start, run, payout, back home). A loop
    // still going after `stuckAfterSeconds` of unscaled game time is logged,
    // counted as stuck and lost, and the game is sent home for the next one.
    //
    // `skill` (0 to 1) makes it play like a weaker player; at 1 it plays its
    // best and draws no random numbers at all. Below 1, each part scales with
    // the shortfall (1 - skill), from its own generator seeded by `seed`:
    // - reactions: it looks less far ahead (down to 40 % of its horizon at 0)
    //   and steers for what it chose up to 12 frames earlier;
    // - steering: it moves sideways more slowly (down to half speed) and
    //   misses its line by up to a world unit either side, a new miss every
    //   20 frames;
    // - gates: it misreads up to half of the gates, taking a bad one for a
    //   good one and the other way round;
    // - payout: up to half of the times it means to press Claim it presses
    //   No thanks instead.
    explicit AutoPlayer(int runs, float stuckAfterSeconds = kStuckAfterSeconds, double skill = 1.0,
                        unsigned seed = 1);

    // Call before each frame runs; `frame` counts from 1.
    void BeforeFrame(long frame);
    // True once `runs` loops have come back to the home screen.
    bool Finished() const;

    struct Summary {
        int runs = 0;
        int wins = 0;
        int losses = 0;
        int stuck = 0;  // runs ended by the guard, counted in losses too
    };
    Summary summary() const;

    // One complete loop, reported as it ends.
    struct RunRecord {
        int stage = 0;  // the stage played
        bool won = false;
        bool stuck = false;
        long frame = 0;  // frame the loop ended on
    };
    std::function<void(const RunRecord&)> onRunEnded;

    // Where the bot is steering to (world x), for tests and diagnostics.
    float targetX() const { return targetX_; }

  private:
    // The scene's game manager, found once and then kept by handle.
    GameManager* Manager();
    void OnState(GameState state, long frame);
    // True while something in front of the game holds the bot back.
    bool Interrupted(long frame);
    void Home(long frame);
    // Presses an upgrade the gold pays for, the cheaper first; false when
    // none. Home buys a bounded number per visit.
    bool BuyUpgrade();
    // Between runs: opens the gallery, pages to characters with copies
    // waiting and spends them, then goes back home. True while busy.
    bool SpendCopies(long frame);
    void Steer();
    void Payout(long frame);
    void Release();
    // Ends a run that went on too long as a loss and starts the next one.
    void EndStuckRun(long frame);
    // Best world x to run at, from the lane objects ahead.
    float ChooseX(const engine::GameObject& player, const Player_Drag& drag, int level);
    // A lane object ahead as the bot weighs it.
    struct Thing {
        float minX, maxX, weight;
        float ahead;   // distance to its near side
        float danger;  // penalty when the player's body overlaps it
        float reward;  // bonus when the player passes through it
    };
    // The lane objects within the horizon, placed where they will be while
    // the player passes them; refreshes the swept objects' last centres.
    std::vector<Thing> SeeAhead(float playerZ, float runSpeed, int level);
    // What passing a gate is worth at `level`; below full skill each gate is
    // read once a run, rightly or not.
    float GateReward(const engine::Collider& c, const Gate& gate, int level);
    // How good running at x is, past `things`, coming from playerX.
    float Score(const std::vector<Thing>& things, float x, float playerX, float runSpeed) const;

    int runs_;
    Summary summary_;
    engine::Ref<GameManager> gameManager_;
    engine::Ref<engine::GameObject> player_;
    std::optional<GameState> state_;
    long enteredAt_ = 0;   // frame the current state was first seen
    long lastAction_ = 0;  // frame of the last click or fallback
    int attempts_ = 0;     // clicks tried in this state
    bool won_ = false;
    int runStage_ = 0;          // the stage of the run under way
    long formSeenAt_ = 0;       // frame the consent form was first seen; 0 when none
    long retriedAt_ = 0;        // frame of the last Retry on the connection alert
    bool copiesSpent_ = false;  // the gallery is done for this visit home
    int galleryActions_ = 0;
    int upgradesBought_ = 0;  // on this visit home
    float stuckAfter_;
    float runStartedAt_ = -1.0f;  // unscaled time the current loop began

    // Pointer held for steering, in screen pixels.
    bool pressed_ = false;
    float pointerX_ = 0.0f;
    float pointerY_ = 0.0f;
    float targetX_ = 0.0f;
    // Last seen centre x of each swept lane object's collider, to tell which
    // way it is moving.
    std::unordered_map<std::uint64_t, float> lastCentre_;

    // How well it plays (see the constructor).
    double skill_ = 1.0;
    std::mt19937 rng_;
    float horizon_;
    float sideSpeed_;
    std::size_t reactionFrames_ = 0;
    std::deque<float> choices_;  // recent choices, oldest first, for the late reaction
    float miss_ = 0.0f;          // how far off its line it steers now
    int missFrames_ = 0;
    std::unordered_map<std::uint64_t, bool> misread_;  // gates seen this run: misread or not
    // A chance scaled by the skill's shortfall; false at full skill without a draw.
    bool Slip(double atZeroSkill);
};

}  // namespace app
