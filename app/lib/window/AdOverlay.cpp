/*
 * Turns the ad network's current state into draw items and a close-button rectangle, and decides
 * which pointer events may reach the game. LayoutAdOverlay keeps nothing between calls, so a
 * countdown advances only when it is called again with newer state. Its blocksInput flag and close
 * rectangle then steer AdInputGate::Filter, which remembers held pointers across calls. Filter
 * therefore has to see presses made before an ad opens, or it could not recognise their releases.
 */
#include "app/lib/window/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "sdk/ad/AdTypes.h"

namespace app {
namespace {
using engine::Color;
using engine::ui::DrawItem;
using engine::ui::TextAlign;

DrawItem Box(glm::vec2 at, glm::vec2 size, Color color) {
    return {.position = at, .size = size, .color = color};
}

DrawItem Label(glm::vec2 at, glm::vec2 size, std::string text, float px, Color color,
               TextAlign align = TextAlign::MiddleCenter) {
    return {.kind = DrawItem::Kind::Text,
            .position = at,
            .size = size,
            .color = color,
            .text = std::move(text),
            .fontSize = px,
            .align = align};
}

// Rounds up, so 0.2 s left still reads 1 and 0 appears only once the time is up; negative input
// also gives 0.
std::string Seconds(double s) {
    return std::to_string(int(std::ceil(std::max(0.0, s))));
}
}  // namespace

AdOverlay LayoutAdOverlay(const sdk::ShownAdState& shown, const sdk::BannerOnScreen& banner,
                          int width, int height) {
    AdOverlay o;
    const float w = float(width), h = float(height);
    // Sizes follow the screen's width, as a phone's density-independent pixels would.
    const float unit = w / 360.0f;
    if (banner.visible && !shown.showing) {
        const float bh = float(banner.size.height) * unit;
        const float bw = std::min(w, float(banner.size.width) * unit);
        // The origin is bottom-left, so a top banner starts one banner height below h.
        const float y = banner.position == sdk::AdPosition::Top ? h - bh : 0.0f;
        o.items.push_back(Box({0, y}, {w, bh}, Color::FromHex(0x202020)));
        o.items.push_back(Box({(w - bw) * 0.5f, y}, {bw, bh}, Color::FromHex(0xF2F2F2)));
        o.items.push_back(Label({(w - bw) * 0.5f, y}, {bw, bh}, "Test ad: banner", 16 * unit,
                                Color::FromHex(0x303030)));
    }
    if (!shown.showing) return o;
    o.blocksInput = true;
    o.items.push_back(Box({0, 0}, {w, h}, Color(0.05f, 0.05f, 0.08f, 0.94f)));
    o.items.push_back(
        Label({0, h * 0.55f}, {w, 40 * unit}, "Test ad", 18 * unit, Color(0.7f, 0.7f, 0.75f)));
    o.items.push_back(Label({0, h * 0.48f}, {w, 40 * unit}, sdk::AdFormatName(shown.format),
                            28 * unit, Color::White()));
    o.items.push_back(Label({0, h * 0.40f}, {w, 30 * unit},
                            "Closes in " + Seconds(shown.secondsLeft) + " s", 18 * unit,
                            Color(0.85f, 0.85f, 0.85f)));
    // A negative secondsToReward leaves out the countdown; an earned reward replaces it whatever
    // the value.
    if (shown.secondsToReward >= 0 && !shown.rewardEarned)
        o.items.push_back(Label({0, h * 0.35f}, {w, 30 * unit},
                                "Reward in " + Seconds(shown.secondsToReward) + " s", 18 * unit,
                                Color(1.0f, 0.85f, 0.3f)));
    else if (shown.rewardEarned)
        o.items.push_back(Label({0, h * 0.35f}, {w, 30 * unit}, "Reward earned", 18 * unit,
                                Color(0.5f, 1.0f, 0.5f)));
    if (shown.closeAvailable) {
        // At 540 x 960, unit is 1.5, so the 66 px button with its 18 px margin spans x 456 to 522
        // and y 876 to 942.
        const float size = 44 * unit, margin = 12 * unit;
        o.hasClose = true;
        o.closeMin = {w - margin - size, h - margin - size};
        o.closeMax = {w - margin, h - margin};
        o.items.push_back(Box(o.closeMin, {size, size}, Color(1, 1, 1, 0.9f)));
        o.items.push_back(Label(o.closeMin, {size, size}, "X", 24 * unit, Color::Black()));
    }
    return o;
}

AdInputGate::Verdict AdInputGate::Filter(Kind kind, bool touch, int id, glm::vec2 position,
                                         const AdOverlay& overlay) {
    // Touch is part of the key so that a finger and a mouse button with equal ids stay apart.
    const std::pair<bool, int> key{touch, id};
    if (overlay.blocksInput) {
        if (kind == Kind::Down && overlay.HitsClose(position)) return Verdict::Close;
        // Only a recorded pointer's release passes, and erasing it lets that happen once per
        // press.
        if (kind == Kind::Up && pressed_.erase(key)) return Verdict::Pass;
        return Verdict::Swallow;
    }
    if (kind == Kind::Down) pressed_.insert(key);
    if (kind == Kind::Up) pressed_.erase(key);
    return Verdict::Pass;
}

}  // namespace app
