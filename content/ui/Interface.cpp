/*
 * Builds the game's interface from code: one canvas with the home screen, run HUD, end panel and
 * review prompt, and a level label in the world above the player. BuildInterface creates the
 * UI_Manager first and hands it to most of the builders, which store in its fields the texts,
 * buttons and panels it works with; smaller behaviours get components of their own. Home screen
 * clicks travel back to the manager through checked references. The order of the build calls
 * matters, because later steps read fields, look up objects by name or draw over what earlier ones
 * made.
 */
#include "content/ui/Interface.h"

#include <string>

#include <glm/vec2.hpp>

#include "content/art/Art.h"
#include "content/roster/Roster.h"
#include "content/ui/AdMobService.h"
#include "content/ui/Controls.h"
#include "content/ui/Gallery.h"
#include "content/ui/PortraitGrid.h"
#include "content/ui/RectBuild.h"
#include "content/ui/UpgradeAdFace.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/manager/GameManager.h"
#include "game/manager/StackManager.h"
#include "game/manager/UI_Manager.h"
#include "game/ui/EmptyRowNotice.h"
#include "game/ui/ScreenShapeMatch.h"
#include "game/ui/StageLabel.h"
#include "game/ui/StatePanel.h"
#include "game/ui/TimedHint.h"
#include "game/ui/roulette/RouletteController.h"
#include "game/ui/roulette/RoulettePointer.h"
#include "shell/home/AddAdToAllButtons.h"
#include "shell/review/ReviewPanel.h"
#include "shell/tweeners/SafeArea.h"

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
using rect::kBottom;
using rect::kBottomRight;
using rect::kCenter;
using rect::kGold;
using rect::kInk;
using rect::kInkSoft;
using rect::kLeft;
using rect::kPill;
using rect::kPink;
using rect::kRight;
using rect::kShadow;
using rect::kSoftWhite;
using rect::kTop;
using rect::kTopLeft;
using rect::kTopRight;
using rect::kWhite;
using rect::Label;
using rect::Node;
using rect::Picture;
using rect::Rect;
using Align = ui::TextAlign;

// Palette: deep violet ink on white cards, warm gold for money, white on
// translucent violet pills over the 3D scene.
constexpr Color kDim = Color(0.05f, 0.03f, 0.13f, 0.74f);
// The names refer to the card under the button, the notes beside them to the sprite being tinted:
// "No thanks" tints "panel" on the dark end card, "Not now" tints "panel_dark" on the white review
// card.
constexpr Color kGhostOnDark = Color(1.0f, 1.0f, 1.0f, 0.12f);   // over the white card art
constexpr Color kGhostOnLight = Color(1.0f, 1.0f, 1.0f, 0.18f);  // over the dark card art

// A rounded translucent backing: the rounded card art, tinted.
ui::Image* Pill(GameObject* o, const std::string& sprite, Color tint, bool touch = false) {
    // Picture takes the touch flag before the tint, the reverse of the order here.
    return Picture(o, sprite, touch, tint);
}

// A headline with a soft drop shadow, so it reads over the bright lane.
ui::Text* Headline(const std::string& name, GameObject* parent, const std::string& text, float size,
                   Color color, glm::vec2 anchor, glm::vec2 position, glm::vec2 box) {
    // The shadow is made first so that the real text draws over it. Only the front label is
    // returned, so a headline suits fixed text: setting new text on the result would leave the old
    // words in the shadow.
    Label(name + "Shadow", parent, text, size, kShadow, anchor, position + glm::vec2(5, -7), box);
    return Label(name, parent, text, size, color, anchor, position, box);
}

// Call it after the object has its Image: the image becomes the button's target graphic and is
// made touchable, even if it was created without touch. With no image the button is still added,
// but has no graphic.
ui::Button* MakeButton(GameObject* o) {
    ui::Button* button = o->AddComponent<ui::Button>();
    if (auto* image = o->GetComponent<ui::Image>()) {
        image->SetRaycastTarget(true);
        button->SetTargetGraphic(image);
    }
    return button;
}

// A pill button: its sprite, an optional icon at the left and a caption.
ui::Button* PillButton(const std::string& name, GameObject* parent, const std::string& sprite,
                       glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                       const std::string& caption, float fontSize, const char* icon = nullptr) {
    GameObject* o = At(name, parent, anchor, position, size);
    Picture(o, sprite, true);
    ui::Button* button = MakeButton(o);
    float captionX = 0;
    if (icon) {
        // Icon and shift follow from the button's height. CLAIM is 180 high, so its icon is 90
        // square, set 54 in from the left, and the caption moves 40.5 to the right to balance it.
        const float side = size.y * 0.5f;
        Picture(At("Icon", o, kLeft, {size.y * 0.3f, 4}, {side, side}), icon);
        captionX = side * 0.45f;
    }
    Label("Caption", o, caption, fontSize, kWhite, kCenter, {captionX, 6},
          {size.x - 40, size.y * 0.8f});
    return button;
}

// A translucent text button for the quieter choice.
ui::Button* GhostButton(const std::string& name, GameObject* parent, glm::vec2 anchor,
                        glm::vec2 position, glm::vec2 size, const std::string& caption,
                        const std::string& sprite, Color back, Color ink) {
    // The backing is made touchable and comes before MakeButton, which needs it as the target
    // graphic.
    GameObject* o = At(name, parent, anchor, position, size);
    Pill(o, sprite, back, true);
    ui::Button* button = MakeButton(o);
    Label("Caption", o, caption, 42, ink, kCenter, {0, 0}, size, false);
    return button;
}

// The part of the screen without cut-outs, as anchors of the canvas.
GameObject* SafeArea(GameObject* canvas) {
    GameObject* o = Fill("SafeArea", canvas);
    o->AddComponent<shell::SafeArea>();
    return o;
}

// What BuildHome must pass on to the manager from one card. The pointers own nothing and serve
// only during the build; the objects belong to the scene.
struct UpgradeCard {
    ui::Button* button;
    ui::Text* level;
    ui::Text* price;
    GameObject* goldFace;
    GameObject* adFace;
};

// One upgrade: title, level, and two faces in the same place: the gold price
// when affordable, the price paid by a watched ad otherwise.
UpgradeCard BuildUpgradeCard(const std::string& name, GameObject* parent, float x,
                             const std::string& title, const std::string& icon, bool startLevel) {
    // Narrow cards at the two sides leave the runner in the middle in view.
    const glm::vec2 size{350, 350};
    // The card itself is the button, so a tap anywhere on it counts, whichever face shows. Placed
    // at x = -335 and 335 and 350 wide, the two cards leave 320 units free between them.
    GameObject* card = At(name, parent, kBottom, {x, 0}, size);
    Picture(card, "panel", true);
    UpgradeCard out{};
    out.button = MakeButton(card);
    Picture(At("Icon", card, kTop, {0, -16}, {76, 76}), icon);
    Label("Title", card, title, 34, kInkSoft, kTop, {0, -94}, {330, 48});
    out.level = Label("Level", card, "Lv. 1", 64, kInk, kTop, {0, -140}, {330, 80});

    const glm::vec2 faceSize{300, 100};
    // Both faces are left active here and take the same place and size, so a change to one's
    // position must be made to the other too.
    out.goldFace = At("GoldFace", card, kBottom, {0, 22}, faceSize);
    Picture(out.goldFace, "button_green");
    Picture(At("Coin", out.goldFace, kLeft, {22, 4}, {60, 60}), "coin");
    out.price = Label("Price", out.goldFace, "100", 50, kWhite, kCenter, {26, 6}, {200, 78});

    // Gold short: the same price, paid by watching an ad (the "AD" badge);
    // greyed, and not pressable, while no rewarded ad is loaded.
    out.adFace = At("AdFace", card, kBottom, {0, 22}, faceSize);
    ui::Image* adBack = Picture(out.adFace, "button_orange");
    Picture(At("Coin", out.adFace, kLeft, {14, 4}, {52, 52}), "coin");
    ui::Text* adPrice = Label("Price", out.adFace, "100", 44, kWhite, kLeft, {70, 6}, {120, 70},
                              true, Align::MiddleLeft);
    GameObject* badge = At("AdBadge", out.adFace, kRight, {-10, 4}, {124, 60});
    Pill(badge, "panel_dark", kPill);
    GameObject* play = At("Play", badge, kLeft, {6, 0}, {44, 44});
    Picture(play, "ad_icon");
    ui::Text* badgeText = Label("Text", badge, "AD", 28, kWhite, kRight, {-8, 2}, {112, 50}, true,
                                Align::MiddleRight);
    // This sits on the card and not on the ad face it is given, so hiding that face doesn't stop
    // it. startLevel tells it which of the two upgrades it stands for.
    auto* adFace = card->AddComponent<UpgradeAdFace>();
    adFace->button = out.button;
    adFace->startLevel = startLevel;
    adFace->face = out.adFace;
    adFace->goldPrice = out.price;
    adFace->price = adPrice;
    adFace->back = adBack;
    adFace->state = badgeText;
    adFace->play = play;
    // Both looks of the back are fetched once here; the ready one is the sprite the face already
    // starts with.
    adFace->ready = Art::Sprite("button_orange");
    adFace->unavailable = Art::Sprite("button_grey");
    return out;
}

void BuildTopBar(GameObject* safe, UI_Manager* manager) {
    // BuildNavigation looks this object up by the name "TopBar" to bring it in front of the
    // gallery, so the name has to match there.
    GameObject* bar = Fill("TopBar", safe);
    GameObject* goldPill = At("GoldPill", bar, kTopLeft, {36, -36}, {330, 100});
    Pill(goldPill, "panel_dark", kPill);
    Picture(At("Coin", goldPill, kLeft, {12, 0}, {80, 80}), "coin");
    manager->Gold_TMP = Label("GoldText", goldPill, "0", 56, kGold, kLeft, {108, 2}, {210, 80},
                              true, Align::MiddleLeft);

    GameObject* stagePill = At("StagePill", bar, kTop, {0, -36}, {300, 100});
    Pill(stagePill, "panel_dark", kPill);
    // Unlike the gold text, the stage text isn't given to the manager: StageLabel on the pill
    // holds its own label.
    auto* stage = stagePill->AddComponent<StageLabel>();
    stage->label = Label("StageText", stagePill, "STAGE 1", 50, kWhite, kCenter, {0, 2}, {280, 80});
}

void BuildHome(GameObject* safe, UI_Manager* manager) {
    GameObject* home = Fill("HomePanel", safe);
    // Must be set before BuildNavigation runs: without a home panel that function logs a warning
    // and builds neither the gallery nor the tab bar.
    manager->Main_Panel = home;

    Headline("Title", home, "BEAMRUN", 150, kGold, kTop, {0, -300}, {1000, 180});
    Headline("Tagline", home, "Aim the beam. Build your crew.", 46, kWhite, kTop, {0, -470},
             {1000, 70});

    // Gallery button with its need-upgrade badge, top right.
    GameObject* gallery = At(kGalleryButtonName, home, kTopRight, {-36, -36}, {170, 170});
    Picture(gallery, "panel", true);
    // No click listener is added here. BuildNavigation finds the button through the manager's
    // Gallery_Button and makes it press the Gallery tab, which doesn't exist yet.
    MakeButton(gallery);
    Picture(At("Icon", gallery, kCenter, {0, 4}, {126, 126}), "gallery_icon");
    GameObject* badge = At("NeedUpgradeBadge", gallery, kTopRight, {14, 14}, {60, 60});
    Picture(badge, "badge");
    manager->Gallery_Button = gallery;
    manager->need_upgrade_icon = badge;

    // Start, then the two upgrades along the bottom.
    ui::Button* start = PillButton(kStartButtonName, home, "button_green", kBottom, {0, 830},
                                   {640, 210}, "START", 92);
    // The listeners outlive this function, so they copy a reference and check it on each press
    // instead of keeping the raw pointer; if it comes back null, the press does nothing.
    engine::Ref<UI_Manager> ref(manager);
    start->onClick.AddListener([ref] {
        if (UI_Manager* m = ref.get()) m->OnClick_StartButton();
    });

    GameObject* upgrades = At("Upgrades", home, kBottom, {0, 190}, {1020, 350});
    UpgradeCard startCard =
        BuildUpgradeCard(kUpgradeStartLevelButtonName, upgrades, -335, "START LEVEL", "star", true);
    UpgradeCard incomeCard =
        BuildUpgradeCard(kUpgradeIncomeButtonName, upgrades, 335, "INCOME", "gold_icon", false);
    // One listener serves both faces, since the card is a single button. How the upgrade gets paid
    // is not decided here.
    startCard.button->onClick.AddListener([ref] {
        if (UI_Manager* m = ref.get()) m->OnClick_Start_Level_Upgrade_Button();
    });
    incomeCard.button->onClick.AddListener([ref] {
        if (UI_Manager* m = ref.get()) m->OnClick_Income_Level_Upgrade_Button();
    });
    // Both show a rewarded ad when the gold is short.
    startCard.button->gameObject().SetTag(shell::AddAdToAllButtons::kAdButtonTag);
    incomeCard.button->gameObject().SetTag(shell::AddAdToAllButtons::kAdButtonTag);
    // The two cards fill matching sets of fields with the same types, so a mix-up would still
    // compile: keep startCard with the Start_Level fields and incomeCard with the Income_Level
    // ones, goldFace with Gold and adFace with Ads.
    manager->Start_Level_Upgrade_Button = &startCard.button->gameObject();
    manager->Upgrade_Start_Level_TMP = startCard.level;
    manager->Gold_Upgrade_Start_Level_TMP = startCard.price;
    manager->Gold_Upgrade_Start_Level_Image = startCard.goldFace;
    manager->Ads_Upgrade_Start_Level_Image = startCard.adFace;
    manager->Income_Level_Upgrade_Button = &incomeCard.button->gameObject();
    manager->Upgrade_Income_Level_TMP = incomeCard.level;
    manager->Gold_Upgrade_Income_Level_TMP = incomeCard.price;
    manager->Gold_Upgrade_Income_Level_Image = incomeCard.goldFace;
    manager->Ads_Upgrade_Income_Level_Image = incomeCard.adFace;

    // First-time callout under the gallery button.
    GameObject* tutorial = At("TutorialPanel", home, kTopRight, {-30, -250}, {780, 350});
    Picture(tutorial, "panel", true);
    // The hand rises out of the callout to point at the gallery button. The callout's top is at
    // -250, so the hand reaches from -132 to -262, over the lower part of the button, which ends
    // at -206.
    Picture(At("Hand", tutorial, kTopRight, {-46, 118}, {130, 130}), "tutorial_hand");
    Label("Heading", tutorial, "Your crew is growing!", 50, kInk, kTop, {0, -40}, {720, 64});
    Label("Body", tutorial, "Open the Gallery to spend collected\ncopies on album pictures.", 33,
          kInkSoft, kTop, {0, -118}, {720, 100}, false);
    ui::Button* gotIt = PillButton("GotItButton", tutorial, "button_blue", kBottom, {0, 28},
                                   {300, 104}, "GOT IT", 48);
    // The button only tells the manager; the callout isn't hidden here.
    gotIt->onClick.AddListener([ref] {
        if (UI_Manager* m = ref.get()) m->OnCloseTutorialPanel();
    });
    tutorial->SetActive(false);
    manager->Tutorial_Panel = tutorial;
}

GameObject* BuildRunHud(GameObject* safe) {
    // BuildControls finds the run HUD by name to add the pause button, so a new name here must be
    // followed there.
    GameObject* hud = Fill("RunHud", safe);
    // Under the top bar, clear of the runner; gone once the run is going.
    GameObject* hint = At("SteerHint", hud, kTop, {0, -170}, {600, 100});
    Pill(hint, "panel_dark", kPill);
    Picture(At("Hand", hint, kLeft, {22, 0}, {80, 80}), "tutorial_hand");
    Label("Text", hint, "Drag to steer", 46, kWhite, kCenter, {40, 2}, {470, 80});
    // The timer sits on the HUD and not on the hint, so it isn't switched off together with its
    // target.
    hud->AddComponent<TimedHint>()->target = hint;
    return hud;
}

// BuildEarnedGirls makes one slot per kEarnedGirlSlots. A roster that grows without the slot count
// stops the build here instead of leaving a character with no place on the end panel.
static_assert(kEarnedGirlSlots == kRosterSize, "the end panel shows every character");

void BuildEarnedGirls(GameObject* card, UI_Manager* manager) {
    Label("EarnedTitle", card, "COLLECTED THIS RUN", 38, kSoftWhite, kTop, {0, -350}, {900, 56},
          false);
    // Room for every character a run can bring home: the grid lays out the
    // shown portraits in one or two rows.
    auto* grid = At("EarnedGirls", card, kTop, {0, -404}, {900, 190})->AddComponent<PortraitGrid>();
    GameObject* row = &grid->gameObject();
    // The same numbers as the grid's box above; change both together.
    grid->area = {900, 190};
    // Every slot starts at the centre, hidden, and the grid sets the real places. Counts are
    // appended in slot order, so entry i of the manager's list belongs to GirlSlot i; that holds
    // only if this runs once per manager.
    for (int i = 0; i < kEarnedGirlSlots; ++i) {
        GameObject* slot = At("GirlSlot" + std::to_string(i), row, kCenter, {0, 0}, {132, 132});
        ui::Image* portrait = slot->AddComponent<ui::Image>();
        portrait->SetRaycastTarget(false);
        portrait->SetPreserveAspect(true);
        Pill(At("CountBack", slot, kBottomRight, {8, -8}, {84, 50}), "panel_dark", kPill);
        manager->Girl_Name_Count_TMPs.push_back(
            Label("Count", slot, "", 38, kWhite, kBottomRight, {8, -6}, {84, 50}));
        slot->SetActive(false);
    }
    ui::Text* nobody = Label("NobodyNotice", card, "Nobody joined this time", 40, kSoftWhite, kTop,
                             {0, -460}, {900, 70}, false);
    // The notice component lives on the card, so it keeps running whether the row or the notice is
    // hidden.
    auto* notice = card->AddComponent<EmptyRowNotice>();
    notice->row = row;
    notice->notice = &nobody->gameObject();
}

void BuildRoulette(GameObject* card) {
    GameObject* root = At("Roulette", card, kTop, {0, -560}, {900, 380});
    auto* roulette = root->AddComponent<RouletteController>();

    GameObject* scale = At("Scale", root, kTop, {0, -110}, {720, 128});
    Picture(scale, "roulette_scale");
    // Just clears the portraits above. The scale's middle is at -560 - 110 - 64 = -734 on the
    // card; the pointer's centre is 92 higher and its half height 48, so its top is at -594,
    // exactly where the portrait grid ends (-404 - 190).
    GameObject* pointer = At("Pointer", scale, kCenter, {0, 92}, {64, 96});
    Picture(pointer, "roulette_pointer");
    auto* sweep = pointer->AddComponent<RoulettePointer>();
    // The link runs both ways: the pointer's component knows the controller, and the controller
    // gets the pointer's rectangle.
    sweep->roulette = roulette;
    roulette->pointer = &Rect(pointer);
    // Half of the scale's width of 720 to each side. The pointer is anchored to the scale's
    // centre, so x = 0 is its middle; a scale of another width needs new limits.
    roulette->leftX = -360.0f;
    roulette->rightX = 360.0f;

    GameObject* amount = At("Amount", root, kTop, {0, -270}, {520, 110});
    Picture(At("Coin", amount, kLeft, {40, 0}, {92, 92}), "coin");
    roulette->resultAmountText = Label("AmountText", amount, "0", 88, kGold, kLeft, {150, 4},
                                       {360, 100}, true, Align::MiddleLeft);

    // Both buttons hang on the card, below the roulette's own box, which ends at -940: CLAIM takes
    // -975 to -1155 and "No thanks" starts at -1172. They get no listeners here; the controller is
    // handed the buttons.
    roulette->claimButton = PillButton(kClaimButtonName, card, "button_green", kTop, {0, -975},
                                       {580, 180}, "CLAIM", 76, "ad_icon");
    roulette->claimButton->gameObject().SetTag(shell::AddAdToAllButtons::kAdButtonTag);
    roulette->nothanksButton = GhostButton(kNoThanksButtonName, card, kTop, {0, -1172}, {380, 88},
                                           "No thanks", "panel", kGhostOnDark, kSoftWhite);
}

void BuildEndPanel(GameObject* canvas, UI_Manager* manager) {
    GameObject* end = Fill("EndPanel", canvas);
    Flat(end, kDim, true);  // keeps taps off the lane below
    // The dim is a child of the canvas and covers the whole screen, cut-outs included; a second
    // safe area inside it keeps just the card clear of them.
    GameObject* safe = SafeArea(end);
    GameObject* card = At("Card", safe, kCenter, {0, 20}, {960, 1340});
    Picture(card, "panel_dark");

    // The clear and over panels fill the same card with their headings at the same height, so only
    // one may show at a time. Portraits and roulette go on the card itself and serve both
    // outcomes.
    GameObject* cleared = Fill("GameClearPanel", card);
    Picture(At("StarLeft", cleared, kTop, {-150, -70}, {110, 110}), "star");
    Picture(At("StarMiddle", cleared, kTop, {0, -40}, {150, 150}), "star");
    Picture(At("StarRight", cleared, kTop, {150, -70}, {110, 110}), "star");
    Headline("Heading", cleared, "STAGE CLEAR!", 92, kGold, kTop, {0, -210}, {900, 110});

    GameObject* failed = Fill("GameOverPanel", card);
    Picture(At("Heart", failed, kTop, {0, -50}, {120, 120}), "heart_empty");
    Headline("Heading", failed, "RUN OVER", 92, kPink, kTop, {0, -210}, {900, 110});

    manager->End_Panel = end;
    manager->GameClear_Panel = cleared;
    manager->GameOver_Panel = failed;

    BuildEarnedGirls(card, manager);
    BuildRoulette(card);
    // Hidden only once its contents are built; the manager holds it as End_Panel.
    end->SetActive(false);
}

// The review prompt; the flow controller opens it, RATE runs the review flow.
void BuildReviewPanel(GameObject* canvas, UI_Manager* manager) {
    GameObject* panel = Fill("ReviewPanel", canvas);
    Flat(panel, kDim, true);
    GameObject* card = At("Card", panel, kCenter, {0, 0}, {860, 720});
    Picture(card, "panel");
    Label("Heading", card, "Enjoying Beamrun?", 60, kInk, kTop, {0, -70}, {800, 80});
    // Decoration only, with no buttons. The offsets run -208, -104, 0, 104, 208, which centres the
    // row and leaves 12 between stars 92 wide.
    for (int i = 0; i < 5; ++i)
        Picture(At("Star" + std::to_string(i), card, kTop, {(i - 2) * 104.0f, -160}, {92, 92}),
                "star");
    Label("Body", card, "A quick rating helps a lot.", 38, kInkSoft, kTop, {0, -290}, {800, 60},
          false);
    // The component gets both buttons and no listeners are added here, so what they do is up to
    // it.
    auto* review = panel->AddComponent<shell::ReviewPanel>();
    review->yesBtn =
        PillButton("RateButton", card, "button_green", kTop, {0, -380}, {420, 150}, "RATE", 64);
    review->noBtn = GhostButton("LaterButton", card, kTop, {0, -560}, {300, 80}, "Not now",
                                "panel_dark", kGhostOnLight, kInk);
    panel->SetActive(false);
    manager->reviewPanel = panel;
}

// The run level floats above the player's head.
void BuildLevelLabel(UI_Manager* manager) {
    // The player must be in the scene before the interface is built. Without one the rest still
    // works, but levelWorldText stays unset.
    GameObject* player = GameObject::FindWithTag("Player");
    if (!player) {
        kLog.Warning("no object tagged Player; the run level label is left out");
        return;
    }
    // Used when the player has no "Model" child, or that child has no sprite to measure.
    float height = 2.4f;
    if (engine::Transform* model = player->transform().Find("Model")) {
        auto* sprite = model->gameObject().GetComponent<engine::SpriteRenderer>();
        // Adds the full scaled sprite height to the model's position, which suits a sprite with
        // its origin at the feet: a model at y = 0 with a sprite 2 high at scale 1 gives 2.35.
        // Measured once, so a later change of sprite or scale doesn't move the label.
        if (sprite && sprite->sprite())
            height = model->localPosition().y +
                     sprite->sprite()->boundsSize().y * model->localScale().y + 0.35f;
    }
    // A child of the player, so it follows the run without any code of its own, and lies outside
    // the canvas and its scaling.
    GameObject* label = GameObject::Create("LevelLabel", &player->transform());
    label->transform().SetLocalPosition({0.0f, height, 0.0f});
    auto* text = label->AddComponent<engine::TextMesh>();
    text->SetFontSize(0.42f);
    text->SetBold(true);
    text->SetColor(kWhite);
    text->SetOutlineColor(kInk);
    text->SetText("Lv. 1");
    // On top of every other label in the scene, a recruit's running past included.
    text->SetSortingOrder(kPlayerLabelSortingOrder);
    manager->levelWorldText = text;
}

}  // namespace

void BuildInterface() {
    // Held until the function returns, so it spans everything built below; keep it first.
    engine::BuildScope scope;
    InstallAdMobService();
    ui::EventSystem::EnsureExists();

    GameObject* canvasObject = Node(kInterfaceRootName, nullptr);
    canvasObject->AddComponent<ui::Canvas>();
    // Sizes and positions on this canvas are in units of a 1080 by 1920 screen, not in device
    // pixels.
    canvasObject->AddComponent<ui::CanvasScaler>()->SetReferenceResolution({1080, 1920});
    canvasObject->AddComponent<ScreenShapeMatch>();

    auto* manager = canvasObject->AddComponent<UI_Manager>();
    manager->gameManager = GameManager::Existing();
    manager->stackManager = StackManager::Existing();
    // A missing manager is logged and the build goes on, leaving that field null.
    if (!manager->gameManager) kLog.Warning("no GameManager in the scene");
    if (!manager->stackManager) kLog.Warning("no StackManager in the scene");
    manager->Girl_Sprites_By_StackId = RepresentativeSprites();
    manager->Girl_Sprites_Hit = HitSprites();
    manager->Girl_Sprites_Non_Hit = NonHitSprites();

    GameObject* safe = SafeArea(canvasObject);
    BuildTopBar(safe, manager);
    BuildHome(safe, manager);
    BuildNavigation(safe, manager);
    // Placed on the canvas and not on the HUD, so it stays active and can show the HUD again after
    // hiding it.
    auto* hud = canvasObject->AddComponent<StatePanel>();
    hud->target = BuildRunHud(safe);
    hud->showInGame = true;
    // The end panel and review prompt go on the canvas after the safe area, so their dims cover
    // the top bar, home screen and HUD; the review prompt, added later, lies over the end panel.
    BuildEndPanel(canvasObject, manager);
    BuildReviewPanel(canvasObject, manager);
    BuildLevelLabel(manager);
    // Last, because it searches for the run HUD and the home panel, which must exist by then.
    BuildControls(canvasObject);
}

}  // namespace content
