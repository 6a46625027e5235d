#pragma once
// What both windows' frame loops draw: the game and the simulated network's
// ads inside the portrait picture, a plain border around it.
#include <glm/vec2.hpp>

#include "app/lib/window/AdOverlay.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/Letterbox.h"

namespace sdk {
class SimulatedAdNetwork;
}

namespace app {

// The shown ad and banner laid out over a picture of `size`; empty without a network.
AdOverlay CurrentOverlay(const sdk::SimulatedAdNetwork* network, glm::ivec2 size);

// `size` is the whole drawable area; the game and its ads go into the picture.
void DrawFrame(engine::gl::GlRenderer& renderer, const sdk::SimulatedAdNetwork* ads,
               glm::ivec2 size, const engine::gl::PictureRect& pic);

// What the frames drew, summed, for --verbose's line at the end.
struct DrawTally {
    engine::gl::GlRenderer::FillCounts sum;
    long frames = 0;
    long unchanged = 0;  // frames whose picture was the one before, not drawn
    void Add(const engine::gl::GlRenderer::FillCounts& fill, bool changed = true);
    // Prints the mean frame to standard error (nothing when none was drawn).
    void Report(const engine::gl::PictureRect& pic) const;
};

}  // namespace app
