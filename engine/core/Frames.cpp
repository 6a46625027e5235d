/*
 * Drives the world by calling Tick in a loop with a fixed step.
 */
#include "engine/core/Frames.h"

#include <cmath>

#include "engine/core/World.h"

namespace engine {

void RunFrames(int count, float step) {
    for (int i = 0; i < count; ++i) World::Get().Tick(step);
}

void RunSeconds(float seconds, float step) {
    // The 1e-4 keeps rounding from adding a frame: a quotient of 60.00001 gives 60, not 61.
    RunFrames(static_cast<int>(std::ceil(seconds / step - 1e-4f)), step);
}

}  // namespace engine
