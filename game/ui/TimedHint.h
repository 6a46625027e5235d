#pragma once
// Shows a hint each time this object is enabled (a new run's HUD, for
// example) and hides it after a few seconds, once the player has seen it.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class GameObject;
}

class TimedHint : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;
    // Seconds of scaled time the hint stays up.
    float seconds = 3.0f;
    // Asked each time; the hint stays hidden while it says no. Always shown when empty.
    std::function<bool()> showIf;

  protected:
    // Shows the hint and starts its timer.
    void OnEnable() override;

  private:
    engine::Routine HideLater();
};
