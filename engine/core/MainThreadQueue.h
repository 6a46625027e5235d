#pragma once
// Actions queued from any thread run once, in order, during the queue's
// per-frame update on the main thread. Obtaining the instance creates its
// scene object, which survives scene loads.
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class MainThreadQueue : public Component {
  public:
    // The queue's component, created on first use (main thread only).
    static MainThreadQueue* Instance();
    // Safe from any thread. Actions wait until the queue's next update.
    static void Enqueue(std::function<void()> action);
    // Actions waiting to run (any thread).
    static std::size_t Pending();

  protected:
    // Runs every action queued before this update began.
    void Update() override;
    // Becomes the queue Instance() returns and survives scene loads.
    void Awake() override;
};

}  // namespace engine
