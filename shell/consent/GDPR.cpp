/*
 * Runs the consent flow of a scene, from the button wiring to the scene's chosen method. Gathering
 * begins in Start when online, else in the first Update that finds a connection, and started_
 * keeps it to one automatic run. It has two asynchronous steps, the information update and then
 * the form, and an error in the first ends the flow before the second. Callbacks reach the
 * component through a Ref, since it may be destroyed before the service answers.
 */
#include "shell/consent/GDPR.h"

#include <memory>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/Application.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/common/ServiceSlot.h"
#include "sdk/consent/SimulatedConsentService.h"
#include "shell/ad/ADMob.h"
#include "shell/consent/PublicMethods.h"

namespace {
// The services log plain sentences, without a tag.
constexpr engine::Logger kLog = engine::Logger::Untagged();
}  // namespace

namespace shell {
namespace {

sdk::ServiceSlot<sdk::ConsentService>& TheSlot() {
    // Built on first use, so the order in which globals are initialised does not matter.
    static sdk::ServiceSlot<sdk::ConsentService> slot;
    return slot;
}

// An empty optional means success to the callbacks. An error with an empty message still counts as
// a failure for them, though the popup ignores it.
std::optional<std::string> Message(const std::optional<sdk::FormError>& error) {
    if (!error) return std::nullopt;
    return error->message;
}

}  // namespace

std::shared_ptr<sdk::ConsentService> GDPR::Service() {
    return TheSlot().Get([] {
        return std::make_shared<sdk::SimulatedConsentService>(engine::SaveStore::DefaultDirectory(),
                                                              sdk::ConsentMode::NotRequired);
    });
}

void GDPR::UseService(std::shared_ptr<sdk::ConsentService> service) {
    TheSlot().Set(std::move(service));
}

bool GDPR::CanRequestAds() const {
    return Service()->CanRequestAds();
}

void GDPR::Start() {
    if (!DisplayConsent) return;
    if (engine::GameObject* popup = ErrorPopup.get()) popup->SetActive(false);
    engine::Ref<GDPR> self(this);
    if (engine::ui::Button* b = UpdateConsentButton.get())
        b->onClick.AddListener([self] {
            if (GDPR* g = self.get()) g->ShowConsentOptionsForm(nullptr);
        });
    if (engine::ui::Button* b = ResetConsentButton.get())
        b->onClick.AddListener([self] {
            if (GDPR* g = self.get()) g->ResetConsentInformation();
        });
    // The service answers through the main-thread queue.
    engine::MainThreadQueue::Instance();
    if (engine::Application::internetReachability() != engine::NetworkReachability::NotReachable)
        ConsentStartup();
}

void GDPR::Update() {
    // Polls only until gathering has started; with DisplayConsent off it never starts from here.
    if (started_ || !DisplayConsent) return;
    if (engine::Application::internetReachability() != engine::NetworkReachability::NotReachable)
        ConsentStartup();
}

void GDPR::ConsentStartup() {
    // Set before the answers arrive, or Update would start another gathering on the next frame. It
    // is not cleared on failure, so a failed gathering is not repeated by Update.
    started_ = true;
    kLog.Info("Starting the ad network's consent gathering.");
    GatherConsent([](std::optional<std::string> error) {
        if (error)
            kLog.Error("Failed to gather consent: " + *error);
        else
            kLog.Info(std::string("Consent Status: ") +
                      sdk::ConsentStatusName(Service()->GetConsentStatus()));
    });
}

// The caller's callback runs first, and runs even if the component is gone; the component is
// looked up only afterwards, so a callback that destroys it does no harm to the popup step.
GDPR::OnComplete GDPR::Chain(const OnComplete& onComplete) {
    engine::Ref<GDPR> self(this);
    return [self, onComplete](std::optional<std::string> error) {
        if (onComplete) onComplete(error);
        if (GDPR* g = self.get()) g->UpdateErrorPopup(error);
    };
}

void GDPR::GatherConsent(const OnComplete& onComplete) {
    kLog.Info("Gathering consent.");
    OnComplete chain = Chain(onComplete);
    engine::Ref<GDPR> self(this);
    // The completions keep the service only weakly: the service keeps them.
    std::weak_ptr<sdk::ConsentService> weak = Service();
    weak.lock()->Update({}, [self, chain, weak](std::optional<sdk::FormError> updateError) {
        // Done before the error test, so the privacy options button is refreshed after a failed
        // update too.
        if (GDPR* g = self.get()) g->UpdateConsentInfo();
        // The form comes first: no app-open ad of this start follows it.
        if (auto s = weak.lock(); s && s->GetConsentStatus() == sdk::ConsentStatus::Required)
            if (ADMob* ads = ADMob::Instance()) ads->SkipStartAppOpenAd();
        // A failed update reports once through chain and stops: no form is loaded and the selected
        // method is not called.
        if (updateError) {
            chain(Message(updateError));
            return;
        }
        auto service = weak.lock();
        if (!service) return;
        service->LoadAndShowConsentFormIfRequired(
            [self, chain, weak](std::optional<sdk::FormError> formError) {
                if (GDPR* g = self.get()) g->UpdateConsentInfo();
                chain(Message(formError));
                // A form error does not stop this step. It has been reported by chain, and whether
                // the selected method runs depends on the service's answer alone.
                auto s = weak.lock();
                if (s && s->CanRequestAds())
                    if (GDPR* g = self.get()) g->CallSelectedFunction();
            });
    });
}

void GDPR::ShowConsentAgain() {
    ShowConsentOptionsForm(nullptr);
}

void GDPR::ShowConsentOptionsForm(const OnComplete& onComplete) {
    OnComplete chain = Chain(onComplete);
    engine::Ref<GDPR> self(this);
    // Unlike GatherConsent, this never calls the selected method, whatever the player changes in
    // the form.
    Service()->ShowPrivacyOptionsForm([self, chain](std::optional<sdk::FormError> error) {
        if (GDPR* g = self.get()) g->UpdateConsentInfo();
        chain(Message(error));
    });
}

void GDPR::ResetConsentInformation() {
    // Must come before the refresh, which reads the service's state after the reset. Consent is
    // not gathered again here, as started_ stays set.
    Service()->Reset();
    UpdateConsentInfo();
}

void GDPR::UpdateConsentInfo() {
    if (engine::ui::Button* b = UpdateConsentButton.get())
        b->SetInteractable(Service()->GetPrivacyOptionsRequirementStatus() ==
                           sdk::PrivacyOptionsRequirementStatus::Required);
}

void GDPR::UpdateErrorPopup(const std::optional<std::string>& message) {
    // A success leaves the popup as it is, so an error shown earlier is not hidden by a later step
    // that works.
    if (!message || message->empty()) return;
    if (engine::ui::Text* t = ErrorText.get()) t->SetText(*message);
    if (engine::GameObject* popup = ErrorPopup.get()) popup->SetActive(true);
}

void GDPR::CallSelectedFunction() {
    engine::Component* target = targetScript.get();
    // Both fields are optional in the scene. A name missing from the target class's table also
    // calls nothing, and the false that Invoke returns is not reported.
    if (!target || selectedMethodName.empty()) return;
    PublicMethods::Invoke(*target, selectedMethodName);
}

}  // namespace shell
