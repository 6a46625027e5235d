/*
 * Builds the objects a run is played on: the floor with its rails, and templates for targets,
 * gates, obstacles, pickups and the finish line. RegisterLaneTemplates only stores builder
 * functions under template names; each builder then creates a fresh tree under the parent it is
 * given. Names and tags come from the spawn table through Root, while small helpers add the
 * trigger, mesh and label parts. BuildLane creates the fixed scenery, the tagged "Enemies" object
 * and the stage loader, which receives the same lane limits the floor is built from.
 */
#include "content/lane/Lane.h"

#include "content/art/Art.h"
#include "content/lane/LaneLooks.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gate/Gate.h"
#include "game/gate/GateMoving.h"
#include "game/stage/StageDataManager.h"
#include "game/woman/Woman.h"
#include "shell/tweeners/FloatingAndRotationTweener.h"

namespace content {
namespace {

using engine::BoxCollider;
using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;
using engine::MeshShape;
using engine::SpriteRenderer;
using engine::TextMesh;
using engine::Transform;
using engine::ui::RectTransform;

// The position is relative to the parent, so a template can be placed anywhere without its parts
// shifting against each other.
GameObject* Child(const char* name, GameObject* parent, glm::vec3 local = {0, 0, 0}) {
    GameObject* o = GameObject::Create(name, &parent->transform());
    o->transform().SetLocalPosition(local);
    return o;
}

// The centre is measured from the object's origin. Builders that want a box standing on the ground
// pass half its height as y: a height of 2 with centre 1 spans 0 to 2.
void Trigger(GameObject* o, glm::vec3 size, glm::vec3 center) {
    auto* box = o->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(size);
    box->SetCenter(center);
}

MeshRenderer* Mesh(GameObject* o, MeshShape shape, glm::vec3 size, glm::vec3 center, Color color,
                   const char* sprite = nullptr, glm::vec2 repeat = {1, 1}) {
    auto* mesh = o->AddComponent<MeshRenderer>();
    mesh->SetShape(shape);
    mesh->SetSize(size);
    mesh->SetCenter(center);
    engine::Material m;
    m.color = color;
    // The sprite is optional, and a name that yields no sprite leaves the mesh in its plain
    // colour. Only the sprite's texture is used, multiplied out by the repeat counts.
    if (sprite)
        if (engine::SpritePtr s = Art::Sprite(sprite)) m.texture = s->texture();
    m.textureScale = repeat;
    mesh->SetMaterial(m);
    return mesh;
}

// A template's root, named and tagged as the spawn table says; the game
// finds these objects by their tag.
GameObject* Root(SpawnKind kind, Transform* parent) {
    const SpawnType& type = Spawn(kind);
    GameObject* o = GameObject::Create(type.name, parent);
    o->SetTag(type.tag);
    return o;
}

TextMesh* Label(GameObject* o, float size) {
    auto* text = o->AddComponent<TextMesh>();
    text->SetFontSize(size);
    text->SetOutlineColor(Color(0, 0, 0, 1));
    return text;
}

GameObject* BuildWoman(Transform* parent) {
    engine::BuildScope scope;
    GameObject* root = Root(SpawnKind::Woman, parent);
    Trigger(root, {0.9f, 2.0f, 0.6f}, {0, 1.0f, 0});

    // Child order matters: the swap of a completed character writes the hit
    // look into child 0 and the idle look into child 1.
    GameObject* hit = Child("Laser_Hit", root);
    hit->AddComponent<SpriteRenderer>()->SetSprite(Art::CharacterSprite(0, true));
    GameObject* idle = Child("Non_Laser_Hit", root);
    idle->AddComponent<SpriteRenderer>()->SetSprite(Art::CharacterSprite(0, false));

    // The HP bar: a world-space canvas whose fill image the target drives;
    // a quad in the scene shows it.
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Hp_Canvas", &root->transform());
    canvas->transform().SetLocalPosition({0, 2.3f, -0.05f});
    canvas->AddComponent<engine::ui::Canvas>()->SetRenderMode(engine::ui::RenderMode::WorldSpace);
    // The dark backing is a mesh on the canvas object itself, so moving or hiding the canvas takes
    // the whole bar with it.
    Mesh(canvas, MeshShape::Quad, {1.2f, 0.18f, 0}, {0, 0, 0}, Color(0.1f, 0.1f, 0.12f, 0.9f));
    GameObject* bar = GameObject::CreateWith<RectTransform>("Hp_Bar", &canvas->transform());
    auto* image = bar->AddComponent<engine::ui::Image>();
    image->SetType(engine::ui::Image::Type::Filled);
    image->SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
    image->SetFillOrigin(engine::ui::Image::Left);
    // The bar starts empty. This image holds the amount, and WorldFillBar below links it to the
    // quad that is seen in the scene.
    image->SetFillAmount(0.0f);
    // Shifted by 0.01 along z so that the red quad and the backing do not share a plane and
    // flicker.
    GameObject* fill = Child("Fill", bar, {0, 0, -0.01f});
    Mesh(fill, MeshShape::Quad, {1.0f, 0.12f, 0}, {0, 0, 0}, Color(0.95f, 0.2f, 0.25f, 1));
    auto* shown = bar->AddComponent<WorldFillBar>();
    shown->image = image;
    shown->fill = &fill->transform();
    // Slightly less than the 1.2 backing: a centred bar of 1.1 leaves a dark edge of 0.05 at each
    // end.
    shown->fullWidth = 1.1f;

    GameObject* level = Child("Level", root, {0, 2.65f, -0.05f});
    TextMesh* levelText = Label(level, 0.35f);
    Child("Eye_Pointer", root, {0, 1.55f, -0.1f});

    // The component is given its parts directly here, so a part that is renamed or rebuilt must be
    // assigned again.
    auto* woman = root->AddComponent<Woman>();
    woman->Laser_Hit = hit;
    woman->Non_Laser_Hit = idle;
    woman->Hp_Canvas = canvas;
    woman->Hp_Bar = bar;
    woman->Girl_Level_TMP = levelText;
    root->AddComponent<WomanLook>();
    return root;
}

// A gate panel with its label and the gate component, on `o`.
void DressGate(GameObject* o, float width) {
    // Trigger and panel use the same width and height, both standing on the ground from y = 0 to
    // 3, so the area that reacts matches what is drawn.
    Trigger(o, {width, 3.0f, 0.4f}, {0, 1.5f, 0});
    GameObject* panel = Child("Panel", o);
    Mesh(panel, MeshShape::Quad, {width, 3.0f, 0}, {0, 1.5f, 0}, Color(1, 1, 1, 0.75f));
    // Set 0.05 off the panel's plane, which keeps the number from fighting with the translucent
    // quad for depth.
    GameObject* label = Child("Label", o, {0, 2.0f, -0.05f});
    TextMesh* text = Label(label, 0.9f);
    auto* gate = o->AddComponent<Gate>();
    gate->Gate_Number_TMP = text;
    o->AddComponent<GateLook>()->panel = panel;
}

GameObject* BuildGate(Transform* parent) {
    engine::BuildScope scope;
    GameObject* root = Root(SpawnKind::Gate, parent);
    // The trigger, panel and Gate component all go on the tagged root, since a fixed gate needs no
    // separate moving part.
    DressGate(root, 4.0f);
    return root;
}

GameObject* BuildMovingGate(Transform* parent) {
    engine::BuildScope scope;
    GameObject* root = Root(SpawnKind::MovingGate, parent);
    // The swept gate is the first child; it stays untagged so a capture of
    // the scene does not count it twice.
    GameObject* gate = Child("Gate", root);
    // The gate parts go on the child while GateMoving sits on the root. At 2.5 wide against 4.0
    // for a fixed gate, it leaves more room for the sweep.
    DressGate(gate, 2.5f);
    root->AddComponent<GateMoving>();
    return root;
}

void DressObstacle(GameObject* o) {
    // The trigger repeats the box mesh's size and centre; change both together or the hit area
    // stops matching the visible block.
    Trigger(o, {1.8f, 1.2f, 0.6f}, {0, 0.6f, 0});
    Mesh(o, MeshShape::Box, {1.8f, 1.2f, 0.6f}, {0, 0.6f, 0}, Color(1, 1, 1, 1), "obstacle");
}

GameObject* BuildObstacle(Transform* parent) {
    engine::BuildScope scope;
    GameObject* root = Root(SpawnKind::Obstacle, parent);
    DressObstacle(root);
    return root;
}

GameObject* BuildMovingObstacle(Transform* parent) {
    engine::BuildScope scope;
    GameObject* root = Root(SpawnKind::MovingObstacle, parent);
    GameObject* block = Child("Obstacle", root);
    // Unlike the moving gate's child, this block carries a tag: the trigger is on the block, so
    // that is the object a collision meets, and it must read as an obstacle there.
    block->SetTag(Spawn(SpawnKind::Obstacle).tag);
    DressObstacle(block);
    root->AddComponent<GateMoving>();
    return root;
}

GameObject* BuildPickup(Transform* parent, SpawnKind kind, const char* sprite) {
    engine::BuildScope scope;
    GameObject* root = Root(kind, parent);
    // Centred on the origin rather than raised, so the box reaches half a unit above and below the
    // spot where the pickup is placed.
    Trigger(root, {1.0f, 1.0f, 0.6f}, {0, 0, 0});
    root->AddComponent<SpriteRenderer>()->SetSprite(Art::Sprite(sprite));
    root->AddComponent<shell::FloatingAndRotationTweener>()->floatingPower = 0.35f;
    return root;
}

GameObject* BuildFinishLine(Transform* parent) {
    engine::BuildScope scope;
    GameObject* root = Root(SpawnKind::FinishLine, parent);
    // One unit wider than the lane on each side and 4 high, so a runner at the very edge still
    // crosses it.
    Trigger(root, {2 * kLaneHalfWidth + 2, 4.0f, 1.0f}, {0, 2.0f, 0});
    GameObject* floor = Child("Checker", root, {0, 0.01f, 0});
    // Quads stand upright, so a quarter turn about x lays this one flat, and its height of 2.0
    // becomes depth along the lane. The 0.01 lift keeps it off the floor, whose top is at y = 0.
    floor->transform().SetLocalEulerAngles({90, 0, 0});
    Mesh(floor, MeshShape::Quad, {2 * kLaneHalfWidth, 2.0f, 0}, {0, 0, 0}, Color(1, 1, 1, 1),
         "finish_checker", {4, 1});
    GameObject* banner = Child("Banner", root, {0, 3.2f, 0});
    Mesh(banner, MeshShape::Quad, {2 * kLaneHalfWidth, 0.6f, 0}, {0, 0, 0}, Color(1, 1, 1, 1),
         "finish_checker", {8, 1});
    return root;
}

}  // namespace

void RegisterLaneTemplates() {
    using engine::Resources;
    Resources::RegisterTemplate(kWomanTemplate, BuildWoman);
    Resources::RegisterTemplate(kGateTemplate, BuildGate);
    Resources::RegisterTemplate(kMovingGateTemplate, BuildMovingGate);
    Resources::RegisterTemplate(kObstacleTemplate, BuildObstacle);
    Resources::RegisterTemplate(kMovingObstacleTemplate, BuildMovingObstacle);
    Resources::RegisterTemplate(kFinishLineTemplate, BuildFinishLine);
    // Templates take only a parent, so a small lambda supplies the kind and sprite that let money
    // and items share one builder.
    Resources::RegisterTemplate(kMoneyTemplate, [](Transform* p) {
        return BuildPickup(p, SpawnKind::Money, "money_stack");
    });
    Resources::RegisterTemplate(
        kItemTemplate, [](Transform* p) { return BuildPickup(p, SpawnKind::Item, "item_pickup"); });
}

void BuildLane() {
    engine::BuildScope scope;
    GameObject* lane = GameObject::Create("Lane");
    const float start = -20.0f;
    // Boxes are placed by their middle, so half the length is added to the start: a length of 100
    // would put the centre at z = 30 and the ends at -20 and 80. Half the 0.2 thickness below zero
    // brings the top to y = 0, the level the templates stand on.
    const glm::vec3 centre{0, -0.1f, start + kLaneLength / 2};
    // Tinted darker than its art, so the crew and the labels stand out on it.
    Mesh(lane, MeshShape::Box, {2 * kLaneHalfWidth, 0.2f, kLaneLength}, centre,
         Color(0.6f, 0.6f, 0.6f, 1), "lane_floor", {2, kLaneLength / 10});
    // The extra 0.15 is half a rail's width, which puts its inner face exactly on the lane's edge
    // and takes nothing from the playable width.
    for (float side : {-1.0f, 1.0f}) {
        GameObject* rail = Child(side < 0 ? "RailLeft" : "RailRight", lane);
        Mesh(rail, MeshShape::Box, {0.3f, 0.4f, kLaneLength},
             {side * (kLaneHalfWidth + 0.15f), 0.2f, start + kLaneLength / 2},
             Color::FromHex(0xE9EEF5));
    }

    GameObject* enemies = GameObject::Create("Enemies");
    enemies->SetTag("Enemies");

    // The limits are the half width, then the near and far ends in z. They reuse the floor's own
    // values, so a changed lane length reaches the loader too.
    GameObject* loader = GameObject::Create("StageDataManager");
    // Stage files must keep their objects on this lane.
    loader->AddComponent<StageDataManager>()->limits = {kLaneHalfWidth, start, start + kLaneLength};
}

}  // namespace content
