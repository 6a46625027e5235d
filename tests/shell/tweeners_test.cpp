// The idle-motion tweeners put their object back exactly; the scroller and
// the safe area do their one job.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/time/Time.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "shell/tweeners/BackgroundScroll.h"
#include "shell/tweeners/FloatingAndRotationTweener.h"
#include "shell/tweeners/FloatingTweener.h"
#include "shell/tweeners/PulsingTweener.h"
#include "shell/tweeners/RotationTweener.h"
#include "shell/tweeners/SafeArea.h"
#include "tests/EngineTest.h"

namespace {

using engine::GameObject;

// Place makes one decorated object and Run moves the world on, so a test can stop a motion at a
// chosen moment. The tests share one pattern: let the motion leave its starting pose, check how
// far it got, then disable or destroy it and check that the pose is back.
class TweenersTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetQuiet(true);
    }
    void Run(float seconds) {
        // Rounding keeps the number of ticks right when the product is not a whole number in
        // floating point: 0.1 s gives 6 ticks, where cutting off could lose one for a product
        // slightly below its target.
        for (long i = 0; i < std::lround(seconds * 60.0f); ++i)
            engine::World::Get().Tick(1.0f / 60.0f);
    }
    // The pose is set before the component is added, so the tweener's starting pose is already the
    // one the test asked for.
    template <class T>
    T* Place(glm::vec3 at, glm::vec3 euler = {0, 0, 0}) {
        engine::BuildScope scope;
        GameObject* o = GameObject::Create("Decor");
        o->transform().SetPosition(at);
        o->transform().SetEulerAngles(euler);
        return o->AddComponent<T>();
    }
};

TEST_F(TweenersTest, FloatingBobsAndIsPutBackAtOnceWhenDisabledAtTheTop) {
    auto* f = Place<shell::FloatingTweener>({1, 2, 3});
    Run(2.0f);  // the top of the bob
    // The base height 2 plus a bob of 0.5 gives 2.5.
    EXPECT_NEAR(f->transform().position().y, 2.5f, 0.02f);
    // Stopping here, 0.5 away from the start, makes a missing restore plain; the comparison below
    // is exact, so a value that is merely close fails.
    f->SetEnabled(false);
    EXPECT_EQ(f->transform().position(), glm::vec3(1, 2, 3));
    Run(1.0f);
    EXPECT_EQ(f->transform().position(), glm::vec3(1, 2, 3)) << "stopped for good";
    // Enabled again: it saves where it stands now and bobs from there.
    f->transform().SetPosition({0, 5, 0});
    // The object was moved to height 5 while disabled. Coming back to 5 at the end, and not to 2,
    // proves that the saved position is renewed on enabling.
    f->SetEnabled(true);
    Run(1.0f);
    EXPECT_GT(f->transform().position().y, 5.1f);
    f->SetEnabled(false);
    EXPECT_EQ(f->transform().position(), glm::vec3(0, 5, 0));
}

TEST_F(TweenersTest, PulsingSwellsToItsPowerAndRestoresTheScale) {
    auto* p = Place<shell::PulsingTweener>({0, 0, 0});
    // Place has already started the tweener at the default scale, so it is switched off and on
    // around the change to make 2 its base.
    p->SetEnabled(false);
    p->transform().SetLocalScale({2, 2, 2});
    p->SetEnabled(true);
    Run(0.5f);
    // A base of 2 swollen to 3 is a factor of 1.5, so the pulse multiplies the scale the object
    // had.
    EXPECT_NEAR(p->transform().localScale().x, 3.0f, 0.02f);
    Run(0.25f);
    p->SetEnabled(false);
    EXPECT_EQ(p->transform().localScale(), glm::vec3(2, 2, 2));
}

TEST_F(TweenersTest, RotationSpinsAtItsSpeedAndRestoresItsAngles) {
    auto* still = Place<shell::RotationTweener>({0, 0, 0}, {0, 0, 30});
    Run(1.0f);
    EXPECT_NEAR(still->transform().eulerAngles().z, 30.0f, 0.01f) << "speed 0: no spin";

    shell::RotationTweener* spin = nullptr;
    {
        engine::BuildScope scope;
        GameObject* o = GameObject::Create("Spinner");
        o->transform().SetEulerAngles({0, 0, 30});
        spin = o->AddComponent<shell::RotationTweener>();
        spin->speed = 90.0f;
    }
    Run(1.0f);
    // 30 degrees at the start plus 90 degrees per second for one second gives 120.
    EXPECT_NEAR(spin->transform().eulerAngles().z, 120.0f, 1.0f);
    spin->SetEnabled(false);
    EXPECT_NEAR(spin->transform().eulerAngles().z, 30.0f, 1e-3f);
}

TEST_F(TweenersTest, FloatingAndRotationRestoresPositionAndAngles) {
    auto* t = Place<shell::FloatingAndRotationTweener>({0, 1, 5}, {0, 0, 0});
    Run(1.0f);
    EXPECT_GT(t->transform().position().y, 1.1f);
    EXPECT_NEAR(t->transform().eulerAngles().y, 90.0f, 1.0f) << "a quarter turn in a second";
    Run(4.0f);  // past a whole turn: the spin carries on, never jumping back
    // Five seconds at 90 degrees each make 450, which is 360 + 90, so the angle reads 90 again.
    EXPECT_NEAR(t->transform().eulerAngles().y, 90.0f, 1.0f);
    t->SetEnabled(false);
    EXPECT_EQ(t->transform().position(), glm::vec3(0, 1, 5));
    EXPECT_NEAR(t->transform().eulerAngles().y, 0.0f, 1e-3f);
}

// Notes where its object stands when the object goes.
class LastPosition : public engine::Component {
  public:
    // Must point at something that outlives the object, since it is written during destruction;
    // null means nothing is recorded.
    glm::vec3* out = nullptr;

  protected:
    void OnDestroy() override {
        if (out) *out = transform().position();
    }
};

TEST_F(TweenersTest, DestroyingABobbingObjectRestoresItBeforeItGoes) {
    // Differs from the expected position on each axis, so the test fails if OnDestroy never
    // writes.
    glm::vec3 seen{-1.0f};
    {
        engine::BuildScope scope;
        GameObject* o = GameObject::Create("Decor");
        o->transform().SetPosition({0, 3, 0});
        o->AddComponent<shell::FloatingTweener>();
        // This second component reads the position while the object is being destroyed, so the bob
        // must already be undone by then.
        o->AddComponent<LastPosition>()->out = &seen;
    }
    Run(1.0f);
    GameObject* o = GameObject::Find("Decor");
    ASSERT_NE(o, nullptr);
    // Makes sure the object has really left its height of 3; otherwise the final check would prove
    // nothing.
    ASSERT_GT(o->transform().position().y, 3.1f);
    engine::Destroy(o);
    // A few more ticks let a destruction that waits for the frame to finish take place before the
    // check.
    Run(0.1f);
    EXPECT_EQ(seen, glm::vec3(0, 3, 0));
}

TEST_F(TweenersTest, BackgroundScrollSlidesEitherWayAndStopsWithTime) {
    engine::ui::RawImage* image = nullptr;
    {
        engine::BuildScope scope;
        GameObject* o = GameObject::CreateWith<engine::ui::RectTransform>("Pattern", nullptr);
        image = o->AddComponent<engine::ui::RawImage>();
        // The size is not 1 by 1, so a scroller that rewrites the whole rectangle with default
        // sizes is caught below.
        image->SetUVRect({0, 0, 4, 8});
        auto* scroll = o->AddComponent<shell::BackgroundScroll>();
        scroll->pattern = image;
        scroll->offsetX = -0.5f;
        scroll->offsetY = 0.25f;
    }
    // Two seconds at -0.5 and 0.25 per second give x = -1.0 and y = 0.5; x is expected as it is,
    // not wrapped into 0 to 1.
    Run(2.0f);
    EXPECT_NEAR(image->uvRect().x, -1.0f, 1e-3f) << "a negative speed scrolls the other way";
    EXPECT_NEAR(image->uvRect().y, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(image->uvRect().width, 4.0f);
    EXPECT_FLOAT_EQ(image->uvRect().height, 8.0f);
    // Ticks keep coming with their usual step, so the scroll has to follow scaled time to stand
    // still.
    engine::Time::SetTimeScale(0.0f);
    Run(1.0f);
    EXPECT_NEAR(image->uvRect().x, -1.0f, 1e-3f) << "still while time stands still";
}

struct SafeCase {
    const char* what;
    float top, bottom;
    // Expected anchors as fractions of the screen, with y counted from the bottom: the bottom
    // inset of 48 raises min.y to 48 / 1920 = 0.025, and the top inset of 96 lowers max.y to 1 -
    // 0.05 = 0.95.
    glm::vec2 min, max;
};

TEST_F(TweenersTest, SafeAreaAnchorsTheRectangleToTheSafePart) {
    engine::Screen::SetSize(1080, 1920);
    const SafeCase cases[] = {
        {"no cut-outs", 0, 0, {0, 0}, {1, 1}},
        {"notch and home bar", 96, 48, {0, 48.0f / 1920}, {1, 1 - 96.0f / 1920}},
    };
    for (const SafeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the component exists, so it meets these insets when it starts.
        engine::Screen::SetSafeAreaInsets(c.top, c.bottom);
        GameObject* o = nullptr;
        {
            engine::BuildScope scope;
            o = GameObject::CreateWith<engine::ui::RectTransform>("Safe", nullptr);
            // These anchors match neither case, so even the one without cut-outs passes only if
            // the component writes them. The cast is valid because CreateWith made the object with
            // a RectTransform.
            static_cast<engine::ui::RectTransform&>(o->transform())
                .SetAnchors({0.2f, 0.2f}, {0.3f, 0.3f});
            o->AddComponent<shell::SafeArea>();
        }
        auto& r = static_cast<engine::ui::RectTransform&>(o->transform());
        EXPECT_NEAR(r.anchorMin().x, c.min.x, 1e-5f);
        EXPECT_NEAR(r.anchorMin().y, c.min.y, 1e-5f);
        EXPECT_NEAR(r.anchorMax().x, c.max.x, 1e-5f);
        EXPECT_NEAR(r.anchorMax().y, c.max.y, 1e-5f);
    }
}

}  // namespace
