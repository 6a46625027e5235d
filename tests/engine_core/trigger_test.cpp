// Trigger detection keeps its own sorted list of boxes and refreshes only what
// changed; this holds it to a from-scratch recount of every box over random
// edits of a small scene (moves, reparents, bodies, sizes, switches, destroys).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "tests/EngineTest.h"

using namespace engine;

namespace {

using Delivery = std::pair<ObjectId, ObjectId>;  // receiving object, other collider
// Where every Recorder writes. It points at the running test's log_ and is null between tests;
// Note does not check it, so it must be set before a trigger callback can run.
std::vector<Delivery>* gLog = nullptr;

// Turns each trigger callback into one Delivery, so a whole step can be compared as a list, order
// included.
class Recorder : public Component {
  protected:
    void OnTriggerEnter(Collider& other) override { Note(other, true); }
    void OnTriggerExit(Collider& other) override { Note(other, false); }

  private:
    void Note(Collider& other, bool enter) {
        // Enters and exits apart: an id with the top bit set marks an exit.
        ObjectId who = gameObject().id();
        // This works only while real generations stay below 0x80000000. Reference::Deliver sets
        // the same bit, and the two must stay alike or no exit would match.
        if (!enter) who.generation |= 0x80000000u;
        gLog->emplace_back(who, other.id());
    }
};

// The detection rules, counted afresh from every collider's current state.
class Reference {
  public:
    // The deliveries one step should make, in order; remembers the pairs.
    std::vector<Delivery> Step() {
        // One active collider as it stands in this step, with its body and bounds read once.
        struct Proxy {
            Collider* c;
            Rigidbody* body;
            Bounds b;
        };
        std::vector<Proxy> proxies;
        for (Collider* c : World::Get().colliders())
            if (c && c->isActiveAndEnabled())
                proxies.push_back({c, c->attachedRigidbody(), c->bounds()});
        // Ties on min z keep creation order.
        std::stable_sort(proxies.begin(), proxies.end(),
                         [](const Proxy& a, const Proxy& b) { return a.b.min.z < b.b.min.z; });
        // Pairs are listed in sorted order, and that order decides the order of deliveries, which
        // the test compares as well. Every pair is tried, with no early stop along z, so the
        // recount does not lean on the shortcut it is meant to check.
        std::vector<std::pair<ObjectId, ObjectId>> now;
        for (std::size_t i = 0; i < proxies.size(); ++i)
            for (std::size_t j = i + 1; j < proxies.size(); ++j) {
                const Proxy& a = proxies[i];
                const Proxy& b = proxies[j];
                // A pair counts only if at least one side has a body and the two bodies differ.
                // Two static colliders are skipped, and so are two colliders of the same body.
                if ((!a.body && !b.body) || a.body == b.body) continue;
                // At least one side must be a trigger; two solid colliders report nothing.
                if (!a.c->isTrigger() && !b.c->isTrigger()) continue;
                if (a.b.Intersects(b.b)) now.emplace_back(a.c->id(), b.c->id());
            }
        // Looks a pair up in either order. When one box moves past another along z, (A, B) turns
        // into (B, A), and that must not read as an exit and a new enter.
        auto has = [](const std::vector<std::pair<ObjectId, ObjectId>>& list, ObjectId a,
                      ObjectId b) {
            return std::any_of(list.begin(), list.end(), [&](const auto& p) {
                return (p.first == a && p.second == b) || (p.first == b && p.second == a);
            });
        };
        // Exits are delivered before enters, each group in the order of its own pair list.
        std::vector<Delivery> out;
        for (const auto& [ia, ib] : previous_)
            if (!has(now, ia, ib)) {
                auto* a = static_cast<Collider*>(Object::Resolve(ia));
                auto* b = static_cast<Collider*>(Object::Resolve(ib));
                // A collider destroyed since the last step no longer resolves, and then neither
                // side is told of an exit.
                if (a && b) {
                    Deliver(*a, *b, false, out);
                    Deliver(*b, *a, false, out);
                }
            }
        for (const auto& [ia, ib] : now)
            if (!has(previous_, ia, ib)) {
                // No null check is needed: these ids were taken from live colliders earlier in
                // this same call.
                auto* a = static_cast<Collider*>(Object::Resolve(ia));
                auto* b = static_cast<Collider*>(Object::Resolve(ib));
                Deliver(*a, *b, true, out);
                Deliver(*b, *a, true, out);
            }
        // Replaced only after both loops, as each of them compares the old list with the new.
        previous_ = now;
        return out;
    }

  private:
    // Tells the collider's own object first, then the object holding its body if that is another
    // one. With a collider on a child and the body on its parent, the child's Recorder hears first
    // and the parent's second.
    static void Deliver(Collider& self, Collider& other, bool enter, std::vector<Delivery>& out) {
        auto to = [&](GameObject& o) {
            const auto* r = o.GetComponent<Recorder>();
            // An object without an enabled, active Recorder receives nothing, just as it would log
            // nothing in the real run.
            if (!r || !r->isActiveAndEnabled()) return;
            ObjectId who = o.id();
            if (!enter) who.generation |= 0x80000000u;
            out.emplace_back(who, other.id());
        };
        to(self.gameObject());
        if (Rigidbody* body = self.attachedRigidbody();
            body && &body->gameObject() != &self.gameObject())
            to(body->gameObject());
    }
    std::vector<std::pair<ObjectId, ObjectId>> previous_;
};

// The parameter is the seed of the random edits.
class TriggerTest : public EngineTest, public ::testing::WithParamInterface<unsigned> {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Log::SetQuiet(true);
        gLog = &log_;
    }
    void TearDown() override {
        // The base tear-down goes first, while gLog is still set, so a callback made during it
        // would still have a list to write to.
        EngineTest::TearDown();
        gLog = nullptr;
    }
    std::vector<Delivery> log_;
};

TEST_P(TriggerTest, MatchesARecountAfterRandomEdits) {
    // The seed fixes the whole run of edits, so a failing seed can be replayed. The standard
    // leaves the distributions' algorithms open, so another library may give other edits.
    std::mt19937 rng(GetParam());
    // Gives 0 to n - 1, so n must be at least 1.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto real = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    // Destroyed objects keep their slot as an empty Ref, so the list only grows and its size gives
    // each new object its own name.
    std::vector<Ref<GameObject>> objects;
    auto spawn = [&] {
        GameObject* o = GameObject::Create("o" + std::to_string(objects.size()));
        // Positions on a coarse grid, so equal min z (ties) come up often.
        o->transform().SetPosition({float(pick(7) - 3), 0, float(pick(40)) * 0.5f});
        // About three in four objects get a box, two in three of those as triggers, and one in six
        // objects gets a body. The mix yields pairs that must report and pairs that must not.
        if (pick(4) != 0) {
            auto* box = o->AddComponent<BoxCollider>();
            box->SetIsTrigger(pick(3) != 0);
            box->SetSize({real(0.3f, 2.5f), 1, real(0.3f, 2.5f)});
        }
        if (pick(6) == 0) o->AddComponent<Rigidbody>();
        o->AddComponent<Recorder>();
        objects.emplace_back(o);
    };
    for (int i = 0; i < 40; ++i) spawn();
    // Tries eight random slots and gives null if all of them hold destroyed objects, so callers
    // must handle null.
    auto any = [&]() -> GameObject* {
        for (int tries = 0; tries < 8; ++tries)
            if (GameObject* o = objects[pick(int(objects.size()))].get()) return o;
        return nullptr;
    };

    Reference reference;
    bool entered = false, exited = false;  // the run must exercise both
    for (int step = 0; step < 300; ++step) {
        for (int edit = 0; edit < 4; ++edit) {
            GameObject* o = any();
            if (!o) continue;
            Transform& t = o->transform();
            // Moves take two of the eleven values and are twice as likely as the other edits.
            // Value 10 goes to the default case.
            switch (pick(11)) {
                case 0:
                case 1:
                    t.SetLocalPosition(t.localPosition() +
                                       glm::vec3(real(-1, 1), 0, real(-1.5f, 1.5f)));
                    break;
                case 2:
                    t.SetLocalEulerAngles({0, real(0, 360), 0});
                    break;
                case 3:
                    t.SetLocalScale(glm::vec3(real(0.5f, 2.0f)));
                    break;
                case 4: {
                    // Null means detaching to the root, either by the one-in-three choice or
                    // because any() found nothing. The check below skips a parent that lies under
                    // o, which would make a cycle.
                    GameObject* p = pick(3) == 0 ? nullptr : any();
                    if (!p || !p->transform().IsChildOf(t))
                        t.SetParent(p ? &p->transform() : nullptr);
                    break;
                }
                case 5:
                    o->SetActive(!o->activeSelf());
                    break;
                case 6:
                    if (auto* box = o->GetComponent<BoxCollider>())
                        box->SetEnabled(!box->enabled());
                    break;
                case 7:
                    if (auto* box = o->GetComponent<BoxCollider>()) {
                        box->SetSize({real(0.3f, 2.5f), 1, real(0.3f, 2.5f)});
                        box->SetCenter({0, 0, real(-1, 1)});
                        box->SetIsTrigger(pick(2) == 0);
                    }
                    break;
                case 8:
                    if (auto* body = o->GetComponent<Rigidbody>())
                        Destroy(body);
                    else
                        o->AddComponent<Rigidbody>();
                    break;
                case 9:
                    if (pick(4) == 0)
                        Destroy(o);
                    else
                        spawn();
                    break;
                default:
                    if (auto* box = o->GetComponent<BoxCollider>(); box && pick(3) == 0)
                        Destroy(box);
                    else if (!box)
                        o->AddComponent<BoxCollider>()->SetIsTrigger(true);
                    break;
            }
            // Pending destroys are carried out after each edit, so neither the next edit nor the
            // recount meets an object that is about to go.
            World::Get().FlushDestroys();
        }
        // The recount and the real step read the same scene, as the Recorders only write to the
        // log and change nothing. The log is cleared in between so that it holds this step's
        // deliveries alone.
        const std::vector<Delivery> expected = reference.Step();
        log_.clear();
        World::Get().physics().Step();
        // Stops at the first mismatch, naming the seed and step to replay. Both sides carry their
        // pairs from step to step, so later differences could be mere echoes of this one.
        ASSERT_EQ(log_, expected) << "seed " << GetParam() << " step " << step;
        // The conditional picks which flag to set: exited if the top bit is there, entered if not.
        for (const Delivery& d : log_) (d.first.generation & 0x80000000u ? exited : entered) = true;
    }
    EXPECT_TRUE(entered);
    EXPECT_TRUE(exited);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TriggerTest, ::testing::Values(1u, 2u, 3u, 17u, 99u, 2024u));

}  // namespace
