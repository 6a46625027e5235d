/*
 * Wires the run's on-screen moments into an interface that already exists: panel signals, the
 * crew, the end beat, stars, the progress bar and the lesson. BuildRunFeel finds the interface
 * root and its UI_Manager, gives up if either is missing, and passes them to the builders below.
 * Components that must keep working while a panel or the HUD is hidden sit on objects of their own
 * and only point at the widgets they drive. The crew has to be built before the end beat, which
 * looks up the CrewView on the player.
 */
#include "content/feel/RunFeel.h"

#include <string>

#include "content/art/Art.h"
#include "content/roster/Roster.h"
#include "content/ui/Interface.h"
#include "content/ui/RectBuild.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/feel/CrewView.h"
#include "game/feel/LabelKeeper.h"
#include "game/feel/PanelSignal.h"
#include "game/feel/RunArtAhead.h"
#include "game/feel/RunEndBeat.h"
#include "game/feel/RunStars.h"
#include "game/feel/StageProgress.h"
#include "game/feel/StageTutorial.h"
#include "game/manager/StackManager.h"
#include "game/manager/UI_Manager.h"
#include "game/ui/TimedHint.h"

namespace {
constexpr engine::Logger kLog{"RunFeel"};
}  // namespace

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;
using namespace rect;

// Accepts a null root and returns null when the path leads nowhere, so lookups can be chained with
// a single check at the end.
GameObject* Under(GameObject* root, const char* path) {
    if (!root) return nullptr;
    engine::Transform* t = root->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// Every interface panel announces itself as it comes and goes.
void SignalPanels(GameObject* root) {
    // Paths start at the interface root unless the third field names another object. That field
    // defaults to null, so rows normally give two values.
    const struct {
        const char* path;
        const char* name;
        const char* root = nullptr;  // an object of its own, not the interface's root
    } panels[] = {
        {"EndPanel", "end"},
        {"EndPanel/SafeArea/Card/GameClearPanel", "cleared"},
        {"EndPanel/SafeArea/Card/GameOverPanel", "game_over"},
        {"EndPanel/SafeArea/Card/Roulette", "roulette"},
        {"PausePanel", "pause"},
        {"SettingsPanel", "settings"},
        {"SafeArea/Navigation/GalleryPanel", "gallery"},
        {"SafeArea/HomePanel/TutorialPanel", "gallery_tip"},
        {"PausePanel/PauseHomeConfirm", "leave_run"},
        {"SettingsPanel/ResetProgressConfirm", "reset_progress"},
        {"ReviewPanel", "review"},
        // The quit question has a canvas of its own, in front of the connection alert.
        {"QuitConfirm", "quit", "Questions"},
    };
    for (const auto& p : panels) {
        // For "QuitConfirm" the search starts at the object named "Questions". If that object is
        // absent, Under turns the null into a null panel and the warning below reports it.
        GameObject* o = Under(p.root ? GameObject::Find(p.root) : root, p.path);
        if (!o) {
            kLog.Warning(std::string("no panel at ") + p.path);
            continue;
        }
        o->AddComponent<PanelSignal>()->panelName = p.name;
    }
}

// Every sprite the images under `root` show, hidden ones included.
void CollectPictures(engine::Transform& root, std::vector<engine::SpritePtr>& out) {
    // Walks the tree depth first, taking a parent's sprite before its children's. A sprite shown
    // by two images is listed twice.
    if (auto* image = root.gameObject().GetComponent<ui::Image>(); image && image->sprite())
        out.push_back(image->sprite());
    for (int i = 0; i < root.childCount(); ++i)
        if (engine::Transform* child = root.GetChild(i)) CollectPictures(*child, out);
}

// The crew around the runner, one body per run level above the first.
void BuildCrew(UI_Manager* manager) {
    GameObject* player = GameObject::FindWithTag("Player");
    if (!player) return;
    auto* crew = player->AddComponent<CrewView>();
    // Both the manager's reference and the stack object may be empty; stackHolder is then left
    // unset and the rest of the crew is still built.
    if (StackManager* stacks = manager->stackManager.get())
        if (GameObject* holder = stacks->player_stack.get())
            crew->stackHolder = &holder->transform();
    crew->looks = NonHitSprites();
    auto* ahead = GameObject::Create("RunArtAhead")->AddComponent<RunArtAhead>();
    // Hands over the manager's character sprite lists, together with the pictures of the end
    // panel, which are gathered here once. Images added to that panel later are not in the list.
    ahead->gameManager = manager->gameManager;
    ahead->crew = crew;
    ahead->standing = manager->Girl_Sprites_Non_Hit;
    ahead->drained = manager->Girl_Sprites_Hit;
    ahead->portraits = manager->Girl_Sprites_By_StackId;
    if (GameObject* end = manager->End_Panel.get())
        CollectPictures(end->transform(), ahead->endOfRun);
}

void BuildEndBeat(GameObject* root, UI_Manager* manager) {
    GameObject* holder = GameObject::Create("EndBeat");
    auto* beat = holder->AddComponent<RunEndBeat>();

    GameObject* flash = Fill("HitFlash", root);
    // Starts with zero alpha and inactive, so the flash neither tints nor covers the screen until
    // something turns it on.
    beat->flash = Flat(flash, Color(1.0f, 0.35f, 0.42f, 0.0f));
    flash->SetActive(false);

    ui::Text* count =
        Label("LevelCount", root, "Lv. 1", 150, kGold, kCenter, {0, 260}, {1000, 200});
    beat->countLabel = count;
    count->gameObject().SetActive(false);

    if (GameObject* end = manager->End_Panel.get()) {
        // The fade group goes on the whole end panel while the card is a separate reference, so
        // the two can be animated apart. A panel without a card still gets its fade.
        beat->panelFade = end->AddComponent<ui::CanvasGroup>();
        if (GameObject* card = Under(end, "SafeArea/Card")) beat->card = &Rect(card);
    }
    // Two holders can end up in the list: the StackManager's stack object and the one the player's
    // CrewView reports.
    if (StackManager* stacks = manager->stackManager.get())
        if (GameObject* crew = stacks->player_stack.get())
            beat->crews.push_back(&crew->transform());
    if (GameObject* player = GameObject::FindWithTag("Player"))
        if (auto* crew = player->GetComponent<CrewView>()) beat->crews.push_back(crew->holder());
    // The callback holds a Ref and checks it on each call, rather than keeping the raw pointer, so
    // a call made after the manager is gone does nothing.
    engine::Ref<UI_Manager> ref(manager);
    beat->showEndPanel = [ref] {
        if (UI_Manager* m = ref.get()) m->ShowEndPanel();
    };
    manager->endBeat = beat;
}

void BuildStars(GameObject* root) {
    // On an object of its own: the stars are counted while the panel is hidden.
    auto* stars = GameObject::Create("RunStars")->AddComponent<RunStars>();
    // Without the cleared panel the RunStars component still exists, but with no star images and
    // no rule label.
    GameObject* cleared = Under(root, "EndPanel/SafeArea/Card/GameClearPanel");
    if (!cleared) return;
    // The order left, middle, right becomes the order of starImages. A name that is not found adds
    // no entry.
    for (const char* name : {"StarLeft", "StarMiddle", "StarRight"})
        if (GameObject* s = Under(cleared, name))
            stars->starImages.push_back(s->GetComponent<ui::Image>());
    stars->ruleLabel = Label("StarRule", cleared, "", 30, kSoftWhite, kTop, {0, -314}, {920, 40});
}

void BuildProgressBar(GameObject* hud) {
    GameObject* bar = At("StageProgress", hud, kTop, {0, -168}, {760, 64});
    Picture(bar, "panel_dark", false, kPill);
    GameObject* track = At("Track", bar, kCenter, {20, 0}, {600, 18});
    Flat(track, Color(1.0f, 1.0f, 1.0f, 0.22f));
    GameObject* fillObject = Fill("Fill", track);
    ui::Image* fill = Flat(fillObject, kGold);
    // A horizontal fill shows part of the image without resizing its rect, so the track keeps its
    // 600 units while the amount goes from 0 to 1.
    fill->SetType(ui::Image::Type::Filled);
    fill->SetFillMethod(ui::Image::FillMethod::Horizontal);
    fill->SetFillAmount(0.0f);
    GameObject* badge = At("StageBadge", bar, kLeft, {-6, 0}, {84, 84});
    Picture(badge, "badge");
    // On an object of its own: the HUD is hidden the moment a run ends.
    auto* progress = GameObject::Create("StageProgress")->AddComponent<StageProgress>();
    progress->fill = fill;
    progress->stageLabel = Label("Number", badge, "1", 40, kWhite, kCenter, {0, 2}, {80, 60});
    Picture(At("Flag", bar, kRight, {6, 0}, {64, 64}), "finish_checker");
    // The marker is placed from the track's centre, so -300 is the left end of the 600-unit track,
    // matching the empty fill.
    GameObject* marker = At("Runner", track, kCenter, {-300, 0}, {40, 40});
    progress->marker = Picture(marker, "coin");
    // Must equal the track's width above; changing one alone would let the marker and the fill
    // drift apart.
    progress->barWidth = 600.0f;
}

void BuildTutorial(GameObject* hud) {
    GameObject* holder = GameObject::Create("StageTutorial");
    auto* tutorial = holder->AddComponent<StageTutorial>();
    GameObject* callout = At("TutorialCallout", hud, kTop, {0, -260}, {900, 200});
    Picture(callout, "panel");
    Picture(At("Hand", callout, kLeft, {20, 0}, {110, 110}), "tutorial_hand");
    tutorial->calloutText = Label("Text", callout, "", 42, kInk, kCenter, {50, 14}, {700, 150});
    GameObject* skip = At(kTutorialSkipButtonName, callout, kBottomRight, {-16, 10}, {170, 56});
    Picture(skip, "panel_dark", true, kPill);
    auto* button = skip->AddComponent<ui::Button>();
    // Picture has to run on this object first, because the button takes its target graphic from
    // the Image found there.
    button->SetTargetGraphic(skip->GetComponent<ui::Image>());
    Label("Caption", skip, "SKIP", 32, kWhite, kCenter, {0, 2}, {160, 50});
    // As in the end beat, the listener checks a Ref, so a click after the lesson is destroyed is
    // ignored.
    engine::Ref<StageTutorial> ref(tutorial);
    button->onClick.AddListener([ref] {
        if (StageTutorial* t = ref.get()) t->Skip();
    });
    tutorial->callout = callout;
    // Only the callout is hidden. The StageTutorial sits on another object, so it is not switched
    // off along with it.
    callout->SetActive(false);

    // The plain hint waits for the lesson, then stops once the player steers on their own.
    if (GameObject* hint = Under(hud, "SteerHint")) hint->SetActive(false);
    // The hint's timer asks the lesson through this function whether the hint may show.
    if (auto* timed = hud->GetComponent<TimedHint>()) timed->showIf = StageTutorial::ShowSteerHint;
}

}  // namespace

void BuildRunFeel() {
    GameObject* root = GameObject::Find(kInterfaceRootName);
    UI_Manager* manager = root ? root->GetComponent<UI_Manager>() : nullptr;
    if (!root || !manager) {
        kLog.Warning("no interface; the end beat, stars and lesson are left out");
        return;
    }
    SignalPanels(root);
    // Keep this ahead of BuildEndBeat: in the other order the player has no CrewView yet and its
    // holder would be missing from the end beat.
    BuildCrew(manager);
    auto* keeper = GameObject::Create("LevelLabelKeeper")->AddComponent<LabelKeeper>();
    keeper->label = manager->levelWorldText;
    // Without a start button the keeper still gets its label, just nothing to avoid.
    if (GameObject* start = GameObject::Find(kStartButtonName)) keeper->avoid = &Rect(start);
    BuildEndBeat(root, manager);
    BuildStars(root);
    if (GameObject* hud = Under(root, "SafeArea/RunHud")) {
        BuildProgressBar(hud);
        BuildTutorial(hud);
    } else {
        kLog.Warning("no run HUD; the progress bar and the lesson are left out");
    }
}

}  // namespace content
