#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GlFixture.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// The fixture's renderer draws every frame whole; a second one, retained,
// draws the same frames again only where they changed. What each shows must
// be the same bytes.
class RetainedDrawTest : public gltest::GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        retained_ = std::make_unique<gl::GlRenderer>();
        ASSERT_TRUE(retained_->Init());
        retained_->SetRetained(true);
        retained_->SetDrawBudget(-1);
        retained_->SetCounting(true);
    }
    void TearDown() override {
        retained_.reset();
        GlTest::TearDown();
    }

    struct Shown {
        std::shared_ptr<Texture> shot;
        bool changed = true;
    };
    // One frame as the window draws it: the border, the picture at `pic`
    // with the blur around it, the interface over it.
    Shown Frame(gl::GlRenderer& r, const gl::PictureRect& pic,
                const std::vector<ui::DrawItem>& items) {
        r.ClearBorder(size_.x, size_.y, Color::Red());
        r.SetPictureOrigin(pic.x, pic.y);
        r.RenderFrame(pic.width, pic.height, items, [&] {
            r.FillBorderWithBlur(size_.x, size_.y, pic.x, pic.y, pic.width, pic.height,
                                 Color(0, 0, 0, 0.5f), 0.0f);
        });
        r.SetPictureOrigin(0, 0);
        EXPECT_TRUE(gl::CheckGlErrors("test frame"));
        Shown s{r.ReadPixels(size_.x, size_.y), r.frameChanged()};
        r.EndFrame();
        return s;
    }

    static std::size_t Differing(const Texture& a, const Texture& b) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < a.pixels().size(); ++i) n += a.pixels()[i] != b.pixels()[i];
        return n;
    }

    std::unique_ptr<gl::GlRenderer> retained_;
};

void Fill(Texture& t, Color c) {
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) t.SetPixel(x, y, c);
}

ui::DrawItem Quad(glm::vec2 at, glm::vec2 size, Color color,
                  std::shared_ptr<const Texture> texture = nullptr) {
    ui::DrawItem d;
    d.position = at;
    d.size = size;
    d.color = color;
    d.texture = std::move(texture);
    return d;
}

ui::DrawItem Label(glm::vec2 at, std::string text) {
    ui::DrawItem d;
    d.kind = ui::DrawItem::Kind::Text;
    d.position = at;
    d.size = {120, 30};
    d.fontSize = 18;
    d.text = std::move(text);
    d.color = Color::White();
    return d;
}

TEST_F(RetainedDrawTest, EachFrameShowsTheBytesOfTheFrameDrawnWhole) {
    Camera* cam = MakeCamera({0, 1, -10}, {10, 0, 0});
    cam->SetBackgroundColor(Color(0.2f, 0.3f, 0.5f));
    auto* floor = GameObject::Create("Floor")->AddComponent<MeshRenderer>();
    floor->SetSize({6, 0.2f, 20});
    floor->transform().SetPosition({0, -1, 5});
    auto tiles = std::make_shared<Texture>(4, 4, "tiles");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            tiles->SetPixel(x, y, (x + y) % 2 ? Color::White() : Color::Green());
    floor->material().texture = tiles;
    auto* box = GameObject::Create("Box")->AddComponent<MeshRenderer>();
    box->SetSize(glm::vec3(1));
    box->material().color = Color::Yellow();
    auto* glass = GameObject::Create("Glass")->AddComponent<MeshRenderer>();
    glass->SetSize(glm::vec3(1.5f));
    glass->transform().SetPosition({1.5f, 0, 1});
    glass->material().color = Color(0, 0, 1, 0.5f);
    auto badge = std::make_shared<Texture>(2, 2, "badge");
    Fill(*badge, Color::Red());

    // A picture narrower than the window, so the blur's border is in play.
    const gl::PictureRect pic{(size_.x - 180) / 2, 0, 180, size_.y};
    std::vector<ui::DrawItem> items{Quad({10, 10}, {60, 40}, Color::White(), badge),
                                    Label({20, 200}, "Gold 10"),
                                    Quad({0, 0}, {180, 30}, Color(0, 0, 0, 0.4f))};
    struct Step {
        const char* what;
        std::function<void()> change;
        bool changes;
    };
    const Step steps[] = {
        {"the first frame", [] {}, true},
        {"nothing", [] {}, false},
        {"a box moves",
         [&] {
             box->transform().SetPosition({-1, 0.5f, 0});
         },
         true},
        {"a see-through box moves",
         [&] {
             glass->transform().SetPosition({1, 0, 2});
         },
         true},
        {"a texture's pixels", [&] { Fill(*badge, Color::Blue()); }, true},
        {"a text",
         [&] {
             items[1] = Label({20, 200}, "Gold 11");
         },
         true},
        {"an item goes", [&] { items.pop_back(); }, true},
        {"nothing again", [] {}, false},
        {"the camera",
         [&] {
             cam->transform().SetPosition({0, 1.2f, -9});
         },
         true},
        {"the background", [&] { cam->SetBackgroundColor(Color::Black()); }, true},
        // Drawn whole three times running, the copy is no longer kept: the
        // next small change is drawn whole again, not over a stale copy.
        {"the background again", [&] { cam->SetBackgroundColor(Color(0.1f, 0, 0)); }, true},
        {"and again", [&] { cam->SetBackgroundColor(Color(0, 0.1f, 0)); }, true},
        {"the camera again",
         [&] {
             cam->transform().SetPosition({0, 1.1f, -9});
         },
         true},
        {"a text after them",
         [&] {
             items[1] = Label({20, 200}, "Gold 12");
         },
         true},
        {"a box after it",
         [&] {
             box->transform().SetPosition({-1, 0.2f, 0});
         },
         true},
    };
    for (const Step& step : steps) {
        step.change();
        const Shown kept = Frame(*retained_, pic, items);
        EXPECT_EQ(kept.changed, step.changes) << step.what;
        if (!kept.changed) continue;  // the window shows the frame before
        // (Drawn as often as the retained one, so the border's blur, taken
        // every tenth frame drawn, is taken at the same frames.)
        const Shown whole = Frame(*renderer_, pic, items);
        EXPECT_EQ(Differing(*kept.shot, *whole.shot), 0u) << step.what;
    }
    // Shown again (an expose), the whole picture is drawn and is the same.
    retained_->Invalidate();
    const Shown whole = Frame(*renderer_, pic, items);
    const Shown again = Frame(*retained_, pic, items);
    EXPECT_TRUE(again.changed);
    EXPECT_EQ(Differing(*again.shot, *whole.shot), 0u);
}

TEST_F(RetainedDrawTest, OnlyWhatChangedIsDrawnAgain) {
    Camera* cam = MakeCamera({0, 0, -10});
    cam->SetBackgroundColor(Color::Blue());
    auto* sky = GameObject::Create("Sky")->AddComponent<MeshRenderer>();
    sky->SetShape(MeshShape::Quad);
    sky->SetSize({40, 40, 1});
    sky->transform().SetPosition({0, 0, 10});
    sky->material().color = Color(1, 1, 1, 0.9f);
    const gl::PictureRect pic{0, 0, size_.x, size_.y};
    const double picture = double(size_.x) * size_.y;
    std::vector<ui::DrawItem> items{Quad({10, 10}, {20, 20}, Color::Green())};
    Frame(*retained_, pic, items);
    EXPECT_GE(retained_->lastFill().pixels, 2 * picture) << "the clear and the sky, whole";
    items[0].position.x += 5;  // a small item moves: its old and new place only
    const Shown moved = Frame(*retained_, pic, items);
    EXPECT_TRUE(moved.changed);
    EXPECT_GT(retained_->lastFill().pixels, 0.0);
    EXPECT_LT(retained_->lastFill().pixels, 0.05 * picture);
    EXPECT_EQ(retained_->lastFill().layers, 0);
    Frame(*retained_, pic, items);
    EXPECT_EQ(retained_->lastFill().pixels, 0.0) << "nothing changed, nothing drawn";
    // After frames drawn whole, one more is, then only the changes again.
    for (float blue : {0.5f, 0.6f, 0.7f, 0.8f}) {
        cam->SetBackgroundColor(Color(0, 0, blue));
        Frame(*retained_, pic, items);
    }
    items[0].position.x += 5;
    Frame(*retained_, pic, items);
    EXPECT_GE(retained_->lastFill().pixels, picture);
    items[0].position.x += 5;
    Frame(*retained_, pic, items);
    EXPECT_LT(retained_->lastFill().pixels, 0.05 * picture);
}

}  // namespace
