/*
 * Checks how a RectTransform turns anchors, pivot, anchored position and size delta into a
 * rectangle, and which notifications its changes raise. The tests build small hierarchies under an
 * unparented root, change a transform, and compare local sizes, world corners or callback counts
 * with values worked out by hand. Geometry is judged from two opposite world corners,
 * notifications by a probe component placed on the objects concerned. The fixture resets the world
 * around each test, so no pointer obtained here may be kept beyond its test.
 */
#include <gmock/gmock.h>

#include "engine/ui/UIBehaviour.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using RectTransformTest = UiTest;

// With no parent to anchor to, the size delta is the whole size, and the expected corners rely on
// the root being centred on the origin. The static_cast holds because CreateWith<RectTransform>
// chose the transform's type.
RectTransform* RootRect(glm::vec2 size, glm::vec3 scale = glm::vec3(1.0f)) {
    GameObject* go = GameObject::CreateWith<RectTransform>("Root");
    auto* rt = static_cast<RectTransform*>(&go->transform());
    rt->SetSizeDelta(size);
    rt->SetLocalScale(scale);
    return rt;
}

// Corner 0 is the bottom-left and corner 2 the top-right. Two opposite corners fix an axis-aligned
// rectangle, so this suits unrotated transforms only.
void ExpectCorners(const RectTransform& rt, glm::vec2 bl, glm::vec2 tr, const char* label) {
    const auto c = rt.GetWorldCorners();
    EXPECT_NEAR(c[0].x, bl.x, 1e-3f) << label;
    EXPECT_NEAR(c[0].y, bl.y, 1e-3f) << label;
    EXPECT_NEAR(c[2].x, tr.x, 1e-3f) << label;
    EXPECT_NEAR(c[2].y, tr.y, 1e-3f) << label;
}

TEST_F(RectTransformTest, LaysOutAgainstTheParentRectangle) {
    // Parent: 400 x 200 centred on the origin, so its corners are (-200,-100)..(200,100).
    struct Case {
        const char* name;
        // Per axis, size = parent size * (anchorMax - anchorMin) + sizeDelta, and the pivot lands
        // at anchoredPosition from the anchor. For the top bar, the width is 400 * 1 + 0 = 400 and
        // the height 200 * 0 + 30 = 30; with pivot y at 1 the top edge is 100 - 10 = 90, which
        // puts the bottom at 60.
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        glm::vec2 size, worldMin, worldMax;
    };
    const Case cases[] = {
        {"centred point",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {100, 50},
         {-50, -25},
         {50, 25}},
        {"bottom-left point, offset",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {100, 50},
         {-190, -80},
         {-90, -30}},
        {"top-right point, top-right pivot",
         {1, 1},
         {1, 1},
         {1, 1},
         {0, 0},
         {50, 50},
         {50, 50},
         {150, 50},
         {200, 100}},
        {"full stretch with inset",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -40},
         {380, 160},
         {-190, -80},
         {190, 80}},
        {"top bar stretched across",
         {0, 1},
         {1, 1},
         {.5f, 1},
         {0, -10},
         {0, 30},
         {400, 30},
         {-200, 60},
         {200, 90}},
        {"stretched, pivot off centre moves with position",
         {0, 0},
         {1, 1},
         {0, 0},
         {5, 5},
         {-100, -100},
         {300, 100},
         {-195, -95},
         {105, 5}},
    };
    for (const Case& c : cases) {
        // Rows share one test body, so the world is emptied here to keep one row's objects out of
        // the next.
        World::Get().Reset();
        RectTransform* parent = RootRect({400, 200});
        auto* rt = static_cast<RectTransform*>(
            &GameObject::CreateWith<RectTransform>("R", parent)->transform());
        rt->SetPivot(c.pivot);
        rt->SetLayoutValues(c.anchorMin, c.anchorMax, c.anchoredPosition, c.sizeDelta);
        EXPECT_NEAR(rt->rect().width, c.size.x, 1e-3f) << c.name;
        EXPECT_NEAR(rt->rect().height, c.size.y, 1e-3f) << c.name;
        ExpectCorners(*rt, c.worldMin, c.worldMax, c.name);
    }
}

TEST_F(RectTransformTest, NestedRectanglesFollowTheirParentsAndScale) {
    // A scaled root (as a canvas is) with a stretched child and an inset grandchild.
    RectTransform* root = RootRect({400, 200}, {2, 2, 1});
    auto* child = static_cast<RectTransform*>(
        &GameObject::CreateWith<RectTransform>("Child", root)->transform());
    child->SetLayoutValues({0, 0}, {1, 1}, {0, 0}, {-20, -40});
    auto* grand = static_cast<RectTransform*>(
        &GameObject::CreateWith<RectTransform>("Grand", child)->transform());
    grand->SetAnchors({0, 0}, {1, 1});
    grand->SetOffsetMin({10, 10});
    grand->SetOffsetMax({-10, -10});
    // rect() is local and ignores scale: 400 - 20 - 20 = 360 wide and 200 - 40 - 20 = 140 high.
    // The corners are in world space, where the root's scale of 2 turns the half extents 180 and
    // 70 into 360 and 140.
    EXPECT_EQ(grand->rect().size(), glm::vec2(360, 140));
    ExpectCorners(*grand, {-360, -140}, {360, 140}, "scaled grandchild");

    // Growing the root re-lays out the whole subtree.
    root->SetSizeDelta({600, 200});
    // Only the width follows the root: 600 - 20 = 580, then 580 - 20 = 560. The offsets are inputs
    // to the layout, so they must come through unchanged.
    EXPECT_EQ(child->rect().size(), glm::vec2(580, 160));
    EXPECT_EQ(grand->rect().size(), glm::vec2(560, 140));
    EXPECT_EQ(grand->offsetMin(), glm::vec2(10, 10));
}

class DimensionProbe : public UIBehaviour {
  public:
    int calls = 0, parentChanges = 0, childChanges = 0;

  protected:
    void OnRectTransformDimensionsChange() override { ++calls; }
    void OnTransformParentChanged() override { ++parentChanges; }
    void OnTransformChildrenChanged() override { ++childChanges; }
};

TEST_F(RectTransformTest, ReportsDimensionChangesOnlyWhenTheSizeChanges) {
    RectTransform* root = RootRect({400, 200});
    auto* stretched = static_cast<RectTransform*>(
        &GameObject::CreateWith<RectTransform>("Stretched", root)->transform());
    stretched->SetAnchors({0, 0}, {1, 1});
    stretched->SetSizeDelta({0, 0});
    auto* point = static_cast<RectTransform*>(
        &GameObject::CreateWith<RectTransform>("Point", root)->transform());
    // The probes go on after the anchors and sizes are set, so the counts start at zero for the
    // changes below.
    auto* stretchedProbe = stretched->gameObject().AddComponent<DimensionProbe>();
    auto* pointProbe = point->gameObject().AddComponent<DimensionProbe>();
    int events = 0;
    stretched->onDimensionsChanged.Subscribe([&] { ++events; });

    root->SetSizeDelta({500, 200});           // the stretched child grows, the point one does not
    stretched->SetAnchoredPosition({30, 0});  // a move is not a resize
    point->SetSizeDelta({100, 100});          // same size as before
    EXPECT_EQ(stretchedProbe->calls, 1);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(pointProbe->calls, 0);
    point->SetSizeDelta({120, 100});
    EXPECT_EQ(pointProbe->calls, 1);
}

TEST_F(RectTransformTest, HierarchyChangesReachInterfaceComponents) {
    RectTransform* a = RootRect({100, 100});
    RectTransform* b = RootRect({100, 100});
    auto* aProbe = a->gameObject().AddComponent<DimensionProbe>();
    auto* bProbe = b->gameObject().AddComponent<DimensionProbe>();
    RectTransform* child = MakeRect("Child", a, {0, 0}, {10, 10});
    // Added once the child already sits under a, so only the move to b counts as a parent change;
    // aProbe was there earlier and sees the child arrive as well as leave.
    auto* childProbe = child->gameObject().AddComponent<DimensionProbe>();
    child->SetParent(b, false);
    // The child is b's only child and so already first, yet the call is still expected to notify
    // b.
    child->SetAsFirstSibling();
    EXPECT_EQ(childProbe->parentChanges, 1);
    EXPECT_EQ(aProbe->childChanges, 2);  // added, then removed
    EXPECT_EQ(bProbe->childChanges, 2);  // added, then reordered
}

TEST_F(RectTransformTest, DirectMovesAreKeptAsTheAnchoredPosition) {
    RectTransform* root = RootRect({400, 200});
    RectTransform* rt = MakeRect("Moved", root, {0, 0}, {10, 10});
    // SetPosition places the pivot, which MakeRect puts at the bottom-left corner. The anchor is
    // the parent's corner at (-200, -100), so reaching the origin takes an anchored position of
    // (200, 100).
    rt->SetPosition({0, 0, 0});  // world centre = parent centre
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(200, 100));
    // The moved position survives a re-layout caused by the parent.
    root->SetSizeDelta({400, 400});
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(200, 100));
    // The taller parent has its bottom-left at (-200, -200); adding (200, 100) gives (0, -100).
    ExpectCorners(*rt, {0, -100}, {10, -90}, "after parent resize");
}

}  // namespace
}  // namespace uitest
