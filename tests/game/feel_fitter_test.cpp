// The image fitter: its numbers in each domain, and when it refits.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core_fixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/SmartImageFitter.h"

namespace {

using engine::GameObject;
namespace ui = engine::ui;

// Builds small scenes around a SmartImageFitter and compares the size, scale and position it sets
// with numbers worked out by hand. In a UI scene the fitter resizes its rectangle to the area that
// holds it; in a sprite scene it scales and moves the object to suit the main camera's view.
// Scenes are built inside a BuildScope, so the first fit runs with all fields set as the scope
// closes, and the camera must exist by then. Later fits come from ticking the world, and fitCount
// shows how many there were.
engine::SpritePtr MakeSprite(int w, int h, float ppu = 100.0f) {
    return std::make_shared<engine::Sprite>(std::make_shared<engine::Texture>(w, h), ppu);
}

// The cast is unchecked, so the object must have been created with a RectTransform.
ui::RectTransform& RectOf(GameObject* o) {
    return static_cast<ui::RectTransform&>(o->transform());
}

class FitterTest : public CoreWorld {
  protected:
    // An area of `areaSize` holding an image of `sprite` (or none) with a fitter.
    SmartImageFitter* UiFit(glm::vec2 areaSize, engine::SpritePtr sprite,
                            SmartImageFitter::UIMode mode, glm::vec2 focus = {0.5f, 0.5f},
                            bool contain = false, glm::vec2 ownSize = {100, 100}) {
        // The scope closes as the function returns, so the caller gets a fitter that has already
        // fitted and can read the result without a tick.
        engine::BuildScope scope;
        area = GameObject::CreateWith<ui::RectTransform>("Area", nullptr);
        RectOf(area).SetSizeDelta(areaSize);
        GameObject* pic = GameObject::CreateWith<ui::RectTransform>("Picture", &area->transform());
        // This size matters when there is no sprite, because the fitter then takes the image's own
        // rectangle as its source.
        RectOf(pic).SetSizeDelta(ownSize);
        pic->AddComponent<ui::Image>()->SetSprite(std::move(sprite));
        auto* f = pic->AddComponent<SmartImageFitter>();
        f->uiMode = mode;
        f->uiFocus = focus;
        f->fitContain = contain;
        return f;
    }
    // Sets the values for both projections, and the chosen one decides which counts. An
    // orthographic size of 5 is half the height, so the view is 10 units high and 10 * w / h wide:
    // 5.625 for 1080 x 1920.
    engine::Camera* MakeCamera(bool ortho, int w, int h) {
        GameObject* o = GameObject::Create("Main Camera");
        o->SetTag("MainCamera");
        auto* cam = o->AddComponent<engine::Camera>();
        cam->SetOrthographic(ortho);
        cam->SetOrthographicSize(5.0f);
        cam->SetFieldOfView(60.0f);
        cam->SetPixelSize(w, h);
        return cam;
    }
    // One tick of a sixtieth of a second, the step in which a fitter can notice a change.
    void Frame() { engine::World::Get().Tick(1.0f / 60.0f); }
    GameObject* area = nullptr;
};

// One UI fit: the area, source and settings that go in, then the size and the offset from the
// area's centre that should come out.
struct UiCase {
    const char* what;
    glm::vec2 area;
    glm::ivec2 sprite;  // 0 x 0: no sprite
    SmartImageFitter::UIMode mode;
    glm::vec2 focus;
    bool contain;
    glm::vec2 size;
    glm::vec2 offset;
};

TEST_F(FitterTest, UiFitsByModeFocusAndSource) {
    using M = SmartImageFitter::UIMode;
    // Cover takes the larger of the two ratios, contain the smaller. For 1920 x 1080 in 1080 x
    // 1920 cover scales by 1920 / 1080, giving a width of 3413.33; the overflow is 2333.33, and
    // half of it, 1166.67, is the furthest the picture may shift. Contain gives 1080 x 607.5, and
    // 4 percent more makes 1123.2 x 631.8.
    const UiCase cases[] = {
        // Cover would crop 68% of the width: contained, enlarged 4%, centred.
        {"wide sprite, letterbox",
         {1080, 1920},
         {1920, 1080},
         M::AutoAllowLetterbox,
         {0, 0.5f},
         false,
         {1123.2f, 631.8f},
         {0, 0}},
        // Focus at the left edge: the picture's left edge on the area's.
        {"wide sprite, cover left",
         {1080, 1920},
         {1920, 1080},
         M::CoverWithFocus,
         {0, 0.5f},
         false,
         {3413.33f, 1920},
         {1166.67f, 0}},
        {"wide sprite, cover right",
         {1080, 1920},
         {1920, 1080},
         M::CoverWithFocus,
         {1, 0.5f},
         false,
         {3413.33f, 1920},
         {-1166.67f, 0}},
        // A 10% crop is within the limit: cover with focus.
        {"small crop, letterbox",
         {1000, 1000},
         {1111, 1000},
         M::AutoAllowLetterbox,
         {0, 0.5f},
         false,
         {1111, 1000},
         {55.5f, 0}},
        {"contain",
         {1080, 1920},
         {1920, 1080},
         M::CoverWithFocus,
         {0, 0},
         true,
         {1080, 607.5f},
         {0, 0}},
        // No sprite: the image's own rectangle (200 x 100) is the source.
        {"no sprite",
         {1000, 1000},
         {0, 0},
         M::CoverWithFocus,
         {0.5f, 0.5f},
         false,
         {2000, 1000},
         {0, 0}},
        // A zero-width area counts as one unit wide.
        {"zero width",
         {0, 500},
         {100, 100},
         M::CoverWithFocus,
         {0.5f, 0.5f},
         false,
         {500, 500},
         {0, 0}},
    };
    for (const UiCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous row's objects, so each row is fitted in a world of its own.
        engine::World::Get().Reset();
        // The width alone decides: zero means the image gets no sprite.
        engine::SpritePtr sprite = c.sprite.x ? MakeSprite(c.sprite.x, c.sprite.y) : nullptr;
        SmartImageFitter* f = UiFit(c.area, sprite, c.mode, c.focus, c.contain, {200, 100});
        // No test sets the domain. The fitter picks it from what its object carries, UIRect here
        // and Sprite2D beside a sprite renderer.
        ASSERT_EQ(f->domain, SmartImageFitter::Domain::UIRect);
        const ui::RectTransform& r = RectOf(&f->gameObject());
        EXPECT_NEAR(r.sizeDelta().x, c.size.x, 0.05f);
        EXPECT_NEAR(r.sizeDelta().y, c.size.y, 0.05f);
        EXPECT_NEAR(r.anchoredPosition().x, c.offset.x, 0.05f);
        EXPECT_NEAR(r.anchoredPosition().y, c.offset.y, 0.05f);
        // Both anchors must sit at the centre, since the expected offsets are measured from there
        // and the size delta is then the full size.
        EXPECT_EQ(r.anchorMin(), glm::vec2(0.5f));
        EXPECT_EQ(r.anchorMax(), glm::vec2(0.5f));
        EXPECT_TRUE(std::isfinite(r.sizeDelta().x) && std::isfinite(r.sizeDelta().y));
    }
}

TEST_F(FitterTest, UiRefitsWhenTheAreaChangesAndOnlyThen) {
    SmartImageFitter* f =
        UiFit({1080, 1920}, MakeSprite(1920, 1080), SmartImageFitter::UIMode::CoverWithFocus);
    Frame();
    Frame();
    // Two frames let the first fits settle, so the count taken here is the baseline for a scene at
    // rest.
    const int settled = f->fitCount();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(f->fitCount(), settled) << "a still scene does not refit";
    RectOf(area).SetSizeDelta({1920, 1080});  // the device turned
    Frame();
    // Asks for at least one more fit, not an exact number, because a fit can itself cause another.
    EXPECT_GT(f->fitCount(), settled);
    // The turned area has exactly the sprite's size, so the scale is 1 and nothing overflows.
    EXPECT_NEAR(RectOf(&f->gameObject()).sizeDelta().x, 1920, 0.05f);
    EXPECT_NEAR(RectOf(&f->gameObject()).sizeDelta().y, 1080, 0.05f);
}

TEST_F(FitterTest, SpriteCoversAnOrthographicViewWithFocus) {
    // Comes before the sprite, because the fitter measures the camera's view as soon as it wakes.
    MakeCamera(true, 1080, 1920);
    GameObject* o = nullptr;
    SmartImageFitter* f = nullptr;
    {
        engine::BuildScope scope;
        o = GameObject::Create("Backdrop");
        // Starts off the camera's axis, so the checks below show that x and y are replaced while
        // the depth is kept.
        o->transform().SetPosition({3, 4, 10});
        o->AddComponent<engine::SpriteRenderer>()->SetSprite(MakeSprite(1920, 1080));
        f = o->AddComponent<SmartImageFitter>();
        // Sprites read focus, whereas the UI fits above read uiFocus.
        f->focus = {0.0f, 0.5f};
    }
    ASSERT_EQ(f->domain, SmartImageFitter::Domain::Sprite2D);
    // View 5.625 x 10; sprite 19.2 x 10.8: cover by height, s = 10 / 10.8.
    const float s = 10.0f / 10.8f;
    EXPECT_NEAR(o->transform().localScale().x, s, 1e-4f);
    EXPECT_NEAR(o->transform().localScale().y, s, 1e-4f);
    EXPECT_FLOAT_EQ(o->transform().localScale().z, 1.0f);
    // At that scale the sprite is 17.78 wide against a view of 5.625. The overflow is 12.15, so
    // the centre moves right by 6.08 to bring the left edges together.
    const float overflow = 19.2f * s - 5.625f;
    EXPECT_NEAR(o->transform().position().x, overflow / 2, 1e-3f);  // left edges meet
    EXPECT_NEAR(o->transform().position().y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(o->transform().position().z, 10.0f);
}

TEST_F(FitterTest, SpriteUnderAPerspectiveCameraUsesTheThreeDimensionalFit) {
    // A square view, so its width equals its height and one number serves for both.
    engine::Camera* cam = MakeCamera(false, 1000, 1000);
    GameObject* o = nullptr;
    SmartImageFitter* f = nullptr;
    {
        engine::BuildScope scope;
        o = GameObject::Create("Sprite");
        o->transform().SetPosition({2, 1, 10});
        o->AddComponent<engine::SpriteRenderer>()->SetSprite(MakeSprite(200, 100));
        f = o->AddComponent<SmartImageFitter>();
        f->fitContain = true;
    }
    // The domain still says Sprite2D. The perspective camera changes the way the fit is worked
    // out, not the kind of object.
    ASSERT_EQ(f->domain, SmartImageFitter::Domain::Sprite2D);
    // At depth 10 a 60-degree view is 2 * 10 * tan(30) high and as wide.
    const float view = 2.0f * 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    // World bounds are measured instead of the scale, so the check does not depend on how the size
    // was reached. The view is about 11.55 wide, and a sprite twice as wide as high then stands
    // about 5.77 high.
    const engine::Bounds b = o->GetComponent<engine::SpriteRenderer>()->bounds();
    EXPECT_NEAR(b.size().x, view, 1e-3f) << "contained: the width fills the view";
    EXPECT_NEAR(b.size().y, view / 2, 1e-3f);
    // Facing the camera: moved onto its axis, at its own depth.
    EXPECT_NEAR(o->transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(o->transform().position().y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(o->transform().position().z, 10.0f);
    (void)cam;
}

TEST_F(FitterTest, RotatingTheDeviceRefitsOnceThenOnceMoreWithoutEffect) {
    engine::Camera* cam = MakeCamera(true, 1080, 1920);
    GameObject* o = nullptr;
    SmartImageFitter* f = nullptr;
    {
        engine::BuildScope scope;
        o = GameObject::Create("Backdrop");
        o->AddComponent<engine::SpriteRenderer>()->SetSprite(MakeSprite(1000, 1000));
        f = o->AddComponent<SmartImageFitter>();
    }
    EXPECT_EQ(f->fitCount(), 2) << "created and enabled: two fits";
    // The count has to stop growing before the camera changes, or the exact counts below would
    // include leftovers from the start.
    for (int i = 0; i < 4; ++i) Frame();
    const int settled = f->fitCount();
    for (int i = 0; i < 4; ++i) Frame();
    ASSERT_EQ(f->fitCount(), settled);

    cam->SetPixelSize(1920, 1080);
    Frame();
    EXPECT_EQ(f->fitCount(), settled + 1);
    const glm::vec3 scale = o->transform().localScale();
    // The view is still 10 high but now 17.78 wide, so the 10 x 10 sprite needs a scale of 1.78 to
    // cover it.
    EXPECT_NEAR(scale.x, 2.0f * 5.0f * (1920.0f / 1080.0f) / 10.0f, 1e-4f);
    Frame();  // the refit moved and scaled the object: seen once more
    EXPECT_EQ(f->fitCount(), settled + 2);
    // Exactly equal, because the extra fit starts from the same view and source. If each fit
    // drifted a little, every one would trigger the next and the fitter would never come to rest.
    EXPECT_EQ(o->transform().localScale(), scale);
    Frame();
    EXPECT_EQ(f->fitCount(), settled + 2);
}

// The offset is (0.5 - focus) * overflow with the focus held to 0..1. Focus 0 with an overflow of
// 100 gives 50, and -3 gives the same 50, so no edge of the picture is pulled inside the area.
// With no overflow there is nothing to shift.
TEST_F(FitterTest, FocusOffsetStaysWithinHalfTheOverflow) {
    EXPECT_FLOAT_EQ(SmartImageFitter::FocusOffset(0.0f, 100.0f), 50.0f);
    EXPECT_FLOAT_EQ(SmartImageFitter::FocusOffset(1.0f, 100.0f), -50.0f);
    EXPECT_FLOAT_EQ(SmartImageFitter::FocusOffset(0.5f, 100.0f), 0.0f);
    EXPECT_FLOAT_EQ(SmartImageFitter::FocusOffset(-3.0f, 100.0f), 50.0f);
    EXPECT_FLOAT_EQ(SmartImageFitter::FocusOffset(0.25f, 0.0f), 0.0f);
}

}  // namespace
