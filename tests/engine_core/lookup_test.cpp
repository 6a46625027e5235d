// Component lookups by class id, the casts they remember, and the rigidbody
// and bounds a collider keeps between physics steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "tests/EngineTest.h"

using namespace engine;

namespace {

using LookupTest = EngineTest;

// An interface that is not a component, reached by a cross-cast.
struct Scorer {
    virtual ~Scorer() = default;
    virtual int Score() const = 0;
};
class Base : public Component {};
// Scorer is the second base, so its part of the object normally lies at another address than the
// Component part. A lookup must hand back an adjusted pointer, not the component's own.
class Middle : public Base, public Scorer {
  public:
    int Score() const override { return 2; }
};
class Leaf : public Middle {
  public:
    int Score() const override { return 3; }
};
// Shares nothing with the classes above but Component: the lookup that must fail on a, and the
// neighbour on b that must not be mistaken for a match.
class Other : public Component {};

TEST_F(LookupTest, FindsByExactBaseAndInterfaceAsOftenAsAsked) {
    GameObject* a = GameObject::Create("a");
    auto* middle = a->AddComponent<Middle>();
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Other>();
    auto* leaf = b->AddComponent<Leaf>();
    // Twice each: the second answer comes from the remembered cast.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(a->GetComponent<Middle>(), middle);
        EXPECT_EQ(a->GetComponent<Base>(), static_cast<Base*>(middle));
        EXPECT_EQ(a->GetComponent<Leaf>(), nullptr);
        EXPECT_EQ(a->GetComponent<Other>(), nullptr);
        ASSERT_NE(a->GetComponent<Scorer>(), nullptr);
        EXPECT_EQ(a->GetComponent<Scorer>()->Score(), 2);
        EXPECT_EQ(b->GetComponent<Middle>(), static_cast<Middle*>(leaf));
        ASSERT_NE(b->GetComponent<Scorer>(), nullptr);
        // Compared as Scorer pointers: the cast applies the same address adjustment that the
        // lookup must have made.
        EXPECT_EQ(b->GetComponent<Scorer>(), static_cast<Scorer*>(leaf));
        EXPECT_EQ(b->GetComponent<Scorer>()->Score(), 3);
        EXPECT_EQ(b->GetComponents<Component>().size(), 3u);  // transform included
        EXPECT_EQ(&a->GetComponent<Transform>()->gameObject(), a);
        EXPECT_EQ(GameObject::FindObjectsOfType<Scorer>().size(), 2u);
    }
    // Destroying one component leaves its object and the other components in place. The lookup
    // that has just succeeded twice must now fail, so a remembered cast must still depend on a
    // matching component being there.
    Destroy(leaf);
    RunFrames(1);
    EXPECT_EQ(b->GetComponent<Scorer>(), nullptr);
    EXPECT_NE(b->GetComponent<Other>(), nullptr);
}

// The same question is put after every change, so an answer kept from before must be dropped when
// a body is added or destroyed above the collider, or when the collider's object changes parent.
TEST_F(LookupTest, ColliderSeesItsBodyChangeWithTheHierarchy) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", &root->transform());
    auto* box = child->AddComponent<BoxCollider>();
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    auto* body = root->AddComponent<Rigidbody>();
    EXPECT_EQ(box->attachedRigidbody(), body);  // added after the first answer
    child->transform().SetParent(nullptr);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    child->transform().SetParent(&root->transform());
    EXPECT_EQ(box->attachedRigidbody(), body);
    Destroy(body);
    RunFrames(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
}

TEST_F(LookupTest, ColliderBoundsFollowEveryChangeUpTheHierarchy) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", &root->transform());
    GameObject* leaf = GameObject::Create("leaf", &mid->transform());
    auto* box = leaf->AddComponent<BoxCollider>();
    // Asks the collider afresh on each call; the label tells in a failure message which change
    // went before.
    auto expect = [&](glm::vec3 min, glm::vec3 max, const char* after) {
        SCOPED_TRACE(after);
        const Bounds b = box->bounds();
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(b.min[i], min[i]);
            EXPECT_FLOAT_EQ(b.max[i], max[i]);
        }
    };
    expect({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, "start");
    expect({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, "asked again");
    root->transform().SetPosition({10, 0, 0});
    expect({9.5f, -0.5f, -0.5f}, {10.5f, 0.5f, 0.5f}, "grandparent moved");
    mid->transform().SetLocalScale({2, 2, 2});
    // Half extent 0.5 times scale 2 is 1, around x = 10: from 9 to 11.
    expect({9, -1, -1}, {11, 1, 1}, "parent scaled");
    box->SetSize({2, 2, 2});
    // Size 2 times scale 2 is 4, so two units to either side of the centre.
    expect({8, -2, -2}, {12, 2, 2}, "size changed");
    box->SetCenter({0, 1, 0});
    // The centre is scaled as well: 1 * 2 moves the box up by 2, and y runs from 0 to 4.
    expect({8, 0, -2}, {12, 4, 2}, "centre changed");
    GameObject* other = GameObject::Create("other");
    other->transform().SetPosition({0, 0, 5});
    // Passing false keeps the local values, so mid drops root's x = 10 and takes on other's z = 5
    // while its own scale of 2 stays: z runs from 5 - 2 to 5 + 2.
    mid->transform().SetParent(&other->transform(), false);
    expect({-2, 0, 3}, {2, 4, 7}, "parent moved to another root");
    // Without mid's scale the box is back to size 2 with its centre 1 up, so y runs from 0 to 2.
    leaf->transform().SetParent(nullptr, false);
    expect({-1, 0, -1}, {1, 2, 1}, "made a root");
}

TEST_F(LookupTest, EventKeepsOrderAndRaisesNestedAdditions) {
    Event<> e;
    std::vector<std::string> calls;
    bool nested = false;
    auto shared = std::make_shared<int>(0);
    std::weak_ptr<int> alive = shared;
    // The handler's copy becomes the sole owner of the integer after the reset below, so alive
    // expires when the event lets go of the handler.
    Event<>::Token holder = e.Subscribe([&calls, shared] { calls.push_back("holder"); });
    shared.reset();
    // The first raise calls holder, then outer, which adds a handler, removes holder and raises
    // again. The nested raise calls outer, which returns early, and then the addition. Back in the
    // first raise the addition is not called, as it was subscribed after that raise began.
    e.Subscribe([&] {
        calls.push_back("outer");
        // Without this stop each nested raise would start another, without end.
        if (nested) return;
        nested = true;
        e.Subscribe([&] { calls.push_back("added"); });
        e.Unsubscribe(holder);
        e.Invoke();  // a nested raise is a next raise: it meets the addition
    });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"holder", "outer", "outer", "added"}));
    EXPECT_TRUE(alive.expired());  // the removed handler is released after the raise
    EXPECT_EQ(e.Count(), 2u);
    calls.clear();
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "added"}));
    // Many removals one by one, then the rest still in order.
    std::vector<Event<>::Token> tokens;
    for (int i = 0; i < 100; ++i)
        tokens.push_back(e.Subscribe([&calls, i] { calls.push_back(std::to_string(i)); }));
    // The tokens of the others must stay good while their neighbours disappear, and 42 must keep
    // its place behind the two older handlers.
    for (int i = 0; i < 100; ++i)
        if (i != 42) e.Unsubscribe(tokens[i]);
    calls.clear();
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "added", "42"}));
}

}  // namespace
