#pragma once
// What the start-up services show: the loading scene (build index 0), the
// connection alert template, the consent form of the simulated consent
// service, and the game scene's consent controls.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Image;
}

namespace shell {
class ADMob;
}

namespace content {

inline constexpr const char* kConsentFormName = "ConsentForm";
inline constexpr const char* kConsentAcceptButtonName = "ConsentAcceptButton";
inline constexpr const char* kConsentDeclineButtonName = "ConsentDeclineButton";
inline constexpr const char* kPrivacyOptionsButtonName = "PrivacyOptionsButton";
inline constexpr const char* kConsentErrorPopupName = "ConsentErrorPopup";
inline constexpr const char* kConsentErrorCloseButtonName = "ConsentErrorCloseButton";
inline constexpr const char* kConnectionAlertName = "Popup_ConnectionAlert";
inline constexpr const char* kConnectionRetryButtonName = "ConnectionRetryButton";
inline constexpr const char* kConnectionQuitButtonName = "ConnectionQuitButton";
inline constexpr const char* kConnectionStatusName = "Status";
inline constexpr const char* kReviewSheetName = "ReviewSheet";
inline constexpr const char* kReviewSubmitButtonName = "ReviewSubmitButton";
inline constexpr const char* kReviewCloseButtonName = "ReviewCloseButton";
// The review sheet's stars: "ReviewStar1" .. "ReviewStar5".
inline constexpr const char* kReviewStarButtonPrefix = "ReviewStar";

// Builds the loading scene: the loading screen with its LoadingManager, and
// the process-wide services that must exist from the first frame (the ad
// manager, the analytics bootstrap, the connectivity watcher, the consent
// form's view).
void BuildLoadingScene();
// The simulated consent form and review sheet over everything, with their
// views (ConsentFormView, ReviewSheetView). Once per process; the loading
// scene builds them.
void BuildServiceOverlays();
// The ad manager with the values the scenes give it.
shell::ADMob* CreateAdManager();
// Registers "Popup_ConnectionAlert". Idempotent.
void RegisterStartupTemplates();
// The consent flow for the whole process: GDPR with its error popup. Once;
// the loading scene builds it, so consent is asked before any ad.
void BuildConsentFlow(shell::ADMob* ads = nullptr);
// The game scene's part: the consent flow when none exists yet, and the
// small privacy icon on the home panel (shown while options are required).
void BuildConsentControls();
// The method table GDPR's selected method is looked up in.
void RegisterSelectableMethods();

// Gets the game scene's slow parts ready while the loading screen shows:
// the home screen's art is asked for ahead of need (a renderer draws it with
// the time its frames have to spare, and it is held until the game scene has
// taken it), and the sounds are synthesised one a frame.
class StartupWarmer : public engine::Component {
  protected:
    void Start() override;
    void Update() override;
};

// Shows the simulated consent service's form while it is on screen: a
// full-screen card with Accept and Decline above everything else. The game
// beneath is frozen meanwhile, and the form is all the pointer reaches. Lives
// for the process.
class ConsentFormView : public engine::Component {
  protected:
    // Survives scene loads; runs while the game is frozen.
    void Awake() override;
    // Follows the service's form state.
    void Update() override;
};

// The review sheet's stars: none chosen when it opens; a tap on the n-th
// chooses n and fills the stars up to it.
class StarRating : public engine::Component {
  public:
    std::vector<engine::Ref<engine::ui::Image>> stars;

    void Choose(int stars);
    int rating() const { return rating_; }

  protected:
    // Each time the sheet opens.
    void OnEnable() override;

  private:
    int rating_ = 0;
};

// Shows the simulated review service's sheet while it is in front of the
// game, which is frozen beneath it; its buttons are all the pointer reaches.
// Lives for the process, beside ConsentFormView.
class ReviewSheetView : public engine::Component {
  protected:
    // Runs while the game is frozen.
    void Awake() override;
    // Follows the service's sheet.
    void Update() override;
};

}  // namespace content
