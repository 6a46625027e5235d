#pragma once
// Shows a panel only in the game states it belongs to (the run HUD during a
// run, for example). Sits on an object that stays active, so it hears every
// state change while the panel itself is hidden.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/common/GameState.h"

namespace engine {
class GameObject;
}

class StatePanel : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;
    bool showInMain = false;
    bool showInGame = false;
    bool showInGameEnd = false;

    bool ShowsIn(GameState state) const;
    void Apply(GameState state);

  protected:
    // Subscribes to the state event.
    void OnEnable() override;
    // Matches the panel to the flow controller's state (Main without one).
    void Start() override;
    // Removes the subscription.
    void OnDisable() override;
};
