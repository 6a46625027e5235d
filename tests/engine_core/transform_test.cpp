/*
 * Checks rotation conventions, parenting and active state on small transform trees with results
 * worked out by hand. The axes are left-handed with +z as forward, and angles are in degrees.
 * Positions and directions go through ExpectNear, because rotations leave small rounding errors.
 * Parenting is tested both ways: keeping the world pose, which recomputes the local one, and
 * keeping the local pose, which moves the object in the world.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tests/EngineTest.h"

using namespace engine;

namespace {

// Passes when each component differs by no more than eps, and prints both vectors on failure.
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps)))
        << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y << "," << b.z
        << ")";
}

using TransformTest = EngineTest;

TEST_F(TransformTest, EulerAnglesRotateLeftHandedAndRoundTrip) {
    struct Case {
        glm::vec3 euler, forward;
    };
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}},                              // turning right
        {{0, -90, 0}, {-1, 0, 0}}, {{-90, 0, 0}, {0, 1, 0}},  // pitching up
        {{0, 180, 0}, {0, 0, -1}}, {{0, 0, 45}, {0, 0, 1}},   // roll keeps forward
    };
    for (const Case& c : cases) {
        ExpectNear(QuatFromEuler(c.euler) * glm::vec3(0, 0, 1), c.forward);
        // The round trip is compared through a rotated vector, since different angle triples can
        // mean the same rotation. The vector lies off all axes, so a lost roll shows too, which +z
        // alone would hide.
        ExpectNear(QuatFromEuler(EulerFromQuat(QuatFromEuler(c.euler))) * glm::vec3(0.3f, 0.5f, 1),
                   QuatFromEuler(c.euler) * glm::vec3(0.3f, 0.5f, 1));
    }
    ExpectNear(EulerFromQuat(QuatFromEuler({10, 20, 30})), {10, 20, 30});
    // A turn of -90 is read back as the equal angle 270.
    ExpectNear(EulerFromQuat(QuatFromEuler({0, -90, 0})), {0, 270, 0});
}

TEST_F(TransformTest, ParentingKeepsOrConvertsThePose) {
    GameObject* parent = GameObject::Create("p");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("c");
    child->transform().SetPosition({10, 0, 2});
    child->transform().SetParent(&parent->transform());  // world pose stays
    ExpectNear(child->transform().position(), {10, 0, 2});
    // The child lies (0, 0, 2) from the parent. A yaw of 90 takes local -x to world +z and the
    // scale of 2 doubles it, so the local position is (-1, 0, 0).
    ExpectNear(child->transform().localPosition(), {-1, 0, 0});
    ExpectNear(child->transform().lossyScale(), {1, 1, 1});
    // Scale, then rotation, then position: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (12,
    // 0, 0).
    ExpectNear(parent->transform().TransformPoint({0, 0, 1}), {12, 0, 0});
    ExpectNear(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});

    GameObject* other = GameObject::Create("o");
    other->transform().SetLocalPosition({1, 0, 0});
    other->transform().SetParent(&parent->transform(), false);  // local pose stays
    // Local (1, 0, 0) scales to (2, 0, 0), turns to (0, 0, -2) and lands at (10, 0, -2).
    ExpectNear(other->transform().position(), {10, 0, -2});
    EXPECT_EQ(parent->transform().childCount(), 2);
    EXPECT_EQ(parent->transform().Find("o"), &other->transform());
    // An index past the last child gives null.
    EXPECT_EQ(parent->transform().GetChild(5), nullptr);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    GameObject* child = GameObject::Create("child");
    EXPECT_TRUE(child->activeInHierarchy());
    child->transform().SetParent(&off->transform());
    // The child's own switch stays on; it is inactive only through its parent.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    // Cycles are refused.
    off->transform().SetParent(&child->transform());
    EXPECT_EQ(off->transform().parent(), nullptr);
}

}  // namespace
