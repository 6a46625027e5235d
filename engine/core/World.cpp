/*
 * Creates and deletes game objects, calls the hooks of their components and runs the frame. A
 * normal tick goes through input, fixed steps, starts, updates, late updates, rendering, queued
 * destruction and end-of-frame systems; a frozen tick runs a shorter sequence. Hooks may create or
 * destroy other objects, so loops that call them work on weak handles, ids or lists that keep
 * still meanwhile. Destroyed entries are first nulled in the lists, and a later compaction closes
 * the gaps and renumbers the stored slots.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/internal/CoreAccess.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
constexpr int kMaxFixedStepsPerFrame = 5;  // caps the backlog after a long frame

// Parents are listed ahead of their children; DestroyNow walks the result backwards to delete
// children first.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().children()) CollectSubtree(child->gameObject(), out);
}
}  // namespace

using internal::WorldModule;

World::World() = default;
World::~World() = default;

void World::JoinModule(WorldModule& module, std::uint32_t calls) {
    static_assert(WorldModule::kReset == 1u << (kModuleCalls - 1), "one module list per call");
    for (int i = 0; i < kModuleCalls; ++i)
        if (calls & (1u << i)) modules_[i].push_back(&module);
}

// Slots are found by registry index, which a later object can reuse, so Unlist, SyncHookLive and
// DropHook also check that the list entry is the component itself. Growing the table may move it,
// so a reference holds only until a larger index is looked up.
inline World::ListSlots& World::SlotsOf(const Component& c) {
    const std::uint32_t index = c.id().index;
    if (index >= listSlots_.size()) [[unlikely]]
        GrowSlots(index);
    return listSlots_[index];
}

void World::GrowSlots(std::uint32_t index) {
    listSlots_.resize(std::size_t{index} + 1);
}

World& World::Get() {
    // Never destroyed: objects may still be alive while statics shut down.
    static World* world = new World();
    return *world;
}

int World::AddSystem(SystemPhase phase, std::function<void()> fn) {
    systems_.push_back({nextSystemToken_, phase, std::move(fn)});
    return nextSystemToken_++;
}

void World::RemoveSystem(int token) {
    std::erase_if(systems_, [token](const System& s) { return s.token == token; });
}

void World::RunSystems(SystemPhase phase) {
    for (std::size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i].phase == phase) systems_[i].fn();
}

GameObject* World::CreateObject(std::string name, std::unique_ptr<Transform> transform,
                                Transform* parent) {
    auto* object = new GameObject(std::move(name));
    object->sceneIndex_ = currentScene_;
    Transform* t = transform.release();
    object->components_.emplace_back(t);
    object->transform_ = t;
    t->gameObject_ = object;
    t->ownTransform_ = t;
    t->updatable_ = false;  // a transform has no frame hooks
    // Marked as already through start-up, so a transform gets neither Awake nor Start.
    t->awoken_ = t->started_ = true;
    // The index may have belonged to an earlier component, whose slots must not be taken for this
    // one's.
    SlotsOf(*t) = {};
    t->RefreshLive();
    object->worldSlot_ = objects_.size();
    objects_.push_back(object);
    // Parenting comes last, because SetParent reads the transform's game object; passing false
    // keeps the local pose.
    if (parent) t->SetParent(parent, false);
    return object;
}

void World::OnComponentAdded(Component* c) {
    ++structureEpoch_;
    SlotsOf(*c) = {};
    CallModules(WorldModule::kComponentAdded, [c](WorldModule& m) { m.ComponentAdded(*c); });
    if (c->updatable_) {
        SlotsOf(*c).update = static_cast<std::uint32_t>(components_.size());
        components_.push_back(c);
        // The hook lists stay still while a hook loop walks them.
        if (walkingHooks_)
            hookBacklog_.push_back(c);
        else
            AddToHookLists(c);
    }
    // During a build only the id is queued, so Awake runs once the build has ended, and a
    // component destroyed meanwhile no longer resolves.
    if (buildDepth_ > 0)
        pendingWake_.push_back(c->id());
    else
        WakeComponent(c);
}

void World::EndBuild() {
    // Only the outermost build wakes the queue. It is swapped out first, because an Awake may
    // start another build and queue more.
    if (--buildDepth_ > 0) return;
    std::vector<ObjectId> wake;
    wake.swap(pendingWake_);
    for (ObjectId id : wake)
        if (auto* c = static_cast<Component*>(Object::Resolve(id))) WakeComponent(c);
}

// Takes a component as far as its state allows: Awake once in its life, even if disabled, then
// OnEnable if it is enabled, then a place in the start queue. On an inactive object nothing
// happens until it is activated. Each flag is set before its hook, so a hook that leads back here
// does not run twice. The handle is checked after each hook, as the hook may have destroyed the
// component.
void World::WakeComponent(Component* c) {
    Ref<Component> ref(c);
    if (c->destroyed_ || !c->gameObject_->activeInHierarchy_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    if (!ref || !c->gameObject_->activeInHierarchy_) return;
    if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
        if (ref && !c->started_) pendingStart_.push_back(c->id());
    }
}

// OnDisable answers an earlier OnEnable, so a component never enabled, or already asleep, gets no
// call. Destruction can therefore call this on every component.
void World::SleepComponent(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
}

void World::SetActive(GameObject& object, bool value) {
    if (object.activeSelf_ == value) return;
    object.activeSelf_ = value;
    ApplyActiveChange(object);
}

void World::OnParentChanged(GameObject& object) {
    ++structureEpoch_;
    CallModules(WorldModule::kParentChanged, [&](WorldModule& m) { m.ParentChanged(object); });
    Transform* parent = object.transform().parent();
    // The whole subtree takes over the new parent's scene index, so it is destroyed or kept along
    // with that parent; an object moved to the top keeps the index it had.
    if (parent) {
        std::vector<GameObject*> subtree;
        CollectSubtree(object, subtree);
        for (GameObject* o : subtree) o->sceneIndex_ = parent->gameObject().sceneIndex_;
    }
    ApplyActiveChange(object);
}

void World::ApplyActiveChange(GameObject& root) {
    // Recompute the flags of the whole subtree first, then run the hooks, so
    // every hook sees the final state.
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    std::vector<Ref<GameObject>> changed;
    std::vector<bool> was;
    for (GameObject* o : subtree) was.push_back(o->activeInHierarchy_);
    Transform* parent = root.transform().parent();
    root.RecomputeActive(parent ? parent->gameObject().activeInHierarchy_ : true);
    // Only objects whose state in the hierarchy flipped get hooks; switching an object on under an
    // inactive parent runs none.
    for (std::size_t i = 0; i < subtree.size(); ++i)
        if (subtree[i]->activeInHierarchy_ != was[i]) changed.emplace_back(subtree[i]);
    for (auto& ref : changed) {
        if (!ref) continue;
        ref->transform_->OnActiveInHierarchyChanged();
        if (!ref) continue;
        // Snapshot: hooks may add or remove components.
        std::vector<Ref<Component>> comps;
        for (const auto& c : ref->components_)
            if (c.get() != ref->transform_) comps.emplace_back(c.get());
        const bool active = ref->activeInHierarchy_;
        for (auto& rc : comps) {
            if (!ref || !rc) continue;
            if (active) {
                WakeComponent(rc.get());
            } else {
                SleepComponent(rc.get());
                // Deactivating an object also has modules stop what belongs to the component;
                // merely disabling it, as in SetComponentEnabled, does not.
                if (rc) StopOwned(rc->id());
            }
        }
    }
}

void World::SetComponentEnabled(Component& c, bool value) {
    if (c.enabled_ == value) return;
    c.enabled_ = value;
    c.RefreshLive();
    if (value)
        WakeComponent(&c);
    else
        SleepComponent(&c);
}

// Nothing is deleted here. A delayed request waits in a list with its due time. An immediate one
// marks the whole subtree, so later requests for any object in it are ignored, and queues just the
// root for FlushDestroys.
void World::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->pendingDestroy_) return;
    if (delaySeconds > 0) {
        delayedDestroy_.emplace_back(Ref<GameObject>(object), Time::timeD() + delaySeconds);
        return;
    }
    std::vector<GameObject*> subtree;
    CollectSubtree(*object, subtree);
    for (GameObject* o : subtree) o->pendingDestroy_ = true;
    pendingDestroy_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component) return;
    if (component == &component->gameObject().transform()) {
        Log::Warning("Destroy: a Transform cannot be removed from its object");
        return;
    }
    // Queued by id, so a second request has no effect: the id no longer resolves once the
    // component is gone.
    pendingComponentDestroy_.push_back(component->id());
}

// Marks the whole tree from its root, whichever object was passed, because scenes are cleared by
// their roots. No valid scene has index -1, so a scene change passes the tree over.
void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject& root = object->transform().root().gameObject();
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* o : subtree) o->sceneIndex_ = -1;
}

// Takes a tree down in passes: all components are put to sleep, then OnDestroy runs on those that
// were awoken, and only then are the objects deleted. A hook can thus still reach its neighbours
// in the tree.
void World::DestroyNow(GameObject* object) {
    ++structureEpoch_;
    Ref<GameObject> self(object);
    std::vector<GameObject*> subtree;
    CollectSubtree(*object, subtree);
    std::vector<Ref<Component>> comps;
    for (GameObject* o : subtree)
        for (const auto& c : o->components_) comps.emplace_back(c.get());
    for (auto& c : comps)
        if (c) SleepComponent(c.get());
    for (auto& c : comps) {
        if (!c) continue;
        StopOwned(c->id());
        if (c->awoken_ && c.get() != &c->gameObject().transform()) {
            c->OnDestroy();
        }
    }
    // A hook may already have caused this object's deletion, which would leave the pointer
    // dangling.
    if (!self) return;
    object->transform().DetachFromParent();
    // OnDestroy may have added children: collect again before deleting.
    subtree.clear();
    CollectSubtree(*object, subtree);
    // Children first, so no transform outlives its parent.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = *it;
        for (auto& c : o->components_) {
            c->destroyed_ = true;
            Unlist(c.get());
        }
        // The entry is nulled and the list keeps its length, since Reset walks it by index while
        // objects are destroyed.
        if (o->worldSlot_ < objects_.size() && objects_[o->worldSlot_] == o)
            objects_[o->worldSlot_] = nullptr;
        // The links are cut here so that no destructor follows a pointer to a relative already
        // deleted.
        o->transform_->children_.clear();
        o->transform_->parent_ = nullptr;
        delete o;
    }
    listsDirty_ = true;
}

// The handle is checked after OnDisable and again after OnDestroy, because either may have taken
// away the component or its whole object. Erasing the entry from the object's own list is what
// deletes the component.
void World::DestroyComponentNow(Component* c) {
    Ref<Component> ref(c);
    SleepComponent(c);
    if (!ref) return;
    StopOwned(c->id());
    if (c->awoken_) c->OnDestroy();
    if (!ref) return;
    c->destroyed_ = true;
    ++structureEpoch_;
    Unlist(c);
    auto& list = c->gameObject_->components_;
    std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    listsDirty_ = true;
}

// Each round queues the delayed requests that are due, then deletes components before objects. The
// queues are swapped out first, so requests made by handlers wait for the next round; after 64
// rounds the rest waits for the next flush.
void World::FlushDestroys() {
    // Destroy handlers may destroy more; loop until nothing is pending.
    for (int guard = 0; guard < 64; ++guard) {
        const double now = Time::timeD();
        for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
            if (!it->first) {
                it = delayedDestroy_.erase(it);
            } else if (it->second <= now) {
                GameObject* o = it->first.get();
                it = delayedDestroy_.erase(it);
                Destroy(o, 0.0f);
            } else {
                ++it;
            }
        }
        if (pendingDestroy_.empty() && pendingComponentDestroy_.empty()) break;
        std::vector<ObjectId> comps;
        comps.swap(pendingComponentDestroy_);
        for (ObjectId id : comps)
            if (auto* c = static_cast<Component*>(Object::Resolve(id))) DestroyComponentNow(c);
        std::vector<Ref<GameObject>> roots;
        roots.swap(pendingDestroy_);
        for (auto& r : roots)
            if (r) DestroyNow(r.get());
    }
    CompactLists();
}

// Entries are only nulled, and the live byte is zeroed so that a running hook loop skips them. A
// slot that is unset or belongs to another component fails the comparison and is left alone.
void World::Unlist(Component* c) {
    const ListSlots& slots = SlotsOf(*c);
    if (slots.update < components_.size() && components_[slots.update] == c)
        components_[slots.update] = nullptr;
    for (int h = 0; h < kHookLists; ++h)
        if (slots.hook[h] < hooks_[h].size() && hooks_[h][slots.hook[h]] == c) {
            hooks_[h][slots.hook[h]] = nullptr;
            hookLive_[h][slots.hook[h]] = 0;
        }
    CallModules(WorldModule::kComponentRemoved, [c](WorldModule& m) { m.ComponentRemoved(*c); });
}

void World::StopOwned(ObjectId owner) {
    CallModules(WorldModule::kOwnerStopped, [owner](WorldModule& m) { m.OwnerStopped(owner); });
}

// Closes the gaps and rewrites the stored slots to match: in A, null, C, component C moves from
// slot 2 to 1. It must not run during a hook loop, which holds pointers into these arrays.
void World::CompactLists() {
    if (!listsDirty_) return;
    std::erase(objects_, nullptr);
    std::erase(components_, nullptr);
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldSlot_ = i;
    for (std::size_t i = 0; i < components_.size(); ++i)
        SlotsOf(*components_[i]).update = static_cast<std::uint32_t>(i);
    for (int h = 0; h < kHookLists; ++h) {
        std::erase(hooks_[h], nullptr);
        hookLive_[h].resize(hooks_[h].size());
        for (std::size_t i = 0; i < hooks_[h].size(); ++i) {
            SlotsOf(*hooks_[h][i]).hook[h] = static_cast<std::uint32_t>(i);
            hookLive_[h][i] = hooks_[h][i]->live_;
        }
    }
    listsDirty_ = false;
    CallModules(WorldModule::kListsCompacted, [](WorldModule& m) { m.ListsCompacted(); });
}

void World::DestroySceneObjects(int sceneIndex) {
    std::vector<Ref<GameObject>> roots;
    // Only roots are gathered, since DestroyNow takes their children along; the handles cover a
    // root destroyed by another root's hooks.
    for (GameObject* o : objects_)
        if (o && o->sceneIndex_ == sceneIndex && !o->transform().parent()) roots.emplace_back(o);
    for (auto& r : roots)
        if (r) DestroyNow(r.get());
    CompactLists();
}

// Reasons are kept as bits, so they can overlap. Any change to the bits raises onFreezeChanged,
// while the pause callbacks run only if paused() answers differently afterwards.
void World::SetFrozen(FreezeReason reason, bool on) {
    const bool wasPaused = this->paused();
    const auto bit = static_cast<std::uint8_t>(reason);
    const std::uint8_t before = frozen_;
    frozen_ = on ? std::uint8_t(frozen_ | bit) : std::uint8_t(frozen_ & ~bit);
    if (frozen_ != before) onFreezeChanged.Invoke(reason, on);
    const bool paused = this->paused();
    if (paused == wasPaused) return;
    std::vector<Ref<Component>> comps(components_.begin(), components_.end());
    for (auto& c : comps)
        if (c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
    onApplicationPause.Invoke(paused);
}

int World::AddFullScreenCheck(std::function<bool()> covered) {
    const int token = nextSystemToken_++;
    fullScreenChecks_.push_back({token, std::move(covered), nullptr});
    return token;
}

void World::RemoveFullScreenCheck(int token) {
    std::erase_if(fullScreenChecks_, [token](const auto& c) { return c.token == token; });
    // With no check left, PollFullScreen returns early and would not lift the freeze, so it is
    // lifted here.
    if (fullScreenChecks_.empty()) {
        frontViews_.clear();
        frontWithoutView_ = false;
        SetFrozen(FreezeReason::FullScreenContent, false);
    }
}

void World::SetFullScreenView(int token, GameObject* view) {
    for (auto& check : fullScreenChecks_)
        if (check.token == token) check.view = view;
}

// Asks every check again and rebuilds the list of front views from nothing. SetFrozen is called
// only when the answer differs from the current state.
void World::PollFullScreen() {
    frontViews_.clear();
    frontWithoutView_ = false;
    if (fullScreenChecks_.empty()) return;
    bool covered = false;
    for (const auto& check : fullScreenChecks_) {
        if (!check.covered || !check.covered()) continue;
        covered = true;
        if (check.view)
            frontViews_.push_back(check.view);
        else
            frontWithoutView_ = true;
    }
    if (covered != frozenFor(FreezeReason::FullScreenContent))
        SetFrozen(FreezeReason::FullScreenContent, covered);
}

// While paused, the pointer gets through only to a known view in front; a single covering check
// without a view, or being in the background, closes the interface entirely.
bool World::pointerReachesInterface() const {
    if (!paused()) return true;
    return !frozenFor(FreezeReason::Background) && !frontWithoutView_ && !frontViews_.empty();
}

bool World::PointerReaches(const GameObject& object) const {
    if (!paused()) return true;
    if (!pointerReachesInterface()) return false;
    // Climbs from the object to its root, so anything inside a front view is reached through that
    // view.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (const Ref<GameObject>& view : frontViews_)
            if (view.get() == &t->gameObject()) return true;
    return false;
}

// The queue is swapped out, so components woken by a Start wait for the next call. Disabling and
// enabling a component before its first Start queues it twice; started_ stops the second entry.
void World::RunStarts() {
    std::vector<ObjectId> starts;
    starts.swap(pendingStart_);
    for (ObjectId id : starts) {
        auto* c = static_cast<Component*>(Object::Resolve(id));
        if (!c || c->started_) continue;
        if (!c->isActiveAndEnabled()) continue;  // re-queued by the next OnEnable
        c->started_ = true;
        c->RefreshLive();
        c->Start();
    }
}

// Spends the frame's time in whole steps and carries the rest over: with a step of 0.02, a frame
// of 0.05 runs two steps and leaves 0.01. The small tolerance keeps rounding from delaying a step
// that is due. When a sixth step would be needed, the backlog is dropped, so one long frame does
// not burden the next ones.
void World::FixedSteps() {
    fixedAccumulator_ += Time::deltaTime();
    int steps = 0;
    const double step = Time::fixedDeltaTime();
    while (fixedAccumulator_ + 1e-9 >= step) {
        if (++steps > kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0;
            break;
        }
        fixedAccumulator_ -= step;
        Time::SetInFixedStep(true);
        RunHook<kFixedUpdateHook>();
        CallModules(WorldModule::kFixedStep, [](WorldModule& m) { m.FixedStep(); });
        Time::AdvanceFixed();
        CallModules(WorldModule::kAfterFixedStep, [](WorldModule& m) { m.AfterFixedStep(); });
        Time::SetInFixedStep(false);
    }
}

// Both arrays must grow together, entry for entry: the hook loops test the byte to avoid reading
// components that are not live.
void World::AddToHookLists(Component* c) {
    ListSlots& slots = SlotsOf(*c);
    for (int h = 0; h < kHookLists; ++h) {
        slots.hook[h] = static_cast<std::uint32_t>(hooks_[h].size());
        hooks_[h].push_back(c);
        hookLive_[h].push_back(c->live_);
    }
}

// A component still in the backlog fails the check here and gets its current flag when it is
// listed.
void World::SyncHookLive(const Component& c) {
    const ListSlots& slots = SlotsOf(c);
    for (int h = 0; h < kHookLists; ++h)
        if (slots.hook[h] < hooks_[h].size() && hooks_[h][slots.hook[h]] == &c)
            hookLive_[h][slots.hook[h]] = c.live_;
}

void World::DropHook(int list, Component& c) {
    std::uint32_t& slot = SlotsOf(c).hook[list];
    if (slot < hooks_[list].size() && hooks_[list][slot] == &c) {
        hooks_[list][slot] = nullptr;
        hookLive_[list][slot] = 0;
        listsDirty_ = true;
    }
    slot = kNoSlot;
}

template <World::HookList kList>
void World::RunHook() {
    // Components added meanwhile wait in the backlog (they have not started, so
    // they would not run this frame anyway), and destroys wait for the end of
    // the frame, so the array neither moves nor loses entries under the loop.
    // A hook that is not overridden takes its entry off itself (DropHook), so
    // nothing of the component is read here but what the call needs.
    walkingHooks_ = true;
    std::vector<Component*>& hooks = hooks_[kList];
    Component** const first = hooks.data();
    const std::uint8_t* const live = hookLive_[kList].data();
    const std::size_t n = hooks.size();
    auto call = [](Component* c) {
        if constexpr (kList == kUpdateHook)
            c->Update();
        else if constexpr (kList == kLateUpdateHook)
            c->LateUpdate();
        else
            c->FixedUpdate();
    };
    // Components live apart in memory: fetch the live ones a few entries
    // ahead (hidden ones are never read, so fetching them would only crowd
    // the cache).
    constexpr std::size_t kAhead = 8;
    // The split keeps the look-ahead inside the array: with 20 entries, the first 12 fetch eight
    // ahead and the last 8 do not.
    const std::size_t fetched = n > kAhead ? n - kAhead : 0;
    std::size_t i = 0;
    for (; i < fetched; ++i) {
        if (live[i + kAhead]) __builtin_prefetch(first[i + kAhead]);
        if (live[i]) call(first[i]);
    }
    for (; i < n; ++i)
        if (live[i]) call(first[i]);
    walkingHooks_ = false;
    // The lists may grow again only now, as the loop's pointers into them are no longer used.
    for (Component* c : hookBacklog_) AddToHookLists(c);
    hookBacklog_.clear();
}

// Leaves out fixed steps and late updates, while starts, rendering and queued destruction go on.
// Only components marked to run while frozen are updated.
void World::FrozenTick(float realSeconds) {
    Time::BeginFrozenFrame(realSeconds);
    CallModules(WorldModule::kBeginFrame, [](WorldModule& m) { m.BeginFrame(); });
    RunSystems(SystemPhase::Input);
    // The interface answers under the player's own pause, and under a form
    // or sheet of its own in front (then only there); never while away.
    if (pointerReachesInterface()) RunSystems(SystemPhase::BeforeUpdate);
    RunStarts();
    // The services' own clocks go on: only their Updates run.
    walkingHooks_ = true;
    std::vector<Component*>& hooks = hooks_[kUpdateHook];
    const std::size_t n = hooks.size();
    const std::vector<std::uint8_t>& live = hookLive_[kUpdateHook];
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = hooks[i];
        if (live[i] && c->runsWhileFrozen_) c->Update();
    }
    walkingHooks_ = false;
    for (Component* c : hookBacklog_) AddToHookLists(c);
    hookBacklog_.clear();
    RunSystems(SystemPhase::Render);
    FlushDestroys();
    RunSystems(SystemPhase::EndOfFrame);
}

void World::Tick(float unscaledSeconds) {
    inFrame_ = true;
    PollFullScreen();
    // Decided once per frame, so a freeze set by a hook lets this frame finish and takes effect on
    // the next tick.
    if (frozen()) {
        FrozenTick(unscaledSeconds);
        PollFullScreen();
        inFrame_ = false;
        return;
    }
    Time::BeginFrame(unscaledSeconds);
    CallModules(WorldModule::kBeginFrame, [](WorldModule& m) { m.BeginFrame(); });
    RunSystems(SystemPhase::Input);
    FixedSteps();
    // Starts come before updates, so a component has its Start before its first Update; one
    // enabled later in the frame waits for the next tick.
    RunStarts();
    RunSystems(SystemPhase::BeforeUpdate);
    RunHook<kUpdateHook>();
    CallModules(WorldModule::kAfterUpdate, [](WorldModule& m) { m.AfterUpdate(); });
    RunSystems(SystemPhase::AfterRoutines);
    RunHook<kLateUpdateHook>();
    RunSystems(SystemPhase::Render);
    CallModules(WorldModule::kAfterRender, [](WorldModule& m) { m.AfterRender(); });
    FlushDestroys();
    RunSystems(SystemPhase::EndOfFrame);
    PollFullScreen();
    inFrame_ = false;
}

// Destroys everything while the world still works for the hooks, then resets the modules, and only
// then clears what the hooks left in the queues. Systems and full-screen checks stay registered.
// onReset is raised last, when the world is back in its starting state.
void World::Reset() {
    std::vector<Ref<GameObject>> roots;
    for (GameObject* o : objects_)
        if (o && !o->transform().parent()) roots.emplace_back(o);
    for (auto& r : roots)
        if (r) DestroyNow(r.get());
    // OnDestroy may create objects: walk by index so they are reached (and the
    // list may grow) while the walk goes on.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (GameObject* o = objects_[i]) DestroyNow(o);
    CompactLists();
    CallModules(WorldModule::kReset, [](WorldModule& m) { m.Reset(); });
    objects_.clear();
    components_.clear();
    for (auto& hooks : hooks_) hooks.clear();
    for (auto& live : hookLive_) live.clear();
    hookBacklog_.clear();
    pendingStart_.clear();
    pendingWake_.clear();
    pendingDestroy_.clear();
    delayedDestroy_.clear();
    pendingComponentDestroy_.clear();
    fixedAccumulator_ = 0;
    ++structureEpoch_;
    currentScene_ = 0;
    buildDepth_ = 0;
    frozen_ = 0;
    frontViews_.clear();
    frontWithoutView_ = false;
    Time::Reset();
    onReset.Invoke();
}

}  // namespace engine
