#pragma once
// How the simulated ad network's shown ad and banner look in the window: a
// full-screen dark overlay with the format name, the seconds left and a close
// button, and the banner as a strip. Pure layout, so it is tested headless.
#include <set>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/DrawList.h"
#include "sdk/ad/SimulatedAdNetwork.h"

namespace app {

struct AdOverlay {
    std::vector<engine::ui::DrawItem> items;
    bool blocksInput = false;  // a full-screen ad covers the game
    bool hasClose = false;
    glm::vec2 closeMin{0}, closeMax{0};  // the close button, screen pixels

    bool HitsClose(glm::vec2 p) const {
        return hasClose && p.x >= closeMin.x && p.y >= closeMin.y && p.x <= closeMax.x &&
               p.y <= closeMax.y;
    }
};

// Decides which pointer events reach the game while the overlay is up. A
// full-screen ad takes every press; releases of pointers pressed before it
// opened still pass, so nothing in the game stays held down.
class AdInputGate {
  public:
    enum class Verdict { Pass, Swallow, Close };
    enum class Kind { Down, Up, Move };
    Verdict Filter(Kind kind, bool touch, int id, glm::vec2 position, const AdOverlay& overlay);

  private:
    std::set<std::pair<bool, int>> pressed_;
};

// Layout for a width x height screen (pixels, origin bottom-left).
AdOverlay LayoutAdOverlay(const sdk::ShownAdState& shown, const sdk::BannerOnScreen& banner,
                          int width, int height);

}  // namespace app
