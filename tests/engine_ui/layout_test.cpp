#include <vector>

#include "engine/core/Frames.h"
#include "engine/render/Texture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using LayoutTest = UiTest;

// A child: its own size, and optionally a LayoutElement (min, preferred, flexible widths).
struct Child {
    glm::vec2 size{100, 50};
    float minW = -1, prefW = -1, flexW = -1;
    bool ignore = false;
};

struct Expect {
    float left, width, top, height;  // left and top relative to the group's corner
};

TEST_F(LayoutTest, PlacesChildrenByPaddingSpacingAndLayoutValues) {
    // Each case names only what differs from a plain group: no padding or
    // spacing, children keep their own sizes, upper-left alignment.
    struct Case {
        const char* name;
        std::vector<Child> children;
        std::vector<Expect> expected;
        RectOffset padding{};
        float spacing = 0;
        bool controlW = false, controlH = false, expandW = false, expandH = false;
        TextAnchor align = TextAnchor::UpperLeft;
    };
    // The group is 1000 x 200.
    const Case cases[] = {
        {.name = "own widths, left aligned",
         .children = {{{100, 50}}, {{200, 50}}},
         .expected = {{10, 100, 10, 50}, {130, 200, 10, 50}},
         .padding = {10, 0, 10, 20},
         .spacing = 20},
        {.name = "widths from layout elements",
         .children = {{{1, 50}, -1, 150}, {{1, 50}, -1, 250}},
         .expected = {{10, 150, 0, 50}, {165, 250, 0, 50}},
         .padding = {10, 10, 0, 0},
         .spacing = 5,
         .controlW = true},
        {.name = "force expand shares the leftover",
         .children = {{{1, 1}, -1, 100}, {{1, 1}, -1, 100}},
         .expected = {{0, 500, 0, 200}, {500, 500, 0, 200}},
         .controlW = true,
         .controlH = true,
         .expandW = true,
         .expandH = true},
        {.name = "flexible weights",
         .children = {{{1, 50}, -1, 100, 1}, {{1, 50}, -1, 100, 3}},
         .expected = {{0, 300, 0, 50}, {300, 700, 0, 50}},
         .controlW = true},
        {.name = "too narrow: between min and preferred",
         .children = {{{1, 50}, 50, 600}, {{1, 50}, 50, 600}},
         .expected = {{0, 500, 0, 50}, {500, 500, 0, 50}},
         .controlW = true},
        {.name = "centred row and middle of the height",
         .children = {{{100, 50}}, {{200, 50}}},
         .expected = {{350, 100, 75, 50}, {450, 200, 75, 50}},
         .align = TextAnchor::MiddleCenter},
        {.name = "right aligned with padding",
         .children = {{{100, 50}}, {{100, 50}}},
         .expected = {{760, 100, 150, 50}, {870, 100, 150, 50}},
         .padding = {0, 30, 0, 0},
         .spacing = 10,
         .align = TextAnchor::LowerRight},
        {.name = "ignored child is skipped",
         .children = {{{100, 50}}, {{40, 40}, -1, -1, -1, true}, {{100, 50}}},
         .expected = {{0, 100, 0, 50}, {-1, -1, -1, -1}, {110, 100, 0, 50}},
         .spacing = 10},
        {.name = "forced expand without control spreads the cells",
         .children = {{{100, 50}}, {{100, 50}}},
         .expected = {{200, 100, 0, 50}, {700, 100, 0, 50}},
         .expandW = true,
         .align = TextAnchor::UpperCenter},
    };
    for (const Case& c : cases) {
        World::Get().Reset();
        RectTransform* group = MakeRect("Group", nullptr, {0, 0}, {1000, 200});
        auto* layout = group->gameObject().AddComponent<HorizontalLayoutGroup>();
        layout->SetPadding(c.padding);
        layout->SetSpacing(c.spacing);
        layout->SetChildControlWidth(c.controlW);
        layout->SetChildControlHeight(c.controlH);
        layout->SetChildForceExpandWidth(c.expandW);
        layout->SetChildForceExpandHeight(c.expandH);
        layout->SetChildAlignment(c.align);
        std::vector<RectTransform*> rects;
        for (const Child& ch : c.children) {
            RectTransform* r = MakeRect("C", group, {-500, -500}, ch.size);
            if (ch.minW >= 0 || ch.prefW >= 0 || ch.flexW >= 0 || ch.ignore) {
                auto* le = r->gameObject().AddComponent<LayoutElement>();
                le->SetMinWidth(ch.minW);
                le->SetPreferredWidth(ch.prefW);
                le->SetFlexibleWidth(ch.flexW);
                le->SetIgnoreLayout(ch.ignore);
            }
            rects.push_back(r);
        }
        LayoutRebuilder::ForceRebuildLayoutImmediate(group);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const Expect& e = c.expected[i];
            const Rect w = rects[i]->worldRect();
            if (e.width < 0) {  // left alone
                EXPECT_EQ(w.x, -500) << c.name << " child " << i;
                continue;
            }
            EXPECT_NEAR(w.x, e.left, 1e-3f) << c.name << " child " << i;
            EXPECT_NEAR(w.width, e.width, 1e-3f) << c.name << " child " << i;
            EXPECT_NEAR(200 - (w.y + w.height), e.top, 1e-3f) << c.name << " child " << i;
            EXPECT_NEAR(w.height, e.height, 1e-3f) << c.name << " child " << i;
        }
    }
}

TEST_F(LayoutTest, PreferredSizesComeFromContentUnlessALayoutElementSaysOtherwise) {
    RectTransform* group = MakeRect("Group", nullptr, {0, 0}, {1000, 100});
    auto* layout = group->gameObject().AddComponent<HorizontalLayoutGroup>();
    layout->SetChildControlWidth(true);
    layout->SetChildForceExpandWidth(false);
    layout->SetSpacing(10);
    layout->SetPadding({5, 5, 0, 0});

    auto texture = std::make_shared<Texture>(64, 32);
    Image* icon = MakeImage("Icon", group, {0, 0}, {1, 1});
    icon->SetSprite(std::make_shared<Sprite>(texture));  // 64 px wide
    RectTransform* label = MakeRect("Label", group, {0, 0}, {1, 1});
    label->gameObject().AddComponent<Text>()->SetText("abcd");  // 4 x 0.55 x 36 = 79.2
    RectTransform* fixed = MakeRect("Fixed", group, {0, 0}, {1, 1});
    fixed->gameObject().AddComponent<Text>()->SetText("long text ignored");
    fixed->gameObject().AddComponent<LayoutElement>()->SetPreferredWidth(30);

    LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    EXPECT_NEAR(icon->rectTransform()->worldRect().width, 64, 1e-3f);
    EXPECT_NEAR(label->worldRect().x, 5 + 64 + 10, 1e-3f);
    EXPECT_NEAR(label->worldRect().width, 79.2f, 1e-3f);
    EXPECT_NEAR(fixed->worldRect().width, 30, 1e-3f);
    EXPECT_NEAR(layout->preferredWidth(), 5 + 64 + 10 + 79.2f + 10 + 30 + 5, 1e-3f);
    EXPECT_NEAR(LayoutUtility::GetPreferredWidth(*group), layout->preferredWidth(), 1e-3f);
}

TEST_F(LayoutTest, ReRunsAtTheCanvasUpdateOnlyWhenAnInputChanged) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* group = MakeRect("Group", canvas, {0, 0}, {1000, 200});
    auto* layout = group->gameObject().AddComponent<HorizontalLayoutGroup>();
    layout->SetChildForceExpandWidth(false);
    layout->SetSpacing(10);
    RectTransform* a = MakeRect("A", group, {-50, 0}, {100, 50});
    RectTransform* b = MakeRect("B", group, {-50, 0}, {100, 50});
    RunFrames(1);
    EXPECT_EQ(b->worldRect().x, 110);

    layout->padding().left = 40;  // written in place
    RunFrames(1);
    EXPECT_EQ(a->worldRect().x, 40);
    EXPECT_EQ(b->worldRect().x, 150);

    // Nothing changed: a child moved by hand (a tween, say) stays where it was put.
    b->SetAnchoredPosition(b->anchoredPosition() + glm::vec2(0, 300));
    RunFrames(2);
    EXPECT_EQ(b->worldRect().y, 150 + 300);

    // A new child is an input change; so is hiding one.
    RectTransform* c = MakeRect("C", group, {-50, 0}, {100, 50});
    RunFrames(1);
    EXPECT_EQ(c->worldRect().x, 260);
    a->gameObject().SetActive(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(b->worldRect().x, 40);
    EXPECT_EQ(c->worldRect().x, 150);
}

TEST_F(LayoutTest, ContentSizeFitterGrowsAStripWithItsPages) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* strip = MakeRect("Strip", canvas, {0, 0}, {50, 300});
    auto* layout = strip->gameObject().AddComponent<HorizontalLayoutGroup>();
    layout->SetChildForceExpandWidth(false);
    layout->SetPadding({10, 10, 0, 0});
    layout->SetSpacing(20);
    auto* fitter = strip->gameObject().AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 3; ++i) MakeRect("Page", strip, {0, 0}, {100, 300});
    LayoutRebuilder::ForceRebuildLayoutImmediate(strip);
    EXPECT_EQ(strip->rect().width, 10 + 3 * 100 + 2 * 20 + 10);
    EXPECT_EQ(strip->rect().height, 300);  // vertical fit unconstrained

    RectTransform* extra = MakeRect("Page", strip, {0, 0}, {100, 300});
    RunFrames(1);
    EXPECT_EQ(strip->rect().width, 10 + 4 * 100 + 3 * 20 + 10);
    EXPECT_EQ(extra->worldRect().x, 10 + 3 * 120);
}

}  // namespace
}  // namespace uitest
