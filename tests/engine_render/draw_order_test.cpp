#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "tests/EngineTest.h"

namespace {

using engine::GameObject;
using engine::Renderer;

class DrawOrderTest : public EngineTest {
  protected:
    template <class R>
    R* Place(const std::string& name, float z, int order = 0) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition({0, 1, z});
        R* r = o->AddComponent<R>();
        r->SetSortingOrder(order);
        return r;
    }

    // Names back to front, as a camera at z = -10 looking along +z draws them.
    static std::vector<std::string> Drawn(std::vector<Renderer*> all) {
        const glm::vec3 eye{0, 2, -10}, forward{0, 0, 1};
        std::stable_sort(all.begin(), all.end(), [&](Renderer* a, Renderer* b) {
            return engine::DrawsBefore(engine::DrawKeyOf(*a, eye, forward),
                                       engine::DrawKeyOf(*b, eye, forward));
        });
        std::vector<std::string> names;
        for (Renderer* r : all) names.push_back(r->gameObject().name());
        return names;
    }
};

// Labels stand above the scene's sprites, far ones under near ones, and a
// label given a higher order (the player's) over every other label.
TEST_F(DrawOrderTest, LabelsDrawOverTheSceneByDepthWithTheHigherOrderOnTop) {
    auto* playerLabel = Place<engine::TextMesh>("player label", 5.0f, 100);
    auto* recruitLabel = Place<engine::TextMesh>("recruit label", 2.0f);
    auto* farLabel = Place<engine::TextMesh>("far label", 30.0f);
    auto* nearSprite = Place<engine::SpriteRenderer>("near sprite", 0.0f, 5);
    auto* farSprite = Place<engine::SpriteRenderer>("far sprite", 30.0f);
    EXPECT_EQ(Drawn({playerLabel, recruitLabel, farLabel, nearSprite, farSprite}),
              (std::vector<std::string>{"far sprite", "near sprite", "far label", "recruit label",
                                        "player label"}));
}

// Headless nothing asks for the list of renderers, yet lanes come and go for
// hours: the holes the destroyed ones leave are closed as new ones come, so
// the list stays about the size of what lives, still in creation order.
TEST_F(DrawOrderTest, RenderersComingAndGoingKeepTheListSmall) {
    Renderer* first = Place<engine::SpriteRenderer>("first", 0.0f);
    for (int round = 0; round < 200; ++round) {
        std::vector<GameObject*> lane;
        for (int i = 0; i < 50; ++i)
            lane.push_back(&Place<engine::SpriteRenderer>("lane", float(i))->gameObject());
        for (GameObject* o : lane) engine::Destroy(o);
        engine::World::Get().FlushDestroys();
    }
    Renderer* last = Place<engine::SpriteRenderer>("last", 0.0f);
    EXPECT_LT(Renderer::ListedCount(), 200u) << "10,000 were destroyed";
    EXPECT_EQ(Renderer::All(), (std::vector<Renderer*>{first, last}));
}

}  // namespace
