/*
 * Formats the running average and frame count as one line, cut at 95 characters.
 */
#include "app/lib/window/FrameTimer.h"

#include <cstdio>

namespace app {

std::string FrameTimer::Summary() const {
    char text[96];
    std::snprintf(text, sizeof text, "Average frame time: %.2f ms over %ld frames", average_,
                  frames_);
    return text;
}

}  // namespace app
