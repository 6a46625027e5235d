/*
 * Hands creation, activation and destruction to internal::CoreAccess, and answers searches by
 * walking the world's object list. Whether an object is active is cached: RecomputeActive pushes
 * the result down the tree and into the components, and AttachComponent gives a newcomer the same
 * value. The name and tag searches read that cached flag.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/internal/CoreAccess.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

// Defined here because destroying components_ needs the complete Component, which the class only
// forward declares.
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto t = std::make_unique<Transform>();
    t->typeId_ = detail::TypeIdOf<Transform>();
    return Adopt(std::move(name), std::move(t), parent);
}

GameObject* GameObject::Adopt(std::string name, std::unique_ptr<Transform> transform,
                              Transform* parent) {
    return internal::CoreAccess::CreateObject(std::move(name), std::move(transform), parent);
}

std::vector<GameObject*> GameObject::ChildObjects() const {
    std::vector<GameObject*> out;
    out.reserve(transform_->children().size());
    for (Transform* t : transform_->children()) out.push_back(&t->gameObject());
    return out;
}

GameObject* GameObject::ParentObject() const {
    Transform* p = transform_->parent();
    return p ? &p->gameObject() : nullptr;
}

void GameObject::SetActive(bool value) {
    internal::CoreAccess::SetActive(*this, value);
}

// Owner, transform and active flag are filled in before the world is told, so whatever
// OnComponentAdded starts finds the component already tied to its object.
void GameObject::AttachComponent(Component* c) {
    c->gameObject_ = this;
    c->ownTransform_ = transform_;
    c->objectActive_ = activeInHierarchy_;
    c->RefreshLive();
    internal::CoreAccess::OnComponentAdded(c);
}

// Leaves activeSelf_ alone: with parentActive false, an object whose own flag is true becomes
// inactive, and a later call with true brings it back.
void GameObject::RecomputeActive(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (const auto& c : components_) {
        c->objectActive_ = activeInHierarchy_;
        c->RefreshLive();
    }
    for (Transform* child : transform_->children())
        child->gameObject().RecomputeActive(activeInHierarchy_);
}

const std::vector<GameObject*>& GameObject::AllObjects() {
    return World::Get().objects();
}

// Linear scan that returns the first match in list order, or null; empty slots in the list are
// skipped.
GameObject* GameObject::Find(const std::string& name) {
    for (GameObject* o : AllObjects())
        if (o && o->activeInHierarchy_ && o->name_ == name) return o;
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    for (GameObject* o : AllObjects())
        if (o && o->activeInHierarchy_ && o->tag_ == tag) return o;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* o : AllObjects())
        if (o && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o);
    return out;
}

void Destroy(GameObject* object, float delaySeconds) {
    internal::CoreAccess::Destroy(object, delaySeconds);
}
void Destroy(Component* component) {
    internal::CoreAccess::Destroy(component);
}
void DontDestroyOnLoad(GameObject* object) {
    internal::CoreAccess::DontDestroyOnLoad(object);
}

BuildScope::BuildScope() {
    internal::CoreAccess::BeginBuild();
}
// Ending the build in the destructor covers leaving the scope by return or exception too.
BuildScope::~BuildScope() {
    internal::CoreAccess::EndBuild();
}

}  // namespace engine
