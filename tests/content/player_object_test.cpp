/*
 * Builds a playable scene for each test and checks the player in it: its parts and references, the
 * camera framing, the drag scaling and the formation of drained targets. The fixture registers the
 * lane templates, builds core, roster, lane and player in turn, and runs two frames before looking
 * anything up. Every test gets its own fixture object and a save folder named by process id and
 * test name. The last test goes furthest, replacing the stage's objects with its own targets and
 * letting the game run until all are on the stack.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "content/core/GameCore.h"
#include "content/lane/Lane.h"
#include "content/lane/PlayerObject.h"
#include "content/roster/Roster.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/save/SaveStore.h"
#include "game/manager/GameManager.h"
#include "game/manager/Player_Stack.h"
#include "game/manager/StackManager.h"
#include "game/player/Laser.h"
#include "game/player/Player_Drag.h"
#include "game/player/Player_Move.h"
#include "game/stage/StageDataManager.h"
#include "game/woman/Woman.h"
#include "tests/EngineTest.h"

using engine::GameObject;
using engine::RunFrames;

namespace {

class PlayerObjectTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetQuiet(true);
        dir_ = std::filesystem::temp_directory_path() /
               ("beamrun_player_object_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Set before the builders run, so the first frames read this test's own folder and not one
        // left by another test.
        engine::SaveStore::SetDefaultDirectory(dir_);
        content::RegisterLaneTemplates();
        content::BuildGameCore();
        // Registration fills the figure list of a StackManager it finds at that moment and warns
        // when there is none, so moving this ahead of the managers would leave the list empty.
        content::RegisterRoster();
        content::BuildLane();
        content::BuildPlayer();
        RunFrames(2);  // first frame: the saved stage is loaded
        player = GameObject::FindWithTag("Player");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use player and gm
        // without checking them again.
        ASSERT_NE(player, nullptr);
        gm = GameObject::FindObjectOfType<GameManager>();
        ASSERT_NE(gm, nullptr);
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Comes after the engine teardown, so a save written during shutdown would be cleared too.
        std::filesystem::remove_all(dir_);
    }

    GameObject* player = nullptr;
    GameManager* gm = nullptr;

  private:
    std::filesystem::path dir_;
};

TEST_F(PlayerObjectTest, PlayerCarriesItsPartsAndIsWiredToTheManagers) {
    EXPECT_EQ(player->name(), "Player");
    engine::Transform* model = player->transform().Find("Model");
    ASSERT_NE(model, nullptr);
    const auto* sprite = model->gameObject().GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite->sprite(), nullptr);
    // Compares addresses: the manager must hold this very renderer, not another one showing the
    // same sprite.
    EXPECT_EQ(gm->playerModelSpriteRenderer.get(), sprite);

    auto* box = player->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTrigger());
    EXPECT_NE(player->GetComponent<engine::Rigidbody>(), nullptr);

    const Laser* laser = player->GetComponentInChildren<Laser>();
    ASSERT_NE(laser, nullptr);
    EXPECT_EQ(laser->player.get(), player);
    EXPECT_EQ(laser->enemiesParent.get(), GameObject::FindWithTag("Enemies"));
    // Fatal, because the next lines dereference both lines.
    ASSERT_TRUE(laser->leftLaserLine && laser->rightLaserLine);
    EXPECT_FALSE(laser->leftLaserLine->enabled());
    EXPECT_FALSE(laser->rightLaserLine->enabled());
    EXPECT_LT(laser->leftLaser->transform().position().x,
              laser->rightLaser->transform().position().x);

    const auto* drag = player->GetComponent<Player_Drag>();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->gameManager.get(), gm);
    EXPECT_FALSE(drag->canDrag);  // home screen

    const auto* stack = GameObject::FindObjectOfType<StackManager>();
    ASSERT_NE(stack, nullptr);
    ASSERT_TRUE(stack->player_stack);
    // As a child of the player, the holder and the figures under it move along without code of
    // their own.
    EXPECT_EQ(stack->player_stack->transform().parent(), &player->transform());
}

TEST_F(PlayerObjectTest, CameraStandsBehindAndAboveLookingDownTheLane) {
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FALSE(cam->orthographic());
    const glm::vec3 c = cam->transform().position();
    const glm::vec3 p = player->transform().position();
    const auto* move = player->GetComponent<Player_Move>();
    EXPECT_NEAR(c.z, p.z + move->cameraZOffset, 1e-4f);
    // Together with the line above this requires a negative cameraZOffset, as the lane runs
    // towards +z.
    EXPECT_LT(c.z, p.z);
    EXPECT_GT(c.y, p.y + 2.0f);
    const glm::vec3 f = cam->transform().forward();
    EXPECT_GT(f.z, 0.5f);
    EXPECT_LT(f.y, -0.2f);
    // The player is on screen, in the lower half, at either steering bound.
    for (float x : {content::kPlayerMinX, content::kPlayerMaxX}) {
        SCOPED_TRACE(x);
        const glm::vec3 camAt{x * content::kCameraFollowRatio, c.y, c.z};
        // A second camera stands where following would put the real one at this bound, so the
        // player need not be steered there. It copies the field of view and rotation; only x
        // differs.
        engine::GameObject* probe = GameObject::Create("probe");
        engine::Camera* view = probe->AddComponent<engine::Camera>();
        view->SetFieldOfView(cam->fieldOfView());
        probe->transform().SetPosition(camAt);
        probe->transform().SetRotation(cam->transform().rotation());
        for (float y : {0.0f, 2.0f}) {
            // The four points are the corners of a box 0.8 wide and 2 high around the player, so
            // the whole figure must be in view, not just its centre.
            for (float side : {-0.4f, 0.4f}) {
                const glm::vec3 s = view->WorldToScreenPoint({x + side, p.y + y, p.z});
                EXPECT_GT(s.x, 0.0f);
                EXPECT_LT(s.x, float(view->pixelWidth()));
                EXPECT_GT(s.y, 0.0f);
                EXPECT_LT(s.y, 0.5f * float(view->pixelHeight()));
            }
        }
        engine::Destroy(probe);
    }
}

TEST_F(PlayerObjectTest, DragSensitivityFollowsTheScreenWidth) {
    const auto* drag = player->GetComponent<Player_Drag>();
    struct Case {
        int width, height;
    };
    // The landscape case shows that the width alone counts: 1280x720 must obey the same product as
    // the portrait sizes.
    for (const Case& c : {Case{1080, 1920}, Case{540, 960}, Case{720, 1280}, Case{1280, 720}}) {
        SCOPED_TRACE(c.width);
        engine::Screen::SetSize(c.width, c.height);
        RunFrames(1);
        // A full-width swipe carries the same distance at every size.
        EXPECT_FLOAT_EQ(drag->dragSensitivity * float(c.width), content::kDragUnitsPerScreenWidth);
        // A one-pixel twitch is nowhere near a bound.
        EXPECT_LT(drag->dragSensitivity, 0.05f);
    }
}

TEST_F(PlayerObjectTest, DrainedTargetsFormUpOnTheStackHolder) {
    // Removes the loaded stage's objects, so the count below comes from the seven targets made
    // here and no obstacle ends the run.
    StageDataManager::Instance()->ClearStageObjects();
    RunFrames(1);
    auto* move = player->GetComponent<Player_Move>();
    move->baseMoveSpeed = 0.0f;  // hold the player so every target stays in the window
    move->SetLaserSlowDown(false);
    GameObject* enemies = GameObject::FindWithTag("Enemies");
    ASSERT_NE(enemies, nullptr);
    const glm::vec3 p = player->transform().position();
    // Seven targets but six different ids: 3 comes twice, which tells the total count apart from
    // the count per id.
    const int ids[] = {3, 0, 3, 7, 1, 2, 5};
    for (int i = 0; i < 7; ++i) {
        // Parented to Enemies because that is the object the laser's enemiesParent refers to.
        GameObject* w = engine::Instantiate(
            engine::Resources::LoadTemplate(content::kWomanTemplate), &enemies->transform());
        ASSERT_NE(w, nullptr);
        w->transform().SetPosition({0.0f, 0.0f, p.z + 5.0f + float(i)});
        w->GetComponent<Woman>()->stack_id = ids[i];
    }
    gm->SetcurrentGameState(GameState::InGame);
    const auto* stack = GameObject::FindObjectOfType<StackManager>();
    // Gives up after 2400 frames, 40 seconds at 60 a second, so a target that is never drained
    // fails the next assertion instead of hanging the test.
    for (int frame = 0; frame < 60 * 40 && stack->StackCount() < 7; ++frame) RunFrames(1);
    ASSERT_EQ(stack->StackCount(), 7);
    EXPECT_EQ(gm->currentGameState(), GameState::InGame);
    EXPECT_EQ(stack->GetStackCountByStackId(3), 2);

    const auto& figures = stack->player_stack->transform().children();
    // One figure fewer than the seven collected: the second 3 raises its id's count but adds no
    // figure.
    ASSERT_EQ(figures.size(), 6u);
    // A triangle of rows with one, two and three figures, centred on x = 0. The numbers are
    // written for a spacing of 0.5 across and 0.75 along, and are rescaled below.
    const glm::vec3 expected[] = {{0, 0.8f, 0},          {-0.25f, 0.8f, -0.75f},
                                  {0.25f, 0.8f, -0.75f}, {-0.5f, 0.8f, -1.5f},
                                  {0, 0.8f, -1.5f},      {0.5f, 0.8f, -1.5f}};
    const glm::vec3 holder = stack->player_stack->transform().position();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(figures[i]->gameObject().GetComponent<Player_Stack>(), nullptr);
        const glm::vec3 local = figures[i]->localPosition();
        // Dividing by 0.5 turns the table into multiples of the manager's spacing, so tuning it
        // doesn't break the test: -0.25 becomes half a stack_distance_x to the left.
        EXPECT_NEAR(local.x, expected[i].x * stack->stack_distance_x / 0.5f, 1e-4f);
        EXPECT_NEAR(local.y, expected[i].y, 1e-4f);
        EXPECT_NEAR(local.z, expected[i].z * stack->stack_distance_z / 0.75f, 1e-4f);
        // The formation trails the player.
        EXPECT_LE(figures[i]->position().z, p.z);
        // World and local offsets agree along z only while the holder is neither turned nor scaled
        // on that axis.
        EXPECT_NEAR(figures[i]->position().z - holder.z, local.z, 1e-4f);
    }
}

}  // namespace
