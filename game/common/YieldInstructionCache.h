#pragma once
// Shared wait objects for timed routines, so a routine that waits a fixed time
// does not build a new wait object on every wait. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/routine/Routine.h"

class YieldInstructionCache {
  public:
    YieldInstructionCache() = delete;

    // Exact IEEE equality for duration keys: 0 and -0 alike, NaN equal to
    // nothing; the hash agrees with it (both zeros alike, all NaNs alike).
    struct FloatComparer {
        bool operator()(float a, float b) const { return a == b; }
        std::size_t operator()(float key) const;
    };

    // One shared end-of-frame wait.
    static const engine::WaitForEndOfFrame WaitForEndOfFrame;
    // One shared fixed-step wait.
    static const engine::WaitForFixedUpdate WaitForFixedUpdate;

    // The cached wait of `seconds` (scaled time), created on first use and kept
    // for the life of the process. A NaN duration matches no key, so it gets
    // one shared object kept outside the table instead of a new entry per call.
    static const engine::WaitForSeconds& WaitForSeconds(float seconds);

    // Number of distinct durations cached so far.
    static std::size_t CachedCount();

  private:
    using Table = std::unordered_map<float, std::unique_ptr<engine::WaitForSeconds>, FloatComparer,
                                     FloatComparer>;
    static Table& _timeInterval();
};
