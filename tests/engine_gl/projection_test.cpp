/*
 * Checks that GL drawing and the camera's own math agree on where a world point lands. Each case
 * sets up a camera, puts one small quad at a point given in the camera's axes, draws the frame,
 * averages the positions of the bright pixels and compares that centre with WorldToScreenPoint.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GlFixture.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

class ProjectionTest : public gltest::GlTest {};

// A small white marker drawn by GL must be centred where the camera's own
// math puts its world point.
TEST_F(ProjectionTest, DrawnMarkersSitAtWorldToScreenPoint) {
    struct Case {
        const char* what;
        bool orthographic;
        float fov;  // or orthographic half height
        glm::vec3 cameraPosition, cameraEuler;
        glm::vec3 offset;  // from the camera, in its own axes
    };
    const Case cases[] = {
        {"straight ahead", false, 60, {0, 0, -10}, {0, 0, 0}, {0, 0, 10}},
        {"up and right", false, 60, {0, 0, -10}, {0, 0, 0}, {2, 3, 15}},
        {"runner camera, pitched down", false, 60, {0, 5, -8}, {25, 0, 0}, {1, -2, 12}},
        {"narrow lens, turned", false, 40, {1, 2, -6}, {10, 30, 0}, {-1, 1.5f, 9}},
        {"rolled", false, 70, {0, 0, -5}, {0, 0, 30}, {-1.5f, 2, 6}},
        {"orthographic", true, 5, {0, 0, -10}, {0, 0, 0}, {2, -3, 14}},
        {"orthographic, turned", true, 4, {0, 3, -10}, {15, -20, 0}, {-1.5f, 2.5f, 8}},
    };
    for (const Case& c : cases) {
        // Removes the camera and marker of the previous case, which would otherwise be drawn or
        // averaged in as well.
        World::Get().Reset();
        Camera* cam = MakeCamera(c.cameraPosition, c.cameraEuler);
        cam->SetOrthographic(c.orthographic);
        if (c.orthographic)
            cam->SetOrthographicSize(c.fov);
        else
            cam->SetFieldOfView(c.fov);
        const glm::vec3 point = cam->transform().TransformPoint(c.offset);
        const glm::vec3 expected = cam->WorldToScreenPoint(point);
        // The marker reaches about 3 pixels from its centre. A margin of 10 keeps it whole, since
        // a clipped marker would shift the average.
        ASSERT_GT(expected.x, 10) << c.what;
        ASSERT_LT(expected.x, size_.x - 10) << c.what;
        ASSERT_GT(expected.y, 10) << c.what;
        ASSERT_LT(expected.y, size_.y - 10) << c.what;
        // About six pixels across, turned to face the camera.
        const float perPixel = c.orthographic
                                   ? 2 * c.fov / float(size_.y)
                                   : 2 * expected.z * std::tan(glm::radians(c.fov) / 2) / size_.y;
        auto* marker = GameObject::Create("Marker")->AddComponent<MeshRenderer>();
        marker->transform().SetPosition(point);
        marker->transform().SetRotation(cam->transform().rotation());
        marker->SetShape(MeshShape::Quad);
        marker->SetSize(glm::vec3(6 * perPixel));
        auto shot = Draw(cam);
        glm::vec2 sum(0);
        int count = 0;
        for (int y = 0; y < size_.y; ++y)
            for (int x = 0; x < size_.x; ++x)
                if (At(*shot, {x, y}).r > 0.5f) {
                    // Adding 0.5 takes the pixel's centre; without it the average would sit half a
                    // pixel too low on both axes.
                    sum += glm::vec2(x + 0.5f, y + 0.5f);
                    ++count;
                }
        // About 36 pixels are expected. The check also keeps the division below from running with
        // a count of zero.
        ASSERT_GT(count, 9) << c.what;
        const glm::vec2 centre = sum / float(count);
        EXPECT_NEAR(centre.x, expected.x, 1.0f) << c.what;
        EXPECT_NEAR(centre.y, expected.y, 1.0f) << c.what;
    }
}

}  // namespace
