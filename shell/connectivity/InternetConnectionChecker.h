#pragma once
// Watches network reachability for the whole run: offline, the global time
// scale drops to its offline value (freezing the game) and a connection alert
// is shown; when the connection returns the time scale comes back and the
// alert hides. One instance for the process; later copies remove themselves.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/common/SingletonPersistent.h"

namespace engine {
class GameObject;
}

namespace shell {

class InternetConnectionChecker : public SingletonPersistent<InternetConnectionChecker> {
  public:
    static constexpr const char* kAlertTemplate = "Popup_ConnectionAlert";

    // Raised when the alert is shown (true) or hidden (false), and when the
    // time scale is applied (its new value).
    static engine::Event<bool> onAlert;
    static engine::Event<float> onTimeScale;

    // Editor-set.
    float TimeScaleWhenInternet = 1.0f;
    float TimeScaleWhenNoInternet = 0.0f;

    // The alert, for tests and the event report; empty before the first frame.
    engine::GameObject* connectionAlert() const { return ConnectionAlert.get(); }

    // Checks the connection at once (the alert's Retry); true when online.
    bool CheckNow();

  protected:
    // Once per frame: CheckInternetConnection.
    void Update() override;

  private:
    void CheckInternetConnection();

    engine::Ref<engine::GameObject> ConnectionAlert;
    bool previousConnectionStatus = true;
    bool warnedNoTemplate_ = false;
};

}  // namespace shell
