/*
 * Converts the screen's safe rectangle from screen units into anchor fractions, once, and leaves
 * an object without a UI rectangle untouched.
 */
#include "shell/tweeners/SafeArea.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace {
constexpr engine::Logger kLog{"SafeArea"};
}  // namespace

namespace shell {

void SafeArea::Awake() {
    _rectTransform = dynamic_cast<engine::ui::RectTransform*>(&transform());
    engine::ui::RectTransform* rt = _rectTransform.get();
    if (!rt) {
        kLog.Warning("'" + name() + "' needs a UI rectangle; left as it is");
        return;
    }
    _safeArea = engine::Screen::safeArea();
    const float w = float(engine::Screen::width());
    const float h = float(engine::Screen::height());
    // No screen yet (a test world without a size): the whole parent stays.
    if (w <= 0 || h <= 0) return;
    // On a screen 2000 high, a safe area with y 100 and height 1800 gives vertical anchors of 100
    // / 2000 = 0.05 and 1900 / 2000 = 0.95.
    _minAnchor = {_safeArea.x / w, _safeArea.y / h};
    _maxAnchor = {(_safeArea.x + _safeArea.width) / w, (_safeArea.y + _safeArea.height) / h};
    rt->SetAnchorMin(_minAnchor);
    rt->SetAnchorMax(_maxAnchor);
}

}  // namespace shell
