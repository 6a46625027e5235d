// A small interface built in code and driven only through engine::Input and
// ClickByName, the way the headless runner drives the game.
#include <gmock/gmock.h>

#include <vector>

#include "engine/core/Frames.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// A pager-like game component beside the scroll view: it only tallies the
// horizontal travel of each drag.
class TravelMeter : public Component,
                    public IBeginDragHandler,
                    public IDragHandler,
                    public IEndDragHandler {
  public:
    std::vector<float> travels;
    void OnBeginDrag(PointerEventData& e) override { startX_ = e.position.x; }
    void OnDrag(PointerEventData& e) override { lastX_ = e.position.x; }
    void OnEndDrag(PointerEventData&) override { travels.push_back(lastX_ - startX_); }

  private:
    float startX_ = 0, lastX_ = 0;
};

struct Outcome {
    int starts = 0;
    std::vector<std::string> clicks;
    std::vector<float> contentX;  // per frame of the drag and glide
    std::vector<float> travels;
    bool operator==(const Outcome&) const = default;
};

Outcome RunScene() {
    World::Get().Reset();
    Screen::SetSize(540, 960);  // half the reference: pixels = units / 2
    GameObject* canvasObject = GameObject::CreateWith<RectTransform>("Canvas");
    canvasObject->AddComponent<CanvasScaler>();
    canvasObject->AddComponent<Canvas>();
    auto* canvas = static_cast<RectTransform*>(&canvasObject->transform());
    EventSystem::EnsureExists();
    Outcome out;
    const auto token =
        EventSystem::onClick.Subscribe([&](const std::string& n) { out.clicks.push_back(n); });

    GameObject* start = GameObject::CreateWith<RectTransform>("StartButton", canvas);
    static_cast<RectTransform&>(start->transform())
        .SetAnchoredPosition({0, 700});  // above the strip
    start->AddComponent<Image>();
    start->AddComponent<Button>()->onClick.AddListener([&] { ++out.starts; });
    auto* label =
        GameObject::CreateWith<RectTransform>("Label", &start->transform())->AddComponent<Text>();
    label->SetText("Start");

    // A strip of five 800-unit pages in a 1080-unit viewport.
    GameObject* view = GameObject::CreateWith<RectTransform>("Viewport", canvas);
    auto* viewRect = static_cast<RectTransform*>(&view->transform());
    viewRect->SetLayoutValues({0, 0}, {1, 0}, {0, 600}, {0, 800});
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->SetVertical(false);
    scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
    auto* meter = view->AddComponent<TravelMeter>();
    GameObject* strip = GameObject::CreateWith<RectTransform>("Strip", viewRect);
    auto* stripRect = static_cast<RectTransform*>(&strip->transform());
    stripRect->SetPivot({0, 0.5f});
    stripRect->SetLayoutValues({0, 0}, {0, 1}, {0, 0}, {5 * 800, 0});
    auto* layout = strip->AddComponent<HorizontalLayoutGroup>();
    layout->SetChildForceExpandWidth(false);
    for (int i = 0; i < 5; ++i) {
        auto* page = static_cast<RectTransform*>(
            &GameObject::CreateWith<RectTransform>("Page", stripRect)->transform());
        page->SetSizeDelta({800, 800});
    }
    scroll->SetContent(stripRect);
    LayoutRebuilder::ForceRebuildLayoutImmediate(stripRect);

    RunFrames(1);
    ClickByName("StartButton");
    // Press the strip, drag 150 pixels left over 10 frames, release, glide.
    const glm::vec2 from(400, 400);
    Input::QueueTouch(0, TouchPhase::Began, from);
    RunFrames(1);
    for (int i = 1; i <= 10; ++i) {
        Input::QueueTouch(0, TouchPhase::Moved, from - glm::vec2(15.0f * i, 0));
        RunFrames(1);
        out.contentX.push_back(stripRect->anchoredPosition().x);
    }
    Input::QueueTouch(0, TouchPhase::Ended, from - glm::vec2(150, 0));
    for (int i = 0; i < 20; ++i) {
        RunFrames(1);
        out.contentX.push_back(stripRect->anchoredPosition().x);
    }
    // A tap on the button through the pointer clicks it too.
    const Rect button = static_cast<RectTransform&>(start->transform()).worldRect();
    Input::QueueMouseButton(0, true, button.center());
    Input::QueueMouseButton(0, false, button.center());
    RunFrames(1);
    out.travels = meter->travels;
    EventSystem::onClick.Unsubscribe(token);
    return out;
}

using HeadlessSceneTest = EngineTest;

TEST_F(HeadlessSceneTest, ClickAndDragThroughInputAreRepeatable) {
    const Outcome first = RunScene();
    EXPECT_EQ(first.starts, 2);
    EXPECT_THAT(first.clicks, ::testing::ElementsAre("StartButton", "StartButton"));
    // Both drag handlers on the viewport saw the drag: 135 pixels after the
    // threshold was passed at the first move, which the scroll view turns
    // into 270 canvas units.
    ASSERT_EQ(first.travels.size(), 1u);
    EXPECT_FLOAT_EQ(first.travels[0], -135);
    ASSERT_EQ(first.contentX.size(), 30u);
    EXPECT_FLOAT_EQ(first.contentX[9], -270);
    // Then it keeps gliding left on its own, slowing down.
    EXPECT_LT(first.contentX.back(), first.contentX[9]);
    const float lastStep = first.contentX[29] - first.contentX[28];
    const float firstStep = first.contentX[11] - first.contentX[10];
    EXPECT_LT(firstStep, lastStep);
    EXPECT_LT(lastStep, 0);

    const Outcome second = RunScene();
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace uitest
