#pragma once
// Screen size in pixels and the safe area (the part without cut-outs).
#include <cstdint>

namespace engine {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;  // origin bottom-left
    bool operator==(const ScreenRect&) const = default;
};

class Screen {
  public:
    static int width();
    static int height();
    static float dpi();
    // The whole screen unless a cut-out is set (or simulated).
    static ScreenRect safeArea();

    // --- driver side ---
    static void SetSize(int width, int height, float dpi = 160.0f);
    // Simulated notch: pixels lost at the top and bottom edges.
    static void SetSafeAreaInsets(float top, float bottom);
    // Bumped on every size or safe-area change.
    static std::uint64_t version();
};

}  // namespace engine
