/*
 * Builds the pause menu, the settings screen, their confirmation questions and the buttons that
 * open them, all in code from one call to BuildControls. Small helpers lay out buttons, dialogs
 * and rows. The clicks are passed on to PauseMenu, SettingsPanel and the consent flow, which do
 * the actual work. In return the builder hands those two components the layers, labels and images
 * they act on. Order matters: the menu component comes first because the buttons bind to it, and
 * the settings layer must exist before the tab that is paired with it. Each dialog is left
 * inactive once it is built.
 */
#include "content/ui/Controls.h"

#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "content/art/Art.h"
#include "content/ui/RectBuild.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/manager/GameManager.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/ScreenShapeMatch.h"
#include "game/ui/SettingsPanel.h"
#include "sdk/consent/ConsentService.h"
#include "shell/consent/GDPR.h"
#include "shell/home/SceneController.h"

namespace {
constexpr engine::Logger kLog{"Interface"};
}  // namespace

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;
using rect::At;
using rect::Fill;
using rect::Flat;
using rect::kCenter;
using rect::kInk;
using rect::kInkSoft;
using rect::kLeft;
using rect::kPink;
using rect::kRight;
using rect::kTop;
using rect::kTopLeft;
using rect::kTopRight;
using rect::kWhite;
using rect::Label;
using rect::Node;
using rect::Picture;
using rect::Rect;

// At 0.78 opacity a little of the screen beneath still shows through a dialog.
constexpr Color kDim = Color(0.05f, 0.03f, 0.13f, 0.78f);
// Above the connection alert (90), below the consent form (100).
constexpr int kQuestionSortingOrder = 95;
constexpr Color kTrack = Color(0.17f, 0.14f, 0.31f, 0.18f);
// Used both for the bar as built and as the panel's barColor, so a volume bar keeps one colour
// before and after the panel first sets it.
constexpr Color kFill = Color::FromHex(0x7A5CFF);
constexpr Color kMuted = Color(0.62f, 0.62f, 0.66f, 1.0f);
// Tints the orange button art red, for what cannot be undone.
constexpr Color kDanger = Color(1.0f, 0.42f, 0.42f, 1.0f);

// A button with its sprite and a caption; `onClick` runs on every click.
ui::Button* TextButton(const std::string& name, GameObject* parent, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size, const std::string& sprite,
                       const std::string& caption, float fontSize, Color ink,
                       std::function<void()> onClick) {
    // The image, the button and its click handler share this one object, and the text is a child
    // named "Caption". Callers rely on both facts: they fetch the Image from the button's own
    // object and look the label up by that name.
    GameObject* o = At(name, parent, anchor, position, size);
    ui::Image* image = Picture(o, sprite, true);
    ui::Button* button = o->AddComponent<ui::Button>();
    button->SetTargetGraphic(image);
    // The caption box is 24 narrower than the button and 80% of its height, raised by 4. A 200 by
    // 96 button gets a box of 176 by 76.8.
    Label("Caption", o, caption, fontSize, ink, kCenter, {0, 4}, {size.x - 24, size.y * 0.8f});
    button->onClick.AddListener(std::move(onClick));
    return button;
}

// A full-screen dim layer with a card in the middle; returns the card.
GameObject* Dialog(const std::string& name, GameObject* parent, glm::vec2 size,
                   GameObject** layer) {
    // Two objects come out of this: the card, to put content on, and the layer, to show and hide.
    // Callers must switch the layer, because hiding just the card would leave the dim sheet on
    // screen, still catching taps.
    GameObject* panel = Fill(name, parent);
    Flat(panel, kDim, true);  // keeps taps off what lies beneath
    GameObject* card = At("Card", panel, kCenter, {0, 0}, size);
    Picture(card, "panel");
    *layer = panel;
    return card;
}

// Turns a method without arguments into a click handler. The handler keeps a Ref instead of the
// bare pointer and asks it again on each click, so a click after the target has gone does nothing.
template <class T>
std::function<void()> Call(T* target, void (T::*method)()) {
    engine::Ref<T> ref(target);
    return [ref, method] {
        if (T* t = ref.get()) (t->*method)();
    };
}

// Accepts a path with slashes, such as "SafeArea/RunHud", and gives null when nothing is found
// there. The root itself must not be null.
GameObject* FindUnder(GameObject* root, const std::string& name) {
    engine::Transform* t = root->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

// One row of the settings card: a title at the left, its controls at the right.
GameObject* Row(GameObject* card, const std::string& name, const std::string& title, float y) {
    // `y` is measured from the card's top edge, so lower rows have more negative values. The
    // settings rows step by 140, which leaves 20 between rows 120 high.
    GameObject* row = At(name, card, kTop, {0, y}, {860, 120});
    Label("Title", row, title, 46, kInk, kLeft, {10, 0}, {330, 100}, true,
          ui::TextAlign::MiddleLeft);
    return row;
}

// Volume: - / a fill bar with the number / + / a mute switch.
void VolumeRow(GameObject* card, SettingsPanel* panel, const std::string& name,
               const std::string& title, float y, const char* down, const char* up,
               const char* mute, bool music) {
    // Both volume rows come from this one function. `music` decides which of the panel's methods
    // the buttons call and, at the end, which set of its fields receives the widgets, so the two
    // choices have to agree.
    GameObject* row = Row(card, name, title, y);
    engine::Ref<SettingsPanel> ref(panel);
    TextButton(down, row, kLeft, {280, 0}, {96, 96}, "button_blue", "-", 60, kWhite, [ref, music] {
        if (SettingsPanel* p = ref.get()) music ? p->MusicVolumeStep(-1) : p->EffectsVolumeStep(-1);
    });
    // The controls follow one another with gaps of 16: the minus button at 280 is 96 wide, so the
    // track starts at 392; the track is 190 wide, so the plus button starts at 598.
    GameObject* track = At("Track", row, kLeft, {392, 0}, {190, 56});
    Flat(track, kTrack, false);
    GameObject* fill = Fill("Fill", track);
    ui::Image* bar = Flat(fill, kFill, false);
    // A Filled image can be drawn in part, which is what lets the bar show a level without being
    // resized.
    bar->SetType(ui::Image::Type::Filled);
    ui::Text* value = Label("Value", track, "80", 40, kWhite, kCenter, {0, 2}, {190, 56});
    TextButton(up, row, kLeft, {598, 0}, {96, 96}, "button_blue", "+", 60, kWhite, [ref, music] {
        if (SettingsPanel* p = ref.get()) music ? p->MusicVolumeStep(1) : p->EffectsVolumeStep(1);
    });
    ui::Button* m = TextButton(mute, row, kRight, {-4, 0}, {150, 96}, "button_green", "SOUND", 34,
                               kWhite, [ref, music] {
                                   if (SettingsPanel* p = ref.get())
                                       music ? p->ToggleMusicMute() : p->ToggleEffectsMute();
                               });
    // The lookup is not checked for null, so it depends on TextButton naming its text child
    // "Caption". Rename it there and this line and SwitchRow must change too.
    ui::Text* muteLabel =
        m->gameObject().transform().Find("Caption")->gameObject().GetComponent<ui::Text>();
    ui::Image* muteBack = m->gameObject().GetComponent<ui::Image>();
    // From here on the panel owns what these widgets show; a field left out would leave that
    // widget as it was built.
    if (music) {
        panel->musicFill = bar;
        panel->musicValue = value;
        panel->musicMute = muteLabel;
        panel->musicMuteBack = muteBack;
    } else {
        panel->effectsFill = bar;
        panel->effectsValue = value;
        panel->effectsMute = muteLabel;
        panel->effectsMuteBack = muteBack;
    }
}

// An on/off switch: its caption and its back (green on, grey off).
struct Switch {
    ui::Text* caption;
    ui::Image* back;
};

Switch SwitchRow(GameObject* card, const std::string& name, const std::string& title, float y,
                 const char* button, std::function<void()> onClick) {
    GameObject* row = Row(card, name, title, y);
    ui::Button* b = TextButton(button, row, kRight, {-4, 0}, {200, 96}, "button_green", "ON", 44,
                               kWhite, std::move(onClick));
    // Returns the two parts that change with the setting, for the caller to store in the matching
    // panel fields.
    return {b->gameObject().transform().Find("Caption")->gameObject().GetComponent<ui::Text>(),
            b->gameObject().GetComponent<ui::Image>()};
}

// The privacy row follows the consent service: OPTIONS only while there is
// something to change, with the reason beside it otherwise.
class PrivacyRowState : public engine::Component {
  public:
    engine::Ref<ui::Button> options;
    engine::Ref<ui::Text> reason;

  protected:
    // Asks the service anew on every update, so an answer that arrives while the settings are open
    // shows without reopening them. Required enables the button and clears the reason; NotRequired
    // disables it and says there is nothing to change; any other status counts as not known yet.
    // The button and the text are touched only when their value differs.
    void Update() override {
        const auto status = shell::GDPR::Service()->GetPrivacyOptionsRequirementStatus();
        const bool required = status == sdk::PrivacyOptionsRequirementStatus::Required;
        if (ui::Button* b = options.get(); b && b->interactable() != required)
            b->SetInteractable(required);
        if (ui::Text* t = reason.get()) {
            const char* why = required ? ""
                              : status == sdk::PrivacyOptionsRequirementStatus::NotRequired
                                  ? "Nothing to change in your region"
                                  : "Not known yet: the privacy check has not answered";
            if (t->text() != why) t->SetText(why);
        }
    }
};

// Returns the settings layer, already hidden, for the menu and the home tab to show. The reset
// question is built as a child of this layer, so it cannot be seen while the settings are closed.
GameObject* BuildSettings(GameObject* canvas, PauseMenu* menu, GameManager* gm) {
    GameObject* layer = nullptr;
    GameObject* card = Dialog("SettingsPanel", canvas, {960, 1560}, &layer);
    // The panel component sits on the layer, so it refreshes whenever it opens.
    auto* panel = layer->AddComponent<SettingsPanel>();
    panel->gameManager = gm;
    Label("Heading", card, "SETTINGS", 76, kInk, kTop, {0, -60}, {800, 100});
    VolumeRow(card, panel, "MusicRow", "Music", -200, kMusicDownButtonName, kMusicUpButtonName,
              kMusicMuteButtonName, true);
    VolumeRow(card, panel, "EffectsRow", "Effects", -340, kEffectsDownButtonName,
              kEffectsUpButtonName, kEffectsMuteButtonName, false);
    const Switch haptics = SwitchRow(card, "HapticsRow", "Vibration", -480, kHapticsButtonName,
                                     Call(panel, &SettingsPanel::ToggleHaptics));
    panel->haptics = haptics.caption;
    panel->hapticsBack = haptics.back;
    const Switch motion =
        SwitchRow(card, "MotionRow", "Reduced motion", -620, kReducedMotionButtonName,
                  Call(panel, &SettingsPanel::ToggleReducedMotion));
    panel->reducedMotion = motion.caption;
    panel->reducedMotionBack = motion.back;
    // The switches are built green and reading ON whatever the saved setting is; these two looks
    // and the colours below are what the panel needs to show the real state.
    panel->onLook = Art::Sprite("button_green");
    panel->offLook = Art::Sprite("button_grey");
    panel->barColor = kFill;
    panel->mutedBarColor = kMuted;
    panel->mutedTextColor = kInkSoft;

    // Privacy: the consent flow's options form and its reset.
    GameObject* privacy = Row(card, "PrivacyRow", "Privacy", -760);
    ui::Button* options = TextButton(
        kSettingsPrivacyButtonName, privacy, kRight, {-224, 0}, {260, 96}, "button_blue", "OPTIONS",
        40, kWhite, [] {
            // The status is checked again at the click, since the button's enabled state is only
            // as fresh as the last update. The consent flow is also looked up now and not at build
            // time, so it may be created later than this screen; without one the click does
            // nothing.
            const auto status = shell::GDPR::Service()->GetPrivacyOptionsRequirementStatus();
            auto* gdpr = GameObject::FindObjectOfType<shell::GDPR>(true);
            if (gdpr && status == sdk::PrivacyOptionsRequirementStatus::Required)
                gdpr->ShowConsentAgain();
        });
    TextButton(kSettingsResetConsentButtonName, privacy, kRight, {-4, 0}, {200, 96}, "button_blue",
               "RESET", 40, kWhite, [] {
                   // Unlike OPTIONS, the reset does not depend on the consent status, only on a
                   // consent flow being there.
                   if (auto* gdpr = GameObject::FindObjectOfType<shell::GDPR>(true))
                       gdpr->ResetConsentInformation();
               });
    // This line sits on the card, not in the row, at -884. That is why the next row starts at
    // -930, a step of 170 from the privacy row instead of the usual 140.
    ui::Text* reason = Label("Reason", card, "", 28, kInkSoft, kTopRight, {-40, -884}, {600, 36},
                             false, ui::TextAlign::MiddleRight);
    auto* privacyState = layer->AddComponent<PrivacyRowState>();
    privacyState->options = options;
    privacyState->reason = reason;

    // Starting again throws progress away: it looks dangerous.
    GameObject* resetRow = Row(card, "ResetRow", "Progress", -930);
    panel->resetButton =
        TextButton(kResetProgressButtonName, resetRow, kRight, {-4, 0}, {300, 96}, "button_orange",
                   "RESET", 44, kWhite, Call(panel, &SettingsPanel::AskResetProgress));
    // The tint can be set through the button because TextButton puts the Image on the same object.
    panel->resetButton->GetComponent<ui::Image>()->SetColor(kDanger);

    Label("Version", card, "Version " + engine::Application::version(), 34, kInkSoft, kTop,
          {0, -1080}, {800, 60}, false);
    TextButton(kSettingsCloseButtonName, card, kTop, {0, -1200}, {420, 140}, "button_green", "DONE",
               60, kWhite, Call(menu, &PauseMenu::CloseSettings));

    GameObject* confirmLayer = nullptr;
    // The parent is the layer and not the card, so this question's dim sheet covers the whole
    // settings screen, card included.
    GameObject* confirm = Dialog("ResetProgressConfirm", layer, {860, 600}, &confirmLayer);
    Label("Question", confirm, "Start again from stage 1?", 52, kInk, kTop, {0, -70}, {800, 80});
    Label("Body", confirm,
          "Gold, upgrades and characters go back\nto the start. A copy of the old save is kept.",
          34, kInkSoft, kTop, {0, -170}, {780, 130}, false);
    engine::Ref<SettingsPanel> ref(panel);
    TextButton(kResetConfirmButtonName, confirm, kTop, {-200, -380}, {340, 130}, "button_orange",
               "RESET", 54, kWhite,
               [ref] {
                   if (SettingsPanel* p = ref.get()) p->ResetProgress();
               })
        ->GetComponent<ui::Image>()
        ->SetColor(kDanger);
    TextButton(kResetCancelButtonName, confirm, kTop, {200, -380}, {340, 130}, "button_green",
               "KEEP", 54, kWhite, Call(panel, &SettingsPanel::CancelResetProgress));
    panel->resetConfirm = confirmLayer;
    // Hidden on its own as well as with its parent; otherwise the question would appear as soon as
    // the settings were opened.
    confirmLayer->SetActive(false);
    layer->SetActive(false);
    return layer;
}

}  // namespace

// Without a canvas nothing is built. A missing run HUD or home panel costs only the button that
// belongs there and logs a warning; the rest is still built. Every call adds another menu and
// another set of panels, as nothing here looks for earlier ones.
void BuildControls(GameObject* canvas) {
    if (!canvas) return;
    auto* gm = GameManager::Existing();
    auto* menu = canvas->AddComponent<PauseMenu>();
    menu->gameManager = gm;

    // The pause button, top right of the run HUD, under the top bar.
    if (GameObject* hud = FindUnder(canvas, "SafeArea/RunHud")) {
        TextButton(kPauseButtonName, hud, kTopRight, {-36, -36}, {130, 110}, "panel_dark", "II", 56,
                   kWhite, Call(menu, &PauseMenu::Pause));
    } else {
        kLog.Warning("no run HUD for the pause button");
    }
    GameObject* pauseLayer = nullptr;
    GameObject* pause = Dialog("PausePanel", canvas, {760, 900}, &pauseLayer);
    Label("Heading", pause, "PAUSED", 90, kInk, kTop, {0, -70}, {700, 120});
    TextButton(kResumeButtonName, pause, kTop, {0, -240}, {520, 160}, "button_green", "RESUME", 70,
               kWhite, Call(menu, &PauseMenu::Resume));
    TextButton(kPauseSettingsButtonName, pause, kTop, {0, -450}, {520, 140}, "button_blue",
               "SETTINGS", 56, kWhite, Call(menu, &PauseMenu::OpenSettings));
    TextButton(kPauseHomeButtonName, pause, kTop, {0, -640}, {520, 140}, "panel_dark", "HOME", 56,
               kWhite, Call(menu, &PauseMenu::AskHome));

    GameObject* homeLayer = nullptr;
    // Placed under the pause layer, so it lies within the pause menu and disappears with it.
    GameObject* home = Dialog("PauseHomeConfirm", pauseLayer, {820, 560}, &homeLayer);
    Label("Question", home, "Leave this run?", 60, kInk, kTop, {0, -70}, {760, 80});
    Label("Body", home, "The run will be lost:\nno gold and no characters from it.", 36, kPink,
          kTop, {0, -170}, {760, 120}, false);
    TextButton(kPauseHomeConfirmButtonName, home, kTop, {-190, -360}, {330, 130}, "button_blue",
               "LEAVE", 54, kWhite, Call(menu, &PauseMenu::ConfirmHome));
    TextButton(kPauseHomeCancelButtonName, home, kTop, {190, -360}, {330, 130}, "button_green",
               "PLAY ON", 50, kWhite, Call(menu, &PauseMenu::CancelHome));
    // Switched off separately so that opening the pause menu does not bring up the question too.
    homeLayer->SetActive(false);
    pauseLayer->SetActive(false);

    // The quit question may be asked over the connection alert: it has a
    // canvas of its own, in front of the alert's.
    GameObject* questions = Node("Questions", nullptr);
    questions->AddComponent<ui::Canvas>()->SetSortingOrder(kQuestionSortingOrder);
    // Having no parent, this canvas takes no scaling from the main one and needs its own reference
    // size and shape matching.
    questions->AddComponent<ui::CanvasScaler>()->SetReferenceResolution({1080, 1920});
    questions->AddComponent<ScreenShapeMatch>();
    GameObject* quitLayer = nullptr;
    GameObject* quit = Dialog("QuitConfirm", questions, {820, 480}, &quitLayer);
    Label("Question", quit, "Quit Beamrun?", 64, kInk, kTop, {0, -80}, {760, 90});
    Label("Body", quit, "Your progress is saved.", 38, kInkSoft, kTop, {0, -170}, {760, 60}, false);
    TextButton(kQuitConfirmButtonName, quit, kTop, {-190, -300}, {330, 130}, "button_blue", "QUIT",
               54, kWhite, Call(menu, &PauseMenu::ConfirmQuit));
    TextButton(kQuitCancelButtonName, quit, kTop, {190, -300}, {330, 130}, "button_green", "STAY",
               54, kWhite, Call(menu, &PauseMenu::CancelQuit));
    quitLayer->SetActive(false);

    // The menu gets the layers, not the cards, so showing or hiding one takes its dim sheet along.
    menu->pausePanel = pauseLayer;
    menu->homeConfirm = homeLayer;
    menu->quitConfirm = quitLayer;
    GameObject* settings = BuildSettings(canvas, menu, gm);
    menu->settingsPanel = settings;

    // On the home screen: a Settings tab at the end of the home tab bar, or,
    // without a tab bar, a settings button under the gold.
    auto* tabs = GameObject::FindObjectOfType<shell::SceneController>(true);
    GameObject* bar = FindUnder(canvas, "SafeArea/Navigation/TabBar");
    if (tabs && bar && !tabs->pairs().empty()) {
        const glm::vec2 size{104, 104};
        // Half the bar, a gap of 12, then half the tab gives the tab's centre. For a bar 600 wide
        // that is 300 + 12 + 52 = 364 from the bar's middle. sizeDelta equals the width only while
        // the bar's anchors are not stretched.
        const float x = Rect(bar).sizeDelta().x * 0.5f + 12.0f + size.x * 0.5f;
        GameObject* active = At("SettingsTabActive", bar, kCenter, {x, 0}, size);
        ui::Image* activeLook = Picture(active, "button_blue", true);
        auto* activeButton = active->AddComponent<ui::Button>();
        activeButton->SetTargetGraphic(activeLook);
        Label("Caption", active, "\u2699", 60, kWhite, kCenter, {0, 4}, size);
        // The click handler is empty on purpose: this tab is tied to the settings through the pair
        // given to SceneController below.
        ui::Button* inactiveButton = TextButton(kSettingsTabButtonName, bar, kCenter, {x, 0}, size,
                                                "panel_dark", "\u2699", 60, kWhite, [] {});
        // The tab starts unselected, with only its inactive button showing.
        active->SetActive(false);
        // Works on a copy and hands the whole list back. The new pair goes last, so the existing
        // tabs keep their positions and the first pair is still the one read for homeTab below;
        // the check above ensures that there is one.
        std::vector<shell::ScenePair> pairs = tabs->pairs();
        pairs.push_back({activeButton, inactiveButton, settings});
        tabs->SetPairs(std::move(pairs));
        menu->settingsTab = inactiveButton;
        menu->homeTab = tabs->pairs().front().inactiveButton;
    } else if (GameObject* home = FindUnder(canvas, "SafeArea/HomePanel")) {
        // Here the button opens the settings through the menu itself, as there is no tab pair to
        // do it, and the menu's settingsTab and homeTab stay unset.
        TextButton(kSettingsTabButtonName, home, kTopLeft, {36, -160}, {130, 110}, "panel_dark",
                   "\u2699", 64, kWhite, Call(menu, &PauseMenu::OpenSettings));
    } else {
        kLog.Warning("no home panel for the settings button");
    }
}

}  // namespace content
