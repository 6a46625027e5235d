/*
 * Drives a slider through its setters and a scroll view through simulated touches, then checks the
 * values, events and rectangles that result. The slider tests read the fill straight after each
 * setter, with no frame in between. The scroll tests share a fixture that builds a 1000-wide view
 * over 3000-wide content; touches are queued and take effect as frames run, so the content
 * position is read only after those frames.
 */
#include <gmock/gmock.h>

#include <vector>

#include "engine/core/Frames.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using ControlsTest = UiTest;

TEST_F(ControlsTest, SliderClampsNotifiesOnChangeAndMovesItsFill) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* bar = MakeRect("Bar", canvas, {0, 0}, {400, 20});
    auto* slider = bar->gameObject().AddComponent<Slider>();
    RectTransform* fill = MakeRect("Fill", bar, {0, 0}, {0, 0});
    // Stretched over the bar with no extra size, the fill's width comes only from the anchors the
    // slider sets: value 0.25 gives 0.25 * 400 = 100.
    fill->SetAnchors({0, 0}, {1, 1});
    slider->SetFillRect(fill);
    std::vector<float> notified;
    slider->onValueChanged.AddListener([&](float v) { notified.push_back(v); });

    struct Step {
        float set;
        float value;
        float fillWidth;
    };
    // -1 clamps to 0, so the following 0 changes nothing and must stay silent; 7 clamps to 1.
    const Step steps[] = {{0.25f, 0.25f, 100}, {-1, 0, 0}, {0, 0, 0}, {7, 1, 400}};
    for (const Step& s : steps) {
        slider->SetValue(s.set);
        EXPECT_EQ(slider->value(), s.value) << s.set;
        EXPECT_NEAR(fill->rect().width, s.fillWidth, 1e-3f) << s.set;
    }
    EXPECT_THAT(notified, ::testing::ElementsAre(0.25f, 0, 1));  // no event for "no change"
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(notified.size(), 3u);
    EXPECT_NEAR(fill->rect().width, 200, 1e-3f);

    // The range has to grow first, or 3.6 would be clamped to 1. With it, 3.6 rounds to 4, and 4 /
    // 10 gives the normalized 0.4.
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    slider->SetValue(3.6f);
    EXPECT_EQ(slider->value(), 4);
    EXPECT_NEAR(slider->normalizedValue(), 0.4f, 1e-6f);
}

class ScrollTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        RectTransform* canvas = MakeCanvas();
        EventSystem::EnsureExists();
        RectTransform* view = MakeRect("View", canvas, {40, 400}, {1000, 400});
        view->gameObject().AddComponent<Image>();
        scroll = view->gameObject().AddComponent<ScrollRect>();
        content = MakeRect("Content", view, {0, 0}, {3000, 400});
        scroll->SetContent(content);
        scroll->SetVertical(false);
    }

    // Presses at `from`, moves in `steps` equal frames to `to`, releases.
    static void Drag(glm::vec2 from, glm::vec2 to, int steps) {
        Input::QueueTouch(0, TouchPhase::Began, from);
        RunFrames(1);
        // Each move gets its own frame, so the scroll view sees a steady path. Counting from 1
        // skips the point already pressed, and the last move lands exactly on `to`, so the release
        // adds no distance.
        for (int i = 1; i <= steps; ++i) {
            Input::QueueTouch(0, TouchPhase::Moved, from + (to - from) * (float(i) / steps));
            RunFrames(1);
        }
        Input::QueueTouch(0, TouchPhase::Ended, to);
        RunFrames(1);
    }

    // Both are set in SetUp, before each test body; the pointers only observe objects in the
    // scene.
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollTest, DragMovesTheContentAlongEnabledAxesOnly) {
    scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
    scroll->SetInertia(false);
    // The drag starts once past the threshold, at the first move (x = 510).
    Drag({540, 600}, {240, 700}, 10);
    // 240 - 510 = -270: the first 30 pixels go to starting the drag. The 100 pixels of upward
    // movement are dropped because vertical scrolling is off.
    EXPECT_NEAR(content->anchoredPosition().x, -270, 1e-3f);
    EXPECT_EQ(content->anchoredPosition().y, 0);
    RunFrames(5);  // no inertia: it stays
    EXPECT_NEAR(content->anchoredPosition().x, -270, 1e-3f);
}

TEST_F(ScrollTest, ClampedContentStaysInsideTheViewport) {
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    scroll->SetInertia(false);
    Drag({100, 600}, {900, 600}, 8);  // pulling the left edge in: held at 0
    EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-3f);
    Drag({1000, 600}, {-1000, 600}, 8);  // past the right end: held at -(3000 - 1000)
    // A second drag is needed to reach the end: each one moves in steps of 250 and loses the
    // first, leaving 1750 of the 2000 units of travel.
    Drag({1000, 600}, {-1000, 600}, 8);
    EXPECT_NEAR(content->anchoredPosition().x, -2000, 1e-3f);
}

TEST_F(ScrollTest, ElasticContentSpringsBackAfterRelease) {
    // With inertia off, only the spring can move the content after release. The movement type is
    // left at its default, which this test relies on being elastic.
    scroll->SetInertia(false);
    Drag({100, 600}, {600, 600}, 5);
    const float pulled = content->anchoredPosition().x;
    EXPECT_GT(pulled, 0);
    EXPECT_LT(pulled, 500);  // resisted, not followed one to one
    RunSeconds(1.0f);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 0.5f);
}

TEST_F(ScrollTest, InertiaGlidesUntilStopMovement) {
    scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
    // Inertia is not set here, so the default must be on. Dragging left leaves a negative x
    // velocity at release.
    Drag({900, 600}, {300, 600}, 4);
    EXPECT_LT(scroll->velocity().x, 0);
    const float released = content->anchoredPosition().x;
    RunFrames(3);
    const float glided = content->anchoredPosition().x;
    EXPECT_LT(glided, released);
    scroll->StopMovement();
    EXPECT_EQ(scroll->velocity(), glm::vec2(0, 0));
    RunFrames(3);
    // Exact equality is intended: once stopped, not even a tiny leftover glide may shift the
    // content.
    EXPECT_EQ(content->anchoredPosition().x, glided);
}

}  // namespace
}  // namespace uitest
