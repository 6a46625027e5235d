#pragma once
// Asks for advertising consent through the consent service when its scene
// starts, shows the service's errors in the game's own popup, wires the two
// settings buttons (privacy options; reset), and once the form has been dealt
// with and ads may be requested, calls the method the scene selected by name
// (see PublicMethods). The ad manager waits for it: until the service says
// ads may be requested, no ad is requested or shown (ADMob::adsAllowed).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "sdk/consent/ConsentService.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

namespace shell {

class GDPR : public engine::Component {
  public:
    // Receives the error message of a failed step, or none.
    using OnComplete = std::function<void(std::optional<std::string> error)>;

    // Editor-set; every one may be left empty.
    bool DisplayConsent = true;
    engine::Ref<engine::ui::Button> ResetConsentButton;
    engine::Ref<engine::ui::Button> UpdateConsentButton;
    engine::Ref<engine::GameObject> ErrorPopup;
    engine::Ref<engine::ui::Text> ErrorText;
    engine::Ref<engine::Component> targetScript;
    std::string selectedMethodName;

    // The consent service: the one injected at start-up, or a simulated one
    // made on first use. Any thread.
    static std::shared_ptr<sdk::ConsentService> Service();
    // Injects the service consent is gathered from; nullptr drops it.
    static void UseService(std::shared_ptr<sdk::ConsentService> service);

    // Whether the consent service lets ads be requested.
    bool CanRequestAds() const;
    // Updates the consent information and shows the form when required.
    void GatherConsent(const OnComplete& onComplete);
    // ShowConsentOptionsForm with no callback.
    void ShowConsentAgain();
    // Opens the privacy options form.
    void ShowConsentOptionsForm(const OnComplete& onComplete);
    // Forgets the stored consent, then refreshes the privacy options button.
    void ResetConsentInformation();

  protected:
    // Wires the buttons and, when online, starts gathering consent.
    void Start() override;
    // Started offline: gathers consent once the connection is there.
    void Update() override;

  private:
    void ConsentStartup();
    bool started_ = false;
    void UpdateConsentInfo();
    void UpdateErrorPopup(const std::optional<std::string>& message);
    void CallSelectedFunction();
    // `onComplete` (when given) followed by UpdateErrorPopup, safe to call
    // after this component is gone.
    OnComplete Chain(const OnComplete& onComplete);
};

}  // namespace shell
