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

engine::gl::WindowOptions OptionsFor(const WindowConfig& config) {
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
    return options;
}

double TargetSeconds() {
    const int fps = engine::Application::targetFrameRate();
    return 1.0 / double(fps > 0 ? fps : 60);
}

// Presses on the ad in front go to the ad, never to the game beneath.
std::function<bool(const engine::gl::PointerEvent&)> AdFilter(const WindowConfig& config,
                                                              const engine::gl::Window& window,
                                                              AdInputGate& gate) {
    sdk::SimulatedAdNetwork* const ads = config.ads.get();
    return [&config, &window, &gate, ads](const engine::gl::PointerEvent& e) {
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
}

// What one frame cost, for --verbose's slow-frame lines.
struct FrameCost {
    double workMs = 0, cpuMs = 0, swapMs = 0, renderMs = 0;
};

// Work against the swap's wait tells the game's own cost from a machine too
// busy to take the picture.
void ReportSlowFrame(long frame, double deltaMs, const FrameCost& cost,
                     const engine::gl::GlRenderer::WorkTimes& w) {
    std::fprintf(stderr,
                 "beamrun: frame %ld took %.1f ms (%.1f ms of work, %.1f ms of it on the CPU, "
                 "%.1f ms in the swap; "
                 "drawing %.1f ms: art %.1f ms x%d, uploads %.1f ms x%d, draw states "
                 "%.1f ms x%d, text %.1f ms; slowest picture %s %.1f ms)\n",
                 frame, deltaMs, cost.workMs, cost.cpuMs, cost.swapMs, cost.renderMs, w.drawMs,
                 w.draws, w.uploadMs, w.uploads, w.warmMs, w.warms, w.textMs,
                 w.slowest.empty() ? "-" : w.slowest.c_str(), w.slowestMs);
}

// Frames are paced from one frame's end to the next, so the time a swap
// itself blocks counts against the frame it ends. A frame whose picture did
// not change is not swapped: it sleeps to the same beat.
class FramePacer {
  public:
    // Sleeps off what is left of the frame's budget, then swaps when `show`;
    // returns the frame's whole time in seconds.
    double EndFrame(engine::gl::Window& window, bool show) {
        // Less what the swap itself will take (vsync may wait in it instead).
        const double left =
            TargetSeconds() - Seconds(Clock::now() - last_) - (show ? swapSeconds_ : 0.0);
        if (left > 0.001) SDL_Delay(Uint32(left * 1000.0));
        const Clock::time_point beforeSwap = Clock::now();
        if (show) window.Swap();
        const Clock::time_point done = Clock::now();
        swapMs_ = Seconds(done - beforeSwap) * 1000.0;
        if (show)
            swapSeconds_ +=
                (std::min(Seconds(done - beforeSwap), TargetSeconds()) - swapSeconds_) * 0.1;
        const double delta = Seconds(done - last_);
        last_ = done;
        return delta;
    }
    // After a pause the next frame starts afresh.
    void Restart() { last_ = Clock::now(); }
    double lastSwapMs() const { return swapMs_; }

  private:
    Clock::time_point last_ = Clock::now();
    double swapSeconds_ = 0;  // how long a swap takes, smoothed
    double swapMs_ = 0;
};

// The final state drawn once more, whole, read before it is shown.
int WriteScreenshot(engine::gl::GlRenderer& renderer, const sdk::SimulatedAdNetwork* ads,
                    const engine::gl::Window& window, const std::string& file) {
    renderer.SetDrawBudget(-1);
    renderer.Invalidate();
    const glm::ivec2 size = window.drawableSize();
    std::string error = "the window has no drawable area (minimised?)";
    const bool drawable = size.x > 0 && size.y > 0;
    if (drawable) DrawFrame(renderer, ads, size, window.picture());
    if (!drawable || !engine::gl::WritePng(*renderer.ReadPixels(size.x, size.y), file, &error)) {
        engine::Log::Error("Window: screenshot not written: " + error);
        return kWindowScreenshotFailed;
    }
    engine::Log::Info("Window: screenshot written to " + file);
    return kWindowOk;
}

// One window's frames: events, the world's tick with the picture drawn in
// its render phase, pacing, and the slow-frame lines.
class FrameLoop {
  public:
    FrameLoop(const WindowConfig& config, engine::gl::Window& window,
              engine::gl::GlRenderer& renderer)
        : config_(config),
          window_(window),
          renderer_(renderer),
          ads_(config.ads.get()),
          filter_(AdFilter(config, window, gate_)) {
        renderer_.SetCounting(config.reportDrawing);
        // Drawn after LateUpdate, before end-of-frame waits and destroys.
        drawToken_ =
            engine::World::Get().AddSystem(engine::SystemPhase::Render, [this] { Draw(); });
    }
    ~FrameLoop() { engine::World::Get().RemoveSystem(drawToken_); }
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Frames until quit, `frames` or beforeFrame returning false.
    void Run(const std::function<bool(long)>& beforeFrame) {
        long frame = 0;
        while (config_.frames < 0 || frame < config_.frames) {
            const Clock::time_point start = Clock::now();
            const double startCpu = ThreadCpuMs();
            window_.PumpEvents(filter_);
            if (engine::Application::quitRequested()) break;
            if (window_.minimised()) {
                SleepMinimised();
                continue;
            }
            ++frame;
            if (beforeFrame && !beforeFrame(frame)) break;
            RunFrame(frame, start, startCpu);
            if (engine::Application::quitRequested()) break;
        }
    }
    const DrawTally& drawn() const { return drawn_; }
    const FrameTimer& timer() const { return timer_; }

  private:
    void Tick(float seconds) {
        if (config_.beforeTick) config_.beforeTick(seconds);
        engine::World::Get().Tick(seconds);
    }

    // The world's render phase: the picture, when there is one to draw.
    void Draw() {
        if (hidden_) return;
        const glm::ivec2 size = window_.drawableSize();
        if (size.x <= 0 || size.y <= 0) return;
        const Clock::time_point drawStart = Clock::now();
        DrawFrame(renderer_, ads_, size, window_.picture());
        renderer_.EndFrame();
        cost_.renderMs = Seconds(Clock::now() - drawStart) * 1000.0;
        show_ = renderer_.frameChanged();
        drawn_.Add(renderer_.lastFill(), show_);
    }

    // A minimised game is frozen, as a phone app in the background, but its
    // services run on: a frozen frame every tenth of a second, not drawn.
    void SleepMinimised() {
        const Clock::time_point asleep = Clock::now();
        window_.WaitForEvent(100);
        hidden_ = true;
        Tick(float(std::min(Seconds(Clock::now() - asleep), 0.1)));
        hidden_ = false;
        delta_ = TargetSeconds();
        pacer_.Restart();
    }

    void RunFrame(long frame, Clock::time_point start, double startCpu) {
        window_.UpdateScreen();
        if (window_.TakeExposed()) renderer_.Invalidate();
        cost_.renderMs = 0;
        show_ = true;
        Tick(float(std::min(delta_, 0.1)));
        cost_.workMs = Seconds(Clock::now() - start) * 1000.0;
        cost_.cpuMs = ThreadCpuMs() - startCpu;
        timer_.Add(cost_.workMs);
        delta_ = pacer_.EndFrame(window_, show_);
        cost_.swapMs = pacer_.lastSwapMs();
        if (config_.stats) config_.stats->Add(delta_ * 1000.0);
        if (config_.reportSlowFrames && frame > 1 && delta_ >= 0.05)
            ReportSlowFrame(frame, delta_ * 1000.0, cost_, renderer_.lastWork());
    }

    const WindowConfig& config_;
    engine::gl::Window& window_;
    engine::gl::GlRenderer& renderer_;
    sdk::SimulatedAdNetwork* const ads_;
    AdInputGate gate_;
    std::function<bool(const engine::gl::PointerEvent&)> filter_;
    int drawToken_ = 0;
    bool hidden_ = false;
    bool show_ = true;  // the frame drew a picture to show
    double delta_ = TargetSeconds();
    FrameTimer timer_;
    DrawTally drawn_;
    FrameCost cost_;
    FramePacer pacer_;
};
}  // namespace

int RunWindowed(const WindowConfig& config, const std::function<bool(long)>& beforeFrame) {
    engine::gl::Window window;
    std::string why;
    if (!window.Open(OptionsFor(config), why)) {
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
    // Only what changed is drawn again; a frame that changed nothing is not shown.
    renderer.SetRetained(true);

    // Sound is optional: without a device the game plays on silently. The
    // device opens from the second frame on, on a thread of its own: the
    // first goes on screen without waiting for it.
    engine::gl::AudioDevice speaker;
    const auto openSoundOnSecondFrame = [&](long frame) {
        if (frame == 2) speaker.Open();
        return !beforeFrame || beforeFrame(frame);
    };

    FrameTimer timer;
    {
        FrameLoop loop(config, window, renderer);
        if (config.opened) config.opened(window);
        loop.Run(openSoundOnSecondFrame);
        if (config.stats) config.stats->NoteMemory();
        if (config.reportDrawing) loop.drawn().Report(window.picture());
        timer = loop.timer();
    }
    if (config.keepPlacement) {
        const engine::gl::WindowGeometry g = window.geometry();
        config.keepPlacement({g.size.x, g.size.y, g.position.x, g.position.y, g.fullscreen});
    }

    const int code = config.screenshotFile.empty() ? kWindowOk
                                                   : WriteScreenshot(renderer, config.ads.get(),
                                                                     window, config.screenshotFile);
    engine::Log::Info(timer.Summary());
    if (config.stats) engine::Log::Info(config.stats->Summary());
    return code;
}

}  // namespace app
