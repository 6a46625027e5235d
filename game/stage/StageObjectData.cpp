/*
 * Captures a live lane object as a stage record. Transform and sprite flips are taken from any
 * object; its tag then selects the spawn type, which decides whether woman or gate fields are read
 * as well. Fields that are not read keep the record's defaults.
 */
#include "game/stage/StageObjectData.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "game/gate/Gate.h"
#include "game/stage/SpawnTypes.h"
#include "game/woman/Woman.h"

namespace {

// Accepts null, so callers can pass a component lookup straight in; the record then keeps its
// default gate, Add 0.
void ReadGate(const Gate* gate, StageObjectData& data) {
    if (!gate) return;
    data.gateOperator = gate->Operator;
    data.gateValue = gate->Value;
}

}  // namespace

StageObjectData StageObjectData::FromSceneObject(engine::GameObject* obj) {
    StageObjectData data;
    // A null object gives a default record with an empty objectType, unlike the "Unknown" of an
    // unrecognised tag.
    if (!obj) return data;
    engine::Transform& t = obj->transform();
    data.position = t.position();
    data.rotation = t.eulerAngles();
    data.scale = t.localScale();
    data.prefabPath.clear();

    if (auto* sprite = obj->GetComponent<engine::SpriteRenderer>()) {
        data.flipX = sprite->flipX();
        data.flipY = sprite->flipY();
    }

    const SpawnType* type = SpawnTagged(obj->tag());
    if (!type) {
        data.objectType = "Unknown";
        return data;
    }
    data.objectType = type->name;
    if (type->kind == SpawnKind::Woman) {
        if (auto* woman = obj->GetComponent<Woman>()) {
            data.stackId = woman->stack_id;
            data.girlLevel = woman->Girl_Level;
        }
    } else if (type->kind == SpawnKind::Gate) {
        ReadGate(obj->GetComponent<Gate>(), data);
    } else if (type->kind == SpawnKind::MovingGate) {
        // The mover carries no gate itself: its first child does.
        if (t.childCount() > 0) ReadGate(t.GetChild(0)->gameObject().GetComponent<Gate>(), data);
    }
    return data;
}
