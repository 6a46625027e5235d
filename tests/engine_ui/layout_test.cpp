/*
 * Checks where HorizontalLayoutGroup, LayoutElement and ContentSizeFitter put rectangles, and how
 * much work a layout pass does. Some tests lay out a tree at once with
 * ForceRebuildLayoutImmediate, while others change an input and wait for the canvas update, which
 * handles what was marked as changed. Results are read back as world rectangles. The last test
 * ties both ways together: after random changes, the marked layout must match a full one.
 */
#include <string>
#include <vector>

#include "engine/core/Frames.h"
#include "engine/core/Random.h"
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
    // Counts when the group does not control that direction. Cases that control the width pass 1
    // here, so a width left unset shows up at once.
    glm::vec2 size{100, 50};
    // -1 means not set. In a case, {{1, 50}, -1, 150} is a child with no minimum and a preferred
    // width of 150.
    float minW = -1, prefW = -1, flexW = -1;
    bool ignore = false;
};

struct Expect {
    // A negative width marks a child the group must not touch.
    float left, width, top, height;  // left and top relative to the group's corner
};

// The leftover follows the weights: 1000 - 200 = 800 split 1 to 3 gives 100 + 200 = 300 and 100 +
// 600 = 700. When space is short, widths lie between minimum and preferred: two children of 50 to
// 600 need 100 to 1200, so 1000 puts them 900/1100 of the way, at 500 each.
TEST_F(LayoutTest, PlacesChildrenByPaddingSpacingAndLayoutValues) {
    // Each case names only what differs from a plain group: no padding or
    // spacing, children keep their own sizes, upper-left alignment.
    struct Case {
        const char* name;
        std::vector<Child> children;
        // One entry for each child in the same order, including ignored ones, as the check below
        // indexes both lists together.
        std::vector<Expect> expected;
        // The order is left, right, top, bottom. With 30 on the right, two children of 100 and a
        // spacing of 10, a right-aligned row ends at 970 and starts at 760.
        RectOffset padding{};
        float spacing = 0;
        // Control lets the group set a child's size; expand hands out the leftover space. With
        // expand alone, two children of 100 keep their width and sit in cells of 500, so centring
        // puts them at 200 and 700.
        bool controlW = false, controlH = false, expandW = false, expandH = false;
        // Places the row as a whole: 300 units of children centred in 1000 start at 350, and a
        // height of 50 centred in 200 leaves 75 above.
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
        // Without a parent and at the origin, so world coordinates equal positions inside the
        // group.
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
            // Starts far outside the group, so a child that was never placed cannot pass by
            // accident.
            RectTransform* r = MakeRect("C", group, {-500, -500}, ch.size);
            // Children without any such value get no LayoutElement, which also covers the path
            // where the group finds none. On the others, unset values are passed on as -1.
            if (ch.minW >= 0 || ch.prefW >= 0 || ch.flexW >= 0 || ch.ignore) {
                auto* le = r->gameObject().AddComponent<LayoutElement>();
                le->SetMinWidth(ch.minW);
                le->SetPreferredWidth(ch.prefW);
                le->SetFlexibleWidth(ch.flexW);
                le->SetIgnoreLayout(ch.ignore);
            }
            rects.push_back(r);
        }
        // Lays out at once: no canvas exists in this test and no frame is run.
        LayoutRebuilder::ForceRebuildLayoutImmediate(group);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const Expect& e = c.expected[i];
            const Rect w = rects[i]->worldRect();
            if (e.width < 0) {  // left alone
                // Still at its starting place, so the group skipped it.
                EXPECT_EQ(w.x, -500) << c.name << " child " << i;
                continue;
            }
            EXPECT_NEAR(w.x, e.left, 1e-3f) << c.name << " child " << i;
            EXPECT_NEAR(w.width, e.width, 1e-3f) << c.name << " child " << i;
            // World y grows upwards, so the distance from the top is the group's height of 200
            // less the child's upper edge.
            EXPECT_NEAR(200 - (w.y + w.height), e.top, 1e-3f) << c.name << " child " << i;
            EXPECT_NEAR(w.height, e.height, 1e-3f) << c.name << " child " << i;
        }
    }
}

// A sprite gives its pixel width and a text its measured width, unless a LayoutElement on the same
// object sets one. The children are made 1 wide, so their own size cannot explain the results.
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
    // Wins over the much longer width the text would ask for.
    fixed->gameObject().AddComponent<LayoutElement>()->SetPreferredWidth(30);

    LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    EXPECT_NEAR(icon->rectTransform()->worldRect().width, 64, 1e-3f);
    EXPECT_NEAR(label->worldRect().x, 5 + 64 + 10, 1e-3f);
    EXPECT_NEAR(label->worldRect().width, 79.2f, 1e-3f);
    EXPECT_NEAR(fixed->worldRect().width, 30, 1e-3f);
    // The group's own wish is padding, children and spacing: 5 + 64 + 10 + 79.2 + 10 + 30 + 5 =
    // 203.2. It does not depend on the 1000 the group has.
    EXPECT_NEAR(layout->preferredWidth(), 5 + 64 + 10 + 79.2f + 10 + 30 + 5, 1e-3f);
    // The general query on the rectangle must agree with what its layout group reports.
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
    // A starts at 0 and is 100 wide, then 10 of spacing.
    EXPECT_EQ(b->worldRect().x, 110);

    // Goes through a reference and not through SetPadding, so the update has to notice the new
    // value by itself.
    layout->padding().left = 40;  // written in place
    RunFrames(1);
    EXPECT_EQ(a->worldRect().x, 40);
    EXPECT_EQ(b->worldRect().x, 150);

    // Nothing changed: a child moved by hand (a tween, say) stays where it was put.
    b->SetAnchoredPosition(b->anchoredPosition() + glm::vec2(0, 300));
    // Two frames, so a layout arriving one frame late would be caught as well.
    RunFrames(2);
    // The child is 50 high at the top of a group of 200, so its lower edge was at 150 before the
    // move.
    EXPECT_EQ(b->worldRect().y, 150 + 300);

    // A new child is an input change; so is hiding one.
    RectTransform* c = MakeRect("C", group, {-50, 0}, {100, 50});
    RunFrames(1);
    // 40 of padding, then two children of 100 with 10 after each.
    EXPECT_EQ(c->worldRect().x, 260);
    a->gameObject().SetActive(false);
    // Updates at once, without a frame. With A hidden, B takes its place at 40 and C follows at
    // 150.
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(b->worldRect().x, 40);
    EXPECT_EQ(c->worldRect().x, 150);
}

TEST_F(LayoutTest, ContentSizeFitterGrowsAStripWithItsPages) {
    RectTransform* canvas = MakeCanvas();
    // Starts too narrow for its pages, so the width checked below must come from the fitter.
    RectTransform* strip = MakeRect("Strip", canvas, {0, 0}, {50, 300});
    auto* layout = strip->gameObject().AddComponent<HorizontalLayoutGroup>();
    layout->SetChildForceExpandWidth(false);
    layout->SetPadding({10, 10, 0, 0});
    layout->SetSpacing(20);
    auto* fitter = strip->gameObject().AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 3; ++i) MakeRect("Page", strip, {0, 0}, {100, 300});
    LayoutRebuilder::ForceRebuildLayoutImmediate(strip);
    // 10 + 300 + 40 + 10 = 360. The spacing counts the gaps between pages, one fewer than the
    // pages.
    EXPECT_EQ(strip->rect().width, 10 + 3 * 100 + 2 * 20 + 10);
    EXPECT_EQ(strip->rect().height, 300);  // vertical fit unconstrained

    RectTransform* extra = MakeRect("Page", strip, {0, 0}, {100, 300});
    RunFrames(1);
    // The new page makes this 480 in the next canvas update, with no explicit rebuild.
    EXPECT_EQ(strip->rect().width, 10 + 4 * 100 + 3 * 20 + 10);
    // Each page before it takes 100 + 20, so the fourth starts at 370. The strip's left edge stays
    // put as it grows.
    EXPECT_EQ(extra->worldRect().x, 10 + 3 * 120);
}

// Two panels, each a row under a layout group: a change in one lays out
// that row and nothing of the other panel; a still frame lays out nothing.
TEST_F(LayoutTest, AChangeLaysOutOnlyWhatLiesUnderIt) {
    RectTransform* canvas = MakeCanvas();
    struct Panel {
        RectTransform* row;
        std::vector<RectTransform*> cells;
    };
    // The group sits on the row, one level below the panel, so moving the panel does not touch a
    // rectangle that a group places.
    auto makePanel = [&](float y) {
        RectTransform* panel = MakeRect("Panel", canvas, {0, y}, {1000, 300});
        Panel p{MakeRect("Row", panel, {0, 0}, {1000, 100}), {}};
        auto* layout = p.row->gameObject().AddComponent<HorizontalLayoutGroup>();
        layout->SetChildControlWidth(true);
        layout->SetChildForceExpandWidth(false);
        for (int i = 0; i < 3; ++i) {
            p.cells.push_back(MakeRect("Cell", p.row, {0, 0}, {1, 50}));
            // This width is the input changed later; the cells' own width of 1 is not used because
            // the group controls it.
            p.cells.back()->gameObject().AddComponent<LayoutElement>()->SetPreferredWidth(100);
        }
        return p;
    };
    Panel a = makePanel(0), b = makePanel(1000);
    // Lets the first layout finish and then shows a still frame, whose pass visits nothing.
    RunFrames(2);
    EXPECT_EQ(LayoutRebuilder::LastCanvasPass().rectsVisited, 0);
    EXPECT_EQ(a.cells[1]->worldRect().x, 100);

    // A cell of B moved by hand shows whether B's row was laid out again.
    const float handY = b.cells[0]->worldRect().y + 40;
    // A position set by hand is not something the layout reads, so this must not mark B's row. If
    // that row were laid out anyway, the cell would jump back and fail the check on handY.
    b.cells[0]->SetAnchoredPosition(b.cells[0]->anchoredPosition() + glm::vec2(0, 40));
    a.cells[0]->gameObject().GetComponent<LayoutElement>()->SetPreferredWidth(250);
    Canvas::ForceUpdateCanvases();
    // Kept as a copy, since the next pass replaces the figures.
    const LayoutPassStats pass = LayoutRebuilder::LastCanvasPass();
    EXPECT_EQ(pass.groupsPlaced, 1);
    // The canvas, A's panel and row, and A's three cells at most.
    EXPECT_GE(pass.rectsVisited, 3);
    EXPECT_LE(pass.rectsVisited, 6);
    // The first cell of A grew from 100 to 250 and pushed the second one along.
    EXPECT_EQ(a.cells[1]->worldRect().x, 250);
    EXPECT_EQ(b.cells[0]->worldRect().y, handY);  // left where it was put
    // The pass has used up its marks, so a second one right after it finds nothing to do.
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(LayoutRebuilder::LastCanvasPass().rectsVisited, 0);

    // Moving a panel moves its rectangles and lays out nothing.
    const float cellY = b.cells[1]->worldRect().y;
    b.row->parentRect()->SetAnchoredPosition({0, 1100});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(LayoutRebuilder::LastCanvasPass().groupsPlaced, 0);
    EXPECT_EQ(b.cells[1]->worldRect().y, cellY + 100);
}

// Random trees of groups, fitters, texts, images and layout elements take
// random changes of every kind the layout reads. After each, the frames'
// layout settles, and a full relayout of the whole tree must then move
// nothing: what the marks laid out equals laying out everything.
TEST_F(LayoutTest, MarkedLayoutEqualsAFullRelayoutAfterRandomChanges) {
    // The fixed seed repeats the same tree and changes on each run, so a failing step can be
    // reached again.
    RandomStream rng(20261225);
    // Gives 0 to n - 1; n must be above 0, as it is the divisor.
    auto pick = [&](int n) { return int(rng.NextUInt() % std::uint32_t(n)); };
    auto chance = [&](double p) { return rng.Fraction() < p; };
    auto between = [&](float lo, float hi) { return lo + float(rng.Fraction()) * (hi - lo); };
    auto sprite = std::make_shared<Sprite>(std::make_shared<Texture>(48, 24));

    RectTransform* canvas = MakeCanvas();
    // Grows with new children and never shrinks. The canvas is not in it, so no random change is
    // applied to the canvas itself.
    std::vector<RectTransform*> rects;
    // Components are drawn independently, so one object may hold a group, a fitter and a
    // LayoutElement together. Such mixes are where a change has to travel furthest through the
    // tree.
    auto decorate = [&](RectTransform* r) {
        GameObject& o = r->gameObject();
        if (chance(0.35)) {
            auto* g = o.AddComponent<HorizontalLayoutGroup>();
            g->SetSpacing(between(0, 20));
            g->SetPadding({pick(20), pick(20), pick(20), pick(20)});
            g->SetChildControlWidth(chance(0.5));
            g->SetChildControlHeight(chance(0.5));
            g->SetChildForceExpandWidth(chance(0.5));
            g->SetChildForceExpandHeight(chance(0.5));
            g->SetChildAlignment(static_cast<TextAnchor>(pick(9)));
        }
        if (chance(0.2)) {
            auto* f = o.AddComponent<ContentSizeFitter>();
            f->SetHorizontalFit(static_cast<ContentSizeFitter::FitMode>(pick(3)));
            f->SetVerticalFit(static_cast<ContentSizeFitter::FitMode>(pick(3)));
        }
        if (chance(0.3))
            o.AddComponent<Text>()->SetText(std::string(std::size_t(1 + pick(12)), 'x'));
        else if (chance(0.2))
            o.AddComponent<Image>()->SetSprite(sprite);
        if (chance(0.3)) {
            auto* e = o.AddComponent<LayoutElement>();
            // -1 leaves a value unset, so the size falls back to the other components on the
            // object in about half the cases.
            e->SetMinWidth(chance(0.5) ? between(0, 60) : -1);
            e->SetPreferredWidth(chance(0.5) ? between(0, 200) : -1);
            e->SetFlexibleWidth(chance(0.5) ? between(0, 3) : -1);
            e->SetPreferredHeight(chance(0.5) ? between(0, 120) : -1);
        }
    };
    // The count so far makes the names unique, since rectangles are never taken out of the list.
    auto addRect = [&](RectTransform* parent) {
        RectTransform* r =
            MakeRect("R" + std::to_string(rects.size()), parent,
                     {between(-50, 300), between(-50, 300)}, {between(10, 400), between(10, 200)});
        decorate(r);
        rects.push_back(r);
        return r;
    };
    std::vector<RectTransform*> level{canvas};
    // Four children under the canvas, then 0 to 3 under each rectangle for three more levels, so
    // at most 4 + 12 + 36 + 108 = 160.
    for (int depth = 0; depth < 4; ++depth) {
        std::vector<RectTransform*> next;
        for (RectTransform* p : level)
            for (int i = 0, n = depth == 0 ? 4 : pick(4); i < n; ++i) next.push_back(addRect(p));
        level = next;
    }
    // Accepts null, for a parent that is missing or is no RectTransform.
    auto hasGroup = [](RectTransform* r) {
        return r && r->gameObject().GetComponent<HorizontalLayoutGroup>() != nullptr;
    };
    // Walks up from r itself, so a rectangle counts as inside itself.
    auto inside = [](RectTransform* r, RectTransform* root) {
        for (Transform* t = r; t; t = t->parent())
            if (t == root) return true;
        return false;
    };

    // Applies one random change and returns its name for the failure message. "none" means the
    // draw was not allowed and the tree is unchanged, which still goes through the comparison.
    auto change = [&](RectTransform* r) -> std::string {
        GameObject& o = r->gameObject();
        switch (pick(12)) {
            case 0:
                r->SetSizeDelta({between(0, 400), between(0, 200)});
                return "size";
            case 1: {
                const glm::vec2 lo{between(0, 1), between(0, 1)};
                // The upper anchor is drawn between the lower one and 1, so it cannot fall below
                // it: with lo.x = 0.7 it lies between 0.7 and 1.
                r->SetAnchors(lo, lo + glm::vec2(between(0, 1 - lo.x), between(0, 1 - lo.y)));
                return "anchors";
            }
            case 2:
                r->SetPivot({between(0, 1), between(0, 1)});
                return "pivot";
            case 3:
                // A group places its children: a hand move there is left alone on purpose.
                if (hasGroup(r->parentRect())) return "none";
                r->SetAnchoredPosition({between(-100, 300), between(-100, 300)});
                return "position";
            case 4:
                if (auto* g = o.GetComponent<HorizontalLayoutGroup>()) {
                    // One change is written through the reference and the next ones through
                    // setters, so both ways of changing a group are mixed in one step.
                    g->padding().left = pick(40);
                    g->SetSpacing(between(0, 30));
                    g->SetChildControlWidth(!g->childControlWidth());
                    g->SetChildAlignment(static_cast<TextAnchor>(pick(9)));
                    return "group settings";
                }
                o.AddComponent<HorizontalLayoutGroup>();
                return "new group";
            case 5:
                addRect(r);
                return "new child";
            case 6:
                // Toggles, so a subtree hidden by one step may come back in a later one after
                // changes were made while it was inactive.
                o.SetActive(!o.activeSelf());
                return "active";
            case 7:
                if (auto* t = o.GetComponent<Text>()) {
                    t->SetText(std::string(std::size_t(pick(20)), 'y'));
                    return "text";
                }
                o.AddComponent<Text>()->SetText("new");
                return "new text";
            case 8:
                // The index is drawn below the child count and so is always valid. It may equal
                // the present one, in which case the step changes nothing.
                if (r->parent()->childCount() > 1)
                    r->SetSiblingIndex(pick(r->parent()->childCount()));
                return "order";
            case 9:
                if (auto* e = o.GetComponent<LayoutElement>()) {
                    e->SetPreferredWidth(between(0, 300));
                    e->SetIgnoreLayout(chance(0.2));
                    return "layout element";
                }
                o.AddComponent<LayoutElement>()->SetMinWidth(between(0, 80));
                return "new layout element";
            case 10: {
                RectTransform* to = rects[std::size_t(pick(int(rects.size())))];
                // Hanging a rectangle under itself or one of its descendants would close a loop in
                // the tree.
                if (inside(to, r)) return "none";
                r->SetParent(to, false);
                return "parent";
            }
            // Takes the remaining draw, 11.
            default:
                if (auto* f = o.GetComponent<ContentSizeFitter>()) {
                    f->SetHorizontalFit(static_cast<ContentSizeFitter::FitMode>(pick(3)));
                    return "fitter";
                }
                o.AddComponent<ContentSizeFitter>()->SetVerticalFit(
                    ContentSizeFitter::FitMode::PreferredSize);
                return "new fitter";
        }
    };

    // Settles the first layout, so the count below starts with the random changes.
    RunFrames(3);
    int laidOut = 0;
    for (int step = 0; step < 400; ++step) {
        const std::string what = change(rects[std::size_t(pick(int(rects.size())))]);
        // One pass can change sizes that another group or fitter reads, so settling may take
        // several frames. The loop ends at the first pass that visits nothing and gives up after
        // six.
        for (int frame = 0; frame < 6; ++frame) {
            RunFrames(1);
            if (LayoutRebuilder::LastCanvasPass().rectsVisited == 0) break;
            laidOut += LayoutRebuilder::LastCanvasPass().groupsPlaced;
        }
        // Taken before the full relayout, which writes to the same rectangles.
        std::vector<Rect> marked;
        for (RectTransform* r : rects) marked.push_back(r->worldRect());
        LayoutRebuilder::ForceRebuildLayoutImmediate(canvas);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const Rect full = rects[i]->worldRect();
            // Ends the test at the first difference, as later steps would build on a tree that is
            // already wrong. The message names the step and the kind of change behind it.
            ASSERT_NEAR(marked[i].x, full.x, 1e-3f) << "step " << step << ", " << what;
            ASSERT_NEAR(marked[i].y, full.y, 1e-3f) << "step " << step << ", " << what;
            ASSERT_NEAR(marked[i].width, full.width, 1e-3f) << "step " << step << ", " << what;
            ASSERT_NEAR(marked[i].height, full.height, 1e-3f) << "step " << step << ", " << what;
        }
        // Marks left over here would widen the next step's pass and could hide a change that
        // failed to mark what it should.
        RunFrames(1);  // what the full relayout itself marked
    }
    // Without this the comparison could pass with no group ever placed by the marked passes.
    EXPECT_GT(laidOut, 30);  // the changes did reach the groups
}

}  // namespace
}  // namespace uitest
