#pragma once
// The base of every behaviour. A component lives on one GameObject; the world
// calls its hooks in the frame order of the engine (see World.h).
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Coroutine;
class Routine;
namespace internal {
class CoreAccess;
}  // namespace internal

// A small number per component class, given on first use.
using TypeId = std::uint32_t;
namespace detail {
TypeId NextTypeId();
template <class T>
TypeId TypeIdOf() {
    static const TypeId id = NextTypeId();
    return id;
}
}  // namespace detail

class Component : public Object {
  public:
    ~Component() override;

    // On a cache line of its own (see the fields below). Components of up to
    // 512 bytes come from slabs of slots of their size, so those made
    // together lie together and a frame's walk over them reads memory in
    // order; a freed slot goes to the next component of its size.
    static constexpr std::size_t kAlignment = 64;
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    GameObject& gameObject() const { return *gameObject_; }
    inline Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    // The component's own switch; disabled components get no frame hooks.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const {
        return enabled_ && !destroyed_ && gameObject_ && objectActive_;
    }

    // Sibling lookups on the same object.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Timed routines live above core: engine/routine/Routine.h has the types
    // and defines these three.
    // Starts a routine owned by this component. It runs at once up to its first
    // wait; it stops when this object is deactivated or destroyed.
    Coroutine StartCoroutine(Routine routine);
    // Stops one routine of this component (no effect if it already ended).
    void StopCoroutine(Coroutine coroutine);
    // Stops every routine of this component.
    void StopAllCoroutines();

  protected:
    Component() = default;

    // Marks this component as a service whose Update keeps running while the
    // game is frozen (World::frozen): its Update must read Time::realDeltaTime,
    // since no game time passes then.
    void KeepRunningWhileFrozen() { runsWhileFrozen_ = true; }

    // Called once, when the object first becomes active after the component was added.
    virtual void Awake() {}
    // Called whenever the component becomes enabled and its object active.
    virtual void OnEnable() {}
    // Called once, before the first Update, after every component created with it has woken.
    virtual void Start() {}
    // Called every frame while active and enabled.
    // The base versions of the three per-frame hooks run only for components
    // that do not override them; they take the component off that hook's list
    // (the world's entry and its live byte), so the loop never reads the
    // component again for it and checks nothing after a call.
    virtual void Update();
    // Called every frame after all Updates, routines and tweens.
    virtual void LateUpdate();
    // Called every fixed step (50 Hz of scaled time).
    virtual void FixedUpdate();
    // Called whenever the component stops being enabled and active.
    virtual void OnDisable() {}
    // Called once, when the component or its object is destroyed at the end of a frame.
    virtual void OnDestroy() {}
    // Called once per entry when this object's collider and another overlap and one is a trigger.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    // Called once when such an overlap ends.
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    // Called when the application is paused (true) or resumed (false).
    virtual void OnApplicationPause(bool paused) { (void)paused; }

    // The id of the class this component was created as (0 when unknown).
    TypeId typeId() const { return typeId_; }

  private:
    friend class GameObject;
    friend class World;
    friend class internal::CoreAccess;
    template <class T, class C>
    friend T* ComponentCast(C* c);

    // Laid out small (48 bytes, filling Object's tail first) and allocated on
    // a cache line of its own, so a subclass's first fields share the line of
    // the vtable pointer and a frame hook's call reads one line, not two. The
    // world keeps the component's list positions (World::ListSlots).
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroyed_ = false;
    bool objectActive_ = true;  // copy of the object's active-in-hierarchy
    // started_ && enabled_ && objectActive_, kept in one byte for the frame loop.
    bool live_ = false;
    bool updatable_ = true;  // false for components the frame loop skips (transforms)
    bool runsWhileFrozen_ = false;
    TypeId typeId_ = 0;
    GameObject* gameObject_ = nullptr;
    // The object's transform, kept here so hot paths skip a hop through the object.
    Transform* ownTransform_ = nullptr;

    void RefreshLive() {
        const bool live = started_ && enabled_ && objectActive_;
        if (live == live_) return;
        live_ = live;
        if (updatable_) SyncHookLive();
    }
    // Copies live_ into the world's hook lists, which keep it beside each
    // entry so the frame loop skips sleeping components without reading them.
    void SyncHookLive();
};

// Casts learned once per pair of classes: lookups compare the component's
// class id and add a remembered pointer offset instead of walking the class
// hierarchy on every call.
class CastCache {
  public:
    static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN;
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN + 1;
    static std::ptrdiff_t Get(TypeId from, TypeId to) {
        if (from >= table_.size()) return kUnknown;
        const auto& row = table_[from];
        return to < row.size() ? row[to] : kUnknown;
    }
    static void Set(TypeId from, TypeId to, std::ptrdiff_t offset);

  private:
    static std::vector<std::vector<std::ptrdiff_t>> table_;
};

// The component as T (or null), like dynamic_cast but without the hierarchy
// walk once the pair of classes has been seen.
template <class T, class C>
T* ComponentCast(C* c) {
    static_assert(std::is_base_of_v<Component, std::remove_const_t<C>>);
    if (!c) return nullptr;
    using Plain = std::remove_const_t<T>;
    if constexpr (std::is_base_of_v<Plain, Component>) {
        return c;
    } else {
        const TypeId want = detail::TypeIdOf<Plain>();
        const TypeId have = c->typeId_;
        if constexpr (std::is_base_of_v<Component, Plain>)
            if (have == want) return static_cast<T*>(c);
        if (have == 0) return dynamic_cast<T*>(c);  // made outside AddComponent
        std::ptrdiff_t offset = CastCache::Get(have, want);
        if (offset == CastCache::kUnknown) [[unlikely]] {
            T* t = dynamic_cast<T*>(c);
            offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c)
                       : CastCache::kNone;
            CastCache::Set(have, want, offset);
        }
        if (offset == CastCache::kNone) return nullptr;
        using Byte = std::conditional_t<std::is_const_v<C>, const char, char>;
        return reinterpret_cast<T*>(reinterpret_cast<Byte*>(c) + offset);
    }
}

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
}  // namespace engine
