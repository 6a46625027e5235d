// What the player sees answer the game: floating texts, the gate flash, the
// level punch, the counting gold label, confetti and the hit shake, and the
// reduced-motion setting that turns the last two off.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core_fixture.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/feel/LaneFeedback.h"
#include "game/feel/MotionSettings.h"
#include "game/feel/ScreenFeedback.h"
#include "game/gate/Gate.h"
#include "game/manager/GameManager.h"
#include "game/manager/StackManager.h"
#include "game/player/Player_Hit.h"

namespace {

using engine::GameObject;
namespace ui = engine::ui;

// Raises gate, contact, click, gold and game-state changes against a small hand-built world, then
// steps time and checks what the feedback components did to it. SetUp leaves the world ready, with
// LaneFeedback and ScreenFeedback on one object and pointed at the label, model, canvas and gold
// counter. The tests raise the game's events directly, so no collision or real input is needed.
// Effects are sampled twice, soon after the trigger and again once they should be over, because
// each has to put back what it changed or remove what it spawned.
class FeedbackTest : public CoreWorld {
  protected:
    void SetUp() override {
        CoreWorld::SetUp();
        store = MakeStore();
        // The sprite has no texture. The tests read colours, scales and positions, so a named
        // placeholder is enough for both the model and the level image.
        auto sprite = std::make_shared<engine::Sprite>(nullptr, 100.0f, "look");
        GameObject* player = GameObject::Create("Player");
        player->SetTag("Player");
        model = GameObject::Create("Model", &player->transform());
        model->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
        label = GameObject::Create("LevelLabel", &player->transform());
        auto* stack = GameObject::Create("StackManager")->AddComponent<StackManager>();
        stack->player_stack = GameObject::Create("Holder", &player->transform());

        GameObject* camObject = GameObject::Create("Main Camera");
        camObject->SetTag("MainCamera");
        camera = camObject->AddComponent<engine::Camera>();
        camera->SetPixelSize(1080, 1920);
        camObject->transform().SetPosition({0, 5, -4});

        // The scope stays open to the end of SetUp, so the manager and both feedback components
        // have their references filled in before they wake.
        engine::BuildScope scope;
        game = GameObject::Create("GameManager")->AddComponent<GameManager>();
        game->levelImageSettings = {{1, sprite}};

        GameObject* root = GameObject::CreateWith<ui::RectTransform>("Interface", nullptr);
        auto& rootRect = static_cast<ui::RectTransform&>(root->transform());
        rootRect.SetSizeDelta({1080, 1920});
        GameObject* coin = GameObject::CreateWith<ui::RectTransform>("Coin", &rootRect);
        GameObject* text = GameObject::CreateWith<ui::RectTransform>("GoldText", &rootRect);
        goldText = text->AddComponent<ui::Text>();

        GameObject* feel = GameObject::Create("Feel");
        lane = feel->AddComponent<LaneFeedback>();
        lane->levelLabel = &label->transform();
        lane->playerModel = &model->transform();
        screen = feel->AddComponent<ScreenFeedback>();
        screen->canvasRoot = &rootRect;
        screen->goldCounter = static_cast<ui::RectTransform*>(&coin->transform());
        screen->goldLabel = goldText;
    }
    // Takes the game through a whole run: into play, then the win or loss call, then GameEnd.
    // InGame has to be set each time, since the same test ends several runs in one world.
    void EndRun(bool won) {
        game->SetcurrentGameState(GameState::InGame);
        if (won) {
            game->GameClear();
        } else {
            game->GameOver();
        }
        game->SetcurrentGameState(GameState::GameEnd);
    }
    // Counts Image components by the name of the object that holds them, so an object without an
    // Image is not counted. Spawned coins and confetti have no reference to hold on to, so the
    // name is how the tests find them.
    int CountNamed(const std::string& name) {
        int n = 0;
        for (const ui::Image* image : GameObject::FindObjectsOfType<ui::Image>())
            n += image->gameObject().name() == name ? 1 : 0;
        return n;
    }

    DataManager* store = nullptr;
    GameManager* game = nullptr;
    GameObject* model = nullptr;
    GameObject* label = nullptr;
    engine::Camera* camera = nullptr;
    ui::Text* goldText = nullptr;
    LaneFeedback* lane = nullptr;
    ScreenFeedback* screen = nullptr;
};

TEST_F(FeedbackTest, ATakenGateFloatsItsLabelAndFlashesItsPanel) {
    Gate* gate = nullptr;
    engine::MeshRenderer* mesh = nullptr;
    // Differs from white in red, green and alpha, so the flash and the return to rest cannot be
    // mistaken for each other. Alpha is checked too, as the panel is see-through.
    const engine::Color rest(0.5f, 0.8f, 1.0f, 0.75f);
    {
        engine::BuildScope scope;
        GameObject* g = GameObject::Create("Gate");
        g->transform().SetPosition({1, 0, 20});
        gate = g->AddComponent<Gate>();
        gate->Operator = GateOperator::Multiply;
        gate->Value = 2;
        gate->Gate_Number_TMP =
            GameObject::Create("Label", &g->transform())->AddComponent<engine::TextMesh>();
        mesh = GameObject::Create("Panel", &g->transform())->AddComponent<engine::MeshRenderer>();
        mesh->material().color = rest;
    }
    engine::RunFrames(1);
    game->SetcurrentGameState(GameState::InGame);
    // The counts agree with the gate: three units times two make six.
    Gate::onGateTaken.Invoke(*gate, 3, 6);

    GameObject* popup = GameObject::Find("FloatingText");
    ASSERT_NE(popup, nullptr);
    const auto* text = popup->GetComponent<engine::TextMesh>();
    EXPECT_EQ(text->text(), gate->Gate_Number_TMP->text());
    EXPECT_FALSE(text->text().empty());
    EXPECT_GT(popup->transform().position().y, 2.0f) << "above the lane";
    EXPECT_GT(popup->transform().position().z, 20.0f) << "a little ahead of the gate";
    EXPECT_EQ(mesh->material().color, engine::Color(1, 1, 1, 1)) << "the flash";
    // The height is taken before time runs, so the later check measures the climb itself and not
    // where the popup first appeared.
    const float startY = popup->transform().position().y;
    engine::RunSeconds(0.5f);
    EXPECT_GT(popup->transform().position().y, startY + 1.0f) << "it rises";
    EXPECT_NEAR(mesh->material().color.g, rest.g, 1e-4f) << "the panel settles back";
    EXPECT_NEAR(mesh->material().color.a, rest.a, 1e-4f);
    // Together with the half second above this makes 1.1 seconds, just past the popup's life.
    engine::RunSeconds(0.6f);
    EXPECT_EQ(GameObject::Find("FloatingText"), nullptr) << "gone after its second";
}

TEST_F(FeedbackTest, TheLevelLabelPunchesAndReturnsToItsScale) {
    // A rest scale of 2 catches a punch that ends at a fixed scale of 1 instead of the label's
    // own.
    label->transform().SetLocalScale({2, 2, 2});
    game->SetcurrentGameState(GameState::InGame);
    game->SetCurrentGameLevel(4);
    engine::RunFrames(3);
    // Three frames in, the label must have grown by more than 2.5 percent, from 2 to over 2.05.
    EXPECT_GT(label->transform().localScale().x, 2.05f);
    game->SetCurrentGameLevel(5);  // a second change restarts the punch from rest
    engine::RunSeconds(0.5f);
    // Compared exactly. If the second punch had taken the enlarged scale as its rest, the label
    // would stay a little over 2.
    EXPECT_EQ(label->transform().localScale(), glm::vec3(2, 2, 2));
}

TEST_F(FeedbackTest, TheGoldLabelCountsUpToTheNewAmount) {
    // One frame lets the label settle on the starting amount, so the count that follows begins
    // there.
    engine::RunFrames(1);
    store->SetGold(store->Gold() + 100);
    // Few enough frames that the count is still under way: the label must read strictly between 0
    // and 100.
    engine::RunFrames(6);
    const int mid = std::stoi(goldText->text());
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 100);
    engine::RunSeconds(1.0f);
    EXPECT_EQ(goldText->text(), "100");
    // The shown number is kept apart from the store's amount, and the two must agree once the
    // count ends.
    EXPECT_EQ(screen->shownGold(), 100);
}

TEST_F(FeedbackTest, MoneyFloatsItsAmountAndSendsCoinsToTheCounter) {
    game->SetcurrentGameState(GameState::InGame);
    // The gold goes in before the contact is raised, so the store already holds 10 when the popup
    // is made.
    store->SetGold(10);
    Player_Hit::onContact.Invoke("Money", {0, 0.5f, 15});
    GameObject* popup = GameObject::Find("FloatingText");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetComponent<engine::TextMesh>()->text(), "+10");
    // Compared with the component's own setting, so changing the number of coins does not break
    // the test.
    EXPECT_EQ(CountNamed("FlyingCoin"), screen->coinsPerPickup);
    engine::RunSeconds(1.2f);
    EXPECT_EQ(CountNamed("FlyingCoin"), 0) << "each coin goes once it arrives";
}

TEST_F(FeedbackTest, AClickedButtonPunchesAndReturnsToItsScale) {
    ui::Button* button = nullptr;
    {
        engine::BuildScope scope;
        GameObject* o = GameObject::CreateWith<ui::RectTransform>("PlayButton", nullptr);
        // An uneven scale away from 1 shows that the button's own scale comes back on every axis.
        o->transform().SetLocalScale({1.5f, 1.5f, 1.0f});
        button = o->AddComponent<ui::Button>();
    }
    engine::RunFrames(1);
    // The event carries just a name, so the name given here must match the one the button was
    // created with.
    ui::EventSystem::onClick.Invoke("PlayButton");
    engine::RunFrames(4);
    // The button goes inward, below 1.5, where the level label grows.
    EXPECT_LT(button->transform().localScale().x, 1.45f) << "pressed in";
    engine::RunSeconds(0.4f);
    EXPECT_EQ(button->transform().localScale(), glm::vec3(1.5f, 1.5f, 1.0f));
}

// One row: the setting, the confetti pieces a win should spawn with it, and whether a hit should
// shake the camera.
struct MotionCase {
    const char* what;
    bool reduced;
    int confetti;
    bool shakes;
};

TEST_F(FeedbackTest, ReducedMotionTurnsOffConfettiAndShake) {
    // Both rows run in the same world, so the first must end with no confetti left, the camera at
    // rest and the model upright before the second begins.
    const MotionCase cases[] = {
        {"full motion", false, 60, true},
        {"reduced motion", true, 0, false},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the run ends, because the confetti is counted straight after the win.
        MotionSettings::SetReducedMotion(c.reduced);
        EndRun(true);
        EXPECT_EQ(screen->lastConfetti(), c.confetti);
        EXPECT_EQ(CountNamed("ConfettiPiece"), c.confetti);
        // Long enough for all sixty pieces to be gone. With reduced motion there were none to
        // begin with.
        engine::RunSeconds(3.5f);
        EXPECT_EQ(CountNamed("ConfettiPiece"), 0);

        // Taken after the win has played out, so the later comparisons measure the effect of the
        // hit alone.
        const glm::vec3 before = camera->transform().position();
        const glm::vec3 angles = model->transform().localEulerAngles();
        EndRun(false);
        // The contact arrives with the game already lost and in GameEnd, and must still be
        // answered.
        Player_Hit::onContact.Invoke("Obstacle", {0, 0, 5});
        // Two frames are enough for a shake to be running but not finished.
        engine::RunFrames(2);
        EXPECT_EQ(lane->shaking(), c.shakes);
        engine::RunSeconds(1.0f);
        EXPECT_FALSE(lane->shaking());
        EXPECT_NEAR(glm::distance(camera->transform().position(), before), 0.0f, 1e-4f)
            << "the camera is back where it stood";
        EXPECT_GT(glm::distance(model->transform().localEulerAngles(), angles), 5.0f)
            << "the runner is knocked back either way";
        // Going back to Main undoes the knockback. Without it the next row would record a fallen
        // model as its resting pose.
        game->SetcurrentGameState(GameState::Main);
        EXPECT_NEAR(glm::distance(model->transform().localEulerAngles(), angles), 0.0f, 1e-3f)
            << "and stands again at home";
    }
}

TEST_F(FeedbackTest, ReducedMotionIsKeptUnderItsOwnKeyBesideTheProgress) {
    // The setting is reached through static calls, so this also shows that a value chosen in an
    // earlier test does not carry over.
    EXPECT_FALSE(MotionSettings::ReducedMotion()) << "off until chosen";
    const int gold = store->Gold(), stage = store->CurrentStage();
    bool raised = false;
    // The handler writes to a local by reference, so it has to be unsubscribed before the test
    // returns.
    const auto token =
        MotionSettings::onReducedMotionChanged.Subscribe([&](bool on) { raised = on; });
    MotionSettings::SetReducedMotion(true);
    MotionSettings::onReducedMotionChanged.Unsubscribe(token);
    EXPECT_TRUE(raised);
    // A missing key reads as false here, so the check fails both when nothing was saved and when
    // false was.
    EXPECT_TRUE(Save().GetBool(MotionSettings::kReducedMotionKey).value_or(false));
    EXPECT_EQ(store->Gold(), gold);
    EXPECT_EQ(store->CurrentStage(), stage);
    Restart();
    EXPECT_TRUE(MotionSettings::ReducedMotion()) << "kept across a restart";
}

}  // namespace
