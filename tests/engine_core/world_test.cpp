/*
 * Runs the object world end to end: trigger callbacks, destruction, lookups, scene loads, the
 * main-thread queue, events and templates. Most tests build a few objects, let RunFrames advance
 * the engine, and read what small local components or captured lists recorded. The fixture resets
 * the engine's state around each test, but statics and subscriptions made here are cleaned up by
 * the tests themselves. Several tests change the world from inside its own callbacks, which is
 * where the order of work matters most.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/resources/Resources.h"
#include "tests/EngineTest.h"

using namespace engine;

namespace {

using WorldTest = EngineTest;

// Counts the callbacks its object receives. The other object's name is copied, so it can still be
// read after that object is gone.
class Counter : public Component {
  public:
    int enters = 0, exits = 0;
    std::string lastOther;

  protected:
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        lastOther = other.gameObject().name();
    }
    void OnTriggerExit(Collider&) override { ++exits; }
};

// Only the trigger flag and the body vary; the box keeps its default size, which the distances in
// the tests rely on.
GameObject* Box(const char* name, glm::vec3 pos, bool trigger, bool body) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(pos);
    o->AddComponent<BoxCollider>()->SetIsTrigger(trigger);
    if (body) o->AddComponent<Rigidbody>();
    return o;
}

TEST_F(WorldTest, TriggerEntersOncePerOverlapOnBothSides) {
    GameObject* player = Box("Player", {0, 0, 0}, false, true);
    GameObject* coin = Box("Coin", {0, 0, 5}, true, false);
    GameObject* wall = Box("Wall", {0, 0, 5.2f}, false, false);  // solid, static: no report
    auto* pc = player->AddComponent<Counter>();
    auto* cc = coin->AddComponent<Counter>();
    auto* wc = wall->AddComponent<Counter>();
    RunFrames(3);
    EXPECT_EQ(pc->enters, 0);
    // The player now overlaps the coin at 5. The wall at 5.2 must stay silent towards both: player
    // and wall are both solid, and coin and wall both lack a body.
    player->transform().SetPosition({0, 0, 4.6f});
    RunFrames(10);  // several fixed steps while overlapping
    EXPECT_EQ(pc->enters, 1);
    EXPECT_EQ(cc->enters, 1);
    EXPECT_EQ(pc->lastOther, "Coin");
    EXPECT_EQ(wc->enters, 0);
    player->transform().SetPosition({0, 0, 20});
    RunFrames(3);
    EXPECT_EQ(pc->exits, 1);
    player->transform().SetPosition({0, 0, 5});
    RunFrames(3);
    EXPECT_EQ(pc->enters, 2);  // a new entry after leaving
}

TEST_F(WorldTest, TriggerHandlerMayDestroyTheOtherObject) {
    class Eater : public Component {
      protected:
        void OnTriggerEnter(Collider& other) override { Destroy(&other.gameObject()); }
    };
    GameObject* player = Box("Player", {0, 0, 0}, false, true);
    player->AddComponent<Eater>();
    // The coins stand at z 0 to 0.4, all overlapping the player, so one step has five enters to
    // deliver while the handler is already destroying coins.
    for (int i = 0; i < 5; ++i) Box("Coin", {0, 0, 0.1f * i}, true, false);
    RunFrames(3);
    EXPECT_EQ(GameObject::Find("Coin"), nullptr);
}

// Leaves a successor behind when destroyed, for `generations` more objects.
class Successor : public Component {
  public:
    // Static, so it outlives the objects and can show afterwards that each one is gone. For the
    // same reason the test clears it first.
    static inline std::vector<Ref<GameObject>> made;
    int generations = 0;

  protected:
    void OnDestroy() override {
        // Ends the chain; without this stop each destroyed object would leave another and a reset
        // could never finish.
        if (generations <= 0) return;
        GameObject* next = GameObject::Create("successor");
        next->AddComponent<Successor>()->generations = generations - 1;
        made.emplace_back(next);
    }
};

TEST_F(WorldTest, ResetAlsoDestroysObjectsMadeWhileResetting) {
    Successor::made.clear();
    GameObject::Create("first")->AddComponent<Successor>()->generations = 40;
    World::Get().Reset();
    // The first object holds 40 and makes one with 39, and so on down to 0, which makes none: 40
    // successors. One pass over the objects present at the start would miss nearly all of them.
    ASSERT_EQ(Successor::made.size(), 40u);
    for (const auto& ref : Successor::made) EXPECT_FALSE(ref);
    EXPECT_TRUE(World::Get().objects().empty());
}

TEST_F(WorldTest, FindByTagNameAndTypeInCreationOrder) {
    GameObject* a = GameObject::Create("a");
    a->SetTag("Woman");
    GameObject* b = GameObject::Create("b");
    b->SetTag("Woman");
    // b gets its Counter before a does, yet the lookup below must return a's: the order is that of
    // the objects, not of their components.
    b->AddComponent<Counter>();
    a->AddComponent<Counter>();
    GameObject* hidden = GameObject::Create("hidden");
    hidden->AddComponent<Counter>();
    hidden->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Woman"), a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Woman").size(), 2u);
    // Inactive objects are left out by name and by type, unless the type lookup is passed true,
    // which raises the count from 2 to 3.
    EXPECT_EQ(GameObject::Find("hidden"), nullptr);
    EXPECT_EQ(GameObject::FindObjectOfType<Counter>(), a->GetComponent<Counter>());
    EXPECT_EQ(GameObject::FindObjectsOfType<Counter>().size(), 2u);
    EXPECT_EQ(GameObject::FindObjectsOfType<Counter>(true).size(), 3u);
}

TEST_F(WorldTest, SceneLoadKeepsSurvivorsAndAsyncHoldsAtNinetyPercent) {
    SceneManager::Register(0, "First", [] { GameObject::Create("first-object"); });
    SceneManager::Register(1, "Second", [] { GameObject::Create("second-object"); });
    std::vector<int> loaded;
    auto token = SceneManager::sceneLoaded().Subscribe(
        [&](const Scene& s) { loaded.push_back(s.buildIndex); });
    SceneManager::LoadScene(0);
    GameObject* keeper = GameObject::Create("keeper");
    // Marks the keeper to survive the next load, while first-object must go with its scene.
    DontDestroyOnLoad(keeper);

    auto op = SceneManager::LoadSceneAsync(1);
    // With activation held back, the load stops at 0.9 and is not done, and the old scene stays in
    // place. Once allowed, the swap takes one frame.
    op->SetAllowSceneActivation(false);
    RunFrames(30);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(GameObject::Find("first-object"), nullptr);
    op->SetAllowSceneActivation(true);
    RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(GameObject::Find("first-object"), nullptr);
    EXPECT_NE(GameObject::Find("second-object"), nullptr);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_EQ(loaded, (std::vector<int>{0, 1}));
    // The handler writes to the local list, but the event outlives this test, so the handler must
    // be removed before the list goes out of scope.
    SceneManager::sceneLoaded().Unsubscribe(token);
}

TEST_F(WorldTest, ActionQueueRunsActionsFromManyThreadsInOrderPerThread) {
    // Touches the queue on the main thread first, so that no worker is the first to ask for it.
    MainThreadQueue::Instance();
    constexpr int kThreads = 4, kEach = 250;
    // No lock guards these lists, since only the queued actions write to them and those must all
    // run on the main thread. offMain counts any that do not.
    std::vector<std::vector<int>> seen(kThreads);
    std::thread::id mainId = std::this_thread::get_id();
    std::atomic<int> offMain{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                MainThreadQueue::Enqueue([&, t, i] {
                    if (std::this_thread::get_id() != mainId) ++offMain;
                    seen[t].push_back(i);
                });
        });
    // After the joins all 4 x 250 = 1000 actions are queued, so a single frame has to run every
    // one of them.
    for (auto& th : threads) th.join();
    EXPECT_EQ(seen[0].size(), 0u);  // nothing runs before the queue's update
    RunFrames(1);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), std::size_t(kEach));
        // A full count in rising order shows that each thread's actions kept their order. How the
        // threads interleave is left open.
        EXPECT_TRUE(std::is_sorted(seen[t].begin(), seen[t].end()));
    }
    EXPECT_EQ(offMain.load(), 0);
}

TEST_F(WorldTest, ActionQueueLogsFailingActionsAndRunsTheRest) {
    Log::SetQuiet(true);
    MainThreadQueue::Instance();
    LogCapture log;
    std::vector<int> ran;
    MainThreadQueue::Enqueue([] { throw std::runtime_error("broken"); });
    // A handler that caught only std::exception would let this one escape and end the frame, so
    // the queue has to catch everything.
    MainThreadQueue::Enqueue([] { throw 7; });  // not an std::exception
    MainThreadQueue::Enqueue([&] { ran.push_back(3); });
    EXPECT_NO_THROW(RunFrames(1));
    EXPECT_EQ(ran, std::vector<int>{3});
    EXPECT_EQ(log.Count(LogLevel::Error, "A queued action failed"), 2);
    EXPECT_EQ(MainThreadQueue::Pending(), 0u);
}

TEST_F(WorldTest, EventHandlersMayUnsubscribeDuringARaise) {
    Event<int> e;
    std::vector<std::string> calls;
    // Declared before the first handler, which captures it by reference and so sees the token
    // assigned further down.
    Event<int>::Token second = 0;
    e.Subscribe([&](int) {
        calls.push_back("first");
        e.Unsubscribe(second);
        e.Subscribe([&](int) { calls.push_back("late"); });
    });
    second = e.Subscribe([&](int) { calls.push_back("second"); });
    e.Invoke(1);
    // A handler removed during a raise is skipped even though its turn had not come, and one added
    // during a raise waits for the next.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    e.Invoke(2);
    // The second raise runs the first handler again, which removes a token already gone and adds
    // another late handler. That one has to wait in turn, so "late" appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST_F(WorldTest, TemplatesBuildFreshTreesThatWakeOnceComplete) {
    class Reader : public Component {
      public:
        int value = 0, seenInAwake = -1;

      protected:
        // Copies the value at wake-up. A 7 shows that Awake ran after the builder had set the
        // field, a 0 that it ran too early, and -1 that it never ran.
        void Awake() override { seenInAwake = value; }
    };
    // The builder runs for each Instantiate, so a and b are separate trees.
    Resources::RegisterTemplate("Test/Thing", [](Transform* parent) {
        GameObject* root = GameObject::Create("Thing", parent);
        root->AddComponent<Reader>()->value = 7;
        GameObject::Create("Child", &root->transform());
        return root;
    });
    GameObject* parent = GameObject::Create("Parent");
    GameObject* a = Instantiate(Resources::LoadTemplate("Test/Thing"), {1, 2, 3},
                                glm::quat(1, 0, 0, 0), &parent->transform());
    GameObject* b = Instantiate(Resources::LoadTemplate("Test/Thing"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, a);
    EXPECT_EQ(a->GetComponent<Reader>()->seenInAwake, 7);
    EXPECT_EQ(a->transform().parent(), &parent->transform());
    EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_NE(a->transform().Find("Child"), nullptr);
    LogCapture log;
    // An unknown template gives null and a logged error that names it, not an exception.
    EXPECT_EQ(Instantiate(Resources::LoadTemplate("Test/Missing")), nullptr);
    EXPECT_GE(log.Count(LogLevel::Error, "Test/Missing"), 1);
}

TEST_F(WorldTest, TextResourcesCannotLeaveTheAssetsFolder) {
    Resources::SetAssetsRoot(BEAMRUN_SOURCE_DIR "/assets");
    LogCapture log;
    // Three ways out: climbing at once, an absolute path, and a path that enters a folder and then
    // climbs two levels, ending above the assets folder.
    for (const char* path : {"../CMakeLists.txt", "/etc/passwd", "StageData/../../Makefile"})
        EXPECT_FALSE(Resources::LoadText(path).has_value()) << path;
}

}  // namespace
