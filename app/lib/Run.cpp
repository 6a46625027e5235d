#include "app/lib/Run.h"

#include <cstdio>
#include <memory>

#include "app/lib/EventReport.h"
#include "app/lib/Script.h"
#include "content/Scenes.h"
#include "engine/core/Frames.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/save/SaveStore.h"
#include "engine/time/Time.h"

namespace app {
namespace {

// Everything both drivers share: seed, save folder, network, report, script.
struct Session {
    std::unique_ptr<EventReport> report;
    std::optional<Script> script;
    ScriptHooks hooks;
    std::string error;
    bool failed = false;

    bool Prepare(const Options& o) {
        engine::Random::InitState(o.seed);
        if (!o.saveDir.empty()) engine::SaveStore::SetDefaultDirectory(o.saveDir);
        // Headless runs must not depend on the machine's network.
        if (o.offline)
            engine::Application::SetReachabilityOverride(false);
        else if (o.headless)
            engine::Application::SetReachabilityOverride(true);
        if (!o.eventsFile.empty()) {
            report = std::make_unique<EventReport>();
            if (!report->Open(o.eventsFile, error)) return false;
            engine::SceneManager::sceneLoaded().Subscribe([](engine::Scene s) {
                if (auto* r = EventReport::Current()) r->Write("scene", {{"index", s.buildIndex}});
            });
        }
        if (!o.scriptFile.empty()) {
            script = Script::Load(o.scriptFile, error);
            if (!script) return false;
        }
        return true;
    }

    // Feeds the script's actions for `frame` (before that frame runs).
    bool Feed(long frame) {
        if (!script || failed) return !failed;
        if (!script->Apply(frame, hooks, error)) failed = true;
        return !failed;
    }
};

int RunHeadless(const Options& o, Session& session) {
    content::RegisterScenes();
    engine::SceneManager::LoadScene(content::FirstSceneIndex());
    long frame = 0;
    const long limit = o.frames >= 0 ? o.frames : (o.autoplay ? -1 : 600);
    while (limit < 0 || frame < limit) {
        ++frame;
        if (!session.Feed(frame)) break;
        engine::World::Get().Tick(engine::kHeadlessStep);
        if (engine::Application::quitRequested()) break;
        if (limit < 0 && frame > 60L * 60 * 60) {  // an hour of game time: something is stuck
            engine::Log::Error("The headless run stopped after an hour of game time");
            break;
        }
    }
    if (session.failed) {
        std::fprintf(stderr, "beamrun: %s\n", session.error.c_str());
        return 2;
    }
    return 0;
}

}  // namespace

int Run(const Options& o) {
    if (o.headless) engine::Log::SetEchoLevel(engine::LogLevel::Warning);
    Session session;
    if (!session.Prepare(o)) {
        std::fprintf(stderr, "beamrun: %s\n", session.error.c_str());
        return 2;
    }
    if (!o.headless) {
        engine::Log::Warning("No window driver in this build: running headless");
    }
    const int code = RunHeadless(o, session);
    engine::World::Get().Reset();
    return code;
}

}  // namespace app
