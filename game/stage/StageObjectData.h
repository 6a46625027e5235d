#pragma once
// One lane object inside a stage file.
#include <string>

#include <glm/vec3.hpp>

#include "game/gate/GateOperator.h"

namespace engine {
class GameObject;
}

class StageObjectData {
  public:
    std::string objectType;
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    glm::vec3 rotation{0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f, 1.0f, 1.0f};
    int stackId = 0;
    int girlLevel = 1;
    GateOperator gateOperator = GateOperator::Add;
    int gateValue = 0;
    std::string prefabPath;
    bool flipX = false;
    bool flipY = false;

    StageObjectData() = default;

    // A record captured from a lane object, typed by its tag ("Unknown" for
    // tags outside the lane's set). Never records a template path.
    static StageObjectData FromSceneObject(engine::GameObject* obj);
};

template <class Io>
void JsonFields(Io& io, StageObjectData& d) {
    io.Field("objectType", d.objectType);
    io.Field("position", d.position);
    io.Field("rotation", d.rotation);
    io.Field("scale", d.scale);
    io.Field("stackId", d.stackId);
    io.Field("girlLevel", d.girlLevel);
    // Read as any integer; the stage file check (StageFile.h) refuses one outside the four.
    io.Field("gateOperator", d.gateOperator);
    io.Field("gateValue", d.gateValue);
    io.Field("prefabPath", d.prefabPath);
    io.Field("flipX", d.flipX);
    io.Field("flipY", d.flipY);
}
