#include "app/lib/Run.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
#include "sdk/ad/SimulatedAdNetwork.h"
#include "shell/ad/ADMob.h"

namespace app {
namespace {

// Everything both drivers share: seed, save folder, network, ads, report, script.
struct Session {
    std::unique_ptr<EventReport> report;
    std::optional<Script> script;
    ScriptHooks hooks;
    std::shared_ptr<sdk::SimulatedAdNetwork> ads;
    std::vector<std::function<void()>> unsubscribe;
    std::string error;
    bool failed = false;

    ~Session() {
        for (auto& u : unsubscribe) u();
        sdk::SetAdNetworkService(nullptr);
    }

    bool Prepare(const Options& o) {
        engine::Random::InitState(o.seed);
        if (!o.saveDir.empty()) engine::SaveStore::SetDefaultDirectory(o.saveDir);
        // Headless runs must not depend on the machine's network.
        if (o.offline)
            engine::Application::SetReachabilityOverride(false);
        else if (o.headless)
            engine::Application::SetReachabilityOverride(true);

        ads = std::make_shared<sdk::SimulatedAdNetwork>();
        sdk::SetAdNetworkService(ads);
        if (!o.adsMode.empty() && !ads->SetMode("all", o.adsMode)) {
            error = "--ads: unknown mode '" + o.adsMode + "'";
            return false;
        }
        hooks.ads = [this](const std::string& format, const std::string& mode, std::string& why) {
            if (ads->SetMode(format, mode)) return true;
            why = "unknown ad format or mode '" + format + "': '" + mode + "'";
            return false;
        };

        if (!o.eventsFile.empty()) {
            report = std::make_unique<EventReport>();
            if (!report->Open(o.eventsFile, error)) return false;
            SubscribeReport();
        }
        if (!o.scriptFile.empty()) {
            script = Script::Load(o.scriptFile, error);
            if (!script) return false;
        }
        return true;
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
        Listen(shell::ADMob::onAdActivity, [](const std::string& format, const std::string& what) {
            if (auto* r = EventReport::Current())
                r->Write("ad", {{"format", format}, {"what", what}});
        });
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
    int code = 0;
    {
        Session session;
        if (!session.Prepare(o)) {
            std::fprintf(stderr, "beamrun: %s\n", session.error.c_str());
            return 2;
        }
        if (!o.headless) engine::Log::Warning("No window driver in this build: running headless");
        code = RunHeadless(o, session);
        // Objects go before the network they talk to.
        engine::World::Get().Reset();
    }
    return code;
}

}  // namespace app
