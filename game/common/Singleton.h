#pragma once
// A component base that finds, or else creates, the one component of T.
// Main thread only.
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
            if (found.size() >= 2)
                engine::Log::Error("There is more than one " + SimpleTypeName(typeid(T)) +
                                   " in the scene.");
        }
        if (!_instance) {
            engine::GameObject* holder = engine::GameObject::Create(SimpleTypeName(typeid(T)));
            holder->SetHideFlags(engine::HideFlags::HideAndDontSave);
            _instance = holder->AddComponent<T>();
        }
        return _instance.get();
    }

  private:
    static inline engine::Ref<T> _instance;
};
