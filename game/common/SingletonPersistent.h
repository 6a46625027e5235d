#pragma once
// A component base that keeps the first instance of T across scene loads and
// removes the scene object of every later copy.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

template <class T>
class SingletonPersistent : public engine::Component {
  public:
    // The first live instance, or nullptr once it has been destroyed.
    static T* Instance() { return instance_.get(); }

  protected:
    // When created: becomes the instance and survives scene loads, or, when a
    // live instance exists, destroys its own object. Derived classes call it.
    void Awake() override {
        if (instance_) {
            engine::Destroy(&gameObject());
            return;
        }
        SetInstance(static_cast<T*>(this));
        engine::DontDestroyOnLoad(&gameObject());
    }

  private:
    static void SetInstance(T* value) { instance_ = value; }
    static inline engine::Ref<T> instance_;
};
