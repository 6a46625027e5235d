#pragma once
// The engine's inside: what core's object model lets the rest of core and
// the facilities above it (input, trigger detection, routines) reach. No
// library's public include set holds this folder, and scripts/check-layers.sh
// refuses an include of it from outside engine/.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

class Collider;

namespace internal {

// A facility above core that the world calls at fixed points of a frame and
// of an object's life, where it once did that work itself. It says at Join
// which calls it takes, so the others cost nothing.
class WorldModule {
  public:
    enum Call : std::uint32_t {
        kBeginFrame = 1 << 0,        // every frame, frozen ones too, after the clock
        kFixedStep = 1 << 1,         // each fixed step, after FixedUpdate
        kAfterFixedStep = 1 << 2,    // each fixed step, after the fixed clock advanced
        kAfterUpdate = 1 << 3,       // after Update (not while frozen)
        kAfterRender = 1 << 4,       // after the render systems (not while frozen)
        kComponentAdded = 1 << 5,    // a component joined the world's lists
        kComponentRemoved = 1 << 6,  // a component left them (it is being destroyed)
        kOwnerStopped = 1 << 7,      // a component slept or is being destroyed
        kParentChanged = 1 << 8,     // an object changed parent
        kListsCompacted = 1 << 9,    // the world dropped the holes of destroyed entries
        kReset = 1 << 10,            // World::Reset, once every object is gone
    };
    virtual ~WorldModule() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep() {}
    virtual void AfterFixedStep() {}
    virtual void AfterUpdate() {}
    virtual void AfterRender() {}
    virtual void ComponentAdded(Component& c) { (void)c; }
    virtual void ComponentRemoved(Component& c) { (void)c; }
    virtual void OwnerStopped(ObjectId owner) { (void)owner; }
    virtual void ParentChanged(GameObject& object) { (void)object; }
    virtual void ListsCompacted() {}
    virtual void Reset() {}
};

class CoreAccess {
  public:
    // --- the world ---
    // Adds `module` to the world's calls named in `calls`, after those joined before.
    static void Join(WorldModule& module, std::uint32_t calls) {
        World::Get().JoinModule(module, calls);
    }
    static GameObject* CreateObject(std::string name, std::unique_ptr<Transform> transform,
                                    Transform* parent) {
        return World::Get().CreateObject(std::move(name), std::move(transform), parent);
    }
    static void OnComponentAdded(Component* c) { World::Get().OnComponentAdded(c); }
    static void OnParentChanged(GameObject& object) { World::Get().OnParentChanged(object); }
    static void SetActive(GameObject& object, bool value) { World::Get().SetActive(object, value); }
    static void SetComponentEnabled(Component& c, bool value) {
        World::Get().SetComponentEnabled(c, value);
    }
    static void SyncHookLive(const Component& c) { World::Get().SyncHookLive(c); }
    static void DropHook(int list, Component& c) { World::Get().DropHook(list, c); }
    static void Destroy(GameObject* object, float delaySeconds) {
        World::Get().Destroy(object, delaySeconds);
    }
    static void Destroy(Component* component) { World::Get().Destroy(component); }
    static void DontDestroyOnLoad(GameObject* object) { World::Get().DontDestroyOnLoad(object); }
    static void BeginBuild() { World::Get().BeginBuild(); }
    static void EndBuild() { World::Get().EndBuild(); }

    // --- component hooks only the engine calls ---
    static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
    static void TriggerExit(Component& c, Collider& other) { c.OnTriggerExit(other); }

    // --- watched transforms ---
    // A facility above core watches some transforms (trigger detection: those
    // with colliders). A transform counts what is watched at it and below it;
    // a write to one with something watched below lists it in Moved() once,
    // until the watcher takes it off (Unlisted). A destroyed transform leaves
    // a null behind.
    static std::vector<Transform*>& Moved() { return Transform::moved_; }
    static void Unlisted(Transform& t) { t.movedSlot_ = Transform::kUnlisted; }
    // One more watched thing at `t`, with the watcher's handle for it (kept
    // only while it is the one thing watched there).
    static void Watch(Transform& t, std::uint32_t handle) {
        ++t.watchedHere_;
        t.watchHandle_ = t.watchedHere_ == 1 ? handle : Transform::kUnlisted;
        t.CountWatched(1);
    }
    static void Unwatch(Transform& t) {
        --t.watchedHere_;
        t.watchHandle_ = Transform::kUnlisted;  // with one left, the watcher finds it itself
        t.CountWatched(-1);
    }
    static std::uint32_t WatchedBelow(const Transform& t) { return t.watchedBelow_; }
    static std::uint32_t WatchedHere(const Transform& t) { return t.watchedHere_; }
    // The handle of the one thing watched at `t`, or kNoHandle.
    static std::uint32_t WatchHandle(const Transform& t) { return t.watchHandle_; }
    static constexpr std::uint32_t kNoHandle = Transform::kUnlisted;
    // Fetches what a walk over moved transforms reads next.
    static void PrefetchMoved(const Transform& t) {
        __builtin_prefetch(&t.watchedBelow_);
        __builtin_prefetch(&t.localPosition_);
    }
    static void PrefetchPose(const Transform& t) {
        __builtin_prefetch(&t.localPosition_);
        __builtin_prefetch(&t.parent_);
    }
};

}  // namespace internal
}  // namespace engine
