/*
 * Checks the ad overlay's two halves: the layout computed from what the ad network reports, and
 * the gate that decides whether a pointer event reaches the game. The layout tests compare draw
 * items, input blocking and the close button. The gate test feeds one gate a scripted series of
 * events, where each verdict can depend on the events before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/lib/window/AdOverlay.h"

using app::AdInputGate;

namespace {

sdk::ShownAdState Showing(bool closable) {
    sdk::ShownAdState s;
    s.showing = true;
    s.format = sdk::AdFormat::Rewarded;
    // Fractional on purpose, so the countdown texts show which way they round.
    s.secondsLeft = 4.2;
    s.secondsToReward = 2.5;
    s.closeAvailable = closable;
    return s;
}

sdk::BannerOnScreen Banner(sdk::AdPosition where) {
    sdk::BannerOnScreen b;
    b.visible = true;
    b.position = where;
    return b;
}

bool HasText(const app::AdOverlay& o, const std::string& text) {
    for (const auto& item : o.items)
        if (item.kind == engine::ui::DrawItem::Kind::Text && item.text == text) return true;
    return false;
}

TEST(AdOverlayTest, LayoutFollowsWhatTheNetworkShows) {
    const int w = 720, h = 1280;
    // The layout is measured in units of a 360-wide screen. Here a unit is 2 pixels, so a 50-unit
    // banner is 100 pixels high and at the top starts at y = 1180.
    const float unit = w / 360.0f;
    const auto none = app::LayoutAdOverlay({}, {}, w, h);
    EXPECT_TRUE(none.items.empty());
    EXPECT_FALSE(none.blocksInput);

    struct Case {
        sdk::AdPosition where;
        float stripY;
    };
    for (const Case& c :
         {Case{sdk::AdPosition::Bottom, 0.0f}, Case{sdk::AdPosition::Top, h - 50 * unit}}) {
        const auto banner = app::LayoutAdOverlay({}, Banner(c.where), w, h);
        ASSERT_FALSE(banner.items.empty());
        EXPECT_FLOAT_EQ(banner.items[0].position.y, c.stripY);
        EXPECT_FLOAT_EQ(banner.items[0].size.x, float(w));
        EXPECT_FLOAT_EQ(banner.items[0].size.y, 50 * unit);
        EXPECT_FALSE(banner.blocksInput);
    }

    const auto ad = app::LayoutAdOverlay(Showing(true), Banner(sdk::AdPosition::Bottom), w, h);
    EXPECT_TRUE(ad.blocksInput);
    EXPECT_TRUE(HasText(ad, "rewarded"));
    // Times round up: 4.2 shows as 5 and 2.5 as 3, so a countdown does not read 0 while time
    // remains.
    EXPECT_TRUE(HasText(ad, "Closes in 5 s"));
    EXPECT_TRUE(HasText(ad, "Reward in 3 s"));
    EXPECT_FALSE(HasText(ad, "Test ad: banner"));  // covered by the full-screen ad
    // The dark cover spans the screen.
    EXPECT_EQ(ad.items[0].size, glm::vec2(w, h));
    EXPECT_LT(ad.items[0].color.r, 0.2f);
    EXPECT_TRUE(ad.HitsClose((ad.closeMin + ad.closeMax) * 0.5f));
    EXPECT_FALSE(ad.HitsClose({w * 0.5f, h * 0.5f}));
    // y grows upwards, as the bottom banner at 0 shows, so this puts the button's upper edge in
    // the top fifth, above 1024.
    EXPECT_GT(ad.closeMax.y, h * 0.8f);

    const auto locked = app::LayoutAdOverlay(Showing(false), {}, w, h);
    EXPECT_TRUE(locked.blocksInput);
    EXPECT_FALSE(locked.hasClose);
    // Probes the spot where the closable ad had its button, since this overlay has none of its
    // own.
    EXPECT_FALSE(locked.HitsClose((ad.closeMin + ad.closeMax) * 0.5f));
}

TEST(AdOverlayTest, GateKeepsClicksFromTheGameBelowAnAd) {
    const auto clear = app::LayoutAdOverlay({}, {}, 720, 1280);
    const auto ad = app::LayoutAdOverlay(Showing(true), {}, 720, 1280);
    const glm::vec2 close = (ad.closeMin + ad.closeMax) * 0.5f, middle(360, 640);
    using K = AdInputGate::Kind;
    using V = AdInputGate::Verdict;
    // One pointer event, the overlay on screen at that moment and the verdict expected. Mouse and
    // touch pointers are told apart by the touch flag and the id.
    struct Step {
        K kind;
        bool touch;
        int id;
        glm::vec2 at;
        const app::AdOverlay* overlay;
        V expected;
    };
    // The order matters: a release follows its own press. A press the game received must also have
    // its release passed on, even under an ad, or the game would believe the pointer is still
    // held.
    const Step steps[] = {
        {K::Down, false, 0, middle, &clear, V::Pass},  // held before the ad opens
        {K::Down, true, 3, middle, &ad, V::Swallow},  {K::Move, false, 0, middle, &ad, V::Swallow},
        {K::Up, true, 3, middle, &ad, V::Swallow},   // pressed on the ad
        {K::Up, false, 0, middle, &ad, V::Pass},     // pressed before: released in the game
        {K::Up, false, 0, middle, &ad, V::Swallow},  // only once
        {K::Down, false, 0, close, &ad, V::Close},    {K::Up, false, 0, close, &ad, V::Swallow},
        {K::Down, false, 0, close, &clear, V::Pass},  // closed: the game has the pointer again
    };
    // One gate serves all steps, since it has to remember earlier presses.
    AdInputGate gate;
    int i = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(gate.Filter(s.kind, s.touch, s.id, s.at, *s.overlay), s.expected) << "step " << i;
        ++i;
    }
}

}  // namespace
