#pragma once
// A scene object: name, tag, active flag, a Transform and components. Objects
// are owned by the world; code holds raw pointers only within a frame and
// Ref<GameObject> beyond it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;

class GameObject : public Object {
  public:
    // A new active object with a plain Transform, in the active scene or under `parent`.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // Same, with a Transform subtype (for example a UI rectangle).
    template <class TransformT>
    static GameObject* CreateWith(std::string name, Transform* parent = nullptr);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Transform& transform() const { return *transform_; }

    // The object's own flag.
    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs Awake (first time) and OnEnable on the subtree's components;
    // deactivating runs OnDisable and stops their routines.
    void SetActive(bool value);

    // Adds a component. Outside a BuildScope its Awake and OnEnable run at once
    // (when the object is active); inside one they run when the scope closes.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then ancestors.
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Scene membership: the build index of the owning scene, or -1 for the
    // objects that survive scene loads.
    int sceneIndex() const { return sceneIndex_; }
    bool isPendingDestroy() const { return pendingDestroy_; }
    // Orders objects as they were created (earlier is smaller).
    std::size_t creationRank() const { return worldSlot_; }

    // --- finding (active objects only unless said otherwise), in creation order ---
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

  private:
    friend class World;
    friend class Transform;
    friend class Component;

    explicit GameObject(std::string name);
    void AttachComponent(Component* c);
    void RecomputeActive(bool parentActive);
    // Out-of-line helpers, so the templates below need no complete Transform.
    std::vector<GameObject*> ChildObjects() const;
    GameObject* ParentObject() const;
    static bool IsLive(const Component& c);
    // Hands a new object with its transform to the world.
    static GameObject* Adopt(std::string name, std::unique_ptr<Transform> transform,
                             Transform* parent);
    static const std::vector<GameObject*>& AllObjects();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    int sceneIndex_ = 0;
    std::size_t worldSlot_ = 0;  // index in the world's object list
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// Destroys an object (with its children) or a component at the end of the
// frame; with a delay, once that many seconds of scaled time have passed.
void Destroy(GameObject* object, float delaySeconds = 0.0f);
void Destroy(Component* component);
// Moves the object's root to the scene that survives scene loads.
void DontDestroyOnLoad(GameObject* object);

// While a BuildScope lives, new components wait: at its end they all get
// Awake, then OnEnable, in creation order. Templates and scene builders use
// it so that fields set after AddComponent are in place before Awake.
class BuildScope {
  public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace engine

#include "engine/core/Component.h"
#include "engine/core/GameObject.inl"
#include "engine/core/Transform.h"
