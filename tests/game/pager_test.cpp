/*
 * Drives two page scrollers, SnapPager and ScrollViewAutoAlign, with hand-made pointer events over
 * the same kind of page strip. Each fixture builds a Strip, wires the component to it before it
 * wakes, and then drags, steps or presses buttons. Page indices change at once, while the strip
 * glides to its place over later frames, so tests settle the glide before comparing positions.
 * Moving to a later page makes the strip's x more negative.
 */
#include <string>
#include <vector>

#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/ui/ScrollViewAutoAlign.h"
#include "game/ui/SnapPager.h"
#include "tests/game/core_fixture.h"

namespace {

using engine::GameObject;
namespace ui = engine::ui;

ui::RectTransform* Rect(const std::string& name, GameObject* parent, glm::vec2 size) {
    // Creating the object with a RectTransform is what makes the cast below valid. A null parent
    // gives a root object.
    GameObject* o =
        GameObject::CreateWith<ui::RectTransform>(name, parent ? &parent->transform() : nullptr);
    auto& r = static_cast<ui::RectTransform&>(o->transform());
    r.SetSizeDelta(size);
    return &r;
}

// A viewport with a strip of equal pages laid out by a horizontal layout.
struct Strip {
    GameObject* canvas;
    ui::RectTransform* viewport;
    ui::RectTransform* strip;
    ui::HorizontalLayoutGroup* layout;

    Strip(int pages, float pageWidth, float viewportWidth) {
        canvas = &Rect("Canvas", nullptr, {0, 0})->gameObject();
        canvas->AddComponent<ui::Canvas>();
        viewport = Rect("Viewport", canvas, {viewportWidth, 600});
        viewport->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        strip = Rect("Strip", &viewport->gameObject(), {10000, 600});
        // Anchor and pivot both sit on the left edge, so an anchored x of 0 lines the strip's left
        // edge up with the viewport's, and x can be compared with snap points directly.
        strip->SetAnchors({0, 0.5f}, {0, 0.5f});
        strip->SetPivot({0, 0.5f});
        layout = strip->gameObject().AddComponent<ui::HorizontalLayoutGroup>();
        // With forced expansion the pages would share out the 10000 wide strip, and the spacing
        // would no longer be the one the pager sets.
        layout->SetChildForceExpandWidth(false);
        layout->SetChildForceExpandHeight(false);
        for (int i = 0; i < pages; ++i)
            Rect("Page" + std::to_string(i), &strip->gameObject(), {pageWidth, 500});
    }
};

class SnapPagerTest : public CoreWorld {
  protected:
    SnapPager* Make(int pages = 5, bool loop = true, float pageWidth = 800,
                    float viewportWidth = 1080) {
        engine::BuildScope scope;
        // A Strip holds plain pointers, so replacing it destroys no objects. A test that calls
        // Make again resets the world first.
        s.emplace(pages, pageWidth, viewportWidth);
        auto* p = s->viewport->gameObject().AddComponent<SnapPager>();
        p->albumContents = s->viewport;
        p->content = s->strip;
        p->layoutGroup = s->layout;
        p->loop = loop;
        // Listeners are added before the pager wakes, so the glide it starts on enabling is
        // recorded too.
        p->onIndexChanged.AddListener([this](int i) { changed.push_back(i); });
        p->onSnapped.AddListener([this](int i) { snapped.push_back(i); });
        return p;
    }
    // Moves by dx in two halves and runs no frame in between, so the whole gesture happens within
    // one frame.
    void Drag(SnapPager* p, float dx) {
        ui::PointerEventData e;
        e.position = {600, 900};
        p->OnBeginDrag(e);
        e.position.x += dx / 2;
        p->OnDrag(e);
        e.position.x = 600 + dx;
        p->OnDrag(e);
        p->OnEndDrag(e);
    }
    void Settle(SnapPager* p) {
        // The limit of 300 frames turns a glide that never ends into a failed check instead of a
        // hang.
        for (int i = 0; i < 300 && p->isSnapping(); ++i) engine::RunFrames(1);
    }
    float X() const { return s->strip->anchoredPosition().x; }

    std::optional<Strip> s;
    std::vector<int> changed, snapped;
};

TEST_F(SnapPagerTest, PadsAndSpacesSoOnePageFillsTheViewport) {
    SnapPager* p = Make();
    engine::RunFrames(2);
    // The viewport is 1080 wide and a page 800, which leaves 280: half of it as padding on either
    // side and all of it as spacing. Pages are then 800 + 280 = 1080 apart, so the snap points are
    // multiples of -1080.
    EXPECT_EQ(s->layout->padding().left, 140);
    EXPECT_EQ(s->layout->padding().right, 140);
    EXPECT_FLOAT_EQ(s->layout->spacing(), 280.0f);
    const std::vector<float> points{0, -1080, -2160, -3240, -4320};
    ASSERT_EQ(p->snapPoints().size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR(p->snapPoints()[i], points[i], 0.01f) << i;
    EXPECT_EQ(snapped, std::vector<int>{0});  // the enable glide ends at once
}

TEST_F(SnapPagerTest, ReleaseStaysGoesOnOrSkipsByTravel) {
    struct Case {
        float travel;
        int page;
    };
    // A drag of 300 stays, 450 goes on one page and 600 skips to the second. The last case drags
    // right from page 0, where there is no page to go back to without loop.
    for (const Case& c : std::vector<Case>{{-300, 0}, {-450, 1}, {-600, 2}, {0, 0}, {380, 0}}) {
        SCOPED_TRACE(c.travel);
        engine::World::Get().Reset();
        changed.clear();
        snapped.clear();
        SnapPager* p = Make(5, false);
        engine::RunFrames(2);
        // Drops the event of the enable glide, so that the check below sees the one caused by the
        // release.
        snapped.clear();
        Drag(p, c.travel);
        // Holds for a travel of 0 as well: a release starts a glide even when the page stays the
        // same.
        EXPECT_TRUE(p->isSnapping());
        Settle(p);
        EXPECT_EQ(p->CurrentIndex(), c.page);
        // Compared without tolerance, because the glide must end on the point itself and not
        // merely near it.
        EXPECT_EQ(X(), p->snapPoints()[std::size_t(c.page)]);  // exactly on the point
        EXPECT_EQ(snapped, std::vector<int>{c.page});
    }
    // With loop, a drag to the right from page 0 wraps to the last page.
    engine::World::Get().Reset();
    SnapPager* p = Make(5, true);
    engine::RunFrames(2);
    Drag(p, 450);
    Settle(p);
    EXPECT_EQ(p->CurrentIndex(), 4);
}

TEST_F(SnapPagerTest, StepsAndIndicesWrapWithLoopAndClampWithout) {
    SnapPager* p = Make(5, true);
    engine::RunFrames(2);
    p->SnapToChild(4);
    Settle(p);
    changed.clear();
    p->MoveToNext();
    // Checked before any frame runs: the index event comes with the step, not with the end of the
    // glide. From page 4 of 5 the next index, 5, wraps to 0.
    EXPECT_EQ(changed, std::vector<int>{0});
    EXPECT_EQ(p->CurrentIndex(), 0);
    struct Case {
        int index;
        bool loop;
        int page;
    };
    // With loop the index is taken modulo 5, also below zero: 7 gives 2, 11 gives 1 and -1 gives
    // 4. Without loop it is held between 0 and 4.
    for (const Case& c : std::vector<Case>{
             {7, true, 2}, {7, false, 4}, {-1, true, 4}, {-1, false, 0}, {11, true, 1}}) {
        p->loop = c.loop;
        p->SnapToChild(c.index);
        EXPECT_EQ(p->CurrentIndex(), c.page) << c.index << " " << c.loop;
    }
    p->loop = false;
    p->SnapToChild(4);
    Settle(p);
    changed.clear();
    p->MoveToNext();
    EXPECT_EQ(p->CurrentIndex(), 4);
    // A step held at the last page changes no index, so no event may be raised.
    EXPECT_TRUE(changed.empty());
}

TEST_F(SnapPagerTest, OnePageAlwaysReportsZero) {
    SnapPager* p = Make(1, true);
    engine::RunFrames(2);
    for (int i : {3, -2, 1}) {
        p->SnapToChild(i);
        EXPECT_EQ(p->CurrentIndex(), 0);
    }
    p->MoveToNext();
    EXPECT_EQ(p->CurrentIndex(), 0);
}

TEST_F(SnapPagerTest, AWiderViewportMovesThePointsAndReaimsTheGlide) {
    SnapPager* p = Make();
    engine::RunFrames(2);
    p->SnapToChild(2);
    // One frame starts the glide but does not finish it, so the resize below falls in the middle
    // of it.
    engine::RunFrames(1);
    ASSERT_TRUE(p->isSnapping());
    s->viewport->SetSizeDelta({1280, 600});
    engine::RunFrames(1);
    EXPECT_NEAR(p->snapPoints()[1], -1280.0f, 0.01f);
    // The glide keeps its page and takes the new position: pages are now 1280 apart, so page 2
    // moves from -2160 to -2560.
    EXPECT_NEAR(p->targetPosition().x, p->snapPoints()[2], 0.01f);
    Settle(p);
    EXPECT_EQ(X(), p->snapPoints()[2]);
}

TEST_F(SnapPagerTest, PageButtonsStepAndAreAttachedOncePerEnable) {
    SnapPager* p = Make();
    GameObject* left = &Rect("Left", s->canvas, {100, 100})->gameObject();
    GameObject* right = &Rect("Right", s->canvas, {100, 100})->gameObject();
    p->pageLeftButton = left->AddComponent<ui::Button>();
    p->pageRightButton = right->AddComponent<ui::Button>();
    engine::RunFrames(1);
    p->gameObject().SetActive(false);
    p->gameObject().SetActive(true);
    // The object is already active here, so this second call must not attach another listener.
    p->gameObject().SetActive(true);
    EXPECT_EQ(p->pageRightButton->onClick.listenerCount(), 1u);
    p->pageRightButton->Press();
    EXPECT_EQ(p->CurrentIndex(), 1);
    p->pageLeftButton->Press();
    p->pageLeftButton->Press();
    // The right button went to page 1; two presses on the left go to 0 and then wrap to 4.
    EXPECT_EQ(p->CurrentIndex(), 4);
    p->SetEnabled(false);
    EXPECT_EQ(p->pageRightButton->onClick.listenerCount(), 0u);
}

class AutoAlignTest : public CoreWorld {
  protected:
    ScrollViewAutoAlign* Make(int pages = 4, int initial = 0) {
        engine::BuildScope scope;
        s.emplace(pages, 600, 1080);
        auto* scroll = s->viewport->gameObject().AddComponent<ui::ScrollRect>();
        scroll->SetContent(s->strip);
        auto* a = s->viewport->gameObject().AddComponent<ScrollViewAutoAlign>();
        a->content = s->strip;
        a->albumContents = s->viewport;
        a->layoutGroup = s->layout;
        // Set before the component wakes, so that the starting page is already applied when Make
        // returns.
        a->initialChildIndex = initial;
        return a;
    }
    // Unlike the drag of the other fixture, this one also waits for the glide, so the strip is at
    // rest on return.
    void Drag(ScrollViewAutoAlign* a, float dx) {
        ui::PointerEventData e;
        e.position = {600, 900};
        a->OnBeginDrag(e);
        e.position.x += dx;
        a->OnDrag(e);
        a->OnEndDrag(e);
        for (int i = 0; i < 300 && a->isSnapping(); ++i) engine::RunFrames(1);
    }
    std::optional<Strip> s;
};

TEST_F(AutoAlignTest, ThresholdAndLayoutSetters) {
    ScrollViewAutoAlign* a = Make();
    // The threshold is held between 0.1 and 1.
    a->SetDragThreshold(0.05f);
    EXPECT_FLOAT_EQ(a->DragThreshold(), 0.1f);
    a->SetDragThreshold(2.0f);
    EXPECT_FLOAT_EQ(a->DragThreshold(), 1.0f);
    a->SetPaddingLeft(700.0f);
    a->SetChildWidth(600.0f);
    a->SetSpacing(100.0f);
    // The position is the left padding plus two steps of page width and spacing, negated: 700 + 2
    // * (600 + 100) = 2100.
    EXPECT_FLOAT_EQ(a->GetChildCenterPosition(2).x, -2100.0f);
    a->SetPaddingLeft(55.9f);
    // Padding is stored as whole pixels, and the fraction is cut off, not rounded.
    EXPECT_EQ(s->layout->padding().left, 55);
    auto* element = s->strip->GetChild(3)->gameObject().GetComponent<ui::LayoutElement>();
    ASSERT_NE(element, nullptr);
    EXPECT_FLOAT_EQ(element->preferredWidth(), 600.0f);
    // There are four pages, so index 9 has no position of its own and the strip's present one
    // comes back.
    EXPECT_FLOAT_EQ(a->GetChildCenterPosition(9).x, s->strip->anchoredPosition().x);
}

TEST_F(AutoAlignTest, ADragMovesAtMostOnePage) {
    ScrollViewAutoAlign* a = Make();
    engine::RunFrames(1);
    // The scroll rect shares the viewport object; with its horizontal scrolling off it does not
    // move the strip against the aligner.
    EXPECT_FALSE(s->viewport->gameObject().GetComponent<ui::ScrollRect>()->horizontal());
    struct Step {
        float travel;
        int page;
    };
    // Limit 180 with the sizes read from the pages (600) and 0.3.
    for (const Step& st : std::vector<Step>{
             {-200, 1}, {-150, 1}, {-2000, 2}, {-2000, 3}, {-2000, 3}, {150, 3}, {400, 2}}) {
        Drag(a, st.travel);
        EXPECT_EQ(a->CurrentChildIndex(), st.page) << st.travel;
        EXPECT_FLOAT_EQ(s->strip->anchoredPosition().x, a->GetChildCenterPosition(st.page).x);
    }
    a->MoveToNext();
    a->MoveToNext();
    EXPECT_EQ(a->CurrentChildIndex(), 3);
    // Five steps from page 3 are more than needed, to show that the index stops at 0 and does not
    // wrap.
    for (int i = 0; i < 5; ++i) a->MoveToPrevious();
    EXPECT_EQ(a->CurrentChildIndex(), 0);
    Drag(a, 500);  // the first page does not go back
    EXPECT_EQ(a->CurrentChildIndex(), 0);
}

TEST_F(AutoAlignTest, AnInitialPageBeyondTheEndStartsOnTheLastAtOnce) {
    ScrollViewAutoAlign* a = Make(4, 9);
    // No frame has run yet: index 9 was held to the last page and the strip placed there without a
    // glide.
    EXPECT_EQ(a->CurrentChildIndex(), 3);
    EXPECT_FALSE(a->isSnapping());
    EXPECT_FLOAT_EQ(s->strip->anchoredPosition().x, a->GetChildCenterPosition(3).x);
}

}  // namespace
