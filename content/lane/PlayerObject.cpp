/*
 * Builds the player's object tree and the main camera of the game scene in code. BuildPlayer makes
 * the camera, then hangs the model, stack holder and laser emitters under one root and links the
 * steering, hit and laser components. ScreenRelativeDrag and KeyboardSteer both work on the same
 * Player_Drag. GameManager and StackManager are looked up once here, so they must exist
 * beforehand; a missing one is logged and its link stays empty.
 */
#include "content/lane/PlayerObject.h"

#include <algorithm>
#include <cstdint>

#include "content/art/Art.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/manager/GameManager.h"
#include "game/manager/StackManager.h"
#include "game/player/KeyboardSteer.h"
#include "game/player/Laser.h"
#include "game/player/Player_Drag.h"
#include "game/player/Player_Hit.h"
#include "game/player/Player_Move.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;

constexpr engine::Logger kLog{"PlayerObject"};

// Keeps the drag sensitivity relative to the screen's width, so the same
// thumb movement steers alike on a phone and in a desktop window.
class ScreenRelativeDrag : public engine::Component {
  public:
    engine::Ref<Player_Drag> drag;
    float unitsPerScreenWidth = kDragUnitsPerScreenWidth;

  protected:
    // When created: fits the sensitivity to the current screen.
    void Awake() override { Fit(); }
    // Every frame: refits after a resize.
    void Update() override {
        if (engine::Screen::version() != seen_) Fit();
    }

  private:
    void Fit() {
        // The version counts as seen even with no drag linked, so the link must be in place before
        // the first fit; the next attempt comes only when the version changes.
        seen_ = engine::Screen::version();
        Player_Drag* d = drag.get();
        if (!d) return;
        // At 1080 pixels this gives 10.5 / 1080, about 0.0097 units per pixel, so 720 pixels cover
        // the 7 units from edge to edge. The floor of 1 avoids dividing by zero when the width is
        // reported as 0.
        d->dragSensitivity = unitsPerScreenWidth / float(std::max(1, engine::Screen::width()));
    }
    std::uint64_t seen_ = 0;
};

GameObject* Child(const char* name, GameObject* parent, glm::vec3 local) {
    GameObject* o = GameObject::Create(name, &parent->transform());
    o->transform().SetLocalPosition(local);
    return o;
}

GameObject* Emitter(const char* name, GameObject* parent, glm::vec3 local) {
    GameObject* o = Child(name, parent, local);
    auto* line = o->AddComponent<engine::LineRenderer>();
    line->SetWidth(0.09f, 0.05f);
    line->SetColors(Color(1.0f, 0.2f, 0.35f, 1.0f), Color(1.0f, 0.75f, 0.85f, 0.9f));
    // Above the player sprite's order of 5, so the beam is drawn over the runner.
    line->SetSortingOrder(10);
    line->SetEnabled(false);  // shown by the laser while it fires
    return o;
}

engine::Camera* BuildCamera() {
    GameObject* o = GameObject::Create("Main Camera");
    o->SetTag("MainCamera");
    auto* cam = o->AddComponent<engine::Camera>();
    cam->SetOrthographic(false);
    cam->SetFieldOfView(kCameraFieldOfView);
    cam->SetClipPlanes(0.3f, 300.0f);
    o->transform().SetPosition({0.0f, kCameraHeight, -4.2f});
    // From a height of 5.5, a 33 degree pitch brings the centre of the view to the ground about
    // 8.5 units ahead of the camera, near z = 4.3.
    o->transform().SetEulerAngles({kCameraPitch, 0.0f, 0.0f});
    return cam;
}

}  // namespace

void BuildPlayer() {
    engine::BuildScope scope;
    BuildCamera();

    GameObject* player = GameObject::Create("Player");
    player->SetTag("Player");

    GameObject* model = Child("Model", player, {0, 0, 0});
    auto* sprite = model->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(Art::PlayerSprite(0));
    sprite->SetSortingOrder(5);

    // The formation stands its figures 0.8 up; the holder sits that much lower
    // so they stand on the lane, a step behind the runner.
    GameObject* holder = Child("Stack", player, {0.0f, -0.8f, -0.8f});

    GameObject* laserObj = Child("Laser", player, {0, 0, 0});
    GameObject* left = Emitter("LaserLeft", laserObj, {-0.32f, 1.35f, 0.15f});
    GameObject* right = Emitter("LaserRight", laserObj, {0.32f, 1.35f, 0.15f});

    auto* box = player->AddComponent<engine::BoxCollider>();
    box->SetSize({0.8f, 2.0f, 0.6f});
    // Two units high and centred at 1, the box reaches from the player's origin up to 2.
    box->SetCenter({0.0f, 1.0f, 0.0f});
    player->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);

    player->AddComponent<Player_Move>();
    auto* drag = player->AddComponent<Player_Drag>();
    drag->minXRange = kPlayerMinX;
    drag->maxXRange = kPlayerMaxX;
    drag->cameraFollowRatio = kCameraFollowRatio;
    drag->gameManager = GameManager::Existing();
    if (!drag->gameManager) kLog.Warning("no GameManager to steer by");
    player->AddComponent<ScreenRelativeDrag>()->drag = drag;
    player->AddComponent<KeyboardSteer>()->drag = drag;
    player->AddComponent<Player_Hit>();

    auto* laser = laserObj->AddComponent<Laser>();
    laser->leftLaser = left;
    laser->rightLaser = right;

    if (StackManager* stack = StackManager::Existing())
        stack->player_stack = holder;
    else
        kLog.Warning("no StackManager for the stack holder");
}

}  // namespace content
