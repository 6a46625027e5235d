#pragma once
// How the simulated ad network's shown ad and banner look in the window: a
// full-screen dark overlay with the format name, the seconds left and a close
// button, and the banner as a strip. Pure layout, so it is tested headless.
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

// Layout for a width x height screen (pixels, origin bottom-left).
AdOverlay LayoutAdOverlay(const sdk::ShownAdState& shown, const sdk::BannerOnScreen& banner,
                          int width, int height);

}  // namespace app
