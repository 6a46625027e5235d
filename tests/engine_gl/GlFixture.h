/*
 * Gives drawing tests one window and one renderer per suite, and a fresh engine state for each
 * test. SetUpTestSuite opens both or records why it could not, and SetUp then skips each test with
 * that reason. A test places a camera with MakeCamera, renders a frame with Draw and looks up
 * pixels in the returned picture with At. Near and Str compare and print the colours.
 */
#pragma once
// A small window shared by the drawing tests; they skip without a display.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/gl/GlRenderer.h"
#include "engine/platform/desktop/gl/Window.h"
#include "engine/render/Camera.h"
#include "tests/EngineTest.h"

namespace gltest {

class GlTest : public EngineTest {
  protected:
    static void SetUpTestSuite() {
        window_ = std::make_unique<engine::gl::Window>();
        engine::gl::WindowOptions o;
        o.width = 240;
        o.height = 360;
        o.title = "test";
        o.vsync = false;
        o.allowOffscreen = true;
        // On failure the window is dropped and why_ keeps the reason. The null renderer_ is what
        // SetUp looks at, so it must stay null on every failed path.
        if (!window_->Open(o, why_)) {
            window_.reset();
            return;
        }
        // Created after the window has opened, because the renderer needs its GL context.
        renderer_ = std::make_unique<engine::gl::GlRenderer>();
        if (!renderer_->Init()) {
            why_ = "the renderer did not start";
            renderer_.reset();
            window_.reset();
        }
    }
    void SetUp() override {
        if (!renderer_) GTEST_SKIP() << "no window or GL here: " << why_;
        EngineTest::SetUp();
        // The window outlives the test: the reset screen takes its size again.
        window_->UpdateScreen();
        size_ = window_->drawableSize();
        // Every test frame is drawn whole; the budget's own test sets one.
        renderer_->SetDrawBudget(-1);
    }
    static void TearDownTestSuite() {
        // The engine lets go of its objects while the renderer and the GL context still exist.
        // After that the renderer must go before the window that holds its context.
        engine::ResetEngine();
        renderer_.reset();
        window_.reset();
    }

    // A camera at `position` looking along +z (then rotated by `euler`).
    engine::Camera* MakeCamera(glm::vec3 position, glm::vec3 euler = {0, 0, 0}) {
        auto* go = engine::GameObject::Create("Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition(position);
        go->transform().SetEulerAngles(euler);
        auto* cam = go->AddComponent<engine::Camera>();
        // Matches the camera to the size that Draw renders at, so screen points and pixels agree.
        cam->SetPixelSize(size_.x, size_.y);
        cam->SetBackgroundColor(engine::Color::Black());
        return cam;
    }

    // Draws the scene, then the interface over it, and returns the picture. A GL error fails the
    // test but does not stop it.
    std::shared_ptr<engine::Texture> Draw(const engine::Camera* camera,
                                          const std::vector<engine::ui::DrawItem>& items = {}) {
        renderer_->RenderScene(camera, size_.x, size_.y);
        renderer_->RenderInterface(items, size_.x, size_.y);
        EXPECT_TRUE(engine::gl::CheckGlErrors("test frame"));
        // The pixels are read before EndFrame, while the finished picture is still there to read.
        auto shot = renderer_->ReadPixels(size_.x, size_.y);
        renderer_->EndFrame();
        return shot;
    }

    // Pixel at screen point p (origin bottom-left).
    engine::Color At(const engine::Texture& shot, glm::vec2 p) const {
        // The picture's rows count from the top, so y is flipped: at a height of 360, y 0 reads
        // row 359 and y 359 reads row 0. A y equal to the height would give row -1, so points must
        // lie inside the picture.
        return shot.GetPixel(int(p.x), size_.y - 1 - int(p.y));
    }

    static std::unique_ptr<engine::gl::Window> window_;
    static std::unique_ptr<engine::gl::GlRenderer> renderer_;
    static std::string why_;
    // The drawable size in pixels, which may differ from the window size asked for on a
    // high-density display.
    glm::ivec2 size_{0};
};

inline std::unique_ptr<engine::gl::Window> GlTest::window_;
inline std::unique_ptr<engine::gl::GlRenderer> GlTest::renderer_;
inline std::string GlTest::why_;

// Compares red, green and blue only and ignores alpha. The default tolerance of 0.03 is between 7
// and 8 steps of an 8-bit channel.
inline bool Near(engine::Color a, engine::Color b, float tolerance = 0.03f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string Str(engine::Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

}  // namespace gltest
