// Start-up: from launching the game to its first frame on screen, against a
// bare window opened the same way (engine::gl::Window: SDL, a GL 3.3 core
// context, the game's size and options) that clears and presents once.
// Both are whole processes, launched alike and timed to their exit right
// after that first buffer swap (the game with --frames 1 on a fresh save), so
// both figures carry the same process start-up and tear-down. Needs a display
// (scripts/bench.sh runs it under Xvfb when there is none). `bench_startup
// --bare-window N` presents N frames and prints its resident memory.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/targets.h"
#include "engine/gl/Gl.h"
#include "engine/platform/Memory.h"
#include "engine/platform/desktop/gl/Window.h"

extern char** environ;

namespace {

constexpr double kLimit = 2.0;

// The child: a bare window, `frames` cleared frames presented. With more
// than one it prints its resident memory after the last, as the game's
// --verbose does (bench/memory.sh's baseline).
int BareWindow(int frames) {
    engine::gl::Window window;
    engine::gl::WindowOptions options;
    options.portraitPicture = true;
    std::string why;
    if (!window.Open(options, why)) return 1;
    const glm::ivec2 size = window.drawableSize();
    for (int frame = 0; frame < frames; ++frame) {
        window.PumpEvents();
        glViewport(0, 0, size.x, size.y);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        window.Swap();
    }
    if (frames > 1) {
        const engine::platform::ResidentMemory m = engine::platform::ReadResidentMemory();
        std::printf("Resident memory: %ld MiB at the last frame, %ld MiB at peak\n",
                    m.nowKiB / 1024, m.peakKiB / 1024);
    }
    return 0;
}

std::filesystem::path Self() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

// Seconds from launching `args` to its exit; negative when it failed.
double Launch(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const auto start = bench::Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = bench::Seconds(bench::Clock::now() - start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_StartupFirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (scripts/bench.sh runs this under Xvfb)");
        return;
    }
    const std::filesystem::path self = Self();
    const std::string game = (self.parent_path() / "beamrun").string();
    const std::filesystem::path saves =
        std::filesystem::temp_directory_path() / ("beamrun-startup-" + std::to_string(getpid()));
    std::vector<double> bare, ours;
    int run = 0;
    for (auto _ : state) {
        // Alternated, so a change in the machine's load hits both alike.
        const double b = Launch({self.string(), "--bare-window"});
        const std::string saveDir = (saves / std::to_string(run++)).string();
        const double g = Launch({game, "--frames", "1", "--save-dir", saveDir});
        if (b < 0 || g < 0) {
            state.SkipWithError(b < 0 ? "the bare window did not open" : "the game did not start");
            break;
        }
        bare.push_back(b);
        ours.push_back(g);
    }
    std::filesystem::remove_all(saves);
    if (bare.empty()) return;
    const double bareMs = Median(bare) * 1000.0, gameMs = Median(ours) * 1000.0;
    state.counters["bare_ms"] = bareMs;
    state.counters["game_ms"] = gameMs;
    bench::ReportTarget(state, gameMs / bareMs, kLimit);
}
BENCHMARK(BM_StartupFirstFrame)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0)
        return BareWindow(argc > 2 ? std::max(1, std::atoi(argv[2])) : 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
