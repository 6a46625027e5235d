#pragma once
// A component base for the one component of T in the scene: Instance() finds
// it, or else creates it; Existing() only finds it. Either keeps the handle,
// so the scene is searched once per instance. Main thread only.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/common/TypeName.h"

template <class T>
class Singleton : public engine::Component {
  public:
    // The cached live instance; otherwise the first active T in the scene
    // (an error is logged when there are several), otherwise a new hidden
    // object carrying a T.
    static T* Instance() {
        if (T* live = _instance.get()) return live;
        std::vector<T*> found = engine::GameObject::FindObjectsOfType<T>();
        if (!found.empty()) {
            _instance = found.front();
            if (found.size() >= 2) {
                constexpr engine::Logger log = engine::Logger::Untagged();
                log.Error("There is more than one " + SimpleTypeName(typeid(T)) + " in the scene.");
            }
        }
        if (!_instance) {
            engine::GameObject* holder = engine::GameObject::Create(SimpleTypeName(typeid(T)));
            holder->SetHideFlags(engine::HideFlags::HideAndDontSave);
            _instance = holder->AddComponent<T>();
        }
        return _instance.get();
    }

    // The cached live instance; otherwise the first T in the scene, hidden or
    // not, which is kept; nullptr when there is none. Never creates one: the
    // scene assembly (content/) builds these managers with their values.
    static T* Existing() {
        if (T* live = _instance.get()) return live;
        if (T* found = engine::GameObject::FindObjectOfType<T>(true)) _instance = found;
        return _instance.get();
    }

  private:
    static inline engine::Ref<T> _instance;
};
