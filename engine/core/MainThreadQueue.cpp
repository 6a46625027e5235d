#include "engine/core/MainThreadQueue.h"

#include "engine/core/EngineReset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> actions;
};
void DropQueued();
Queue& Q() {
    static Queue q;
    static const bool resets = (AddEngineReset(DropQueued), true);
    (void)resets;
    return q;
}
// What a service handed over for objects that are gone.
void DropQueued() {
    std::lock_guard lock(Q().mutex);
    Q().actions.clear();
}
Ref<MainThreadQueue>& Current() {
    static Ref<MainThreadQueue> current;
    return current;
}
}  // namespace

MainThreadQueue* MainThreadQueue::Instance() {
    // The handle is weak: a destroyed queue reads as null here and is replaced, while waiting
    // actions stay in the static vector.
    if (auto* q = Current().get()) return q;
    GameObject* go = GameObject::Create("MainThreadQueue");
    return go->AddComponent<MainThreadQueue>();
}

void MainThreadQueue::Awake() {
    Current() = this;
    DontDestroyOnLoad(&gameObject());
    // Services hand their completions over while the game is frozen, too.
    KeepRunningWhileFrozen();
}

void MainThreadQueue::Enqueue(std::function<void()> action) {
    std::lock_guard lock(Q().mutex);
    Q().actions.push_back(std::move(action));
}

std::size_t MainThreadQueue::Pending() {
    std::lock_guard lock(Q().mutex);
    return Q().actions.size();
}

void MainThreadQueue::Update() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(Q().mutex);
        // Running the batch outside the lock lets an action call Enqueue without deadlocking; what
        // it adds waits for the next Update.
        batch.swap(Q().actions);
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error(std::string("A queued action failed: ") + e.what());
        } catch (...) {
            // Anything else would leave the frame and drop the rest of the batch.
            Log::Error("A queued action failed with an unknown error");
        }
    }
}

}  // namespace engine
