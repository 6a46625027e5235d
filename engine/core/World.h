#pragma once
// The world: every live object, the frame loop and the scenes.
//
// Frame order (Tick):
//   input -> fixed steps (50 Hz on scaled time; triggers, fixed waits) ->
//   Start for new components -> Update -> timed routines (frame, seconds,
//   conditions) -> tweens and other late systems -> LateUpdate -> render ->
//   end-of-frame waits -> destroys and scene switches.
// Input, trigger detection and routines sit above core and take their turns
// as modules (engine/core/internal/CoreAccess.h).
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Component;
class Collider;
class Physics;
class RoutineScheduler;
class Transform;
namespace internal {
class CoreAccess;
class WorldModule;
}  // namespace internal

// Hook points where other engine modules plug in without the core knowing them.
enum class SystemPhase { Input, BeforeUpdate, AfterRoutines, Render, EndOfFrame };

// Why the game is frozen. The first two mean the game is not in front (a
// phone's pause); the player's own pause keeps the interface answering.
enum class FreezeReason : std::uint8_t {
    Background = 1,         // focus lost or minimised
    FullScreenContent = 2,  // an ad, a form or a review flow covers the game
    Player = 4,             // the pause panel is open
};

class World {
  public:
    // The process-wide world.
    static World& Get();

    // Destroys every object (persistent ones too), clears routines, pairs and
    // scenes' state, resets the clocks. Registered systems stay. Raises onReset.
    void Reset();

    // Runs one frame that lasted `unscaledSeconds`.
    void Tick(float unscaledSeconds);
    // True between the start and the end of Tick.
    bool inFrame() const { return inFrame_; }

    // Adds a module hook called at `phase` every frame; returns a token.
    int AddSystem(SystemPhase phase, std::function<void()> fn);
    void RemoveSystem(int token);

    // Raised by Reset, so modules can drop their own state.
    Event<> onReset;

    // Routines and trigger detection live above core: engine/routine defines
    // routines(), engine/physics the other two (include their headers).
    RoutineScheduler& routines();
    Physics& physics();
    // Every collider, in creation order.
    const std::vector<Collider*>& colliders() const;
    // Changes whenever a component is added or removed or an object changes
    // parent, so lookups up the hierarchy can be cached against it.
    std::uint64_t structureEpoch() const { return structureEpoch_; }

    // The build index new root objects belong to (-1 = survives scene loads).
    int currentSceneIndex() const { return currentScene_; }
    void SetCurrentSceneIndex(int index) { currentScene_ = index; }

    // Pause notification: calls OnApplicationPause on every active component
    // and raises onApplicationPause, only when the state changes. SetPaused
    // sets the Background reason; paused() is true while the game is not in
    // front for any reason (background or full-screen content).
    void SetPaused(bool paused) { SetFrozen(FreezeReason::Background, paused); }
    bool paused() const { return (frozen_ & kNotInFront) != 0; }
    Event<bool> onApplicationPause;

    // Sets or clears one reason to freeze. While any is set a frame passes no
    // game time: no fixed steps, Updates, routines, tweens or LateUpdates;
    // only components marked KeepRunningWhileFrozen (services, the
    // main-thread queue) update, and the world is still drawn. Input edges
    // of a frame frozen while not in front are dropped, except those the
    // views of the content in front take (SetFullScreenView); with only the
    // player's pause, the interface still gets its pointer events.
    void SetFrozen(FreezeReason reason, bool on);
    // Raised with the reason and its new state whenever one reason changes.
    Event<FreezeReason, bool> onFreezeChanged;
    bool frozen() const { return frozen_ != 0; }
    bool frozenFor(FreezeReason reason) const {
        return (frozen_ & static_cast<std::uint8_t>(reason)) != 0;
    }
    // Adds a check that full-screen content is in front (an ad, a form); the
    // world polls the checks at the start and the end of every frame and
    // sets FullScreenContent while any says so. Returns a token.
    int AddFullScreenCheck(std::function<bool()> covered);
    void RemoveFullScreenCheck(int token);
    // Names the interface object that draws a check's content (a form, a
    // sheet), or none: content drawn outside the interface (an ad). While
    // every check that covers the game has a view, the pointer reaches those
    // views and nothing beneath them; content without one lets nothing through.
    void SetFullScreenView(int token, GameObject* view);
    // Whether the pointer reaches the interface at all this frame: while the
    // game is in front (the player's own pause too) or while the content in
    // front is drawn by views of the interface, never while the window is away.
    bool pointerReachesInterface() const;
    // Whether the pointer may reach `object` now: anything while the game is
    // in front, else only what lies under a view of the content in front.
    bool PointerReaches(const GameObject& object) const;

    // Every object, in creation order.
    const std::vector<GameObject*>& objects() const { return objects_; }

    // Destroys, now, every object of the given scene (for scene switches).
    void DestroySceneObjects(int sceneIndex);
    // Applies pending destroys now (end of frame, or outside a frame).
    void FlushDestroys();

  private:
    // The object model's own operations, reached inside the engine through
    // engine/core/internal/CoreAccess.h.
    friend class internal::CoreAccess;
    GameObject* CreateObject(std::string name, std::unique_ptr<Transform> transform,
                             Transform* parent);
    void OnComponentAdded(Component* c);
    void OnParentChanged(GameObject& object);
    void SetActive(GameObject& object, bool value);
    void SetComponentEnabled(Component& c, bool value);
    void SyncHookLive(const Component& c);
    // Takes `c` off hook list `list` (0 Update, 1 LateUpdate, 2 FixedUpdate):
    // called by the base hooks, which run only when a hook is not overridden.
    void DropHook(int list, Component& c);
    void Destroy(GameObject* object, float delaySeconds);
    void Destroy(Component* component);
    void DontDestroyOnLoad(GameObject* object);
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();
    void JoinModule(internal::WorldModule& module, std::uint32_t calls);

    World();
    ~World();
    void WakeComponent(Component* c);   // Awake + OnEnable as the object's state allows
    void SleepComponent(Component* c);  // OnDisable + stop routines
    void ApplyActiveChange(GameObject& root);
    void RunStarts();
    void RunSystems(SystemPhase phase);
    void FixedSteps();
    void FrozenTick(float realSeconds);
    void PollFullScreen();
    // The per-frame hooks, each with its own list so that components that do
    // not override a hook stop costing anything for it after one call.
    enum HookList { kUpdateHook, kLateUpdateHook, kFixedUpdateHook, kHookLists };
    template <HookList kList>
    void RunHook();
    void AddToHookLists(Component* c);
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* c);
    void Unlist(Component* c);
    // The component slept or is going: what the modules keep for it stops (its routines).
    void StopOwned(ObjectId owner);
    void CompactLists();

    std::vector<GameObject*> objects_;           // creation order; owned here
    std::vector<Component*> components_;         // creation order, updatable ones
    std::vector<Component*> hooks_[kHookLists];  // creation order, by hook
    // Beside each hook entry: whether it runs (live, not null). Components of
    // hidden objects stay listed, and reading this instead of each one keeps
    // the loop off their scattered memory.
    std::vector<std::uint8_t> hookLive_[kHookLists];
    // A component's positions in the lists above (O(1) removal), kept here by
    // its registry index rather than in the component, which stays small.
    static constexpr std::uint32_t kNoSlot = UINT32_MAX;
    struct ListSlots {
        std::uint32_t update = kNoSlot;
        std::uint32_t hook[kHookLists] = {kNoSlot, kNoSlot, kNoSlot};
    };
    std::vector<ListSlots> listSlots_;
    ListSlots& SlotsOf(const Component& c);
    void GrowSlots(std::uint32_t index);
    std::vector<Component*> hookBacklog_;  // added while a hook loop ran
    bool walkingHooks_ = false;
    std::vector<ObjectId> pendingStart_;
    std::vector<ObjectId> pendingWake_;  // created inside a BuildScope
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<std::pair<Ref<GameObject>, double>> delayedDestroy_;
    std::vector<ObjectId> pendingComponentDestroy_;
    struct System {
        int token;
        SystemPhase phase;
        std::function<void()> fn;
    };
    std::vector<System> systems_;
    int nextSystemToken_ = 1;
    // The modules joined for each call (WorldModule::Call), by the call's bit.
    static constexpr int kModuleCalls = 11;
    std::vector<internal::WorldModule*> modules_[kModuleCalls];
    template <class Fn>
    void CallModules(std::uint32_t call, Fn&& fn) {
        for (internal::WorldModule* m : modules_[std::countr_zero(call)]) fn(*m);
    }
    double fixedAccumulator_ = 0;
    std::uint64_t structureEpoch_ = 1;
    int currentScene_ = 0;
    int buildDepth_ = 0;
    bool inFrame_ = false;
    static constexpr std::uint8_t kNotInFront = 3;  // Background | FullScreenContent
    std::uint8_t frozen_ = 0;
    struct FullScreenCheck {
        int token;
        std::function<bool()> covered;
        Ref<GameObject> view;
    };
    std::vector<FullScreenCheck> fullScreenChecks_;
    // As last polled: the views of the checks that cover the game, and
    // whether one of those has no live view (then nothing is reachable).
    std::vector<Ref<GameObject>> frontViews_;
    bool frontWithoutView_ = false;
    bool listsDirty_ = false;
};

}  // namespace engine
