/*
 * Adds the scene's sky, idle motion, sound and feedback on top of objects that other builders have
 * already created. Those objects are looked up by name, tag or child path, so renaming one
 * elsewhere silently drops its effect or ends in a warning. BuildFeel runs the steps, hands the
 * run's own moments to BuildRunFeel, then gathers the audio, lane and screen feedback components
 * on one "Feel" object and fills in their references.
 */
#include "content/feel/Feel.h"

#include "content/art/Art.h"
#include "content/feel/RunFeel.h"
#include "content/ui/Interface.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/feel/GameAudio.h"
#include "game/feel/LaneFeedback.h"
#include "game/feel/ScreenFeedback.h"
#include "game/ui/SmartImageFitter.h"
#include "shell/tweeners/FloatingTweener.h"
#include "shell/tweeners/PulsingTweener.h"

namespace {
constexpr engine::Logger kLog{"Feel"};
}  // namespace

namespace content {
namespace {

using engine::GameObject;
namespace ui = engine::ui;

// The sky fills the camera's view far behind the lane, on any window shape.
void BuildBackdrop() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        kLog.Warning("no main camera; the sky backdrop is left out");
        return;
    }
    // As a child of the camera the sky moves with it, staying 280 units along the camera's local z
    // axis. The sorting order of -100 puts it behind sprites of a higher order.
    GameObject* sky = GameObject::Create("HomeBackdrop", &cam->transform());
    sky->transform().SetLocalPosition({0.0f, 0.0f, 280.0f});
    auto* sprite = sky->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(Art::Sprite("sky"));
    sprite->SetSortingOrder(-100);
    auto* fitter = sky->AddComponent<SmartImageFitter>();
    fitter->domain = SmartImageFitter::Domain::Object3D;
    fitter->targetCamera = cam;
    // Level with the camera rather than on its downward axis, so the sky stays
    // above the horizon; the lane hides what reaches below it.
    fitter->assumeFacingCamera = false;
}

void DecorateHome() {
    // The button and both titles are optional: one that is not found simply stays still.
    if (GameObject* start = GameObject::Find(kStartButtonName)) {
        auto* pulse = start->AddComponent<shell::PulsingTweener>();
        pulse->pulsingPower = 1.06f;
        pulse->Duration = 0.7f;
    }
    // The title and its shadow get the same floating power, so neither swings wider than the
    // other.
    for (const char* name : {"Title", "TitleShadow"})
        if (GameObject* title = GameObject::Find(name))
            title->AddComponent<shell::FloatingTweener>()->floatingPower = 16.0f;
}

// Gives null both for a missing object and for one whose transform is not a RectTransform, so
// callers can pass a lookup result straight in.
ui::RectTransform* RectOf(GameObject* o) {
    return o ? dynamic_cast<ui::RectTransform*>(&o->transform()) : nullptr;
}

}  // namespace

void BuildFeel() {
    engine::BuildScope scope;
    BuildBackdrop();
    DecorateHome();

    BuildRunFeel();

    GameObject* feel = GameObject::Create("Feel");
    feel->AddComponent<GameAudio>();

    auto* lane = feel->AddComponent<LaneFeedback>();
    // The label and the player are looked up separately, so the lane feedback keeps whichever one
    // exists. A player without a "Model" child leaves playerModel null.
    if (GameObject* label = GameObject::Find("LevelLabel")) lane->levelLabel = &label->transform();
    if (GameObject* player = GameObject::FindWithTag("Player"))
        lane->playerModel = player->transform().Find("Model");

    auto* screen = feel->AddComponent<ScreenFeedback>();
    GameObject* root = GameObject::Find(kInterfaceRootName);
    screen->canvasRoot = RectOf(root);
    // The path is relative to the interface root and must follow the top bar's nesting exactly; a
    // renamed level leaves goldCounter null.
    if (root)
        if (engine::Transform* coin = root->transform().Find("SafeArea/TopBar/GoldPill/Coin"))
            screen->goldCounter = RectOf(&coin->gameObject());
    if (GameObject* gold = GameObject::Find("GoldText"))
        screen->goldLabel = gold->GetComponent<ui::Text>();
    screen->coinSprite = Art::Sprite("coin");
    // One missing reference is enough for the warning. The component stays in place with whatever
    // was found.
    if (!screen->canvasRoot || !screen->goldCounter || !screen->goldLabel)
        kLog.Warning("the gold counter was not found; coins will not fly to it");
}

}  // namespace content
