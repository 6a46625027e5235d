/*
 * Builds small canvas trees and checks the flat list CollectDrawList makes from them: the order of
 * its items and their screen rectangles, texture rectangles, colours and text. The tests change
 * components and then call CollectDrawList straight away, without running a frame, so the list
 * must reflect the tree as it stands at the call. Content that cannot be seen must be missing from
 * the list, not present with zero alpha, which is why several checks are on the item count.
 */
#include <gmock/gmock.h>

#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using DrawListTest = UiTest;

// Allows 1e-4 of rounding from scaling and texture divisions. A failure is reported at these lines
// and not at the caller's, so the text passed in is what tells which vector was wrong.
void ExpectVec(glm::vec2 got, glm::vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

TEST_F(DrawListTest, OrderFollowsCanvasSortingThenHierarchy) {
    RectTransform* front = MakeCanvas("Front", 5);
    RectTransform* back = MakeCanvas("Back", -1);
    MakeImage("A", front, {0, 0}, {10, 10}, Color(0.1f, 0, 0));
    Image* parent = MakeImage("B", front, {0, 0}, {10, 10}, Color(0.2f, 0, 0));
    MakeImage("B child", &parent->transform(), {0, 0}, {10, 10}, Color(0.3f, 0, 0));
    MakeImage("C", front, {0, 0}, {10, 10}, Color(0.4f, 0, 0));
    MakeImage("Behind", back, {0, 0}, {10, 10}, Color(0.5f, 0, 0));
    Image* hidden = MakeImage("Hidden", front, {0, 0}, {10, 10}, Color(0.6f, 0, 0));
    hidden->gameObject().SetActive(false);
    MakeImage("Disabled", front, {0, 0}, {10, 10}, Color(0.7f, 0, 0))->SetEnabled(false);
    MakeImage("Clear", front, {0, 0}, {10, 10}, Color(0.8f, 0, 0, 0));
    // Moving a sibling changes the order.
    parent->transform().SetAsLastSibling();

    std::vector<float> reds;
    for (const DrawItem& d : CollectDrawList()) reds.push_back(d.color.r);
    EXPECT_THAT(reds, ::testing::ElementsAre(0.5f, 0.1f, 0.4f, 0.2f, 0.3f));
}

TEST_F(DrawListTest, ItemsCarryScreenRectsGroupAlphaFillAndTextureRects) {
    // Half scale makes canvas units and pixels differ, so a value left unconverted fails the
    // checks below.
    Screen::SetSize(540, 960);  // canvas scale 0.5
    RectTransform* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas, {100, 200}, {400, 400});
    panel->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto* inner = MakeRect("Inner", panel, {0, 0}, {400, 400});
    // Nested group alphas multiply with the image's own: 0.8 x 0.5 x 0.5 = 0.2.
    inner->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);

    auto texture = std::make_shared<Texture>(100, 50);
    // 40 x 25 pixels from the top-left corner at (10, 0).
    auto sprite =
        std::make_shared<Sprite>(texture, PixelRect{10, 0, 40, 25}, glm::vec2(0.5f), 100.0f);
    Image* bar = MakeImage("Bar", inner, {0, 0}, {200, 20}, Color(1, 1, 1, 0.8f));
    bar->SetSprite(sprite);
    bar->SetType(Image::Type::Filled);
    bar->SetFillOrigin(Image::Right);
    bar->SetFillAmount(0.25f);

    RawImage* pattern =
        MakeRect("Pattern", canvas, {0, 0}, {1080, 1920})->gameObject().AddComponent<RawImage>();
    pattern->SetTexture(texture);
    // Given as x, y, width, height, so the far corner is 0.25 + 2 = 2.25 and -0.5 + 3 = 2.5.
    // Values outside 0 to 1 must come through unclamped for the texture to repeat.
    pattern->SetUVRect({0.25f, -0.5f, 2, 3});

    Text* label = MakeRect("Label", canvas, {20, 40}, {300, 60})->gameObject().AddComponent<Text>();
    label->SetText("Lv. 3");
    label->SetFontSize(40);
    label->SetAlignment(TextAlign::UpperRight);
    // A text with no string adds no item, which leaves three for the four graphics.
    MakeRect("Empty", canvas, {0, 0}, {10, 10})->gameObject().AddComponent<Text>();

    const auto items = CollectDrawList();
    // Stops the test here on a wrong count, since the indexing below would otherwise read past the
    // end.
    ASSERT_EQ(items.size(), 3u);
    const DrawItem& b = items[0];
    EXPECT_EQ(b.kind, DrawItem::Kind::Quad);
    EXPECT_NEAR(b.color.a, 0.8f * 0.25f, 1e-5f);
    // Right-origin fill: the rightmost quarter of the bar, in screen pixels.
    ExpectVec(b.position, {50 + 75, 100}, "bar position");
    ExpectVec(b.size, {25, 10}, "bar size");
    // The sprite spans u from 10/100 = 0.1 to 50/100 = 0.5. Its rightmost quarter starts at 0.1 +
    // 0.4 x 0.75 = 0.4, so the fill cuts the texture along with the rectangle and does not squeeze
    // it.
    ExpectVec(b.uvMin, {0.1f + 0.4f * 0.75f, 0.5f}, "bar uv min");
    // The sprite covers the upper 25 of 50 texture rows and v grows upwards, hence 0.5 to 1.
    ExpectVec(b.uvMax, {0.5f, 1.0f}, "bar uv max");
    EXPECT_EQ(b.texture, texture);

    const DrawItem& p = items[1];
    ExpectVec(p.size, {540, 960}, "pattern size");
    ExpectVec(p.uvMin, {0.25f, -0.5f}, "pattern uv min");
    ExpectVec(p.uvMax, {2.25f, 2.5f}, "pattern uv max");

    const DrawItem& t = items[2];
    EXPECT_EQ(t.kind, DrawItem::Kind::Text);
    EXPECT_EQ(t.text, "Lv. 3");
    EXPECT_FLOAT_EQ(t.fontSize, 20);
    EXPECT_EQ(t.align, TextAlign::UpperRight);
    ExpectVec(t.position, {10, 20}, "label position");
    ExpectVec(t.size, {150, 30}, "label size");
}

TEST_F(DrawListTest, EmptyFillAndZeroAlphaGroupsDrawNothing) {
    RectTransform* canvas = MakeCanvas();
    Image* hp = MakeImage("Hp", canvas, {0, 0}, {100, 10});
    hp->SetType(Image::Type::Filled);
    // Below the range on purpose: the setter clamps to 0, and a filled image at 0 has no area to
    // draw.
    hp->SetFillAmount(-3);
    EXPECT_EQ(hp->fillAmount(), 0);
    RectTransform* faded = MakeRect("Faded", canvas, {0, 0}, {10, 10});
    faded->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0);
    // Opaque itself; the zero alpha of the group above it is what removes it.
    MakeImage("Under", faded, {0, 0}, {10, 10});
    EXPECT_TRUE(CollectDrawList().empty());
    // A simple image ignores the fill amount.
    hp->SetType(Image::Type::Simple);
    ASSERT_EQ(CollectDrawList().size(), 1u);
    EXPECT_EQ(CollectDrawList()[0].size, glm::vec2(100, 10));
}

TEST_F(DrawListTest, TransparentColourOrStateTintDrawsNothingOfAnyKind) {
    RectTransform* canvas = MakeCanvas();
    Image* image = MakeImage("Image", canvas, {0, 0}, {10, 10}, Color(1, 1, 1, 0));
    auto* raw = MakeRect("Raw", canvas, {0, 0}, {10, 10})->gameObject().AddComponent<RawImage>();
    raw->SetColor(Color(1, 1, 1, 0));
    auto* text = MakeRect("Text", canvas, {0, 0}, {10, 10})->gameObject().AddComponent<Text>();
    text->SetText("x");
    // The text keeps its own colour, so this covers the tint alone hiding a graphic.
    text->SetStateTint(Color(1, 1, 1, 0));
    EXPECT_TRUE(CollectDrawList().empty());
    image->SetColor(Color::White());
    raw->SetColor(Color::White());
    text->SetStateTint(Color::White());
    EXPECT_EQ(CollectDrawList().size(), 3u);
}

TEST_F(DrawListTest, NativeSizeComesFromTheSpritePixels) {
    RectTransform* canvas = MakeCanvas();
    Image* img = MakeImage("Img", canvas, {0, 0}, {1, 1});
    img->SetNativeSize();  // no sprite: unchanged
    EXPECT_EQ(img->rectTransform()->rect().size(), glm::vec2(1, 1));
    auto texture = std::make_shared<Texture>(256, 128);
    img->SetSprite(
        std::make_shared<Sprite>(texture, PixelRect{0, 0, 120, 60}, glm::vec2(0.5f), 200.0f));
    img->SetNativeSize();
    // With 200 as the last sprite argument the 120 x 60 pixels become 60 x 30, half their count.
    // The sprite made from the texture alone gives the full 256 x 128.
    EXPECT_EQ(img->rectTransform()->rect().size(), glm::vec2(60, 30));
    img->SetSprite(std::make_shared<Sprite>(texture));
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->rect().size(), glm::vec2(256, 128));
}

}  // namespace
}  // namespace uitest
