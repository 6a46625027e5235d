// The browser's frame loop. The page owns the loop, so each frame is a
// callback (emscripten_set_main_loop_arg) instead of a loop that blocks, and
// RunWindowed does not return: the caller's stack stays as it is while the
// page lives. A hidden page gets no animation frames; it then ticks frozen
// frames from a timer, as a minimised desktop window does, so the services
// run on. With BEAMRUN_WEB_FPS set, frames come from a timer at that rate
// instead of the display's (headless browsers throttle animation frames).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/lib/window/AdOverlay.h"
#include "app/lib/window/FrameDraw.h"
#include "app/lib/window/FrameTimer.h"
#include "app/lib/window/WindowDriver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/gl/GlRenderer.h"
#include "engine/platform/Application.h"
#include "engine/platform/web/gl/AudioDevice.h"
#include "engine/platform/web/gl/Window.h"
#include "engine/ui/DrawList.h"
#include "sdk/ad/SimulatedAdNetwork.h"

// clang-format off
EM_JS(void, beamrun_frame_drawn, (double frame), {
    Module.beamrunFrame = frame;
    if (Module.onFrame) Module.onFrame(frame);
});
// clang-format on

namespace app {
namespace {

struct Loop {
    WindowConfig config;
    std::function<bool(long)> beforeFrame;
    engine::gl::Window window;
    engine::gl::GlRenderer renderer;
    engine::gl::AudioDevice speaker;
    AdInputGate gate;
    FrameTimer timer;
    int drawToken = 0;
    int fps = 0;          // 0: the display's animation frames
    bool asleep = false;  // ticking frozen frames from a timer while hidden
    bool drawing = true;
    long frame = 0;
    double last = 0;  // ms, the previous frame's start
    DrawTally drawn;

    void Timing(bool hidden) {
        if (hidden == asleep) return;
        asleep = hidden;
        if (hidden)
            emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 100);
        else if (fps > 0)
            emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, std::max(1, 1000 / fps));
        else
            emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    }

    void Tick(float seconds) {
        if (config.beforeTick) config.beforeTick(seconds);
        engine::World::Get().Tick(seconds);
    }

    void End() {
        emscripten_cancel_main_loop();
        engine::World::Get().RemoveSystem(drawToken);
        if (config.stats) config.stats->NoteMemory();
        engine::Log::Info(timer.Summary());
        if (config.reportDrawing) drawn.Report(window.picture());
        if (config.stats) engine::Log::Info(config.stats->Summary());
        speaker.Close();
        engine::Log::Info("Window: the game has ended");
        EM_ASM(if (Module.onGameEnded) Module.onGameEnded(););
    }

    void Step() {
        const double now = emscripten_get_now();
        const double delta = last > 0 ? (now - last) / 1000.0 : 1.0 / 60.0;
        last = now;
        auto filter = [this](const engine::gl::PointerEvent& e) {
            using K = engine::gl::PointerEvent::Kind;
            const auto kind = e.kind == K::Down ? AdInputGate::Kind::Down
                              : e.kind == K::Up ? AdInputGate::Kind::Up
                                                : AdInputGate::Kind::Move;
            const engine::gl::PictureRect pic = window.picture();
            const auto verdict =
                gate.Filter(kind, e.touch, e.id, e.position,
                            CurrentOverlay(config.ads.get(), {pic.width, pic.height}));
            if (verdict == AdInputGate::Verdict::Close && config.ads) {
                if (config.adClosed) config.adClosed();
                config.ads->CloseShownAd();
            }
            return verdict != AdInputGate::Verdict::Pass;
        };
        window.PumpEvents(filter);
        if (engine::Application::quitRequested()) return End();
        Timing(window.hidden());
        if (window.hidden()) {
            // Frozen as a phone app in the background; not drawn.
            drawing = false;
            Tick(float(std::min(delta, 0.1)));
            drawing = true;
            return;
        }
        if (config.frames >= 0 && frame >= config.frames) return End();
        ++frame;
        if (beforeFrame && !beforeFrame(frame)) return End();
        window.UpdateScreen();
        Tick(float(std::min(delta, 0.1)));
        timer.Add(emscripten_get_now() - now);
        if (config.stats && frame > 1) config.stats->Add(delta * 1000.0);
        beamrun_frame_drawn(double(frame));
        if (engine::Application::quitRequested()) End();
    }
};

void StepLoop(void* loop) {
    static_cast<Loop*>(loop)->Step();
}

}  // namespace

int RunWindowed(const WindowConfig& config, const std::function<bool(long)>& beforeFrame) {
    // Lives as long as the page: the loop never hands back.
    auto* loop = new Loop{};
    loop->config = config;
    loop->beforeFrame = beforeFrame;
    std::string why;
    if (!loop->window.Open({}, why)) {
        engine::Log::Error("Window: " + why + "; cannot run in a window");
        delete loop;
        return kWindowUnavailable;
    }
    if (!loop->renderer.Init()) {
        engine::Log::Error("Window: the renderer cannot run on this WebGL; cannot run in a window");
        delete loop;
        return kWindowUnavailable;
    }
    loop->speaker.Open();
    loop->renderer.SetCounting(loop->config.reportDrawing);
    if (loop->config.opened) loop->config.opened(loop->window);
    loop->drawToken = engine::World::Get().AddSystem(engine::SystemPhase::Render, [loop] {
        if (!loop->drawing) return;
        const glm::ivec2 size = loop->window.drawableSize();
        if (size.x <= 0 || size.y <= 0) return;
        DrawFrame(loop->renderer, loop->config.ads.get(), size, loop->window.picture());
        loop->renderer.EndFrame();
        loop->drawn.Add(loop->renderer.lastFill());
    });
    if (const char* fps = std::getenv("BEAMRUN_WEB_FPS")) loop->fps = std::atoi(fps);
    engine::Log::Info("Window: frames from " +
                      (loop->fps > 0 ? "a timer at " + std::to_string(loop->fps) + " fps"
                                     : std::string("the display")));
    emscripten_set_main_loop_arg(&StepLoop, loop, loop->fps, 1);
    return kWindowOk;  // not reached: the page runs the loop from here on
}

}  // namespace app
