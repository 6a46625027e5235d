/*
 * Builds the screens and services of the game's start: the loading screen, connection alert,
 * consent form, review sheet and privacy icon. BuildLoadingScene registers templates and method
 * names, makes the ad manager, then the overlays, the consent flow and the loading canvas. The
 * consent form and review sheet are not opened by their builders; their view components poll the
 * simulated services each frame and switch the objects to match. BuildConsentControls adds the
 * icon to the home panel and calls the consent flow's builder again, which does nothing if the
 * flow already exists.
 */
#include "content/startup/StartupScreens.h"

#include <algorithm>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "content/art/Art.h"
#include "content/ui/RectBuild.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/feel/SoundBank.h"
#include "game/ui/SmartImageFitter.h"
#include "sdk/consent/SimulatedConsentService.h"
#include "sdk/review/SimulatedReviewService.h"
#include "shell/ad/ADMob.h"
#include "shell/ad/AdTemplates.h"
#include "shell/analytics/FirebaseManager.h"
#include "shell/connectivity/InternetConnectionChecker.h"
#include "shell/consent/GDPR.h"
#include "shell/consent/PublicMethods.h"
#include "shell/loading/LoadingManager.h"
#include "shell/review/StoreReview.h"
#include "shell/tweeners/BackgroundScroll.h"

namespace {
constexpr engine::Logger kLog{"Consent"};
}  // namespace

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;
using rect::At;
using rect::Fill;
using rect::Flat;
using rect::kBottom;
using rect::kCenter;
using rect::kGold;
using rect::kInk;
using rect::kInkSoft;
using rect::kPill;
using rect::kShadow;
using rect::kSoftWhite;
using rect::kTop;
using rect::kTopRight;
using rect::kWhite;
using rect::Label;
using rect::Node;
using rect::Picture;
using rect::Rect;

// The simulated services these views draw, as their shell wrappers hold them.
std::shared_ptr<sdk::SimulatedConsentService> SimulatedConsent() {
    // Gives nullptr when the wrapper holds another kind of service, so each caller checks the
    // result; the form then stays hidden and its buttons do nothing.
    return std::dynamic_pointer_cast<sdk::SimulatedConsentService>(shell::GDPR::Service());
}
std::shared_ptr<sdk::SimulatedReviewService> SimulatedReview() {
    return std::dynamic_pointer_cast<sdk::SimulatedReviewService>(shell::StoreReview::Service());
}

constexpr Color kNight = Color::FromHex(0x1B1538);
constexpr Color kDim = Color(0.05f, 0.03f, 0.13f, 0.80f);
// A star not chosen: the star's shape, faint.
constexpr Color kEmptyStar = Color(0.55f, 0.53f, 0.66f, 0.35f);

// Canvas orders: the game's interface is 0; these sit above it.
constexpr int kAlertOrder = 90;
// The form and the review sheet share this order, so they cover the connection alert at 90 and the
// consent error popup, which sits one below the alert at 89.
constexpr int kConsentOrder = 100;

// Every root made here is laid out against 1080 by 1920, so the sizes and positions in the
// builders are in those units, not in screen pixels.
GameObject* RootCanvas(const std::string& name, int order) {
    GameObject* o = GameObject::CreateWith<ui::RectTransform>(name, nullptr);
    o->AddComponent<ui::Canvas>()->SetSortingOrder(order);
    o->AddComponent<ui::CanvasScaler>()->SetReferenceResolution({1080, 1920});
    return o;
}

ui::Button* PillButton(const std::string& name, GameObject* parent, const std::string& sprite,
                       glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                       const std::string& caption, float fontSize, Color ink = kWhite) {
    GameObject* o = At(name, parent, anchor, position, size);
    ui::Image* image = Picture(o, sprite, true);
    ui::Button* button = o->AddComponent<ui::Button>();
    button->SetTargetGraphic(image);
    // The caption is inset from the button: 600 by 150 leaves a text box of 570 by 120, raised by
    // 4. An empty caption leaves a bare button that can take an icon.
    Label("Caption", o, caption, fontSize, ink, kCenter, {0, 4}, {size.x - 30, size.y * 0.8f});
    return button;
}

// ---- loading scene ----

void BuildLoadingScreen() {
    GameObject* canvas = RootCanvas("LoadingCanvas", 0);
    auto* group = canvas->AddComponent<ui::CanvasGroup>();
    group->SetAlpha(0.0f);  // the fade starts from nothing

    GameObject* back = Fill("Background", canvas);
    Flat(back, kNight);
    // The glow covers the screen whatever its shape, centred a little above
    // the middle, where the title and the crew stand.
    GameObject* glow = Fill("Glow", back);
    Picture(glow, "sparkle")->SetColor(Color(1.0f, 0.83f, 0.30f, 0.22f));
    auto* glowFit = glow->AddComponent<SmartImageFitter>();
    glowFit->targetAreaUI = &Rect(back);
    glowFit->uiFocus = {0.5f, 0.6f};
    // A faint pattern drifting behind the title, as behind the gallery.
    GameObject* pattern = Fill("Pattern", back);
    auto* tiles = pattern->AddComponent<ui::RawImage>();
    if (engine::SpritePtr tile = Art::Sprite("gallery_pattern")) tiles->SetTexture(tile->texture());
    tiles->SetColor(kSoftWhite.WithAlpha(0.06f));
    tiles->SetRaycastTarget(false);
    // Four repeats across and seven down give cells of 270 by about 274 at the reference size, so
    // each repeat is nearly square.
    tiles->SetUVRect({0, 0, 4, 7});
    auto* drift = pattern->AddComponent<shell::BackgroundScroll>();
    drift->pattern = tiles;
    drift->offsetX = 0.03f;
    drift->offsetY = 0.05f;

    Label("TitleShadow", back, "BEAMRUN", 170, kShadow, kTop, {6, -388}, {1040, 200});
    Label("Title", back, "BEAMRUN", 170, kGold, kTop, {0, -380}, {1040, 200});
    Label("Tagline", back, "Aim the beam. Build your crew.", 48, kSoftWhite, kTop, {0, -560},
          {1000, 70}, false);
    // Three of the crew, the player's runner in front.
    const int crew[] = {4, 11, 7};
    // The three stand at x = -300, 0 and 300, with the middle one 50 higher than the others.
    for (int i = 0; i < 3; ++i) {
        GameObject* figure = At("Crew" + std::to_string(i), back, kCenter,
                                {(i - 1) * 300.0f, i == 1 ? 60.0f : 10.0f}, {280, 560});
        ui::Image* image = figure->AddComponent<ui::Image>();
        image->SetSprite(Art::CharacterSprite(crew[i], false));
        image->SetPreserveAspect(true);
        image->SetRaycastTarget(false);
    }
    GameObject* runner = At("Runner", back, kCenter, {0, -170}, {280, 560});
    ui::Image* runnerImage = runner->AddComponent<ui::Image>();
    runnerImage->SetSprite(Art::PlayerSprite(2));
    runnerImage->SetPreserveAspect(true);
    runnerImage->SetRaycastTarget(false);

    GameObject* bar = At("ProgressBar", back, kBottom, {0, 330}, {820, 64});
    Picture(bar, "progress_back");
    GameObject* fillArea = Fill("FillArea", bar);
    // On a stretched rect this takes 8 off every side, so the fill runs inside the frame: 820 by
    // 64 becomes 804 by 48.
    Rect(fillArea).SetSizeDelta({-16, -16});
    GameObject* fill = Fill("Fill", fillArea);
    Picture(fill, "progress_fill");
    auto* slider = bar->AddComponent<ui::Slider>();
    slider->SetInteractable(false);
    slider->SetFillRect(&Rect(fill));
    ui::Text* percent =
        Label("ProgressText", back, "0.0%", 54, kWhite, kBottom, {0, 410}, {400, 70});
    Label("LoadingLabel", back, "Loading", 40, kSoftWhite, kBottom, {0, 250}, {400, 60}, false);
    ui::Text* version =
        Label("VersionText", back, "Ver. ", 34, kInkSoft, kBottom, {0, 80}, {600, 50}, false);
    version->SetColor(Color(0.9f, 0.88f, 1.0f, 0.6f));

    canvas->AddComponent<StartupWarmer>();
    auto* loading = canvas->AddComponent<shell::LoadingManager>();
    loading->canvasGroup = group;
    loading->progressBar = slider;
    loading->progressText = percent;
    loading->versionText = version;
}

// ---- connection alert ----

GameObject* BuildConnectionAlert(engine::Transform* parent) {
    GameObject* root = GameObject::CreateWith<ui::RectTransform>(kConnectionAlertName, parent);
    root->AddComponent<ui::Canvas>()->SetSortingOrder(kAlertOrder);
    root->AddComponent<ui::CanvasScaler>()->SetReferenceResolution({1080, 1920});
    GameObject* dim = Fill("Dim", root);
    Flat(dim, kDim, true);  // takes every touch: the game waits beneath
    GameObject* card = At("Card", dim, kCenter, {0, 0}, {860, 560});
    Picture(card, "panel");
    Label("Heading", card, "No connection", 64, kInk, kTop, {0, -80}, {800, 90});
    Label("Body", card, "Beamrun needs an internet connection.", 38, kInkSoft, kTop, {0, -190},
          {800, 60}, false);
    ui::Text* status = Label(kConnectionStatusName, card, "Waiting for the connection...", 36,
                             kInkSoft, kTop, {0, -260}, {800, 60}, false);
    engine::Ref<ui::Text> statusRef(status);
    PillButton(kConnectionRetryButtonName, card, "button_green", kBottom, {-190, 60}, {330, 130},
               "RETRY", 54)
        ->onClick.AddListener([statusRef] {
            // Without a checker the tap counts as offline. When the check succeeds nothing is
            // written, and the alert is not closed here.
            auto* checker = shell::InternetConnectionChecker::Instance();
            const bool online = checker && checker->CheckNow();
            if (ui::Text* t = statusRef.get(); t && !online)
                t->SetText("Still no connection. Try again soon.");
        });
    // A desktop player can always leave; a phone has its own way out.
    PillButton(kConnectionQuitButtonName, card, "button_grey", kBottom, {190, 60}, {330, 130},
               "QUIT", 54)
        ->onClick.AddListener([] { engine::Application::Quit(); });
    return root;
}

// ---- consent form ----

GameObject* BuildConsentCard(GameObject* canvas) {
    GameObject* form = Fill(kConsentFormName, canvas);
    Flat(form, kDim, true);
    GameObject* card = At("Card", form, kCenter, {0, 0}, {920, 1000});
    Picture(card, "panel");
    Label("Heading", card, "Your privacy", 66, kInk, kTop, {0, -80}, {860, 90});
    Label("Body1", card, "Beamrun is free because of ads.", 38, kInkSoft, kTop, {0, -200},
          {860, 56}, false);
    Label("Body2", card, "May we and our partners use data", 38, kInkSoft, kTop, {0, -262},
          {860, 56}, false);
    Label("Body3", card, "from this device to choose the ads", 38, kInkSoft, kTop, {0, -324},
          {860, 56}, false);
    Label("Body4", card, "you see and to measure them?", 38, kInkSoft, kTop, {0, -386}, {860, 56},
          false);
    Label("Body5", card, "You can change this later in Privacy.", 32, kInkSoft, kTop, {0, -470},
          {860, 50}, false);
    // Looked up again at each tap rather than once at build time, so the answer reaches the
    // service held at that moment.
    auto service = [] { return SimulatedConsent(); };
    PillButton(kConsentAcceptButtonName, card, "button_green", kBottom, {0, 230}, {600, 150},
               "ACCEPT", 60)
        ->onClick.AddListener([service] {
            // Only passes the answer on; ConsentFormView::Update hides the form once the service
            // reports none on screen.
            if (auto s = service()) s->AnswerForm(true);
        });
    PillButton(kConsentDeclineButtonName, card, "button_grey", kBottom, {0, 60}, {600, 130},
               "DECLINE", 50)
        ->onClick.AddListener([service] {
            if (auto s = service()) s->AnswerForm(false);
        });
    form->SetActive(false);
    return form;
}

// ---- review sheet ----

void BuildReviewSheet(GameObject* canvas) {
    GameObject* sheet = Fill(kReviewSheetName, canvas);
    Flat(sheet, kDim, true);
    GameObject* card = At("Card", sheet, kCenter, {0, 0}, {920, 760});
    Picture(card, "panel");
    Label("Heading", card, "Rate Beamrun", 64, kInk, kTop, {0, -70}, {1000, 90});
    Label("Body", card, "How do you like it so far?", 38, kInkSoft, kTop, {0, -170}, {1000, 60},
          false);
    // Empty until the player taps one: a tap on the n-th star chooses n.
    auto* rating = card->AddComponent<StarRating>();
    // Five stars 150 apart run from x = -300 to 300; each is 120 wide, which leaves gaps of 30.
    // Button names count from 1, matching the rating each one chooses.
    for (int i = 0; i < 5; ++i) {
        GameObject* star = At(kReviewStarButtonPrefix + std::to_string(i + 1), card, kTop,
                              {(i - 2) * 150.0f, -250}, {120, 120});
        ui::Image* image = Picture(star, "star", true);
        ui::Button* button = star->AddComponent<ui::Button>();
        button->SetTargetGraphic(image);
        engine::Ref<StarRating> ref(rating);
        button->onClick.AddListener([ref, i] {
            if (StarRating* r = ref.get()) r->Choose(i + 1);
        });
        // Kept from left to right: Choose lights stars by their index in this list.
        rating->stars.emplace_back(image);
    }
    // Both buttons end the flow in the service; ReviewSheetView::Update then sees that nothing is
    // showing and switches the sheet off.
    auto close = [] {
        if (auto s = SimulatedReview()) s->CloseFlow();
    };
    PillButton(kReviewSubmitButtonName, card, "button_green", kBottom, {0, 190}, {520, 140},
               "SUBMIT", 56)
        ->onClick.AddListener(close);
    PillButton(kReviewCloseButtonName, card, "button_grey", kBottom, {0, 50}, {360, 110}, "Not now",
               44)
        ->onClick.AddListener(close);
    sheet->SetActive(false);
}

// Breaks the label's text into lines that fit its box (the service's messages
// come as one line of any length); reapplied whenever the text changes.
class WrapToWidth : public engine::Component {
  protected:
    // After the frame's updates have set the text.
    void LateUpdate() override {
        ui::Text* text = GetComponent<ui::Text>();
        // The label holds the wrapped text afterwards, so comparing with it stops the wrapping
        // from running again each frame.
        if (!text || text->text() == wrapped_) return;
        const float width = Rect(&gameObject()).rect().width;
        // Takes an average character as 0.55 of the font size: 780 wide at size 34 gives 780 /
        // 18.7, so 41 characters to a line. The floor of 8 keeps a very narrow box usable.
        const auto perLine = std::size_t(std::max(8.0f, width / (0.55f * text->fontSize())));
        std::string out, line;
        std::string word;
        // Moves the collected word into the line, breaking first when it would not fit. At 41 per
        // line, 35 characters plus a space and 5 letters still fit, while 6 letters start a new
        // line. A word longer than the limit gets a line of its own and is not split.
        auto flushWord = [&] {
            if (word.empty()) return;
            if (!line.empty() && line.size() + 1 + word.size() > perLine) {
                out += line + "\n";
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
            word.clear();
        };
        for (char c : text->text()) {
            // Existing line breaks count as spaces, so the message is laid out afresh for this
            // width.
            if (c == ' ' || c == '\n')
                flushWord();
            else
                word += c;
        }
        // The last word has no separator after it, so it is flushed here.
        flushWord();
        out += line;
        wrapped_ = out;
        text->SetText(out);
    }

  private:
    std::string wrapped_;
};

}  // namespace

// Runs each time the sheet is switched on, so a rating from an earlier showing does not carry
// over.
void StarRating::OnEnable() {
    Choose(0);
}

void StarRating::Choose(int stars) {
    // The parameter hides the member of the same name, hence this->stars. The rating is held
    // between 0 and the number of stars: with five, Choose(3) lights indices 0 to 2 and leaves the
    // other two faint, and Choose(0) clears them all.
    rating_ = std::clamp(stars, 0, int(this->stars.size()));
    for (std::size_t i = 0; i < this->stars.size(); ++i)
        if (ui::Image* image = this->stars[i].get())
            image->SetColor(int(i) < rating_ ? kWhite : kEmptyStar);
}

// Fetches the home screen's sprites ahead of need and asks for their textures to be drawn early.
// Names that yield no sprite are skipped.
void StartupWarmer::Start() {
    for (const std::string& name : Art::HomeScreenNames()) {
        engine::SpritePtr sprite = Art::Sprite(name);
        if (!sprite) continue;
        engine::EarlyDraws::Request(sprite->texture());
        Art::Hold(std::move(sprite));
    }
}

// One call a frame instead of a loop, so the sound registration is spread over the loading time.
void StartupWarmer::Update() {
    SoundBank::RegisterNext();
}

void ReviewSheetView::Awake() {
    // The sheet comes and goes while the game beneath is frozen.
    KeepRunningWhileFrozen();
}

// Makes the sheet follow the service: the state is read every frame, and the sheet is switched
// only when it differs. With no simulated service the sheet goes, or stays, hidden.
void ReviewSheetView::Update() {
    auto service = SimulatedReview();
    engine::Transform* sheet = transform().Find(kReviewSheetName);
    if (!sheet) return;
    // Its buttons are all the pointer reaches while it is in front.
    if (service) service->SetSheetView(&sheet->gameObject());
    const bool showing = service && service->FlowShowing();
    if (sheet->gameObject().activeSelf() != showing) sheet->gameObject().SetActive(showing);
}

void ConsentFormView::Awake() {
    // The review sheet hangs on the same canvas, so this keeps it across scene loads too.
    engine::DontDestroyOnLoad(&gameObject());
    KeepRunningWhileFrozen();
}

void ConsentFormView::Update() {
    auto service = SimulatedConsent();
    engine::Transform* form = transform().Find(kConsentFormName);
    if (!form) return;
    if (service) service->SetFormView(&form->gameObject());
    const bool showing = service && service->FormOnScreen() != sdk::ConsentForm::None;
    // Leaves when nothing has changed, so the ad flag below is set once, as the form appears, and
    // not on every frame it is open.
    if (form->gameObject().activeSelf() == showing) return;
    // Answering the form is no return to the foreground: the resume after it
    // is the game's own, so no app-open ad follows.
    if (showing)
        if (shell::ADMob* ads = shell::ADMob::Instance()) ads->isADShowing = true;
    form->gameObject().SetActive(showing);
}

// The permission is given as a function and not as a value, so an answer to the consent form given
// later counts from the next time it is asked.
shell::ADMob* CreateAdManager() {
    engine::BuildScope scope;
    auto* ads = GameObject::Create("ADMob")->AddComponent<shell::ADMob>();
    // Every shown ad restarts the interstitial gap, so the buttons hooked to
    // interstitials show one at most every `duration` seconds.
    ads->ResetOnADShowed = true;
    // At most one interstitial in 45 seconds: they come at real breaks only.
    ads->duration = 45.0f;
    // Nothing is requested or shown until the consent service allows ads.
    ads->adsAllowed = [] { return shell::GDPR::Service()->CanRequestAds(); };
    return ads;
}

void RegisterStartupTemplates() {
    engine::Resources::RegisterTemplate(kConnectionAlertName, BuildConnectionAlert);
}

// ADMob's public methods that take no arguments (the show calls with
// optional callbacks are left out: a name gives no way to pass one).
void RegisterSelectableMethods() {
    using shell::ADMob;
    // The strings are the keys by which a stored method name finds its function. BuildConsentFlow
    // stores "ShowBanner", so renaming that entry here has to be matched there; the compiler does
    // not notice a difference.
    shell::PublicMethods::Register<ADMob>({
        {"ShowBanner", &ADMob::ShowBanner},
        {"HideBanner", &ADMob::HideBanner},
        {"DestroyBanner", &ADMob::DestroyBanner},
        {"ShowAppOpenAd", &ADMob::ShowAppOpenAd},
    });
}

// Registration comes first, so that templates and method names are known before the objects that
// use them by name are built.
void BuildLoadingScene() {
    shell::RegisterAdTemplates();
    RegisterStartupTemplates();
    RegisterSelectableMethods();
    engine::BuildScope scope;
    ui::EventSystem::EnsureExists();
    // Process-wide services: each keeps its first instance and survives scene loads.
    shell::ADMob* ads = shell::ADMob::Instance();
    if (!ads) ads = CreateAdManager();
    if (!shell::FirebaseManager::Instance())
        GameObject::Create("FirebaseManager")->AddComponent<shell::FirebaseManager>();
    GameObject::Create("InternetConnectionChecker")
        ->AddComponent<shell::InternetConnectionChecker>();
    BuildServiceOverlays();
    // Consent is asked before anything else, over the loading screen.
    BuildConsentFlow(ads);
    BuildLoadingScreen();
}

void BuildServiceOverlays() {
    // ConsentFormView keeps its object across scene loads, so finding one means that both overlays
    // are already in place.
    if (GameObject::FindObjectOfType<ConsentFormView>(true)) return;
    engine::BuildScope scope;
    GameObject* canvas = RootCanvas("ServiceOverlays", kConsentOrder);
    BuildConsentCard(canvas);
    BuildReviewSheet(canvas);
    // The views find the form and the sheet by name under their own transform, so they are added
    // to the canvas itself, after both exist.
    canvas->AddComponent<ConsentFormView>();
    canvas->AddComponent<ReviewSheetView>();
}

void BuildConsentFlow(shell::ADMob* ads) {
    // The canvas made here outlives its scene, so a second call, as from BuildConsentControls,
    // finds its GDPR and builds nothing more.
    if (GameObject::FindObjectOfType<shell::GDPR>(true)) return;
    RegisterSelectableMethods();
    engine::BuildScope scope;
    GameObject* canvas = RootCanvas("ConsentControls", kAlertOrder - 1);
    engine::DontDestroyOnLoad(canvas);
    GameObject* popup = Fill(kConsentErrorPopupName, canvas);
    Flat(popup, kDim, true);
    GameObject* card = At("Card", popup, kCenter, {0, 0}, {880, 620});
    Picture(card, "panel");
    Label("Heading", card, "Privacy settings", 60, kInk, kTop, {0, -80}, {820, 90});
    ui::Text* message =
        Label("ErrorText", card, "", 34, kInkSoft, kTop, {0, -170}, {780, 240}, false);
    message->gameObject().AddComponent<WrapToWidth>();
    engine::Ref<GameObject> popupRef(popup);
    PillButton(kConsentErrorCloseButtonName, card, "button_blue", kBottom, {0, 60}, {360, 130},
               "OK", 56)
        ->onClick.AddListener([popupRef] {
            if (GameObject* p = popupRef.get()) p->SetActive(false);
        });

    popup->SetActive(false);
    auto* gdpr = canvas->AddComponent<shell::GDPR>();
    gdpr->ErrorPopup = popup;
    gdpr->ErrorText = message;
    // Once ads may be requested, the banner is put on screen.
    if (!ads) ads = shell::ADMob::Instance();
    if (ads) gdpr->targetScript = ads;
    gdpr->selectedMethodName = "ShowBanner";
}

// Shown while the consent service says privacy options are required, and
// only then; the full privacy controls are in Settings.
class PrivacyIcon : public engine::Component {
  public:
    engine::Ref<GameObject> icon;

  protected:
    // Asks the service every frame, so the icon comes and goes when the requirement changes during
    // play; SetActive is called only on a change.
    void Update() override {
        GameObject* o = icon.get();
        if (!o) return;
        const bool required = shell::GDPR::Service()->GetPrivacyOptionsRequirementStatus() ==
                              sdk::PrivacyOptionsRequirementStatus::Required;
        if (o->activeSelf() != required) o->SetActive(required);
    }
};

// Adds the privacy icon to the home panel, which has to be built first. Without the panel only the
// consent flow is set up.
void BuildConsentControls() {
    // Built by the loading scene; a game started on its own scene builds it here.
    BuildConsentFlow();
    GameObject* home = GameObject::Find("HomePanel");
    if (!home) {
        kLog.Warning("no HomePanel; the privacy icon is left out");
        return;
    }
    // A small icon on the top row, between the stage and the gallery button.
    ui::Button* privacy = PillButton(kPrivacyOptionsButtonName, home, "panel_dark", kTopRight,
                                     {-230, -38}, {96, 96}, "", 28);
    privacy->GetComponent<ui::Image>()->SetColor(kPill);
    Picture(At("Icon", &privacy->gameObject(), kCenter, {0, 0}, {60, 60}), "lock");
    // Looks for the GDPR object at the tap, since it lives on a different canvas that can outlast
    // this panel.
    privacy->onClick.AddListener([] {
        if (auto* gdpr = GameObject::FindObjectOfType<shell::GDPR>()) gdpr->ShowConsentAgain();
    });
    // Placed on the panel and not on the icon: an inactive object gets no updates, so a hidden
    // icon could never switch itself back on.
    auto* follow = home->AddComponent<PrivacyIcon>();
    follow->icon = &privacy->gameObject();
    privacy->gameObject().SetActive(false);
}

}  // namespace content
