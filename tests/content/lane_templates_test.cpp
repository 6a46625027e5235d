// The lane's templates and the lane itself, as the stage loader and the
// player's components expect them.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "game/gate/Gate.h"
#include "game/gate/GateMoving.h"
#include "game/woman/Woman.h"
#include "lane_fixture.h"

namespace {

using engine::GameObject;

// Registers only the templates on top of the base fixture. A test that needs the lane itself
// builds it, and no player or managers are created here.
class LaneTemplates : public LaneScene {
  protected:
    void SetUp() override {
        LaneScene::SetUp();
        content::RegisterLaneTemplates();
    }
    // Creates an instance the way the stage loader can, from the registered template path, so the
    // tests see what a stage would contain.
    static GameObject* Make(const char* path) {
        return engine::Instantiate(engine::Resources::LoadTemplate(path));
    }
};

TEST_F(LaneTemplates, EveryTemplateIsTaggedAndCarriesATrigger) {
    struct Case {
        const char* path;
        const char* tag;
        const char* triggerTag;  // where the trigger volume sits: root or first child
    };
    // The two moving templates carry the MovingGate tag on the root, while the trigger sits on a
    // child with its own tag. For the moving obstacle that child is tagged Obstacle, so touching
    // it counts as an obstacle and not as a gate.
    const Case cases[] = {
        {content::kWomanTemplate, "Woman", "Woman"},
        {content::kGateTemplate, "Gate", "Gate"},
        {content::kMovingGateTemplate, "MovingGate", "Untagged"},
        {content::kObstacleTemplate, "Obstacle", "Obstacle"},
        {content::kMovingObstacleTemplate, "MovingGate", "Obstacle"},
        {content::kMoneyTemplate, "Money", "Money"},
        {content::kItemTemplate, "Item", "Item"},
        {content::kFinishLineTemplate, "FinishLine", "FinishLine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GameObject* o = Make(c.path);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->tag(), c.tag);
        // Moving templates are recognised by their component, and the tag has to agree with it in
        // both directions.
        const bool mover = o->GetComponent<GateMoving>() != nullptr;
        EXPECT_EQ(mover, std::string(c.tag) == "MovingGate");
        // A mover's trigger must be on its first child; the order of children is part of the
        // template's contract.
        GameObject* volume = mover ? &o->transform().GetChild(0)->gameObject() : o;
        EXPECT_EQ(volume->tag(), c.triggerTag);
        auto* box = volume->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
    }
    // Gates carry their operation on the object the loader configures.
    EXPECT_NE(Make(content::kGateTemplate)->GetComponent<Gate>(), nullptr);
    GameObject* movingGate = Make(content::kMovingGateTemplate);
    EXPECT_NE(movingGate->transform().GetChild(0)->gameObject().GetComponent<Gate>(), nullptr);
    // Flip flags need the sprite on the root.
    EXPECT_NE(Make(content::kMoneyTemplate)->GetComponent<engine::SpriteRenderer>(), nullptr);
}

// Pins the child order and the references that Woman relies on, then drains a target by hand to
// follow the bar.
TEST_F(LaneTemplates, TargetHasBothLooksBarLabelAndBeamEnd) {
    GameObject* o = Make(content::kWomanTemplate);
    Woman* w = o->GetComponent<Woman>();
    ASSERT_NE(w, nullptr);
    engine::Transform& t = o->transform();
    EXPECT_EQ(w->Laser_Hit.get(), &t.GetChild(0)->gameObject());
    EXPECT_EQ(w->Non_Laser_Hit.get(), &t.GetChild(1)->gameObject());
    for (int i : {0, 1})
        EXPECT_NE(t.GetChild(i)->gameObject().GetComponent<engine::SpriteRenderer>(), nullptr);
    EXPECT_NE(t.Find("Eye_Pointer"), nullptr);
    ASSERT_TRUE(w->Hp_Canvas);
    // The bar starts hidden and empty, and it fills up as health is lost.
    EXPECT_FALSE(w->Hp_Canvas->activeSelf());
    ASSERT_TRUE(w->Hp_Bar);
    auto* image = w->Hp_Bar->GetComponent<engine::ui::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type(), engine::ui::Image::Type::Filled);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.0f);

    // The quad in the scene follows the fill image, growing from the left.
    w->Hp_Canvas->SetActive(true);
    // One of four points is left, so the fill is 1 - 1/4 = 0.75.
    w->SetCurrentHp(1);
    engine::RunFrames(1);
    engine::Transform* quad = w->Hp_Bar->transform().Find("Fill");
    ASSERT_NE(quad, nullptr);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.75f);
    // The full bar is 1.1 wide, so the quad shrinks to 0.825 and its centre moves left by 0.1375.
    // Its left edge is then at -0.1375 - 0.4125 = -0.55, the same as for a full bar, which is why
    // it seems to grow from the left.
    EXPECT_NEAR(quad->localScale().x, 0.75f * 1.1f, 1e-5f);
    EXPECT_NEAR(quad->localPosition().x, -0.25f * 1.1f * 0.5f, 1e-5f);
    EXPECT_NEAR(w->Hp_Canvas->transform().position().y, 2.3f, 1e-5f);
    ASSERT_TRUE(w->Girl_Level_TMP);
    EXPECT_EQ(w->Girl_Level_TMP->text(), "Lv. 1");
    EXPECT_EQ(w->MaxHp(), 4);
}

// The holder starts empty because building the lane spawns no stage. The tag and the loader's
// singleton are how other code finds the two.
TEST_F(LaneTemplates, LaneHasTheEnemiesHolderAndTheLoader) {
    content::BuildLane();
    GameObject* enemies = GameObject::FindWithTag("Enemies");
    ASSERT_NE(enemies, nullptr);
    EXPECT_EQ(enemies->transform().childCount(), 0);
    StageDataManager* loader = StageDataManager::Instance();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->gameObject().name(), "StageDataManager");
    ASSERT_NE(GameObject::Find("Lane"), nullptr);
    EXPECT_NE(GameObject::Find("Lane")->GetComponent<engine::MeshRenderer>(), nullptr);
}

}  // namespace
