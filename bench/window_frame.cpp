// CPU time of a frame in a window, at the home screen and in a run, against a
// bare loop that opens the same window (engine::gl::Window: SDL, a GL 3.3 core
// context, the game's size) and only clears and swaps at 60 frames a second.
// Every figure is the whole process's CPU time (all threads: the software
// rasteriser draws on threads of its own), taken as the difference between
// two launches that stop at different frames, so start-up and tear-down
// cancel out. The game's own count of what a frame draws (`--verbose`) is
// shown beside it. Needs a display (scripts/bench.sh runs it under Xvfb).
#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/targets.h"
#include "engine/gl/Gl.h"
#include "engine/platform/desktop/gl/Window.h"

extern char** environ;

namespace {

constexpr double kLimit = 4.0;

// The child: a bare window cleared and presented `frames` times at 60 a second.
int BareLoop(int frames) {
    engine::gl::Window window;
    engine::gl::WindowOptions options;
    options.portraitPicture = true;
    std::string why;
    if (!window.Open(options, why)) return 1;
    auto last = bench::Clock::now();
    for (int i = 0; i < frames; ++i) {
        window.PumpEvents();
        const glm::ivec2 size = window.drawableSize();
        glViewport(0, 0, size.x, size.y);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const double left = 1.0 / 60.0 - bench::Seconds(bench::Clock::now() - last);
        if (left > 0.001) SDL_Delay(Uint32(left * 1000.0));
        window.Swap();
        last = bench::Clock::now();
    }
    return 0;
}

std::filesystem::path Self() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

// CPU seconds (user and system, every thread) of running `args` to its exit,
// its standard error going to `errFile`; negative when it failed.
double CpuOf(std::vector<std::string> args, const std::string& errFile) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Drawn {
    double layers = 0, mpx = 0, blendedMpx = 0;
};

// The game's "Drawn a frame" line.
Drawn ReadDrawn(const std::string& errFile) {
    std::ifstream in(errFile);
    Drawn d;
    for (std::string line; std::getline(in, line);)
        if (std::sscanf(line.c_str(), "beamrun: Drawn a frame: %lf layers, %lf Mpx covered, %lf",
                        &d.layers, &d.mpx, &d.blendedMpx) == 3)
            break;
    return d;
}

// One screen of the game: launched to `from` and to `to` frames on fresh
// saves; `extra` are its other options.
struct Screen {
    const char* name;
    int from, to;
    std::vector<std::string> extra;
};

void Measure(benchmark::State& state, const Screen& screen) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (scripts/bench.sh runs this under Xvfb)");
        return;
    }
    const std::filesystem::path self = Self();
    const std::string game = (self.parent_path() / "beamrun").string();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("beamrun-frame-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string err = (dir / "err.log").string();
    constexpr int kBareFrom = 60, kBareTo = 360;
    std::vector<double> bare, ours;
    Drawn drawn;
    int run = 0;
    for (auto _ : state) {
        // Alternated, so a change in the machine's load hits both alike.
        const double b0 = CpuOf({self.string(), "--bare-loop", std::to_string(kBareFrom)}, err);
        const double b1 = CpuOf({self.string(), "--bare-loop", std::to_string(kBareTo)}, err);
        auto launch = [&](int frames, bool verbose) {
            std::vector<std::string> args = {game, "--frames", std::to_string(frames), "--save-dir",
                                             (dir / std::to_string(run++)).string()};
            if (verbose) args.push_back("--verbose");
            args.insert(args.end(), screen.extra.begin(), screen.extra.end());
            return CpuOf(args, err);
        };
        // Both count what they draw (--verbose), so that work cancels out too.
        const double g0 = launch(screen.from, true);
        const double g1 = launch(screen.to, true);
        if (b0 < 0 || b1 < 0 || g0 < 0 || g1 < 0) {
            state.SkipWithError(b0 < 0 || b1 < 0 ? "the bare window did not run"
                                                 : "the game did not run");
            break;
        }
        drawn = ReadDrawn(err);
        bare.push_back((b1 - b0) / (kBareTo - kBareFrom));
        ours.push_back((g1 - g0) / (screen.to - screen.from));
    }
    std::filesystem::remove_all(dir);
    if (bare.empty()) return;
    const double bareMs = Median(bare) * 1000.0, gameMs = Median(ours) * 1000.0;
    state.counters["bare_cpu_ms"] = bareMs;
    state.counters["game_cpu_ms"] = gameMs;
    state.counters["layers"] = drawn.layers;
    state.counters["covered_mpx"] = drawn.mpx;
    state.counters["blended_mpx"] = drawn.blendedMpx;
    bench::ReportTarget(state, bareMs > 0 ? gameMs / bareMs : 0, kLimit);
}

// The home screen after the start-up ad has closed (about frame 330).
void BM_FrameCpuHome(benchmark::State& state) {
    Measure(state, {"home", 420, 720, {}});
}
BENCHMARK(BM_FrameCpuHome)->Iterations(3)->Unit(benchmark::kMillisecond);

// The bot's first run, which starts at about frame 380 and lasts half a minute.
void BM_FrameCpuRun(benchmark::State& state) {
    Measure(state, {"run", 600, 900, {"--autoplay"}});
}
BENCHMARK(BM_FrameCpuRun)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--bare-loop") == 0) return BareLoop(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
