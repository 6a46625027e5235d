// The renderer's program linked in a scratch context and handed to the
// window's as a binary, so the shader compiler's memory goes with the
// scratch context: it must draw exactly what one linked in place draws.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GlFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/Memory.h"

using namespace engine;

namespace {

class ProgramTest : public gltest::GlTest {
  protected:
    // See-through, tinted, textured and plain quads: every part the shaders have.
    std::shared_ptr<Texture> Frame(gl::GlRenderer& renderer) {
        auto picture = std::make_shared<Texture>(2, 2, "checks");
        picture->SetPixel(0, 0, Color::Red());
        picture->SetPixel(1, 0, Color(0, 1, 0, 0.5f));
        picture->SetPixel(0, 1, Color::Blue());
        picture->SetPixel(1, 1, Color(1, 1, 1, 0));  // clear: discarded
        std::vector<ui::DrawItem> items(3);
        items[0].position = {0, 0};
        items[0].size = {float(size_.x), float(size_.y)};
        items[0].color = Color(0.2f, 0.3f, 0.4f);
        items[1].position = {20, 20};
        items[1].size = {120, 120};
        items[1].texture = picture;
        items[2].position = {60, 60};
        items[2].size = {100, 40};
        items[2].color = Color(1, 0.5f, 0, 0.5f);
        renderer.SetDrawBudget(-1);
        renderer.RenderScene(nullptr, size_.x, size_.y);
        renderer.RenderInterface(items, size_.x, size_.y);
        EXPECT_TRUE(gl::CheckGlErrors("program test frame"));
        auto shot = renderer.ReadPixels(size_.x, size_.y);
        renderer.EndFrame();
        return shot;
    }
};

TEST_F(ProgramTest, AProgramLinkedAsideDrawsWhatOneLinkedInPlaceDraws) {
    int handed = 0;
    gl::GlRenderer aside;
    ASSERT_TRUE(aside.Init([&](const char* vertex, const char* fragment) {
        const GLuint program = window_->LinkAside(
            [&] { return gl::LinkProgram(vertex, fragment, /*retrievable=*/true); });
        handed += program != 0;
        return program;
    }));
    EXPECT_EQ(handed, 2) << "the GL took no binary of the sampling or the untextured program";
    const auto inPlace = Frame(*renderer_);
    const auto linkedAside = Frame(aside);
    ASSERT_EQ(inPlace->pixels().size(), linkedAside->pixels().size());
    EXPECT_TRUE(inPlace->pixels() == linkedAside->pixels());
    // Something was drawn: the backdrop, not the clear.
    EXPECT_TRUE(gltest::Near(At(*linkedAside, {5, 200}), Color(0.2f, 0.3f, 0.4f)));
}

TEST_F(ProgramTest, WithoutAProgramHandedOverTheRendererLinksInPlace) {
    // A link that fails in the scratch context, and a GL that takes no
    // binary (the linker gives nothing): the renderer still starts, and
    // the window's context is the current one again.
    std::vector<std::string> errors;
    const int sink = Log::AddSink([&](const LogLine& l) {
        if (l.level == LogLevel::Error) errors.push_back(l.text);
    });
    const GLuint broken = window_->LinkAside(
        [] { return gl::LinkProgram("void main() { nonsense; }", "void main() {}", true); });
    EXPECT_EQ(broken, 0u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("did not compile"), std::string::npos) << errors[0];
    gl::GlRenderer fallback;
    ASSERT_TRUE(fallback.Init([](const char*, const char*) { return GLuint(0); }));
    Log::RemoveSink(sink);
    const auto inPlace = Frame(*renderer_);
    const auto fellBack = Frame(fallback);
    EXPECT_TRUE(inPlace->pixels() == fellBack->pixels());
}

TEST_F(ProgramTest, DrawStatesFirstUsedAfterTheCompilerCodeIsReleasedStillCompile) {
    // The software GL compiles a variant for each new combination of draw
    // state and texture; its compiler's code is read back in as needed.
    platform::ReleaseCompilerCode();
    auto odd = std::make_shared<Texture>(3, 5, "odd");
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) odd->SetPixel(x, y, Color(0.0f, 0.5f, 1.0f));
    odd->SetWrap(TextureWrap::Repeat);
    ui::DrawItem quad;
    quad.position = {10, 10};
    quad.size = {60, 60};
    quad.texture = odd;
    quad.uvMax = {3, 3};  // repeated
    renderer_->RenderScene(nullptr, size_.x, size_.y);
    renderer_->RenderInterface({quad}, size_.x, size_.y);
    ASSERT_TRUE(gl::CheckGlErrors("after the release"));
    const auto shot = renderer_->ReadPixels(size_.x, size_.y);
    renderer_->EndFrame();
    platform::ReleaseCompilerCode();
    EXPECT_TRUE(gltest::Near(At(*shot, {40, 40}), Color(0.0f, 0.5f, 1.0f)))
        << gltest::Str(At(*shot, {40, 40}));
    EXPECT_TRUE(gltest::Near(At(*shot, {100, 100}), Color::Black()));
}

}  // namespace
