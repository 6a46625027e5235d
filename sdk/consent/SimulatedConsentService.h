#pragma once
// Our own consent service: the requests take time on the service's worker
// thread, their completions are handed to the main thread, and a required
// form stays on screen until the user answers it (AnswerForm; in a window
// through the form's Accept and Decline buttons). The answer is kept in
// "consent.db" in the save directory, so it holds between process starts.
//
// Modes (`--consent MODE`, `{"consent": "MODE"}`):
//   not-required  the user is outside the regions that require a form
//   required      a form is required until it has been answered
//   update-error  updating the consent information fails
//   form-error    the update works, but loading or showing a form fails
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/Event.h"
#include "sdk/consent/ConsentService.h"

namespace engine {
class GameObject;
}

namespace sdk {

enum class ConsentMode { NotRequired, Required, UpdateError, FormError };

// Names as on the command line; nullopt for an unknown one.
std::optional<ConsentMode> ConsentModeFromName(std::string_view name);

// Which form is on screen.
enum class ConsentForm { None, Consent, PrivacyOptions };

struct SimulatedConsentSettings {
    double updateLatency = 0.3;  // seconds
    double formLoadLatency = 0.2;
};

class SimulatedConsentService final : public ConsentService {
  public:
    // Keeps the answer in `storeDirectory` ("" keeps it in memory only).
    explicit SimulatedConsentService(const std::filesystem::path& storeDirectory,
                                     ConsentMode mode = ConsentMode::Required,
                                     SimulatedConsentSettings settings = {});
    ~SimulatedConsentService() override;

    void Update(const ConsentRequestParameters& parameters, Completion onComplete) override;
    void LoadAndShowConsentFormIfRequired(Completion onComplete) override;
    void ShowPrivacyOptionsForm(Completion onComplete) override;
    void Reset() override;
    bool CanRequestAds() const override;
    ConsentStatus GetConsentStatus() const override;
    PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const override;
    std::string StoredDataNotice() const override;

    void SetMode(ConsentMode mode);
    ConsentMode Mode() const;
    // The form on screen, if any (main thread). While one is, the game
    // beneath is frozen, as under an ad.
    ConsentForm FormOnScreen() const;
    // The interface object that draws the form (nullptr: none). While a form
    // is in front the pointer reaches it, and nothing beneath.
    void SetFormView(engine::GameObject* view);
    // The user's answer to the form on screen: true accepts, false declines.
    // False when no form is on screen.
    bool AnswerForm(bool accept);
    // The user's last answer: true accepted, false declined, none not asked.
    std::optional<bool> Accepted() const;
    // Moves the service's clock on (tests; frames advance it by themselves).
    void Advance(double seconds);

    // Raised on the main thread when a form opens or closes: what ("form",
    // "privacy-options", "accepted", "declined", "reset", "updated", "error")
    // and the consent status's name.
    static engine::Event<const std::string&, const std::string&> onActivity;

    struct Core;

  private:
    std::shared_ptr<Core> core_;
    int fullScreenCheck_ = 0;
};

}  // namespace sdk
