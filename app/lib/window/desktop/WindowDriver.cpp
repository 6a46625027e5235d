#include "app/lib/window/WindowDriver.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "app/lib/window/AdOverlay.h"
#include "app/lib/window/FrameDraw.h"
#include "app/lib/window/FrameTimer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/gl/GlRenderer.h"
#include "engine/platform/Application.h"
#include "engine/platform/desktop/gl/AudioDevice.h"
#include "engine/platform/desktop/gl/Png.h"
#include "engine/platform/desktop/gl/Window.h"
#include "engine/ui/DrawList.h"
#include "sdk/ad/SimulatedAdNetwork.h"

namespace app {
namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The main thread's own CPU time: on a busy machine a frame's wall time
// includes the time the thread waited for a core.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

glm::ivec2 PictureSize(const engine::gl::Window& window) {
    const engine::gl::PictureRect pic = window.picture();
    return {pic.width, pic.height};
}
}  // namespace

int RunWindowed(const WindowConfig& config, const std::function<bool(long)>& beforeFrame) {
    engine::gl::Window window;
    engine::gl::WindowOptions options;
    options.width = config.width;
    options.height = config.height;
    if (const auto& p = config.placement) {
        options.width = p->width;
        options.height = p->height;
        if (p->x && p->y) options.position = glm::ivec2(*p->x, *p->y);
        options.fullscreen = p->fullScreen;
    }
    options.portraitPicture = true;
    std::string why;
    if (!window.Open(options, why)) {
        engine::Log::Error("Window: " + why + "; cannot run in a window");
        return kWindowUnavailable;
    }
    engine::gl::GlRenderer renderer;
    // Linked aside, so the shader compiler's memory does not stay with the game.
    const auto linkAside = [&window](const char* vertex, const char* fragment) {
        return window.LinkAside(
            [=] { return engine::gl::LinkProgram(vertex, fragment, /*retrievable=*/true); });
    };
    if (!renderer.Init(linkAside)) {
        engine::Log::Error(
            "Window: the renderer cannot run on this OpenGL; cannot run in a window");
        return kWindowUnavailable;
    }

    // Sound is optional: without a device the game plays on silently. The
    // device opens from the second frame on, on a thread of its own: the
    // first goes on screen without waiting for it.
    engine::gl::AudioDevice speaker;

    sdk::SimulatedAdNetwork* const ads = config.ads.get();
    AdInputGate gate;
    auto filter = [&](const engine::gl::PointerEvent& e) {
        using K = engine::gl::PointerEvent::Kind;
        const auto kind = e.kind == K::Down ? AdInputGate::Kind::Down
                          : e.kind == K::Up ? AdInputGate::Kind::Up
                                            : AdInputGate::Kind::Move;
        const auto verdict =
            gate.Filter(kind, e.touch, e.id, e.position, CurrentOverlay(ads, PictureSize(window)));
        if (verdict == AdInputGate::Verdict::Close && ads) {
            if (config.adClosed) config.adClosed();
            ads->CloseShownAd();
        }
        return verdict != AdInputGate::Verdict::Pass;
    };

    if (config.opened) config.opened(window);
    auto tick = [&config](float seconds) {
        if (config.beforeTick) config.beforeTick(seconds);
        engine::World::Get().Tick(seconds);
    };

    FrameTimer timer;
    auto targetSeconds = [] {
        const int fps = engine::Application::targetFrameRate();
        return 1.0 / double(fps > 0 ? fps : 60);
    };
    // Drawn in the world's render phase: after LateUpdate, before end-of-frame
    // waits and destroys.
    bool hidden = false;
    renderer.SetCounting(config.reportDrawing);
    DrawTally drawn;
    double renderMs = 0;  // this frame's drawing, for the slow-frame lines
    const int drawToken = engine::World::Get().AddSystem(engine::SystemPhase::Render, [&] {
        if (hidden) return;
        const glm::ivec2 size = window.drawableSize();
        if (size.x <= 0 || size.y <= 0) return;
        const Clock::time_point drawStart = Clock::now();
        DrawFrame(renderer, ads, size, window.picture());
        renderer.EndFrame();
        renderMs = Seconds(Clock::now() - drawStart) * 1000.0;
        drawn.Add(renderer.lastFill());
    });
    double delta = targetSeconds();
    long frame = 0;
    // Frames are paced from one buffer swap to the next, so the time the swap
    // itself blocks counts against the frame it ends.
    Clock::time_point lastSwap = Clock::now();
    double swapSeconds = 0;  // how long a swap takes, smoothed
    while (config.frames < 0 || frame < config.frames) {
        const Clock::time_point start = Clock::now();
        const double startCpu = ThreadCpuMs();
        window.PumpEvents(filter);
        if (engine::Application::quitRequested()) break;
        if (window.minimised()) {
            // A minimised game is frozen, as a phone app in the background, but
            // its services run on: a frozen frame every tenth of a second, not drawn.
            const Clock::time_point asleep = Clock::now();
            window.WaitForEvent(100);
            hidden = true;
            tick(float(std::min(Seconds(Clock::now() - asleep), 0.1)));
            hidden = false;
            delta = targetSeconds();
            lastSwap = Clock::now();
            continue;
        }
        ++frame;
        if (frame == 2) speaker.Open();
        if (beforeFrame && !beforeFrame(frame)) break;
        window.UpdateScreen();
        renderMs = 0;
        tick(float(std::min(delta, 0.1)));
        const double workMs = Seconds(Clock::now() - start) * 1000.0;
        const double workCpuMs = ThreadCpuMs() - startCpu;
        timer.Add(workMs);
        // Sleep off what is left of the budget since the last swap, less what
        // the swap itself will take (vsync may wait in the swap instead).
        const double left = targetSeconds() - Seconds(Clock::now() - lastSwap) - swapSeconds;
        if (left > 0.001) SDL_Delay(Uint32(left * 1000.0));
        const Clock::time_point beforeSwap = Clock::now();
        window.Swap();
        const Clock::time_point swapped = Clock::now();
        swapSeconds +=
            (std::min(Seconds(swapped - beforeSwap), targetSeconds()) - swapSeconds) * 0.1;
        delta = Seconds(swapped - lastSwap);
        lastSwap = swapped;
        if (config.stats) config.stats->Add(delta * 1000.0);
        if (config.reportSlowFrames && frame > 1 && delta >= 0.05) {
            // Work against the swap's wait tells the game's own cost from a
            // machine too busy to take the picture.
            const auto& w = renderer.lastWork();
            std::fprintf(
                stderr,
                "beamrun: frame %ld took %.1f ms (%.1f ms of work, %.1f ms of it on the CPU, "
                "%.1f ms in the swap; "
                "drawing %.1f ms: art %.1f ms x%d, uploads %.1f ms x%d, draw states "
                "%.1f ms x%d, text %.1f ms; slowest picture %s %.1f ms)\n",
                frame, delta * 1000.0, workMs, workCpuMs, Seconds(swapped - beforeSwap) * 1000.0,
                renderMs, w.drawMs, w.draws, w.uploadMs, w.uploads, w.warmMs, w.warms, w.textMs,
                w.slowest.empty() ? "-" : w.slowest.c_str(), w.slowestMs);
        }
        if (engine::Application::quitRequested()) break;
    }

    if (config.stats) config.stats->NoteMemory();
    if (config.reportDrawing) drawn.Report(window.picture());
    engine::World::Get().RemoveSystem(drawToken);
    if (config.keepPlacement) {
        const engine::gl::WindowGeometry g = window.geometry();
        config.keepPlacement({g.size.x, g.size.y, g.position.x, g.position.y, g.fullscreen});
    }

    int code = kWindowOk;
    if (!config.screenshotFile.empty()) {
        // The final state drawn once more, whole, read before it is shown.
        renderer.SetDrawBudget(-1);
        const glm::ivec2 size = window.drawableSize();
        std::string error = "the window has no drawable area (minimised?)";
        const bool drawable = size.x > 0 && size.y > 0;
        if (drawable) DrawFrame(renderer, ads, size, window.picture());
        if (!drawable || !engine::gl::WritePng(*renderer.ReadPixels(size.x, size.y),
                                               config.screenshotFile, &error)) {
            engine::Log::Error("Window: screenshot not written: " + error);
            code = kWindowScreenshotFailed;
        } else {
            engine::Log::Info("Window: screenshot written to " + config.screenshotFile);
        }
    }
    engine::Log::Info(timer.Summary());
    if (config.stats) engine::Log::Info(config.stats->Summary());
    return code;
}

}  // namespace app
