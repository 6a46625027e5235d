#pragma once
// The player's start pose and tuning values inside a stage file.
#include <vector>

#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}

class PlayerData {
  public:
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    glm::vec3 rotation{0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f, 1.0f, 1.0f};
    float moveSpeed = 5.0f;
    float knockbackDistance = 2.0f;
    float slowDownDuration = 2.0f;
    float slowDownRatio = 0.5f;
    float laserSlowDownRatio = 0.6f;
    float cameraZOffset = -4.2f;
    int stackCount = 0;
    float stackDistanceZ = 0.7f;
    std::vector<int> stackIds;

    PlayerData() = default;

    // A record captured from the player: pose, the movement tuning it has, and
    // the stack counter's values. A null player gives the default record.
    static PlayerData FromSceneObject(engine::GameObject* playerObj);
    // Writes the pose, the movement tuning and the stack values back; null does nothing.
    void ApplyToSceneObject(engine::GameObject* playerObj) const;
};

template <class Io>
void JsonFields(Io& io, PlayerData& d) {
    io.Field("position", d.position);
    io.Field("rotation", d.rotation);
    io.Field("scale", d.scale);
    io.Field("moveSpeed", d.moveSpeed);
    io.Field("knockbackDistance", d.knockbackDistance);
    io.Field("slowDownDuration", d.slowDownDuration);
    io.Field("slowDownRatio", d.slowDownRatio);
    io.Field("laserSlowDownRatio", d.laserSlowDownRatio);
    io.Field("cameraZOffset", d.cameraZOffset);
    io.Field("stackCount", d.stackCount);
    io.Field("stackDistanceZ", d.stackDistanceZ);
    io.Field("stackIds", d.stackIds);
}
