/*
 * Runs the interface components on live scene objects and checks what a player would see. Each
 * test wires a component's public fields by hand, then drives it from outside: through the
 * progress store, the game state, switching objects on and off, or a posted notice. Where a
 * component works over time, the test runs frames or seconds before it reads the label text or a
 * panel's active flag. Wiring comes first, because enabling or the first frame already acts on
 * those fields. The fitting and screen match rules are called as plain functions, with no scene.
 */
#include <string>
#include <vector>

#include "engine/core/Frames.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/common/Notices.h"
#include "game/manager/GameManager.h"
#include "game/ui/EmptyRowNotice.h"
#include "game/ui/NoticeToast.h"
#include "game/ui/ScreenShapeMatch.h"
#include "game/ui/StageLabel.h"
#include "game/ui/StatePanel.h"
#include "game/ui/TimedHint.h"
#include "tests/game/ui_fixture.h"

namespace {

using UiComponentsTest = UiWorld;

TEST_F(UiComponentsTest, StageLabelFollowsTheStoreWhileEnabled) {
    auto* stage = engine::GameObject::Create("Stage")->AddComponent<StageLabel>();
    stage->label = MakeText("StageText");
    stage->format = "Stage {0} of the run";
    // Label and format are assigned after the component was added, so the first text is asked for
    // by hand.
    stage->Refresh();
    EXPECT_EQ(stage->label->text(), "Stage 1 of the run");
    store->SetCurrentStage(4);
    EXPECT_EQ(stage->label->text(), "Stage 4 of the run");
    // While the label is off, the change to stage 5 must leave the old text standing. Switching it
    // back on has to read the store afresh, since no further change will arrive to correct it.
    stage->gameObject().SetActive(false);
    store->SetCurrentStage(5);
    EXPECT_EQ(stage->label->text(), "Stage 4 of the run");
    stage->gameObject().SetActive(true);
    EXPECT_EQ(stage->label->text(), "Stage 5 of the run");
}

TEST_F(UiComponentsTest, StatePanelShowsItsTargetOnlyInItsStates) {
    GameManager* flow = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    auto* hud = engine::GameObject::Create("HudSwitch")->AddComponent<StatePanel>();
    engine::GameObject* panel = engine::GameObject::Create("Hud");
    hud->target = panel;
    // Only the in-game flag is set, so the panel has to be hidden in the other states.
    hud->showInGame = true;
    engine::RunFrames(1);  // Start matches the current state
    EXPECT_FALSE(panel->activeSelf());
    const std::vector<std::pair<GameState, bool>> steps = {
        {GameState::InGame, true}, {GameState::GameEnd, false}, {GameState::Main, false}};
    for (const auto& [state, shown] : steps) {
        SCOPED_TRACE(GameStateName(state));
        // No frame runs between the state change and the check: the panel has to follow within
        // this call.
        flow->SetcurrentGameState(state);
        EXPECT_EQ(panel->activeSelf(), shown);
    }
}

TEST_F(UiComponentsTest, TimedHintShowsOnEveryEnableAndHidesAfterItsTime) {
    engine::GameObject* hud = engine::GameObject::Create("Hud");
    engine::GameObject* hint = engine::GameObject::Create("Hint", &hud->transform());
    // The parent is switched off before the component is added, so the first enable happens inside
    // the loop, when target and seconds are already set.
    hud->SetActive(false);
    auto* timer = hud->AddComponent<TimedHint>();
    timer->target = hint;
    timer->seconds = 1.0f;
    // The second pass starts with the hint hidden by the first. It shows that enabling brings the
    // hint back and starts a full second again: still up at 0.9, gone at 1.1.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        hud->SetActive(true);
        EXPECT_TRUE(hint->activeSelf());
        engine::RunSeconds(0.9f);
        EXPECT_TRUE(hint->activeSelf());
        engine::RunSeconds(0.2f);
        EXPECT_FALSE(hint->activeSelf());
        hud->SetActive(false);
    }
}

TEST_F(UiComponentsTest, EmptyRowNoticeStandsInForAnEmptyRow) {
    engine::GameObject* row = engine::GameObject::Create("Row");
    engine::GameObject* a = engine::GameObject::Create("A", &row->transform());
    engine::GameObject* b = engine::GameObject::Create("B", &row->transform());
    engine::GameObject* notice = engine::GameObject::Create("Notice");
    // The watcher sits on an object of its own, so neither hiding the notice nor emptying the row
    // switches it off.
    auto* watch = engine::GameObject::Create("Watch")->AddComponent<EmptyRowNotice>();
    watch->row = row;
    watch->notice = notice;
    struct Case {
        bool a, b, notice;
    };
    // The empty row comes first and last, so the notice is also seen to return after having been
    // hidden.
    for (const Case& c : {Case{false, false, true}, Case{false, true, false},
                          Case{true, true, false}, Case{false, false, true}}) {
        a->SetActive(c.a);
        b->SetActive(c.b);
        engine::RunFrames(1);
        EXPECT_EQ(notice->activeSelf(), c.notice) << c.a << c.b;
    }
}

// Each notice is up for its time, one at a time in the order posted; one
// that is already up or waiting is not shown twice, and time stopped for
// the game does not stop the notices.
// A notice is broken at spaces into the lines its box holds, at a smaller
// size only when the lines would not fit at its own.
TEST(NoticeToastFit, LongNoticesAreBrokenIntoLinesThatFitTheBox) {
    struct Case {
        const char* text;
        const char* lines;
        float size;
    };
    const glm::vec2 box{880.0f, 130.0f};  // 32 characters a line at size 50, two lines
    const Case cases[] = {
        {"No ad available right now", "No ad available right now", 50.0f},
        {"Your save was damaged: a copy was kept", "Your save was damaged: a copy\nwas kept",
         50.0f},
        {"The disk is full: your save is kept as it was, but progress is not saved this session",
         "The disk is full: your save is kept as it\nwas, but progress is not saved this session",
         36.45f},
        {"", "", 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto [lines, size] = NoticeToast::FitText(c.text, box, 50.0f);
        EXPECT_EQ(lines, c.lines);
        EXPECT_NEAR(size, c.size, 0.01f);
        // Lines are one more than the breaks, so an empty text still counts as one line.
        int count = 1;
        for (char ch : lines) count += ch == '\n' ? 1 : 0;
        // A line is taken as 1.2 times the size: two lines at 50 need 120 and fit in 130, three
        // would need 180.
        EXPECT_LE(1.2f * size * float(count), box.y);
    }
}

TEST_F(UiComponentsTest, NoticeToastShowsEachNoticeForItsTimeInTurn) {
    engine::GameObject* root = engine::GameObject::Create("Notices");
    engine::GameObject* panel = engine::GameObject::Create("Panel", &root->transform());
    engine::ui::Text* label = MakeText("Text", panel);
    auto* toast = root->AddComponent<NoticeToast>();
    toast->panel = panel;
    toast->label = label;
    // The toast was added before its panel and label were known. Switching it off and on runs its
    // enabling again with both set, which must leave the panel hidden.
    toast->gameObject().SetActive(false);
    toast->gameObject().SetActive(true);
    EXPECT_FALSE(panel->activeSelf());
    // Game time stands still from here on, so the expiries below have to be counted in unscaled
    // time.
    engine::Time::SetTimeScale(0.0f);

    Notices::Post("No ad available right now");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(label->text(), "No ad available right now");
    Notices::Post("Watch the whole ad to get the reward");
    Notices::Post("Watch the whole ad to get the reward");  // already waiting
    engine::RunSeconds(1.5f);
    Notices::Post("No ad available right now");  // already up: stays up longer
    EXPECT_EQ(toast->queued(), 1u);
    // The repost at 1.5 s restarts the first notice's time of about two seconds: it is still up at
    // 3.4 s and has given way to the next by 3.6 s. Without the restart it would have gone at
    // about 2 s.
    engine::RunSeconds(1.9f);
    EXPECT_EQ(label->text(), "No ad available right now");
    engine::RunSeconds(0.2f);
    EXPECT_EQ(label->text(), "Watch the whole ad to get the reward");
    EXPECT_TRUE(panel->activeSelf());
    engine::RunSeconds(2.1f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(toast->current(), "");

    // A burst keeps only the newest few; a disabled toast hears nothing.
    for (int i = 0; i < 6; ++i) Notices::Post("notice " + std::to_string(i));
    // The first post goes up at once, so only notices 1 to 5 compete for places in the queue.
    EXPECT_EQ(toast->current(), "notice 0");
    EXPECT_EQ(toast->queued(), toast->maxQueued);
    engine::RunSeconds(2.1f);
    // After notice 0 comes notice 3: 1 and 2 were dropped to make room, leaving 3, 4 and 5
    // waiting.
    EXPECT_EQ(toast->current(), "notice 3");
    // Notices 4 and 5 are still waiting here. Disabling drops them with the one on show, so
    // enabling again starts empty instead of replaying old notices.
    toast->gameObject().SetActive(false);
    Notices::Post("unheard");
    toast->gameObject().SetActive(true);
    EXPECT_EQ(toast->current(), "");
    EXPECT_FALSE(panel->activeSelf());
}

// A notice longer than its pill is broken between words, never inside one.
TEST(ScreenShapeMatch, MatchesTheWidthOnTallScreensAndTheHeightOnWideOnes) {
    struct Case {
        int width, height;
        float match;
    };
    // The reference is 1080 by 1920, a ratio of 0.5625. Equal or narrower screens match the width
    // (0); 1200 by 1920 is 0.625, wider, and matches the height (1). There is no blend between the
    // two, and a screen of zero size gives 0.
    const std::vector<Case> cases = {{1080, 1920, 0}, {1080, 2340, 0}, {540, 960, 0},
                                     {1200, 1920, 1}, {1920, 1080, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(ScreenShapeMatch::MatchFor(c.width, c.height, 1080, 1920), c.match);
    }
}

TEST_F(UiComponentsTest, AWideWindowStillShowsTheWholeReferenceHeight) {
    engine::Screen::SetSize(1920, 1080);
    // The object is created with a RectTransform, which the static_cast below relies on.
    engine::GameObject* root = engine::GameObject::CreateWith<engine::ui::RectTransform>("Canvas");
    root->AddComponent<engine::ui::Canvas>();
    root->AddComponent<engine::ui::CanvasScaler>();
    root->AddComponent<ScreenShapeMatch>();
    // The frame lets the match and the scaler act on the new screen size; the forced update then
    // settles the canvas before its rect is read.
    engine::RunFrames(1);
    engine::ui::Canvas::ForceUpdateCanvases();
    const auto rect = static_cast<engine::ui::RectTransform&>(root->transform()).rect();
    // Matching the height gives a scale of 1080 / 1920 = 0.5625, so the canvas is 1920 units high
    // and about 3413 wide. Matching the width would leave only about 607 units of height.
    EXPECT_NEAR(rect.height, 1920.0f, 0.5f);
    EXPECT_GE(rect.width, 1080.0f);
}

}  // namespace
