#pragma once
// The consent-management service as the game sees it: consent information
// updated from the service, a consent form shown when the user's region
// requires one, a privacy options form to change the answer later, and the
// answer kept between process starts. Completions arrive on the main thread
// (through the main-thread action queue), as the real service promises.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sdk {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class PrivacyOptionsRequirementStatus { Unknown = 0, NotRequired = 1, Required = 2 };

// "UNKNOWN", "NOT_REQUIRED", "REQUIRED", "OBTAINED" (as the service names them).
const char* ConsentStatusName(ConsentStatus status);

struct FormError {
    int errorCode = 0;
    std::string message;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

class ConsentService {
  public:
    using Completion = std::function<void(std::optional<FormError> error)>;

    virtual ~ConsentService() = default;
    // Asks the service for the user's consent requirements.
    virtual void Update(const ConsentRequestParameters& parameters, Completion onComplete) = 0;
    // Shows the consent form when one is required; completes when it is
    // dismissed, or at once when none is needed.
    virtual void LoadAndShowConsentFormIfRequired(Completion onComplete) = 0;
    // Shows the privacy options form; completes when it is dismissed.
    virtual void ShowPrivacyOptionsForm(Completion onComplete) = 0;
    // Forgets the stored consent (also the copy kept between starts).
    virtual void Reset() = 0;
    virtual bool CanRequestAds() const = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    virtual PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const = 0;
    // What the player should be told about the service's file on this
    // machine (a damaged or foreign one kept aside); empty when nothing.
    virtual std::string StoredDataNotice() const { return {}; }
};

}  // namespace sdk
