/*
 * Holds the screen's pixel size, density and safe-area insets for the whole process, with a
 * version number that lets users of these values notice a change. The driver side writes them and
 * layouts read them back.
 */
#include "engine/platform/Screen.h"

#include <algorithm>

#include "engine/core/EngineReset.h"

namespace engine {
namespace {
struct State {
    int width = 1080, height = 1920;
    float dpi = 160.0f;
    float insetTop = 0, insetBottom = 0;
    std::uint64_t version = 1;
};
void ResetScreen();
State& S() {
    static State s;
    static const bool resets = (AddEngineReset(ResetScreen), true);
    (void)resets;
    return s;
}
// The version only grows: layouts cached against the old one must redo.
void ResetScreen() {
    State& s = S();
    const std::uint64_t version = s.version;
    s = State{};
    s.version = version + 1;
}
}  // namespace

int Screen::width() {
    return S().width;
}
int Screen::height() {
    return S().height;
}
float Screen::dpi() {
    return S().dpi;
}

ScreenRect Screen::safeArea() {
    const State& s = S();
    // Bottom is cut first, then top to what remains, so the height never goes negative. At height
    // 1920, insets of 100 top and 50 bottom give y 50 and height 1770.
    const float bottom = std::min(s.insetBottom, float(s.height));
    const float top = std::min(s.insetTop, float(s.height) - bottom);
    return {0, bottom, float(s.width), float(s.height) - bottom - top};
}

void Screen::SetSize(int width, int height, float dpi) {
    State& s = S();
    width = std::max(width, 1);
    height = std::max(height, 1);
    // An identical size leaves the version alone, so cached layouts stay valid; compared after
    // clamping to at least 1.
    if (width == s.width && height == s.height && dpi == s.dpi) return;
    s.width = width;
    s.height = height;
    s.dpi = dpi;
    ++s.version;
}

void Screen::SetSafeAreaInsets(float top, float bottom) {
    S().insetTop = std::max(0.0f, top);
    S().insetBottom = std::max(0.0f, bottom);
    ++S().version;
}

std::uint64_t Screen::version() {
    return S().version;
}

}  // namespace engine
