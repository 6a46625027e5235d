/*
 * Drives coroutines frame by frame and checks on which frames they resume. A Runner's routines
 * append the frame number to resumedAt after each wait, and the tests run whole frames and compare
 * that list. The fixture resets the engine before each test, so frame numbers count from zero and
 * the expected lists hold absolute frames. The later tests also watch the world's count of live
 * routines, which must fall to zero when their object is switched off or destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"
#include "engine/time/Time.h"
#include "tests/EngineTest.h"

using namespace engine;

namespace {

class Runner : public Component {
  public:
    std::vector<std::uint64_t> resumedAt;  // frame numbers
    Routine Seconds(float s, bool realtime) {
        if (realtime)
            co_await WaitForSecondsRealtime(s);
        else
            co_await WaitForSeconds(s);
        resumedAt.push_back(Time::frameCount());
    }
    // Adds one entry per wait, n in all. With n of zero or less the routine ends without waiting.
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame{};
            resumedAt.push_back(Time::frameCount());
        }
    }
    // The flag is read through the pointer each time the condition is tested, so a test can flip
    // it while the routine waits. It must outlive the routine.
    Routine Until(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        resumedAt.push_back(Time::frameCount());
    }
    Routine Chain() {
        Coroutine inner = StartCoroutine(Frames(2));
        co_await inner;
        // The 1000 sets the outer routine's entry apart from the inner ones in the same list: 1007
        // is the outer routine resuming at frame 7.
        resumedAt.push_back(1000 + Time::frameCount());
    }
};

class RoutineTest : public EngineTest {
  protected:
    void SetUp() override {
        // The base set-up resets the engine, so the runner has to be created after it.
        EngineTest::SetUp();
        runner = GameObject::Create("r")->AddComponent<Runner>();
    }
    Runner* runner = nullptr;
};

TEST_F(RoutineTest, SecondsWaitFollowsScaledTimeAndRealtimeIgnoresTheScale) {
    struct Case {
        const char* name;
        float scale;
        bool realtime;
        bool resumes;
    };
    for (const Case c : {Case{"scaled", 1, false, true}, Case{"scaled frozen", 0, false, false},
                         Case{"realtime frozen", 0, true, true}}) {
        SCOPED_TRACE(c.name);
        // The reset destroys the previous case's runner together with its object, so the pointer
        // must be replaced before it is used again.
        World::Get().Reset();
        runner = GameObject::Create("r")->AddComponent<Runner>();
        Time::SetTimeScale(c.scale);
        runner->StartCoroutine(runner->Seconds(0.5f, c.realtime));
        RunFrames(29);
        EXPECT_TRUE(runner->resumedAt.empty());  // 29 frames < 0.5 s
        RunFrames(2);
        // With the scale at 0 the scaled wait makes no progress and leaves no entry, while the
        // realtime wait ends as usual.
        EXPECT_EQ(runner->resumedAt.size(), c.resumes ? 1u : 0u);
    }
}

TEST_F(RoutineTest, FrameWaitsResumeOncePerFrameStartingNextFrame) {
    // Frame 1 is over when the routine starts, so its three waits end at frames 2, 3 and 4. The
    // two further frames show that nothing is added after the last wait.
    RunFrames(1);
    runner->StartCoroutine(runner->Frames(3));
    RunFrames(5);
    EXPECT_EQ(runner->resumedAt, (std::vector<std::uint64_t>{2, 3, 4}));
}

TEST_F(RoutineTest, UntilAndNestedRoutines) {
    bool flag = false;
    runner->StartCoroutine(runner->Until(&flag));
    RunFrames(3);
    EXPECT_TRUE(runner->resumedAt.empty());
    // Frames 1 to 3 saw the flag false, so the routine resumes in the next frame, number 4.
    flag = true;
    RunFrames(1);
    EXPECT_EQ(runner->resumedAt, (std::vector<std::uint64_t>{4}));

    runner->resumedAt.clear();
    runner->StartCoroutine(runner->Chain());
    RunFrames(4);
    // Inner resumes at frames 5 and 6; the outer sees it end on the frame after.
    EXPECT_EQ(runner->resumedAt, (std::vector<std::uint64_t>{5, 6, 1007}));
}

TEST_F(RoutineTest, DeactivationAndDestroyStopRoutines) {
    runner->StartCoroutine(runner->Frames(100));
    RunFrames(2);
    // Switching the object off drops its routine for good, so the list stays at the two entries
    // made before.
    runner->gameObject().SetActive(false);
    RunFrames(2);
    EXPECT_EQ(runner->resumedAt.size(), 2u);
    EXPECT_EQ(World::Get().routines().Count(), 0u);
    runner->gameObject().SetActive(true);
    RunFrames(2);
    EXPECT_EQ(runner->resumedAt.size(), 2u);  // a stopped routine does not come back

    runner->StartCoroutine(runner->Frames(100));
    Destroy(&runner->gameObject());
    RunFrames(3);
    EXPECT_EQ(World::Get().routines().Count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    runner->gameObject().SetActive(false);
    // The call returns an empty handle and registers nothing, so the count below stays at zero.
    EXPECT_FALSE(runner->StartCoroutine(runner->Frames(1)));
    EXPECT_EQ(World::Get().routines().Count(), 0u);
}

}  // namespace
