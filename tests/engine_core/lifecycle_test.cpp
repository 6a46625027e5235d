/*
 * Checks when component hooks run: Tracer writes the names of its hooks into a vector that the
 * fixture owns, and each case compares the whole list with an expected one. Further tests cover
 * handles after a destroy and components that override a single hook. The vector is reached
 * through a global pointer that the fixture sets before a test and clears after it, so a Tracer's
 * hooks may run only between those two points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/EngineTest.h"

using namespace engine;

namespace {

std::vector<std::string>* gTrace = nullptr;

class Tracer : public Component {
  public:
    // Part of each entry, so a case can show whether a field set after AddComponent was in place
    // before Awake.
    std::string label = "T";

  protected:
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }

  private:
    void Rec(const char* hook) { gTrace->push_back(label + "." + hook); }
};

class LifecycleTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        gTrace = &trace;
    }
    // The base goes first: a hook that runs during its teardown still records through gTrace,
    // which must not be null yet.
    void TearDown() override {
        EngineTest::TearDown();
        gTrace = nullptr;
    }
    std::vector<std::string> trace;
};

using Trace = std::vector<std::string>;

TEST_F(LifecycleTest, HookOrderAcrossScenarios) {
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, which is why the cases
        // reach the trace through gTrace.
        void (*run)();
        Trace expected;
    };
    const Case cases[] = {
        {"added then one frame",
         [] {
             GameObject::Create("a")->AddComponent<Tracer>();
             RunFrames(1);
         },
         {"T.Awake", "T.OnEnable", "T.Start", "T.Update", "T.LateUpdate"}},
        {"inside a build scope fields are set before Awake",
         [] {
             {
                 // Awake is held back until the scope closes, so the label set below is already B
                 // in the first entry.
                 BuildScope scope;
                 auto* t = GameObject::Create("a")->AddComponent<Tracer>();
                 t->label = "B";
             }
             RunFrames(1);
         },
         {"B.Awake", "B.OnEnable", "B.Start", "B.Update", "B.LateUpdate"}},
        {"created under an inactive parent wakes only on activation",
         [] {
             GameObject* parent = GameObject::Create("p");
             parent->SetActive(false);
             GameObject::Create("c", &parent->transform())->AddComponent<Tracer>();
             RunFrames(1);
             // The mark splits the list: with nothing before it, the frame under an inactive
             // parent is shown to have run no hook.
             gTrace->push_back("--");
             parent->SetActive(true);
             RunFrames(1);
         },
         {"--", "T.Awake", "T.OnEnable", "T.Start", "T.Update", "T.LateUpdate"}},
        {"deactivating a parent disables children",
         [] {
             GameObject* parent = GameObject::Create("p");
             GameObject::Create("c", &parent->transform())->AddComponent<Tracer>();
             RunFrames(1);
             // Drops the wake-up entries, so that the expected list holds just what the
             // deactivation causes.
             gTrace->clear();
             parent->SetActive(false);
             RunFrames(1);
         },
         {"T.OnDisable"}},
        {"destroy waits for the end of the frame",
         [] {
             GameObject* a = GameObject::Create("a");
             a->AddComponent<Tracer>();
             RunFrames(1);
             gTrace->clear();
             // The object outlives this call: Find still returns it, and the component gets one
             // more Update and LateUpdate before OnDisable and OnDestroy.
             Destroy(a);
             gTrace->push_back(GameObject::Find("a") ? "still found" : "gone");
             RunFrames(1);
         },
         {"still found", "T.Update", "T.LateUpdate", "T.OnDisable", "T.OnDestroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset comes before clear, so that a hook fired by leftovers of the previous case cannot
        // end up in this one's trace.
        World::Get().Reset();
        trace.clear();
        c.run();
        EXPECT_EQ(trace, c.expected);
    }
}

TEST_F(LifecycleTest, HandlesReadEmptyAfterDestroyAndNeverReachANewObject) {
    GameObject* a = GameObject::Create("a");
    Ref<GameObject> ref(a);
    Destroy(a);
    EXPECT_TRUE(ref);  // until the end of the frame
    RunFrames(1);
    EXPECT_FALSE(ref);
    GameObject* b = GameObject::Create("b");  // likely reuses the slot
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Ref<GameObject>(b));
}

}  // namespace

namespace {

// Overrides only LateUpdate: its Update is the base one and gets dropped.
class LateOnly : public Component {
  public:
    int late = 0;

  protected:
    void LateUpdate() override { ++late; }
};

// Spawns a LateOnly from its own Update, while the update list is being walked.
class Spawner : public Component {
  public:
    Ref<LateOnly> spawned;

  protected:
    void Update() override {
        // The handle is empty at first, which makes this a one-time spawn; later frames find it
        // filled.
        if (!spawned) spawned = GameObject::Create("child")->AddComponent<LateOnly>();
    }
};

}  // namespace

TEST_F(LifecycleTest, DroppedHooksKeepTheOthersAndTheGates) {
    auto* late = GameObject::Create("late")->AddComponent<LateOnly>();
    auto* spawner = GameObject::Create("spawner")->AddComponent<Spawner>();
    RunFrames(3);
    EXPECT_EQ(late->late, 3);
    ASSERT_TRUE(spawner->spawned);
    // Created during the first frame's Update: late hooks from the next frame on.
    EXPECT_EQ(spawner->spawned->late, 2);

    // Two gates are tried one at a time: first the component is disabled on an active object, then
    // it is enabled again on an inactive one. The count stays at 3 until both are open.
    late->SetEnabled(false);
    RunFrames(2);
    EXPECT_EQ(late->late, 3);
    late->SetEnabled(true);
    late->gameObject().SetActive(false);
    RunFrames(2);
    EXPECT_EQ(late->late, 3);
    late->gameObject().SetActive(true);
    RunFrames(1);
    EXPECT_EQ(late->late, 4);
}
