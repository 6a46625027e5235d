#include "app/lib/Run.h"

#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/lib/EventReport.h"
#include "app/lib/OutputFiles.h"
#include "app/lib/ProgressReport.h"
#include "app/lib/Script.h"
#include "app/lib/StopSignals.h"
#include "app/lib/autoplay/AutoPlayer.h"
#include "app/lib/install/Assets.h"
#include "app/lib/record/CrashGuard.h"
#include "app/lib/record/Recorder.h"
#include "app/lib/record/WindowRecording.h"
#include "app/lib/window/WindowDriver.h"
#include "content/Scenes.h"
#include "engine/audio/Audio.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Frames.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/gl/Letterbox.h"
#include "engine/input/Gamepads.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/save/SaveStore.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "game/common/Notices.h"
#include "game/feel/MotionSettings.h"
#include "game/feel/RunSignals.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/manager/StackManager.h"
#include "game/settings/GameSettings.h"
#include "game/stage/StageDataManager.h"
#include "game/ui/GalleryPanelController.h"
#include "sdk/ad/SimulatedAdNetwork.h"
#include "sdk/analytics/SimulatedAnalyticsService.h"
#include "sdk/consent/SimulatedConsentService.h"
#include "sdk/review/SimulatedReviewService.h"
#include "shell/ad/ADMob.h"
#include "shell/analytics/FirebaseManager.h"
#include "shell/connectivity/InternetConnectionChecker.h"
#include "shell/consent/GDPR.h"
#include "shell/review/StoreReview.h"

namespace app {
namespace {

// True when `a` and `b` are one existing file, however they are named
// (links, "./", another path to the same inode).
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

// Everything both drivers share: seed, save folder, network, ads, report, script.
struct Session {
    FrameStats frameStats;  // wall-clock time of each frame
    std::unique_ptr<EventReport> report;
    std::unique_ptr<ProgressReport> progress;
    std::optional<Script> script;
    std::optional<AutoPlayer> bot;
    ScriptHooks hooks;
    // Every input and time step; in a window always, so that a crash leaves
    // a recording (removed again at a clean end unless --record asked for it).
    std::unique_ptr<Recorder> recorder;
    bool keepRecording = false;
    bool windowInput = false;  // the script's input goes through the window's events
    std::shared_ptr<sdk::SimulatedAdNetwork> ads;
    std::shared_ptr<sdk::SimulatedConsentService> consent;
    std::shared_ptr<sdk::SimulatedAnalyticsService> analytics;
    std::shared_ptr<sdk::SimulatedReviewService> review;
    std::vector<std::function<void()>> unsubscribe;
    engine::audio::WavWriter wav;
    int wavOutput = 0;
    std::string error;
    bool failed = false;
    bool headless = false;    // a run without a window stops when no stage can be played
    bool stopLogged = false;  // a stop signal has been logged
    bool replayOfWindow = false;
    // Headless, a store page opened puts the game in the background; it comes back next frame.
    bool awayForURL = false;

    ~Session() {
        for (auto& u : unsubscribe) u();
        if (wavOutput) engine::audio::Audio::RemoveOutput(wavOutput);
        wav.Close();
        shell::ADMob::UseService(nullptr);
        shell::GDPR::UseService(nullptr);
        shell::FirebaseManager::UseService(nullptr);
        shell::StoreReview::UseService(nullptr);
    }

    // The consent, analytics and review stand-ins, in the modes the options name.
    bool PrepareServices(const Options& o) {
        // --save-dir, already applied, or the user's data folder.
        const std::filesystem::path dir = engine::SaveStore::DefaultDirectory();
        const auto consentMode =
            sdk::ConsentModeFromName(o.consentMode.empty() ? "not-required" : o.consentMode);
        if (!consentMode) {
            error = "--consent: unknown mode '" + o.consentMode +
                    "' (not-required, required, update-error or form-error)";
            return false;
        }
        const auto analyticsMode =
            sdk::AnalyticsModeFromName(o.analyticsMode.empty() ? "available" : o.analyticsMode);
        if (!analyticsMode) {
            error = "--analytics: unknown mode '" + o.analyticsMode + "' (available or missing)";
            return false;
        }
        const auto reviewMode = sdk::ReviewModeFromName(o.reviewMode.empty() ? "ok" : o.reviewMode);
        if (!reviewMode) {
            error = "--review: unknown mode '" + o.reviewMode + "' (ok, no-info or error)";
            return false;
        }
        consent = std::make_shared<sdk::SimulatedConsentService>(dir, *consentMode);
        analytics = std::make_shared<sdk::SimulatedAnalyticsService>(dir, *analyticsMode);
        // In a window the sheet waits for the player; headless nobody presses, so it ends soon.
        sdk::SimulatedReviewSettings reviewSettings;
        if (!o.headless || o.replayOfWindow) reviewSettings.flowSeconds = 120.0;
        review = std::make_shared<sdk::SimulatedReviewService>(*reviewMode, reviewSettings);
        shell::GDPR::UseService(consent);
        shell::FirebaseManager::UseService(analytics);
        shell::StoreReview::UseService(review);
        hooks.consent = [this](const std::string& mode, std::string& why) {
            const auto m = sdk::ConsentModeFromName(mode);
            if (!m) {
                why = "unknown consent mode '" + mode +
                      "' (not-required, required, update-error or form-error)";
                return false;
            }
            consent->SetMode(*m);
            return true;
        };
        hooks.push = [this](const std::string& from, const std::optional<std::string>& title,
                            const std::optional<std::string>& body) {
            sdk::PushMessage m;
            m.From = from;
            if (title || body)
                m.notification = sdk::Notification{title.value_or(""), body.value_or("")};
            analytics->InjectMessage(std::move(m));
        };
        // A phone leaves the game for the store page and comes back to it;
        // headless there is no browser, so the game only steps away for a frame.
        Listen(engine::Application::onURLOpened(), [this](const std::string&) {
            // A replay of a window session has the window's own focus lines.
            if (!headless || replayOfWindow) return;
            awayForURL = true;
            engine::World::Get().SetPaused(true);
        });
        return true;
    }

    // Everything about the command line that can be refused, before any
    // file is opened for writing: a refused one leaves every file as it was.
    bool CheckCommandLine(const Options& o) {
        if (!o.progressFile.empty() && !o.autoplay) {
            error = "--progress-report needs --autoplay";
            return false;
        }
        // The script is read before the report truncates its file, in case they are one.
        if (!o.scriptFile.empty()) {
            script = Script::Load(o.scriptFile, error);
            if (!script) return false;
            // Opening the report would overwrite the script with events.
            if (!o.eventsFile.empty() && SameFile(o.scriptFile, o.eventsFile)) {
                error = "--script and --events name the same file (" + o.scriptFile +
                        "); the events would overwrite the script";
                return false;
            }
        }
        if (!o.progressFile.empty() &&
            ((!o.eventsFile.empty() && SameFile(o.progressFile, o.eventsFile)) ||
             (!o.scriptFile.empty() && SameFile(o.progressFile, o.scriptFile)))) {
            error = "--progress-report names the same file as --events or --script";
            return false;
        }
        return (o.eventsFile.empty() || CheckOutputFile(o.eventsFile, "events file", error)) &&
               (o.progressFile.empty() ||
                CheckOutputFile(o.progressFile, "progress report", error)) &&
               (o.audioOutFile.empty() || CheckOutputFile(o.audioOutFile, "audio file", error));
    }

    bool Prepare(const Options& o) {
        if (!FindAssets(error)) return false;
        if (!CheckCommandLine(o)) return false;
        engine::Random::InitState(o.seed);
        if (!o.saveDir.empty()) engine::SaveStore::SetDefaultDirectory(o.saveDir);
        replayOfWindow = o.replayOfWindow;
        if (auto crash = CrashGuard::TakeLastCrash(engine::SaveStore::DefaultDirectory()))
            engine::Log::Warning("Beamrun: " + *crash);
        // Headless runs must not depend on the machine's network.
        if (o.offline)
            engine::Application::SetReachabilityOverride(false);
        else if (o.headless)
            engine::Application::SetReachabilityOverride(true);

        ads = std::make_shared<sdk::SimulatedAdNetwork>();
        shell::ADMob::UseService(ads);
        if (!o.adsMode.empty() && !ads->SetMode("all", o.adsMode)) {
            error = "--ads: unknown mode '" + o.adsMode + "'";
            return false;
        }
        if (!PrepareServices(o)) return false;
        // The simulated network is as reachable as the game's connection.
        ads->SetReachable(!o.offline);
        Listen(shell::InternetConnectionChecker::onAlert, [this](bool offline) {
            if (ads) ads->SetReachable(!offline);
        });
        // As a pointer would: nothing behind a full-screen ad or while away,
        // and only the form's or the sheet's own buttons while one is in front.
        hooks.click = [](const std::string& name) { return engine::ui::ClickByName(name); };
        // While an ad plays the game beneath is frozen, as on a phone.
        const int check = engine::World::Get().AddFullScreenCheck(
            [network = std::weak_ptr<sdk::SimulatedAdNetwork>(ads)] {
                const auto n = network.lock();
                return n && n->ShownAd().showing;
            });
        unsubscribe.push_back([check] { engine::World::Get().RemoveFullScreenCheck(check); });
        hooks.reducedMotion = [](bool on) { MotionSettings::SetReducedMotion(on); };
        hooks.ads = [this](const std::string& format, const std::string& mode, std::string& why) {
            if (ads->SetMode(format, mode)) return true;
            why = "unknown ad format or mode '" + format + "': '" + mode + "'";
            return false;
        };
        hooks.closeAd = [this] { ads->CloseShownAd(); };
        HeadlessInput();
        hooks.applied = [this](const std::string& kind, const nlohmann::json& line) {
            if (recorder) recorder->Applied(kind, line, windowInput);
        };

        if (!o.eventsFile.empty()) {
            report = std::make_unique<EventReport>();
            if (!report->Open(o.eventsFile, error)) return false;
            SubscribeReport();
        }
        if (!o.progressFile.empty()) {
            progress = std::make_unique<ProgressReport>();
            if (!progress->Open(o.progressFile, error, o.botSkill, o.seed)) return false;
            Listen(shell::ADMob::onAdActivity,
                   [this](const std::string& format, const std::string& what) {
                       if (what == "shown") progress->CountAd(format);
                   });
        }
        if (!o.audioOutFile.empty()) {
            if (!wav.Open(o.audioOutFile, engine::audio::kSampleRate, error)) return false;
            wavOutput = engine::audio::Audio::AddOutput(
                [this](const float* samples, int count) { wav.Write(samples, count); });
        }
        if (!o.recordFile.empty()) {
            for (const std::string* other :
                 {&o.scriptFile, &o.eventsFile, &o.progressFile, &o.audioOutFile})
                if (!other->empty() && SameFile(o.recordFile, *other)) {
                    error = "--record names the same file as another option (" + o.recordFile + ")";
                    return false;
                }
        }
        if (!StartRecording(o, !o.headless)) return false;
        if (o.autoplay) bot.emplace(o.runs, AutoPlayer::kStuckAfterSeconds, o.botSkill, o.seed);
        if (bot && progress)
            bot->onRunEnded = [this](const AutoPlayer::RunRecord& r) { progress->Row(r); };
        // Ready by the time the game scene asks for it, without a frame waiting.
        engine::SaveStore::OpenSharedAhead();
        return true;
    }

    // Script input straight to the game, as headless runs take it (a window
    // routes it through its own events instead).
    void HeadlessInput() {
        hooks.pointer = nullptr;
        hooks.key = nullptr;
        hooks.focus = nullptr;
        hooks.minimise = nullptr;
        hooks.screen = nullptr;
        hooks.window = [](int width, int height) {
            const engine::gl::PictureRect pic = engine::gl::FitPicture({width, height});
            engine::Screen::SetSize(pic.width, pic.height);
        };
        windowInput = false;
    }

    // Opens the recording: --record's file, or in a window one in the save
    // folder that only a crash keeps. `window` says how the session is played.
    bool StartRecording(const Options& o, bool window) {
        recorder.reset();
        keepRecording = !o.recordFile.empty();
        // The copy made only for a crash is pointless where no crash is caught.
        if (!keepRecording && (!window || !CrashGuard::Catches())) return true;
        std::filesystem::path file = o.recordFile;
        const std::filesystem::path dir = engine::SaveStore::DefaultDirectory();
        if (!keepRecording) {
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
            file = dir / ("session-" + std::to_string(::getpid()) + ".jsonl");
        }
        nlohmann::json line{{"version", 1},
                            {"window", window || o.replayOfWindow},
                            {"seed", o.seed},
                            {"autoplay", o.autoplay},
                            {"runs", o.runs},
                            {"bot_skill", o.botSkill},
                            {"ads", o.adsMode},
                            {"consent", o.consentMode},
                            {"analytics", o.analyticsMode},
                            {"review", o.reviewMode},
                            {"offline", o.offline}};
        auto r = std::make_unique<Recorder>();
        std::string why;
        if (!r->Open(file.string(), line, why)) {
            if (keepRecording) {
                error = why;
                return false;
            }
            // Only the crash copy is lost: play on.
            engine::Log::Warning("Recorder: " + why + "; a crash would leave no recording");
            return true;
        }
        recorder = std::move(r);
        CrashGuard::Install(file, dir, !keepRecording);
        return true;
    }

    // The recording at the end of a session: kept when asked for, else removed.
    bool EndRecording() {
        CrashGuard::Uninstall();
        if (!recorder) return true;
        std::unique_ptr<Recorder> r = std::move(recorder);
        if (!keepRecording) {
            r->Discard();
            return true;
        }
        return r->Close(error);
    }

    template <typename E, typename H>
    void Listen(E& event, H handler) {
        const auto token = event.Subscribe(std::move(handler));
        unsubscribe.push_back([&event, token] { event.Unsubscribe(token); });
    }

    void SubscribeReport() {
        Listen(engine::SceneManager::sceneLoaded(), [](engine::Scene s) {
            if (auto* r = EventReport::Current()) r->Write("scene", {{"index", s.buildIndex}});
        });
        auto value = [](const char* kind) {
            return [kind](int v) {
                if (auto* r = EventReport::Current()) r->Write(kind, {{"value", v}});
            };
        };
        Listen(GameManager::onGameStateChanged, [](GameState state) {
            if (auto* r = EventReport::Current())
                r->Write("state", {{"value", GameStateName(state)}});
        });
        Listen(GameManager::onCurrentGameLevelChanged, value("level"));
        Listen(DataManager::onGoldChanged, value("gold"));
        Listen(DataManager::onCurrentStageChanged, value("stage"));
        Listen(DataManager::onStartLevelChanged, value("start_level"));
        Listen(DataManager::onUpgradeIncomeLevelChanged, value("income_level"));
        Listen(DataManager::onIngameGirlGetCountChanged, [](int index, int count) {
            if (auto* r = EventReport::Current())
                r->Write("held", {{"index", index}, {"value", count}});
        });
        Listen(StackManager::onStackCollected, [](int id, int count) {
            if (auto* r = EventReport::Current()) r->Write("stack", {{"id", id}, {"count", count}});
        });
        Listen(GalleryPanelController::onPageShown, [](int index) {
            if (auto* r = EventReport::Current()) r->Write("page", {{"index", index}});
        });
        Listen(GalleryPanelController::onAlbumChanged,
               [](int index, int picture, int progress, bool unlocked) {
                   if (auto* r = EventReport::Current())
                       r->Write("album", {{"index", index},
                                          {"picture", picture},
                                          {"progress", progress},
                                          {"unlocked", unlocked}});
               });
        Listen(engine::ui::EventSystem::onClick, [](const std::string& target) {
            if (auto* r = EventReport::Current()) r->Write("click", {{"target", target}});
        });
        Listen(Notices::onNotice, [](const std::string& text) {
            if (auto* r = EventReport::Current()) r->Write("notice", {{"text", text}});
        });
        Listen(engine::audio::Audio::onSoundStarted, [](const std::string& name) {
            if (auto* r = EventReport::Current()) r->Write("sound", {{"name", name}});
        });
        Listen(engine::World::Get().onFreezeChanged, [](engine::FreezeReason why, bool on) {
            const char* reason = why == engine::FreezeReason::Player       ? "player"
                                 : why == engine::FreezeReason::Background ? "background"
                                                                           : "full-screen";
            if (auto* r = EventReport::Current())
                r->Write("pause", {{"value", on}, {"reason", reason}});
        });
        Listen(GameSettings::onSettingChanged, [](const std::string& name, int v) {
            if (auto* r = EventReport::Current())
                r->Write("setting", {{"name", name}, {"value", v}});
        });
        Listen(shell::ADMob::onAdActivity, [](const std::string& format, const std::string& what) {
            if (auto* r = EventReport::Current())
                r->Write("ad", {{"format", format}, {"what", what}});
        });
        Listen(sdk::SimulatedConsentService::onActivity,
               [](const std::string& what, const std::string& status) {
                   if (auto* r = EventReport::Current())
                       r->Write("consent", {{"what", what}, {"status", status}});
               });
        // Raised on the analytics worker while the frame waits for it.
        Listen(sdk::SimulatedAnalyticsService::onEventLogged, [](const std::string& name) {
            if (auto* r = EventReport::Current()) r->Write("analytics", {{"name", name}});
        });
        Listen(sdk::SimulatedAnalyticsService::onPush, [](const std::string& what) {
            if (auto* r = EventReport::Current()) r->Write("push", {{"what", what}});
        });
        auto reviewEvent = [](const std::string& what) {
            if (auto* r = EventReport::Current()) r->Write("review", {{"what", what}});
        };
        Listen(sdk::SimulatedReviewService::onActivity, reviewEvent);
        Listen(shell::StoreReview::onReview, reviewEvent);
        Listen(engine::Application::onURLOpened(), [](const std::string& url) {
            if (auto* r = EventReport::Current()) r->Write("url", {{"url", url}});
        });
        Listen(shell::InternetConnectionChecker::onAlert, [](bool shown) {
            if (auto* r = EventReport::Current()) r->Write("alert", {{"shown", shown}});
        });
        Listen(shell::InternetConnectionChecker::onTimeScale, [](float value) {
            if (auto* r = EventReport::Current()) r->Write("timescale", {{"value", value}});
        });
        Listen(RunSignals::onPanel, [](const std::string& name, bool shown) {
            if (auto* r = EventReport::Current())
                r->Write("panel", {{"name", name}, {"shown", shown}});
        });
        Listen(RunSignals::onTutorial, [](const std::string& step) {
            if (auto* r = EventReport::Current()) r->Write("tutorial", {{"step", step}});
        });
        Listen(RunSignals::onStars, [](int value, int best) {
            if (auto* r = EventReport::Current())
                r->Write("stars", {{"value", value}, {"best", best}});
        });
        Listen(RunSignals::onProgress, value("progress"));
        Listen(engine::Gamepads::onConnection(), [](bool connected, const std::string& name) {
            if (auto* r = EventReport::Current())
                r->Write("gamepad",
                         {{"what", connected ? "connected" : "disconnected"}, {"name", name}});
        });
    }

    // Feeds the script's actions and the bot's input for `frame` (before that
    // frame runs). False stops the run.
    bool Feed(long frame) {
        if (failed) return false;
        CrashGuard::AtFrame(long(engine::Time::frameCount()) + 1);
        if (recorder && recorder->failed() && keepRecording) {
            error = recorder->failure();
            failed = true;
            return false;
        }
        if (const int signal = StopSignal()) {
            // As a window close: the last frame is done, the session ends normally.
            if (!stopLogged) {
                stopLogged = true;
                engine::Log::Warning(std::string("Stopped by ") +
                                     (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                                     ": the session ends as a window close ends it");
            }
            return false;
        }
        if (awayForURL) {
            awayForURL = false;
            engine::World::Get().SetPaused(false);
        }
        if (report && report->Failed()) {
            error = report->Failure();
            failed = true;
            return false;
        }
        if (progress && progress->Failed()) {
            error = progress->Failure();
            failed = true;
            return false;
        }
        if (wav.Failed()) {
            error = wav.Failure();
            failed = true;
            return false;
        }
        // No stage can be played: a run would never reach a finish line.
        if (headless && StageDataManager::NoStageLoaded()) {
            error = "no stage could be loaded (the errors above say why)";
            failed = true;
            return false;
        }
        if (script && !script->Apply(frame, hooks, error)) {
            failed = true;
            return false;
        }
        if (bot) {
            if (bot->Finished()) return false;
            // The world's frame, not the driver's: a window skips the frames
            // it runs minimised, a replay of it does not, and the bot's waits
            // must count the same frames in both.
            bot->BeforeFrame(long(engine::Time::frameCount()) + 1);
        }
        return true;
    }

    bool AnyStuck() const { return bot && bot->summary().stuck > 0; }

    // The autoplay summary: one JSON object on the last line of standard output.
    // False (with `error`) when standard output, the progress report or the
    // audio file cannot take what is left.
    bool PrintSummary(long frames) {
        // The session is over: delayed writes get their last chance first.
        if (DataManager* data = DataManager::Instance()) data->EndSession();
        if (progress && !progress->Close(error)) return false;
        if (!wav.Finish(error)) return false;
        if (!bot) return true;
        const AutoPlayer::Summary s = bot->summary();
        nlohmann::ordered_json j{
            {"runs", s.runs}, {"wins", s.wins}, {"losses", s.losses}, {"stuck", s.stuck}};
        // What the save holds, not what memory holds: null for a value that
        // cannot be read back.
        const DataManager* data = DataManager::Instance();
        const DataManager::SavedProgress saved = DataManager::ReadSaved();
        auto value = [](const std::optional<int>& v) {
            return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
        };
        j["gold"] = value(saved.gold);
        j["stage"] = value(saved.current_stage);
        j["start_level"] = value(saved.start_level);
        j["income_level"] = value(saved.upgrade_income_level);
        j["pictures"] = value(saved.pictures);
        j["frames"] = frames;
        j["saved"] = data != nullptr && data->AllSaved();
        auto ms = [](double v) { return std::round(v * 1000.0) / 1000.0; };
        j["frame_p50_ms"] = ms(frameStats.Quantile(0.5));
        j["frame_p99_ms"] = ms(frameStats.Quantile(0.99));
        j["frame_max_ms"] = ms(frameStats.MaxMs());
        const std::string line = j.dump() + "\n";
        if (std::fputs(line.c_str(), stdout) == EOF || std::fflush(stdout) != 0 ||
            std::ferror(stdout)) {
            error =
                std::string("cannot write the summary to standard output: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
};

// SIGTERM and SIGINT are handled while the game runs.
struct StopSignalsInstalled {
    StopSignalsInstalled() { InstallStopSignals(); }
    ~StopSignalsInstalled() { RemoveStopSignals(); }
    StopSignalsInstalled(const StopSignalsInstalled&) = delete;
    StopSignalsInstalled& operator=(const StopSignalsInstalled&) = delete;
};

void LoadFirstScene() {
    content::RegisterScenes();
    engine::SceneManager::LoadScene(content::FirstSceneIndex());
}

// The main thread's own CPU time, in milliseconds.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// --verbose names headless frames this slow (after the first).
constexpr double kSlowHeadlessFrameMs = 5.0;

int RunHeadless(const Options& o, Session& session) {
    session.headless = true;
    // A recording's first scene is built for the screen it was played on.
    if (session.script) session.script->ApplyStartScreen();
    LoadFirstScene();
    long frame = 0;  // frames run
    // A recording plays to its end.
    const bool replay = session.script && !session.script->session().empty();
    const long limit = o.frames >= 0 ? o.frames
                       : replay      ? session.script->lastFrame()
                       : o.autoplay  ? -1
                                     : 600;
    while (limit < 0 || frame < limit) {
        if (!session.Feed(frame + 1)) break;
        const float step = session.script ? session.script->step() : engine::kHeadlessStep;
        if (session.recorder) session.recorder->BeforeTick(step);
        if (session.progress) session.progress->AddPlayTime(step);
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = ThreadCpuMs();
        engine::World::Get().Tick(step);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        session.frameStats.Add(ms);
        ++frame;
        // CPU time beside the wall time tells the game's cost from a busy machine's.
        if (o.verbose && frame > 1 && ms >= kSlowHeadlessFrameMs)
            std::fprintf(stderr, "beamrun: frame %ld took %.1f ms (%.1f ms on the CPU)\n", frame,
                         ms, ThreadCpuMs() - startCpu);
        // An autoplay ends: the bot gives each run a bounded time.
        if (engine::Application::quitRequested()) break;
    }
    session.frameStats.NoteMemory();
    if (session.failed || !session.PrintSummary(frame)) {
        std::fprintf(stderr, "beamrun: %s\n", session.error.c_str());
        return 2;
    }
    // A run the bot had to end: say so in the exit code, not only in the log.
    return session.AnyStuck() ? 1 : 0;
}

int RunInWindow(const Options& o, Session& session) {
    WindowConfig config;
    config.frames = o.frames;
    config.width = o.windowWidth;
    config.height = o.windowHeight;
    config.screenshotFile = o.screenshotFile;
    config.stats = &session.frameStats;
    config.ads = session.ads;
    config.reportSlowFrames = o.verbose;
    // The window opens as it was left, kept with the settings; --window
    // chooses the size (out of full screen) instead.
    config.placement = GameSettings::SavedWindow();
    if (config.placement && o.windowSizeGiven) {
        config.placement->width = o.windowWidth;
        config.placement->height = o.windowHeight;
        config.placement->fullScreen = false;
    }
    config.keepPlacement = [](const GameSettings::WindowPlacement& p) {
        GameSettings::SaveWindow(p);
    };
    // The frames may outlive this call's stack (a browser's page runs them
    // after main has handed back), so they hold only the heap.
    const bool recordInput = !o.recordFile.empty();
    config.opened = [s = &session, recordInput](engine::gl::Window& window) {
        if (s->recorder) RecordWindowInput(window, *s->recorder);
        // Recorded on purpose: the script's input goes through the window,
        // where the recording takes it as the game receives it.
        s->windowInput = RouteScriptThroughWindow(window, s->hooks, s->recorder && recordInput);
    };
    config.beforeTick = [s = &session](float seconds) {
        if (s->recorder) s->recorder->BeforeTick(seconds);
        if (s->progress) s->progress->AddPlayTime(seconds);
    };
    config.adClosed = [s = &session] {
        if (s->recorder) s->recorder->CloseAd();
    };
    config.reportDrawing = o.verbose;
    auto last = std::make_shared<long>(0);  // the last frame allowed to run
    // A store page opens in the desktop's browser; headless it is only reported.
    engine::Application::SetCanLaunchProcesses(true);
    const int code = RunWindowed(config, [s = &session, last](long frame) {
        if (frame == 1) LoadFirstScene();
        if (!s->Feed(frame)) return false;
        *last = frame;
        return true;
    });
    engine::Application::SetCanLaunchProcesses(false);
    if (code == kWindowUnavailable) return code;
    if (session.failed || !session.PrintSummary(*last)) {
        std::fprintf(stderr, "beamrun: %s\n", session.error.c_str());
        return 2;
    }
    return code == kWindowOk && session.AnyStuck() ? 1 : code;
}

}  // namespace

// A recording replays the session it was made in: its seed, services and
// bot come from its `session` line, whatever the command line says.
Options WithRecordedSession(const Options& given) {
    Options o = given;
    if (o.scriptFile.empty()) return o;
    std::string ignored;  // a bad script is reported when it is loaded again
    const std::optional<Script> script = Script::Load(o.scriptFile, ignored);
    if (!script || script->session().empty()) return o;
    const nlohmann::json& s = script->session();
    auto text = [&s](const char* key, std::string& out) {
        if (s.contains(key) && s[key].is_string()) out = s[key].get<std::string>();
    };
    if (s.contains("seed") && s["seed"].is_number_unsigned()) o.seed = s["seed"].get<unsigned>();
    text("ads", o.adsMode);
    text("consent", o.consentMode);
    text("analytics", o.analyticsMode);
    text("review", o.reviewMode);
    if (s.contains("offline") && s["offline"].is_boolean()) o.offline = s["offline"].get<bool>();
    if (s.contains("autoplay") && s["autoplay"].is_boolean())
        o.autoplay = s["autoplay"].get<bool>();
    if (s.contains("runs") && s["runs"].is_number_integer() && s["runs"].get<int>() >= 1)
        o.runs = s["runs"].get<int>();
    if (s.contains("bot_skill") && s["bot_skill"].is_number()) {
        const double skill = s["bot_skill"].get<double>();
        if (skill >= 0.0 && skill <= 1.0) o.botSkill = skill;
    }
    o.replayOfWindow = s.value("window", false);
    return o;
}

int Run(const Options& given) {
    const Options o = WithRecordedSession(given);
    const StopSignalsInstalled signals;
    // A terminal gets warnings and errors; the info lines only when asked
    // (the events file keeps every line either way).
    engine::Log::SetEchoLevel(o.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    int code = 0;
    if (o.headless && !o.screenshotFile.empty()) {
        // Known before anything is opened: no file is touched.
        std::fprintf(stderr, "beamrun: --screenshot needs a window, and --headless has none\n");
        return kWindowUnavailable;
    }
    // Outlives the session, so the lines its shutdown logs still land in the file.
    std::unique_ptr<EventReport> report;
    {
        // On the heap: a browser's window frames use it after Run has handed back.
        auto owned = std::make_unique<Session>();
        Session& session = *owned;
        if (!session.Prepare(o)) {
            std::fprintf(stderr, "beamrun: %s\n", session.error.c_str());
            return 2;
        }
        code = o.headless ? kWindowUnavailable : RunInWindow(o, session);
        if (code == kWindowUnavailable && !o.screenshotFile.empty()) {
            std::fprintf(stderr,
                         "beamrun: --screenshot needs a window, and none could be opened\n");
        } else if (code == kWindowUnavailable) {
            if (!o.headless) engine::Log::Warning("No window could be opened: running headless");
            engine::World::Get().Reset();
            // Played headless after all: the recording says so from the start.
            session.HeadlessInput();
            if (!session.StartRecording(o, false)) {
                std::fprintf(stderr, "beamrun: %s\n", session.error.c_str());
                return 2;
            }
            code = RunHeadless(o, session);
        }
        // Straight to standard error, not the log: event files stay the same
        // from run to run.
        if (o.verbose && code != 2) {
            std::fprintf(stderr, "beamrun: %s\n", session.frameStats.Summary().c_str());
            std::fprintf(stderr, "beamrun: %s\n", session.frameStats.MemorySummary().c_str());
        }
        // Objects go before the network they talk to.
        engine::World::Get().Reset();
        if (engine::SaveStore* save = engine::SaveStore::SharedIfOpen()) save->Flush();
        if (!session.EndRecording() && code != 2) {
            std::fprintf(stderr, "beamrun: %s\n", session.error.c_str());
            code = 2;
        }
        report = std::move(session.report);
    }
    // The last events are written only now: a full disk still shows.
    std::string error;
    if (report && !report->Close(error) && code != 2) {
        std::fprintf(stderr, "beamrun: %s\n", error.c_str());
        code = 2;
    }
    return code;
}

}  // namespace app
