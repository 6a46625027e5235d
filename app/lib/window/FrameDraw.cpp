#include "app/lib/window/FrameDraw.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "engine/ui/DrawList.h"
#include "sdk/ad/SimulatedAdNetwork.h"

namespace app {
namespace {
// The plain border around the portrait picture in a window of another shape.
constexpr engine::Color kBorder = engine::Color::FromHex(0x120E24);
constexpr engine::Color kBorderShade = engine::Color(0.07f, 0.05f, 0.16f, 0.45f);
}  // namespace

AdOverlay CurrentOverlay(const sdk::SimulatedAdNetwork* network, glm::ivec2 size) {
    if (!network) return {};
    return LayoutAdOverlay(network->ShownAd(), network->Banner(), size.x, size.y);
}

void DrawFrame(engine::gl::GlRenderer& renderer, const sdk::SimulatedAdNetwork* ads,
               glm::ivec2 size, const engine::gl::PictureRect& pic) {
    if (pic.width <= 0 || pic.height <= 0) return;
    std::vector<engine::ui::DrawItem> items = engine::ui::CollectDrawList();
    AdOverlay overlay = CurrentOverlay(ads, {pic.width, pic.height});
    items.insert(items.end(), std::make_move_iterator(overlay.items.begin()),
                 std::make_move_iterator(overlay.items.end()));
    renderer.ClearBorder(size.x, size.y, kBorder);
    renderer.SetPictureOrigin(pic.x, pic.y);
    // The bars around a portrait picture carry the scene's backdrop on,
    // blurred and dimmed, rather than a flat colour: taken after the scene and
    // before the interface, so no button or ad is copied into them.
    renderer.RenderFrame(pic.width, pic.height, items, [&] {
        renderer.FillBorderWithBlur(size.x, size.y, pic.x, pic.y, pic.width, pic.height,
                                    kBorderShade, 0.0f);
    });
    renderer.SetPictureOrigin(0, 0);
}

void DrawTally::Add(const engine::gl::GlRenderer::FillCounts& fill, bool changed) {
    if (!changed) ++unchanged;
    sum.layers += fill.layers;
    sum.pixels += fill.pixels;
    sum.blendedPixels += fill.blendedPixels;
    ++frames;
}

void DrawTally::Report(const engine::gl::PictureRect& pic) const {
    if (frames <= 0) return;
    const double n = double(frames);
    std::fprintf(stderr,
                 "beamrun: Drawn a frame: %.2f layers, %.3f Mpx covered, %.3f Mpx blended "
                 "(mean of %ld frames, %ld of them unchanged and not drawn; the picture is "
                 "%dx%d, %.3f Mpx)\n",
                 double(sum.layers) / n, sum.pixels / n / 1e6, sum.blendedPixels / n / 1e6, frames,
                 unchanged, pic.width, pic.height, double(pic.width) * pic.height / 1e6);
}

}  // namespace app
