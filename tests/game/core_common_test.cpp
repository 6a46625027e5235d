/*
 * Pins down the behaviour of the game's shared helpers: change notification, scene singletons, the
 * null guard, cached waits, number and time text, the colour table and the runaway-loop guard. The
 * singleton and null-guard tests run on the CoreWorld fixture, whose log they read to check what
 * was reported. The others need no scene, but several touch state that outlives a single call,
 * such as the random seed, the wait table and the loop counter. Those tests seed it, reset it or
 * measure it before and after, so they do not depend on what ran earlier.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core_fixture.h"
#include "engine/core/Frames.h"
#include "engine/core/Random.h"
#include "game/common/ColorLibrary.h"
#include "game/common/GameState.h"
#include "game/common/InfiniteLoopDetector.h"
#include "game/common/NumberFormatter.h"
#include "game/common/ObservableProperty.h"
#include "game/common/Require.h"
#include "game/common/Singleton.h"
#include "game/common/SingletonPersistent.h"
#include "game/common/YieldInstructionCache.h"

using engine::LogLevel;

namespace {

// The names are what the log and the events file carry; the numbers are
// stored nowhere.
TEST(GameStateTest, EveryStateHasItsOwnNameAndAStrayValueNone) {
    EXPECT_STREQ(GameStateName(GameState::Main), "Main");
    EXPECT_STREQ(GameStateName(GameState::InGame), "InGame");
    EXPECT_STREQ(GameStateName(GameState::GameEnd), "GameEnd");
    // A number outside the named states must still give printable text.
    EXPECT_STREQ(GameStateName(static_cast<GameState>(7)), "Unknown");
}

TEST(ObservablePropertyTest, RaisesOnceOnlyForADifferentValue) {
    ObservableProperty<int> p(5);
    std::vector<int> seen;
    // The handler reads the property back, so the new value has to be stored before the event is
    // raised. Setting 5, 8, 8, 2 on a start of 5 raises for the first 8 and for the 2.
    p.OnValueChanged.Subscribe([&] { seen.push_back(p.Value()); });
    p.SetValue(5);
    p.SetValue(8);
    p.SetValue(8);
    p.SetValue(2);
    EXPECT_EQ(seen, (std::vector<int>{8, 2}));

    // Reference types compare by their own equality (shared_ptr: identity).
    auto a = std::make_shared<int>(1);
    ObservableProperty<std::shared_ptr<int>> ref(a);
    int raised = 0;
    ref.OnValueChanged.Subscribe([&] { ++raised; });
    ref.SetValue(a);
    // The number pointed to is equal but the pointer is not, so this raises where the line before
    // it stays silent.
    ref.SetValue(std::make_shared<int>(1));
    EXPECT_EQ(raised, 1);
}

TEST(ObservablePropertyTest, HandlersRunInOrderAndRemovalDuringARaiseHolds) {
    ObservableProperty<int> p;
    std::vector<std::string> calls;
    // Declared ahead of the first handler, which captures it by reference, and filled in below
    // before any value is set.
    ConcurrentEvent::Token second = 0;
    p.OnValueChanged.Subscribe([&] {
        calls.push_back("first");
        // Runs in the middle of a raise: "second" must be skipped in that same raise while "third"
        // still runs. In the next raise the token is already gone, and removing it again must
        // change nothing.
        p.OnValueChanged.Unsubscribe(second);
    });
    second = p.OnValueChanged.Subscribe([&] { calls.push_back("second"); });
    p.OnValueChanged.Subscribe([&] { calls.push_back("third"); });
    p.SetValue(1);
    p.SetValue(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "first", "third"}));
    EXPECT_EQ(p.OnValueChanged.Count(), 2u);
}

// Four threads add and remove handlers while a fifth keeps raising. Afterwards the event must hold
// exactly the one handler each thread left behind, with none lost or left over.
TEST(ObservablePropertyTest, SubscribeAndUnsubscribeFromManyThreadsWhileRaising) {
    ObservableProperty<int> p;
    std::atomic<int> kept{0};
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                auto token = p.OnValueChanged.Subscribe([] {});
                p.OnValueChanged.Unsubscribe(token);
            }
            p.OnValueChanged.Subscribe([&kept] { kept.fetch_add(1); });
        });
    }
    // A plain int is enough: the raiser alone writes it while running, and the main thread reads
    // it only after joining that thread.
    int value = 0;
    std::thread raiser([&] {
        while (!stop.load()) p.SetValue(++value);
    });
    for (auto& t : threads) t.join();
    // Set only after the subscribing threads are joined, so the raiser keeps going for as long as
    // they work.
    stop.store(true);
    raiser.join();

    EXPECT_EQ(p.OnValueChanged.Count(), static_cast<std::size_t>(kThreads));
    // The raiser may already have run some of the kept handlers, so the tally restarts before the
    // one counted raise.
    kept.store(0);
    // One more than the last value set, so it is sure to differ and raise once, giving 4 calls for
    // 4 handlers.
    p.SetValue(value + 1);
    EXPECT_EQ(kept.load(), kThreads);
}

class Tracked : public Singleton<Tracked> {};
class Kept : public SingletonPersistent<Kept> {};

class SingletonTest : public CoreWorld {};

TEST_F(SingletonTest, FirstFoundWinsAndSeveralAreReportedOnce) {
    auto* a = engine::GameObject::Create("A")->AddComponent<Tracked>();
    engine::GameObject::Create("B")->AddComponent<Tracked>();
    EXPECT_EQ(Tracked::Instance(), a);
    EXPECT_EQ(Tracked::Instance(), a);
    // Instance() was asked twice, yet the duplicate is reported a single time, under the class's
    // own name.
    EXPECT_EQ(log->Count(LogLevel::Error, "There is more than one Tracked in the scene."), 1);
}

TEST_F(SingletonTest, NoneInTheSceneCreatesOneHiddenObject) {
    Tracked* made = Tracked::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().hideFlags(), 61);
    EXPECT_EQ(Tracked::Instance(), made);
    // The second request returned the object already made instead of adding another.
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<Tracked>().size(), 1u);
}

// The managers are read through Existing(): it must never make a second,
// valueless copy, must see one built hidden, and must drop a destroyed one.
TEST_F(SingletonTest, ExistingFindsHiddenOnesKeepsThemAndNeverCreates) {
    EXPECT_EQ(Tracked::Existing(), nullptr);
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<Tracked>(true).empty());

    engine::GameObject* hidden = engine::GameObject::Create("Hidden");
    // Made inactive before the component is added, so Existing() has to find it on an inactive
    // object.
    hidden->SetActive(false);
    auto* a = hidden->AddComponent<Tracked>();
    EXPECT_EQ(Tracked::Existing(), a);
    auto* b = engine::GameObject::Create("Later")->AddComponent<Tracked>();
    EXPECT_EQ(Tracked::Existing(), a) << "the kept handle wins over a later copy";
    EXPECT_EQ(Tracked::Instance(), a);

    engine::Destroy(hidden);
    // The frame lets the destruction take effect; after it the kept handle must give way to a
    // fresh search, which finds b.
    engine::RunFrames(1);
    EXPECT_EQ(Tracked::Existing(), b);
}

TEST_F(SingletonTest, PersistentKeepsTheFirstAndLaterCopiesRemoveThemselves) {
    auto* first = engine::GameObject::Create("First")->AddComponent<Kept>();
    auto* later = engine::GameObject::Create("Later")->AddComponent<Kept>();
    EXPECT_EQ(Kept::Instance(), first);
    EXPECT_EQ(first->gameObject().sceneIndex(), -1);
    engine::RunFrames(1);
    // Looked up by name, because the pointer to the later component may no longer be valid once
    // the copy has removed itself.
    EXPECT_EQ(engine::GameObject::Find("Later"), nullptr);
    EXPECT_EQ(Kept::Instance(), first);
    (void)later;
}

int Doubled(const int* value) {
    // The second argument is what the function returns on null; a void function such as Bump
    // leaves it out.
    BEAMRUN_REQUIRE(value, -1);
    return *value * 2;
}
void Bump(int* value) {
    BEAMRUN_REQUIRE(value);
    ++*value;
}

// A null that is a bug must leave the function and say where, once per hit;
// a good pointer passes without a word.
TEST_F(SingletonTest, RequireLeavesAndNamesThePlaceOfANull) {
    int n = 4;
    EXPECT_EQ(Doubled(&n), 8);
    Bump(&n);
    EXPECT_EQ(n, 5);
    EXPECT_TRUE(log->Lines().empty());

    EXPECT_EQ(Doubled(nullptr), -1);
    Bump(nullptr);
    const auto lines = log->Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.level, LogLevel::Error);
        // The message quotes the checked expression, so renaming the parameter in either helper
        // breaks this match.
        EXPECT_NE(line.text.find("[Require] value is null at "), std::string::npos) << line.text;
        // The line number is left unchecked, so moving the helpers within the file does not
        // matter.
        EXPECT_NE(line.text.find("core_common_test.cpp:"), std::string::npos) << line.text;
    }
}

TEST(YieldInstructionCacheTest, OneWaitPerDistinctDuration) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Addresses are compared, not durations: equal requests must return the very same object.
    EXPECT_EQ(&YieldInstructionCache::WaitForSeconds(2.0f),
              &YieldInstructionCache::WaitForSeconds(2.0f));
    EXPECT_EQ(&YieldInstructionCache::WaitForSeconds(0.0f),
              &YieldInstructionCache::WaitForSeconds(-0.0f));
    EXPECT_NE(&YieldInstructionCache::WaitForSeconds(2.0f),
              &YieldInstructionCache::WaitForSeconds(2.0001f));
    EXPECT_FLOAT_EQ(YieldInstructionCache::WaitForSeconds(0.75f).seconds(), 0.75f);
    // NaN matches no key; asking again must not grow the table.
    const std::size_t before = YieldInstructionCache::CachedCount();
    YieldInstructionCache::WaitForSeconds(nan);
    YieldInstructionCache::WaitForSeconds(nan);
    EXPECT_EQ(YieldInstructionCache::CachedCount(), before);
}

TEST(YieldInstructionCacheTest, FloatComparerIsExactEqualityWithAgreeingHash) {
    // Called with two floats it tests equality, with one it gives the hash.
    const YieldInstructionCache::FloatComparer cmp;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The last pair shows there is no tolerance: 1e-45f is a tiny but nonzero float, so it differs
    // from 0.
    const struct {
        float a, b;
        bool equal;
    } cases[] = {{0.0f, -0.0f, true}, {1.5f, 1.5f, true}, {2.0f, 2.0001f, false},
                 {nan, nan, false},   {nan, 1.0f, false}, {1e-45f, 0.0f, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(cmp(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        // Equal keys must share a hash for lookup to work; unequal ones may collide, so they are
        // not checked.
        if (c.equal) {
            EXPECT_EQ(cmp(c.a), cmp(c.b)) << c.a;
        }
    }
    EXPECT_EQ(cmp(nan), cmp(-nan));
}

TEST(NumberFormatterTest, FormatNumber) {
    // The unit follows the size before rounding: 999.6 gives "1000" without a K, and 999999 gives
    // "1000.0K", not "1.0M". Q is the largest unit, so 1e18 shows as 1000 of them. Negative
    // numbers get no unit, and 12.5 rounds up to 13.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},          {999, "999"},     {999.6, "1000"},     {1000, "1.0K"}, {1550, "1.6K"},
        {2.5e6, "2.5M"},   {1e6, "1.0M"},    {1e9, "1.0B"},       {1e12, "1.0T"}, {1e15, "1.0Q"},
        {1e18, "1000.0Q"}, {-5000, "-5000"}, {999999, "1000.0K"}, {12.5, "13"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(NumberFormatter::FormatNumber(number), text) << number;
}

TEST(NumberFormatterTest, FormatTimeSpan) {
    using namespace std::chrono;
    // At most two units are shown and the rest is cut, not rounded: 59.999 seconds stays "59s".
    // From an hour up the seconds go, and hours run past 24 without turning into days.
    const std::pair<nanoseconds, const char*> cases[] = {
        {seconds(45), "45s"},
        {seconds(60), "1m0s"},
        {seconds(125), "2m5s"},
        {hours(1), "1h0m"},
        {hours(26) + minutes(5), "26h5m"},
        {milliseconds(59999), "59s"},
    };
    for (const auto& [span, text] : cases)
        EXPECT_EQ(NumberFormatter::FormatTimeSpan(span), text) << text;
}

TEST(ColorLibraryTest, TableEndsCustomColoursAndWhiteOutside) {
    // Entries 140 and 141 are the custom colours at the end of the table; an index past either end
    // gives white instead of failing.
    const std::pair<int, engine::Color> cases[] = {
        {0, engine::Color::FromHex(0xF0F8FF)},
        {1, engine::Color::FromHex(0xFAEBD7)},
        {2, engine::Color::FromHex(0x00FFFF)},
        {3, engine::Color::FromHex(0x7FFFD4)},
        {138, engine::Color::FromHex(0xFFFF00)},
        {139, engine::Color::FromHex(0x9ACD32)},
        {140, engine::Color::FromBytes(255, 196, 0)},
        {141, engine::Color::FromBytes(255, 24, 0)},
        {142, engine::Color::White()},
        {-1, engine::Color::White()},
    };
    for (const auto& [index, colour] : cases)
        EXPECT_EQ(ColorLibrary::GetColorAt(index), colour) << index;
    EXPECT_EQ(ColorLibrary::BestRed, engine::Color::FromBytes(255, 24, 0));
}

TEST(ColorLibraryTest, RandomColourIsAStandardOneAndFollowsTheSeed) {
    engine::Random::InitState(5);
    std::vector<engine::Color> first;
    // Many draws, so a custom colour wrongly in the range would very likely turn up.
    for (int i = 0; i < 300; ++i) first.push_back(ColorLibrary::RandomColor());
    for (const engine::Color& c : first) {
        EXPECT_NE(c, ColorLibrary::GetColorAt(140));
        EXPECT_NE(c, ColorLibrary::GetColorAt(141));
    }
    // The same seed must replay the same sequence, so the second run draws as many colours in the
    // same order.
    engine::Random::InitState(5);
    for (const engine::Color& c : first) EXPECT_EQ(ColorLibrary::RandomColor(), c);
}

TEST(InfiniteLoopDetectorTest, ThrowsOnlyPastTheThresholdAtOnePoint) {
    // Another point first resets whatever an earlier test left.
    InfiniteLoopDetector::Run("Reset", "other.cpp", 1);
    // These 100001 calls at one point must all pass; the next one is the first to throw.
    for (int i = 0; i < 100001; ++i) InfiniteLoopDetector::Run("Spin", "loop.cpp", 12);
    try {
        InfiniteLoopDetector::Run("Spin", "loop.cpp", 12);
        FAIL() << "no error at call 100002";
    } catch (const std::runtime_error& e) {
        // The file name and line number are joined without a separator, hence "loop.cpp12".
        EXPECT_STREQ(e.what(), "Infinite Loop Detected: \nloop.cpp12 : Spin()\n\n");
    }

    // Two alternating points never trigger it.
    EXPECT_NO_THROW({
        for (int i = 0; i < 250000; ++i) InfiniteLoopDetector::Run("Spin", "loop.cpp", 13 + i % 2);
    });
}

}  // namespace
