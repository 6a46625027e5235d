/*
 * Settles the look of spawned targets and gates once, in Start, from values on a game component of
 * the same object, and keeps a scene quad in step with an interface image's fill every frame. A
 * missing component, child or reference ends the step quietly.
 */
#include "content/lane/LaneLooks.h"

#include "content/art/Art.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "game/gate/Gate.h"
#include "game/woman/Woman.h"

namespace content {
namespace {

void SetLook(engine::Transform& root, int index, engine::SpritePtr sprite) {
    if (index >= root.childCount()) return;
    if (auto* r = root.GetChild(index)->gameObject().GetComponent<engine::SpriteRenderer>())
        r->SetSprite(std::move(sprite));
}

}  // namespace

void WomanLook::Start() {
    const Woman* woman = GetComponent<Woman>();
    if (!woman) return;
    // Child 0 takes the hit look and child 1 the other, so the template's child order matters.
    SetLook(transform(), 0, Art::CharacterSprite(woman->stack_id, true));
    SetLook(transform(), 1, Art::CharacterSprite(woman->stack_id, false));
}

void GateLook::Start() {
    const Gate* gate = GetComponent<Gate>();
    engine::GameObject* target = panel.get();
    if (!gate || !target) return;
    auto* mesh = target->GetComponent<engine::MeshRenderer>();
    if (!mesh) return;
    // Judged at a middling level: what a gate does to a run of level 10.
    const bool good = Gate::Apply(gate->Operator, gate->Value, 10) > 10;
    // A gate that leaves 10 at exactly 10 counts as bad.
    engine::SpritePtr sprite = Art::Sprite(good ? "gate_good" : "gate_bad");
    if (sprite) mesh->material().texture = sprite->texture();
    mesh->material().color =
        good ? engine::Color(0.55f, 0.8f, 1.0f, 0.75f) : engine::Color(1.0f, 0.45f, 0.45f, 0.75f);
}

void WorldFillBar::LateUpdate() {
    const engine::ui::Image* source = image.get();
    engine::Transform* quad = fill.get();
    if (!source || !quad) return;
    const float amount = source->fillAmount();
    glm::vec3 scale = quad->localScale();
    scale.x = amount * fullWidth;
    quad->SetLocalScale(scale);
    glm::vec3 p = quad->localPosition();
    // Scaling works about the centre, so the quad shifts by half the missing width: amount 0.25 of
    // width 2 is 0.5 wide at x -0.75, spanning -1 to -0.5.
    p.x = (amount - 1.0f) * fullWidth * 0.5f;
    quad->SetLocalPosition(p);
}

}  // namespace content
