#pragma once
// The numbers the stage generator designs to, shared with the tests that
// check the files it writes: the lane's geometry, the difficulty curve and a
// model of the economy a player who buys upgrades meets on the way.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace stagegen {

inline constexpr int kStageCount = 30;

// Geometry of the lane templates (content/lane): collider widths along x.
inline constexpr float kPlayerMinX = -3.5f;
inline constexpr float kPlayerMaxX = 3.5f;
inline constexpr float kPlayerWidth = 0.8f;
inline constexpr float kPlayerDepth = 0.6f;
inline constexpr float kLaneHalfWidth = 5.0f;
inline constexpr float kGateWidth = 4.0f;
inline constexpr float kGateDepth = 0.4f;
inline constexpr float kMovingGateWidth = 2.5f;
inline constexpr float kObstacleWidth = 1.8f;
inline constexpr float kObstacleDepth = 0.6f;
inline constexpr float kWomanWidth = 0.9f;
inline constexpr float kSweep = 2.0f;  // a mover's part runs from x - 2 to x + 2
// Room beyond the player's width that every passage leaves.
inline constexpr float kPassMargin = 0.6f;
// Space between two gates of one row, beyond the player's width.
inline constexpr float kGateGapMargin = 0.4f;

inline constexpr const char* kMovingObstaclePath = "Resources/Prefab/Obstacle/MovingObstacle";

// The start level a stage is designed for. Beyond the files the loader
// replays stages 2..30 with 15 levels more per cycle; rising by 15 over the
// 29 stages of a cycle makes stage 31 follow stage 30 without a step.
inline int RequiredStartLevel(int stage) {
    if (stage <= 1) return 1;
    return 1 + 15 * (stage - 1) / 29;
}

// Money pickups laid on a stage.
inline int MoneyCount(int stage) {
    return stage <= 1 ? 6 : 6 + stage / 3;
}

// Gold and levels of a player who wins every stage, alternates Claim (paid
// at the roulette's lowest zone, x2) and No thanks (x1), picks up every coin
// and, back home, buys the cheaper upgrade while one is affordable.
struct Economy {
    std::int64_t gold = 0;
    int startLevel = 1;
    int incomeLevel = 1;
};

inline float IncomeOf(int incomeLevel) {
    const int b = incomeLevel >= 2 ? incomeLevel : incomeLevel - 1;
    return 1.0f + 0.1f * float(b);
}

inline void BuyUpgrades(Economy& e) {
    for (;;) {
        const std::int64_t startCost = std::int64_t(e.startLevel) * 100;
        const std::int64_t incomeCost = std::int64_t(e.incomeLevel) * 100;
        if (startCost <= incomeCost && e.gold >= startCost) {
            e.gold -= startCost;
            ++e.startLevel;
        } else if (e.gold >= incomeCost) {
            e.gold -= incomeCost;
            ++e.incomeLevel;
        } else if (e.gold >= startCost) {
            e.gold -= startCost;
            ++e.startLevel;
        } else {
            return;
        }
    }
}

// The economy on arriving at `stage` (after its upgrades are bought).
inline Economy EconomyAt(int stage) {
    Economy e;
    for (int s = 1; s < stage; ++s) {
        const int coin = int(std::nearbyintf(IncomeOf(e.incomeLevel) * 10.0f));
        e.gold += std::int64_t(MoneyCount(s)) * coin;
        e.gold += std::int64_t(s) * 50 * ((s - 1) % 2 == 0 ? 2 : 1);
        BuyUpgrades(e);
    }
    return e;
}

inline std::string StageFileName(int stage) {
    return "Stage_" + std::to_string(stage) + ".json";
}

}  // namespace stagegen
