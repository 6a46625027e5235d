// Template members of GameObject (included from GameObject.h).
#pragma once
#include "engine/core/World.h"

namespace engine {

template <class TransformT>
// NOLINTNEXTLINE(performance-unnecessary-value-param): moved into the world
GameObject* GameObject::CreateWith(std::string name, Transform* parent) {
    auto t = std::make_unique<TransformT>();
    t->typeId_ = detail::TypeIdOf<TransformT>();
    return Adopt(std::move(name), std::move(t), parent);
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* c = owned.get();
    c->typeId_ = detail::TypeIdOf<T>();
    components_.push_back(std::move(owned));
    AttachComponent(c);
    return c;
}

inline Transform& Component::transform() const {
    return *ownTransform_;
}

inline bool GameObject::IsLive(const Component& c) {
    return !c.destroyed_;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (IsLive(*c))
            if (T* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (IsLive(*c))
            if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : ChildObjects())
        if (T* t = child->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (GameObject* child : ChildObjects()) {
        auto sub = child->template GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->ParentObject())
        if (T* c = o->template GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    for (GameObject* o : AllObjects()) {
        if (!o || (!includeInactive && !o->activeInHierarchy_)) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* o : AllObjects()) {
        if (!o || (!includeInactive && !o->activeInHierarchy_)) continue;
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

}  // namespace engine
