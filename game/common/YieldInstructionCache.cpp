/*
 * Hands out shared wait objects: two static ones, and one per duration found through a table
 * lookup. A miss adds an entry.
 */
#include "game/common/YieldInstructionCache.h"

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

const engine::WaitForEndOfFrame YieldInstructionCache::WaitForEndOfFrame{};
const engine::WaitForFixedUpdate YieldInstructionCache::WaitForFixedUpdate{};

std::size_t YieldInstructionCache::FloatComparer::operator()(float key) const {
    if (key == 0.0f) key = 0.0f;  // -0 hashes as 0
    // NaNs come in many bit patterns, so they are folded into one before the bits are hashed.
    if (std::isnan(key)) key = std::numeric_limits<float>::quiet_NaN();
    return std::hash<std::int32_t>{}(std::bit_cast<std::int32_t>(key));
}

// Built on the first call, so it is ready even during static initialization.
YieldInstructionCache::Table& YieldInstructionCache::_timeInterval() {
    static Table table;
    return table;
}

const engine::WaitForSeconds& YieldInstructionCache::WaitForSeconds(float seconds) {
    if (std::isnan(seconds)) {
        static const engine::WaitForSeconds nanWait(std::numeric_limits<float>::quiet_NaN());
        return nanWait;
    }
    Table& table = _timeInterval();
    auto it = table.find(seconds);
    if (it == table.end())
        it = table.emplace(seconds, std::make_unique<engine::WaitForSeconds>(seconds)).first;
    // The map holds pointers, so this reference survives a rehash.
    return *it->second;
}

std::size_t YieldInstructionCache::CachedCount() {
    return _timeInterval().size();
}
