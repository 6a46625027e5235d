/*
 * Maps build indices to builder functions and switches scenes by destroying the old scene's
 * objects and running the new builder. Outside a frame a load happens at once; inside one it is
 * parked for an end-of-frame system, which also advances asynchronous loads. The first
 * registration installs that system and the handler that clears active and pending loads when the
 * world resets.
 */
#include "engine/core/SceneManager.h"

#include <map>
#include <vector>

#include "engine/core/EngineReset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

constexpr int kAsyncLoadFrames = 6;  // frames an async load takes to reach its hold point

struct Entry {
    std::string name;
    SceneManager::Builder build;
};

struct State {
    std::map<int, Entry> scenes;
    Scene active;
    int pendingLoad = -1;
    std::vector<std::shared_ptr<AsyncOperation>> async;
    Event<Scene> loaded;
    int systemToken = 0;
    bool hooked = false;
};

void ForgetScenes();

State& S() {
    static State s;
    static const bool resets = (AddEngineReset(ForgetScenes), true);
    (void)resets;
    return s;
}

// The frame hook stays (World keeps its systems); the world's own reset has
// already dropped the active scene and the loads under way.
void ForgetScenes() {
    S().scenes.clear();
}

// The old objects go before the builder runs, so reloading the active scene does not destroy the
// new ones, which carry the same index. The current index is set before building because new
// objects are stamped with it. Listeners hear of the scene once the build scope has closed.
void Activate(int buildIndex) {
    State& s = S();
    auto it = s.scenes.find(buildIndex);
    if (it == s.scenes.end()) return;
    World& w = World::Get();
    if (s.active.IsValid()) w.DestroySceneObjects(s.active.buildIndex);
    s.active = {buildIndex, it->second.name};
    w.SetCurrentSceneIndex(buildIndex);
    {
        BuildScope scope;
        it->second.build();
    }
    Log::Info("Scene loaded: " + it->second.name);
    s.loaded.Invoke(s.active);
}

void ApplyPendingLoad() {
    State& s = S();
    if (s.pendingLoad >= 0) {
        // Cleared before activation, so a load requested by the builder or a listener is kept for
        // a later pass.
        const int index = s.pendingLoad;
        s.pendingLoad = -1;
        Activate(index);
    }
}

}  // namespace

void SceneManager::Register(int buildIndex, std::string name, Builder build) {
    State& s = S();
    s.scenes[buildIndex] = {std::move(name), std::move(build)};
    if (!s.hooked) {
        s.hooked = true;
        World::Get().AddSystem(SystemPhase::EndOfFrame, [] {
            State& st = S();
            // Works on a copy, because an activation may start more loads or clear the list while
            // the loop is running.
            std::vector<std::shared_ptr<AsyncOperation>> ops = st.async;
            for (auto& op : ops) {
                if (op->done_) continue;
                // The first six passes raise progress by 0.15 each, up to 0.9, so activation comes
                // on the seventh pass at the earliest.
                if (op->framesLoading_ < kAsyncLoadFrames) {
                    ++op->framesLoading_;
                    // Exactly 0.9 at the hold point: 0.9f * 6 / 6 rounds to just below it.
                    op->progress_ =
                        op->framesLoading_ == kAsyncLoadFrames
                            ? 0.9f
                            : 0.9f * float(op->framesLoading_) / float(kAsyncLoadFrames);
                } else if (op->allow_) {
                    Activate(op->buildIndex_);
                    op->progress_ = 1.0f;
                    op->done_ = true;
                    op->completed.Invoke(*op);
                }
            }
            std::erase_if(st.async, [](const auto& op) { return op->done_; });
            ApplyPendingLoad();
        });
        World::Get().onReset.Subscribe([] {
            State& st = S();
            st.active = {};
            st.pendingLoad = -1;
            st.async.clear();
        });
    }
}

bool SceneManager::IsRegistered(int buildIndex) {
    return S().scenes.count(buildIndex) > 0;
}

int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(S().scenes.size());
}

void SceneManager::LoadScene(int buildIndex) {
    if (!IsRegistered(buildIndex)) {
        Log::Error("SceneManager: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    // Inside a frame only the last request counts, as each one overwrites the index before it.
    if (World::Get().inFrame())
        S().pendingLoad = buildIndex;
    else
        Activate(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    if (!IsRegistered(buildIndex)) {
        Log::Error("SceneManager: no scene with build index " + std::to_string(buildIndex));
        // An unknown index gives an operation that is already done, with progress 0 and no
        // completed event, so a caller polling isDone does not wait forever.
        op->done_ = true;
        return op;
    }
    S().async.push_back(op);
    return op;
}

Scene SceneManager::GetActiveScene() {
    return S().active;
}

Event<Scene>& SceneManager::sceneLoaded() {
    return S().loaded;
}

}  // namespace engine
