#pragma once
// Base of everything that lives in a scene (game objects and components), and
// the weak handles that refer to them. A handle is {slot index, generation}: it
// reads as empty once its object is gone and can never reach a later object
// that reuses the slot.
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 = no object
    constexpr bool operator==(const ObjectId&) const = default;
};

// Hide flags, kept with the values scenes are written with; only stored,
// the engine does not act on them.
namespace HideFlags {
constexpr int None = 0;
constexpr int HideInHierarchy = 1;
constexpr int HideInInspector = 2;
constexpr int DontSaveInEditor = 4;
constexpr int NotEditable = 8;
constexpr int DontSaveInBuild = 16;
constexpr int DontUnloadUnusedAsset = 32;
constexpr int DontSave = DontSaveInEditor | DontSaveInBuild | DontUnloadUnusedAsset;
constexpr int HideAndDontSave = HideInHierarchy | DontSave | NotEditable;  // 61
}  // namespace HideFlags

class Object {
  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId id() const { return id_; }
    int hideFlags() const { return hideFlags_; }
    void SetHideFlags(int flags) { hideFlags_ = static_cast<std::uint8_t>(flags); }

    // The live object for an id, or nullptr once it has been destroyed.
    static Object* Resolve(ObjectId id);
    // Live objects in the registry (for diagnostics and tests).
    static std::size_t LiveCount();
    // Fetch hints for loops over objects scattered in memory: the registry
    // entry of `id`, and the first `bytes` of the live object (when its entry
    // is at hand). Neither changes anything.
    static void PrefetchEntry(ObjectId id);
    static void PrefetchObject(ObjectId id, std::size_t bytes);

  protected:
    Object();

  private:
    ObjectId id_;
    // Every flag fits a byte; a small tail leaves room for a component's own
    // header in the same cache line as the vtable pointer.
    std::uint8_t hideFlags_ = HideFlags::None;
};

// Weak handle to an Object-derived T. Converts to Ref<Base> implicitly.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : id_(other.id()) {}

    // The object, or nullptr once it has been destroyed.
    T* get() const { return static_cast<T*>(Object::Resolve(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return id_ == other.id_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

  private:
    ObjectId id_;
};

}  // namespace engine
