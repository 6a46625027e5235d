/*
 * Drives the UI event system with simulated pointer input and checks what comes out as an ordered
 * list of short strings. A test queues mouse or touch input and runs frames; the dispatcher then
 * hits, presses, drags or clicks objects, and the listeners and drag probes append to the
 * fixture's list, which is compared with the expected order. The probes reach that list through a
 * file-wide pointer that is set in SetUp and cleared in TearDown. The second fixture builds on the
 * first and adds switches for a full-screen form and an ad in front of the interface.
 */
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Frames.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using ::testing::ElementsAre;
using Names = std::vector<std::string>;

// Points at the running test's event list. AddComponent creates the probes without arguments here,
// so they find the list through this pointer; it does not own the list.
std::vector<std::string>* gEvents = nullptr;

// Records every drag notification it gets as "<object>:<what>".
class DragProbe : public Component,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IEndDragHandler {
  public:
    // Tells apart two probes on one object: with "#2" the second probe on Inner records
    // "Inner#2:begin" while the first records "Inner:begin".
    std::string tag = "";
    void OnBeginDrag(PointerEventData&) override { Rec("begin"); }
    void OnDrag(PointerEventData&) override { Rec("drag"); }
    void OnEndDrag(PointerEventData&) override { Rec("end"); }

  private:
    void Rec(const char* what) {
        // The pointer is null outside SetUp and TearDown, so a notification arriving then is
        // dropped.
        if (gEvents) gEvents->push_back(name() + tag + ":" + what);
    }
};

// Provides a canvas, a dispatcher and one list that collects clicks and drags in the order they
// happen. Tests that run several gestures clear the list between them.
class EventsTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // Set before the test body adds any probe, so that no notification is missed.
        gEvents = &events;
        canvas = MakeCanvas();
        EventSystem::EnsureExists();
        // The click event is static and outlives the fixture, while the lambda captures this. The
        // token is kept so that TearDown can unsubscribe before the fixture is destroyed.
        clickToken = EventSystem::onClick.Subscribe(
            [this](const std::string& n) { events.push_back("click:" + n); });
    }
    void TearDown() override {
        EventSystem::onClick.Unsubscribe(clickToken);
        // Cleared before the base teardown, so a probe notified from there on cannot write into
        // the list.
        gEvents = nullptr;
        UiTest::TearDown();
    }

    // One click on such a button gives two entries, first "click:<name>" from the static event and
    // then "listener:<name>" from the button's own event. Tests rely on that order.
    Button* MakeButton(const std::string& name, Transform* parent, glm::vec2 min, glm::vec2 size) {
        Image* img = MakeImage(name, parent, min, size);
        auto* b = img->gameObject().AddComponent<Button>();
        // The name is captured by value because the listener outlives this call.
        b->onClick.AddListener([this, name] { events.push_back("listener:" + name); });
        return b;
    }

    // The three mouse helpers each queue one input and run one frame, so a press and a release
    // made with them fall in separate frames. Tests that need both in one frame queue the input
    // directly.
    static void MouseDown(glm::vec2 p) {
        Input::QueueMouseButton(0, true, p);
        RunFrames(1);
    }
    static void MouseMove(glm::vec2 p) {
        Input::QueueMouseMove(p);
        RunFrames(1);
    }
    static void MouseUp(glm::vec2 p) {
        Input::QueueMouseButton(0, false, p);
        RunFrames(1);
    }

    // Keeps the order of RaycastAll, so the first name is the topmost hit.
    static Names HitNames(glm::vec2 p) {
        Names out;
        for (const RaycastResult& r : EventSystem::RaycastAll(p))
            out.push_back(r.gameObject->name());
        return out;
    }

    RectTransform* canvas = nullptr;
    std::vector<std::string> events;
    Event<const std::string&>::Token clickToken = 0;
};

TEST_F(EventsTest, HitTestingIsTopmostFirstAndRespectsGroupsAndInactiveObjects) {
    MakeImage("Back", canvas, {0, 0}, {500, 500});
    Image* panel = MakeImage("Panel", canvas, {100, 100}, {300, 300});
    Image* inPanel = MakeImage("InPanel", &panel->transform(), {0, 0}, {100, 100});
    RectTransform* low = MakeCanvas("LowCanvas", -1);
    MakeImage("Low", low, {0, 0}, {500, 500});
    // Panel covers 100 to 400 on both axes and InPanel, placed relative to it, 100 to 200, so
    // (150, 150) lies in all four images. The point (450, 450) is past Panel but still inside
    // Back. Low comes last although it was created last, because its canvas is given order -1.
    const glm::vec2 p(150, 150);
    EXPECT_THAT(HitNames(p), ElementsAre("InPanel", "Panel", "Back", "Low"));
    EXPECT_THAT(HitNames({450, 450}), ElementsAre("Back", "Low"));

    struct Step {
        const char* name;
        std::function<void()> change;
        Names expected;
    };
    // Created by the second step and changed again by the fourth. The lambdas capture by
    // reference, so the later step sees the pointer that the earlier one stored.
    CanvasGroup* group = nullptr;
    const Step steps[] = {
        {"child not a touch target",
         [&] { inPanel->SetRaycastTarget(false); },
         {"Panel", "Back", "Low"}},
        {"group lets rays through",
         [&] {
             group = panel->gameObject().AddComponent<CanvasGroup>();
             group->SetBlocksRaycasts(false);
             // Made a target again so that only the group can explain why InPanel is missing from
             // the hits.
             inPanel->SetRaycastTarget(true);
         },
         {"Back", "Low"}},
        {"inner group that ignores its parents blocks again",
         [&] {
             // InPanel is hit again while Panel is still let through, since the outer group's
             // setting no longer reaches it.
             auto* g = inPanel->gameObject().AddComponent<CanvasGroup>();
             g->SetIgnoreParentGroups(true);
         },
         {"InPanel", "Back", "Low"}},
        {"a transparent group still blocks",
         [&] {
             group->SetBlocksRaycasts(true);
             group->SetAlpha(0);
         },
         {"InPanel", "Panel", "Back", "Low"}},
        {"disabled graphic", [&] { panel->SetEnabled(false); }, {"InPanel", "Back", "Low"}},
        {"inactive object hides its subtree",
         [&] { panel->gameObject().SetActive(false); },
         {"Back", "Low"}},
        {"inactive canvas", [&] { canvas->gameObject().SetActive(false); }, {"Low"}},
    };
    for (const Step& s : steps) {
        // The steps add up: each starts from the state the previous one left, so their order
        // matters. For example, disabling Panel's graphic removes only Panel from the hits, and
        // the next step, deactivating its object, removes InPanel as well.
        s.change();
        EXPECT_EQ(HitNames(p), s.expected) << s.name;
    }
}

TEST_F(EventsTest, ClickNeedsPressAndReleaseOnTheSameTargetWithoutADrag) {
    struct Case {
        const char* name;
        std::function<void()> gesture;
        Names expected;
    };
    // Btn covers 100 to 200 on both axes, so near, 6 units to the right of on, is still over it.
    // The point off lies outside both the button and the strip.
    const glm::vec2 on(150, 150), near(156, 150), off(800, 800);
    const Case cases[] = {
        {"press and release",
         [&] {
             MouseDown(on);
             MouseUp(on);
         },
         {"click:Btn", "listener:Btn"}},
        {"small wobble stays a click",
         [&] {
             MouseDown(on);
             MouseMove(near);
             MouseUp(near);
         },
         {"click:Btn", "listener:Btn"}},
        {"down and up in one frame",
         [&] {
             // Both edges are queued before the single frame runs, so a press must not be lost
             // when its release is already waiting.
             Input::QueueMouseButton(0, true, on);
             Input::QueueMouseButton(0, false, on);
             RunFrames(1);
         },
         {"click:Btn", "listener:Btn"}},
        {"touch tap in one frame",
         [&] {
             Input::QueueTouch(0, TouchPhase::Began, on);
             Input::QueueTouch(0, TouchPhase::Ended, on);
             // Two frames are run, which leaves room for the tap to begin in one and end in the
             // next.
             RunFrames(2);
         },
         {"click:Btn", "listener:Btn"}},
        {"released elsewhere",
         [&] {
             MouseDown(on);
             MouseMove(off);
             MouseUp(off);
         },
         {}},
        {"pressed elsewhere, released on it",
         [&] {
             MouseDown(off);
             MouseUp(on);
         },
         {}},
        {"dragged past the threshold in a scroll view",
         [&] {
             // InStrip covers x 100 to 200 and y 300 to 400, so the press lands on it. Moving 150
             // units starts a drag on Strip, giving begin and the first drag. The release jumps
             // back, which gives the second drag and then the end. It is over the pressed button
             // again, yet no click may follow.
             MouseDown({150, 350});
             MouseMove({300, 350});
             MouseUp({150, 350});
         },
         {"Strip:begin", "Strip:drag", "Strip:drag", "Strip:end"}},
    };
    // The gestures refer to positions only, so the table can be built before the objects exist.
    // They must exist before the loop runs.
    Button* button = MakeButton("Btn", canvas, {100, 100}, {100, 100});
    // A second button inside a draggable strip.
    RectTransform* strip = MakeRect("Strip", canvas, {0, 300}, {1080, 200});
    strip->gameObject().AddComponent<Image>();
    strip->gameObject().AddComponent<DragProbe>();
    Button* inStrip = MakeButton("InStrip", strip, {100, 0}, {100, 100});
    for (const Case& c : cases) {
        events.clear();
        c.gesture();
        EXPECT_EQ(events, c.expected) << c.name;
    }
    // Without a drag the button in the strip clicks as usual.
    events.clear();
    // A drag handler above the button must not take a plain press and release away from it.
    MouseDown({150, 350});
    MouseUp({150, 350});
    EXPECT_THAT(events, ElementsAre("click:InStrip", "listener:InStrip"));
    (void)inStrip;

    // Not interactable: no click, no click event, and the press tint is not shown.
    button->SetInteractable(false);
    events.clear();
    MouseDown(on);
    // Read while the mouse is still held down, which is when an interactable button would report
    // Pressed.
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
    MouseUp(on);
    EXPECT_TRUE(events.empty());
}

// The leaves carry the images that get hit and the probes sit on their ancestors, so a drag has to
// be passed up the hierarchy. It stops at the first object with an enabled handler: from
// LeafInInner it reaches Inner and not Outer.
TEST_F(EventsTest, DragGoesToTheNearestHandlerAboveThePointer) {
    RectTransform* outer = MakeRect("Outer", canvas, {0, 0}, {1080, 1000});
    outer->gameObject().AddComponent<DragProbe>();
    RectTransform* inner = MakeRect("Inner", outer, {0, 0}, {500, 500});
    auto* innerProbe = inner->gameObject().AddComponent<DragProbe>();
    // Two handlers on one object both get each notification, in the order they were added, before
    // the next kind is sent.
    auto* second = inner->gameObject().AddComponent<DragProbe>();
    second->tag = "#2";
    MakeImage("LeafInInner", inner, {0, 0}, {500, 500});
    MakeImage("LeafInOuter", outer, {600, 0}, {400, 400});

    struct Case {
        const char* name;
        glm::vec2 from;
        Names expected;
    };
    const Case cases[] = {
        {"leaf under inner: every handler on inner",
         {100, 100},
         {"Inner:begin", "Inner#2:begin", "Inner:drag", "Inner#2:drag", "Inner:end",
          "Inner#2:end"}},
        {"leaf under outer only", {700, 100}, {"Outer:begin", "Outer:drag", "Outer:end"}},
        {"nothing hit", {700, 1500}, {}},
    };
    for (const Case& c : cases) {
        events.clear();
        MouseDown(c.from);
        // Moving 40 units gives begin and one drag in the same frame. The release is at the same
        // point, so it adds no second drag, unlike the strip gesture in the click test.
        MouseMove(c.from + glm::vec2(40, 0));
        MouseUp(c.from + glm::vec2(40, 0));
        EXPECT_EQ(events, c.expected) << c.name;
    }
    // Disabled handlers are passed over.
    innerProbe->SetEnabled(false);
    // Both probes have to be off; with one left enabled, Inner would still have a handler to
    // receive the drag.
    second->SetEnabled(false);
    events.clear();
    MouseDown({100, 100});
    MouseMove({160, 100});
    MouseUp({160, 100});
    EXPECT_THAT(events, ElementsAre("Outer:begin", "Outer:drag", "Outer:end"));
}

TEST_F(EventsTest, ListenersAddedOrRemovedDuringAClickApplyFromTheNextClick) {
    Image* img = MakeImage("Btn", canvas, {0, 0}, {100, 100});
    auto* button = img->gameObject().AddComponent<Button>();
    std::vector<std::string> calls;
    // Declared ahead of the listeners and captured by reference, because AddListener returns a
    // token only after its lambda has been built. Both are filled in by the time of the first
    // click.
    Button::ButtonClickedEvent::Token second = 0, self = 0;
    self = button->onClick.AddListener([&] {
        calls.push_back("first");
        // The listener removes itself while it runs, and then one that has not had its turn. The
        // latter is skipped in this same raise, whereas the listener added below waits for the
        // next. The first click therefore records "first" and the second only "added".
        button->onClick.RemoveListener(self);
        button->onClick.RemoveListener(second);
        button->onClick.AddListener([&] { calls.push_back("added"); });
    });
    second = button->onClick.AddListener([&] { calls.push_back("second"); });

    ASSERT_TRUE(ClickByName("Btn"));
    EXPECT_THAT(calls, ElementsAre("first"));
    ASSERT_TRUE(ClickByName("Btn"));
    EXPECT_THAT(calls, ElementsAre("first", "added"));

    // Removing all while raising stops the rest of this raise too.
    button->onClick.AddListener([&] {
        // The listeners are now "added", "clearer" and "late". The first click calls two of them
        // and drops "late"; the second click finds none left, so two clicks record just two calls.
        calls.push_back("clearer");
        button->onClick.RemoveAllListeners();
    });
    button->onClick.AddListener([&] { calls.push_back("late"); });
    calls.clear();
    ClickByName("Btn");
    ClickByName("Btn");
    EXPECT_THAT(calls, ElementsAre("added", "clearer"));
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
}

TEST_F(EventsTest, ClickByNameFindsOnlyAnActiveInteractableButton) {
    struct Case {
        // Each setup receives the button as an argument because every case builds a new one. The
        // warning is null for the case that clicks, where it is not read.
        const char* name;
        std::function<void(Button&)> setup;
        bool clicked;
        const char* warning;
    };
    const Case cases[] = {
        {"ready", [](Button&) {}, true, nullptr},
        {"not interactable", [](Button& b) { b.SetInteractable(false); }, false,
         "not interactable"},
        {"group not interactable",
         [](Button& b) {
             // The group goes on the parent panel and the button's own flag stays on, so the
             // refusal must come from the group.
             b.transform().parent()->gameObject().AddComponent<CanvasGroup>()->SetInteractable(
                 false);
         },
         false, "not interactable"},
        {"inactive object", [](Button& b) { b.gameObject().SetActive(false); }, false,
         "no active button"},
        {"disabled component", [](Button& b) { b.SetEnabled(false); }, false, "not interactable"},
    };
    for (const Case& c : cases) {
        // Starting from an empty world keeps an earlier case's StartButton from being found and
        // its changes from carrying over. The old canvas pointer is stale after this and has to be
        // replaced at once.
        World::Get().Reset();
        canvas = MakeCanvas();
        RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {500, 500});
        Button* b = MakeButton("StartButton", panel, {0, 0}, {100, 100});
        c.setup(*b);
        events.clear();
        // Capturing starts after the setup, so the count below covers the click by name alone. A
        // refused click must warn exactly once, with the text for its reason.
        LogCapture log;
        EXPECT_EQ(ClickByName("StartButton"), c.clicked) << c.name;
        if (c.clicked) {
            EXPECT_THAT(events, ElementsAre("click:StartButton", "listener:StartButton")) << c.name;
        } else {
            EXPECT_TRUE(events.empty()) << c.name;
            EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), 1) << c.name;
        }
    }
    LogCapture log;
    EXPECT_FALSE(ClickByName("NoSuchButton"));
    EXPECT_TRUE(log.Contains("NoSuchButton"));
}

// The hidden button was created first, so a lookup that gave up at the first matching name would
// fail here.
TEST_F(EventsTest, SecondButtonOfTheSameNameIsUsedWhenTheFirstIsHidden) {
    Button* first = MakeButton("ClaimButton", canvas, {0, 0}, {100, 100});
    MakeButton("ClaimButton", canvas, {200, 0}, {100, 100});
    first->gameObject().SetActive(false);
    EXPECT_TRUE(ClickByName("ClaimButton"));
    EXPECT_THAT(events, ElementsAre("click:ClaimButton", "listener:ClaimButton"));
}

TEST_F(EventsTest, PointerOverInterfaceQuery) {
    MakeButton("Btn", canvas, {0, 0}, {100, 100});
    EventSystem* es = EventSystem::current();
    ASSERT_NE(es, nullptr);
    MouseMove({50, 50});
    EXPECT_TRUE(es->IsPointerOverGameObject());
    MouseMove({500, 500});
    EXPECT_FALSE(es->IsPointerOverGameObject());
    // The mouse still rests at (500, 500), over nothing, so a true answer can only come from the
    // touch at (50, 50).
    Input::QueueTouch(0, TouchPhase::Began, {50, 50});
    RunFrames(1);
    EXPECT_TRUE(es->IsPointerOverGameObject());  // the touch wins over the mouse
}

TEST_F(EventsTest, ButtonStatesTintItsGraphicInTheDrawList) {
    ColorBlock colors;
    colors.normalColor = Color(1, 1, 1, 1);
    colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    colors.disabledColor = Color(1, 1, 1, 0.5f);
    Button* b = MakeButton("Btn", canvas, {0, 0}, {100, 100});
    b->SetColors(colors);
    b->targetGraphic()->SetColor(Color(0.8f, 0.6f, 0.4f, 1));
    // Collects a new draw list on each call, so it shows the current tint. The button's image is
    // the only one in this test, which makes entry 0 its own.
    auto drawn = [] { return CollectDrawList().at(0).color; };

    EXPECT_EQ(drawn(), Color(0.8f, 0.6f, 0.4f, 1));
    MouseDown({50, 50});
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed);
    // The state's tint is multiplied into the graphic's own colour, channel by channel: 0.8, 0.6
    // and 0.4 times 0.5 give 0.4, 0.3 and 0.2, with alpha left at 1. It is in full effect after a
    // single frame.
    EXPECT_EQ(drawn(), Color(0.4f, 0.3f, 0.2f, 1));
    MouseUp({50, 50});
    EXPECT_EQ(drawn(), Color(0.8f, 0.6f, 0.4f, 1));
    // A group switching interaction off shows the disabled tint from the next frame.
    canvas->gameObject().AddComponent<CanvasGroup>()->SetInteractable(false);
    RunFrames(1);
    // The disabled tint is white with alpha 0.5, so only the alpha is halved.
    EXPECT_EQ(drawn(), Color(0.8f, 0.6f, 0.4f, 0.5f));
}

TEST_F(EventsTest, EnsureExistsCreatesOneDispatcherOnly) {
    World::Get().Reset();  // without the fixture's dispatcher
    EXPECT_EQ(EventSystem::current(), nullptr);
    EventSystem* es = EventSystem::EnsureExists();
    ASSERT_NE(es, nullptr);
    EXPECT_EQ(es->gameObject().name(), "EventSystem");
    // A repeated call returns the existing dispatcher, and the count below confirms that no second
    // one was made.
    EXPECT_EQ(EventSystem::EnsureExists(), es);
    EXPECT_EQ(GameObject::FindObjectsOfType<EventSystem>().size(), 1u);
}

TEST_F(EventsTest, ReleasingADragWhenTheDispatcherGoesAwayEndsIt) {
    RectTransform* strip = MakeRect("Strip", canvas, {0, 0}, {1080, 500});
    strip->gameObject().AddComponent<Image>();
    strip->gameObject().AddComponent<DragProbe>();
    MouseDown({100, 100});
    MouseMove({200, 100});
    // No frame runs after this, so the end notification must be sent by the deactivation itself.
    // Otherwise the strip would be left in a drag that no release could finish.
    EventSystem::current()->gameObject().SetActive(false);
    EXPECT_THAT(events, ElementsAre("Strip:begin", "Strip:drag", "Strip:end"));
}

// Full-screen content over the interface: a form drawn by the interface (its
// view), and an ad drawn outside it, each behind a world check.
class InFrontTest : public EventsTest {
  protected:
    void SetUp() override {
        EventsTest::SetUp();
        MakeButton("Beneath", canvas, {0, 0}, {200, 200});
        RectTransform* overlay = MakeCanvas("Overlay", 100);
        form = MakeRect("Form", overlay, {400, 400}, {300, 300});
        MakeButton("FormButton", form, {0, 0}, {200, 200});
        MakeButton("Aside", overlay, {800, 0}, {200, 200});  // same canvas, not the form's
        // The checks read the flags through this, so a test flips formUp or adUp and runs a frame
        // for the world to notice.
        formCheck = World::Get().AddFullScreenCheck([this] { return formUp; });
        // Only the form's check is given a view. That is what sets it apart from the ad, which
        // leaves nothing of the interface to click.
        World::Get().SetFullScreenView(formCheck, &form->gameObject());
        adCheck = World::Get().AddFullScreenCheck([this] { return adUp; });
    }
    void TearDown() override {
        // The checks capture this, so they must be gone before the fixture is destroyed.
        World::Get().RemoveFullScreenCheck(formCheck);
        World::Get().RemoveFullScreenCheck(adCheck);
        EventsTest::TearDown();
    }
    // Pointer clicks on each button, then clicks by name; the names clicked.
    Names ClickEach() {
        const std::pair<const char*, glm::vec2> at[] = {
            {"Beneath", {100, 100}}, {"FormButton", {500, 500}}, {"Aside", {900, 100}}};
        Names out;
        for (const auto& [name, p] : at) {
            events.clear();
            MouseDown(p);
            MouseUp(p);
            // The result must be the full pair of entries or nothing at all. A partial or foreign
            // record fails the test rather than counting as a click.
            if (events == Names{std::string("click:") + name, std::string("listener:") + name})
                out.push_back(name);
            else
                EXPECT_TRUE(events.empty()) << name;
            // Holds the warnings that a refused click by name logs, which are expected here.
            LogCapture quiet;
            if (ClickByName(name)) out.push_back(std::string("byName:") + name);
        }
        return out;
    }
    RectTransform* form = nullptr;
    bool formUp = false, adUp = false;
    int formCheck = 0, adCheck = 0;
};

TEST_F(InFrontTest, WhileTheGameIsNotInFrontOnlyTheFormInFrontTakesThePointer) {
    struct Case {
        const char* name;
        bool form, ad, away, playerPause;
        Names clicked;
    };
    // Listed in the order ClickEach produces: for each button the pointer click, then the click by
    // name.
    const Names all{"Beneath",           "byName:Beneath", "FormButton",
                    "byName:FormButton", "Aside",          "byName:Aside"};
    const Case cases[] = {
        {"nothing in front", false, false, false, false, all},
        {"the player's own pause", false, false, false, true, all},
        {"a form in front", true, false, false, false, {"FormButton", "byName:FormButton"}},
        {"an ad over the form", true, true, false, false, {}},
        {"an ad alone", false, true, false, false, {}},
        {"the window away", true, false, true, false, {}},
    };
    for (const Case& c : cases) {
        // Every case sets all four switches, so nothing carries over from the one before. The
        // player's own pause leaves the interface usable, while an ad or the window being away
        // blocks even the form.
        formUp = c.form;
        adUp = c.ad;
        World::Get().SetPaused(c.away);
        World::Get().SetFrozen(FreezeReason::Player, c.playerPause);
        RunFrames(1);
        EXPECT_EQ(ClickEach(), c.clicked) << c.name;
        // The world's own answer has to agree with what could be clicked: true with only the form
        // in front, false under an ad.
        EXPECT_EQ(World::Get().pointerReachesInterface(), !c.clicked.empty()) << c.name;
    }
    // The last case leaves the world paused, so this is undone before teardown.
    World::Get().SetPaused(false);
    World::Get().SetFrozen(FreezeReason::Player, false);
}

TEST_F(InFrontTest, APressBeneathEndsWhenAFormComesInFrontAndNeverClicks) {
    auto* beneath = GameObject::Find("Beneath")->GetComponent<Button>();
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "finger" : "mouse");
        formUp = false;
        RunFrames(1);
        events.clear();
        if (touch)
            Input::QueueTouch(0, TouchPhase::Began, {100, 100});
        else
            Input::QueueMouseButton(0, true, {100, 100});
        RunFrames(1);
        // Without a confirmed press, the check after the form appears would pass for no reason.
        ASSERT_EQ(beneath->currentSelectionState(), Selectable::SelectionState::Pressed);
        // The form comes up while the button is still held, and one frame must be enough to cancel
        // the press.
        formUp = true;
        RunFrames(1);
        EXPECT_NE(beneath->currentSelectionState(), Selectable::SelectionState::Pressed)
            << "cancelled, as under a dialog";
        // Lifted over the form's button, it presses nothing there either.
        if (touch)
            Input::QueueTouch(0, TouchPhase::Ended, {500, 500});
        else
            Input::QueueMouseButton(0, false, {500, 500});
        RunFrames(1);
        formUp = false;
        // With the form gone again, two more frames give a delayed click the chance to show up
        // before the list is checked.
        RunFrames(2);
        EXPECT_TRUE(events.empty());
    }
    // A press on the form itself clicks.
    formUp = true;
    RunFrames(1);
    // The same spot where the earlier press was lifted without effect. Here the press starts on
    // the form's button too, so it clicks.
    MouseDown({500, 500});
    MouseUp({500, 500});
    EXPECT_THAT(events, ElementsAre("click:FormButton", "listener:FormButton"));
}

}  // namespace
}  // namespace uitest
