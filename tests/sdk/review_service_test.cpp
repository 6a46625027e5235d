/*
 * Checks SimulatedReviewService and the two-step flow of its manager: RequestReviewFlow yields an
 * info object, which LaunchReviewFlow then needs to show the review sheet. Answers arrive on the
 * main thread as RunUntil plays frames, and the world is paused while the sheet is up.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/World.h"
#include "sdk/review/SimulatedReviewService.h"
#include "service_fixture.h"

namespace {

using sdk::ReviewErrorCode;
using sdk::ReviewMode;

class ReviewServiceTest : public ServiceTest {};

TEST_F(ReviewServiceTest, EachModeAnswersTheRequestOnTheMainThread) {
    struct Case {
        ReviewMode mode;
        ReviewErrorCode error;
        bool info;
    };
    // NoInfo reports NoError together with a null info, so a caller has to check the pointer as
    // well as the code.
    const Case cases[] = {{ReviewMode::Ok, ReviewErrorCode::NoError, true},
                          {ReviewMode::NoInfo, ReviewErrorCode::NoError, false},
                          {ReviewMode::Error, ReviewErrorCode::PlayStoreNotFound, false}};
    const auto main = std::this_thread::get_id();
    for (const Case& c : cases) {
        sdk::SimulatedReviewService s(c.mode);
        auto manager = s.CreateManager();
        bool done = false;
        manager->RequestReviewFlow([&](ReviewErrorCode e, std::shared_ptr<sdk::PlayReviewInfo> i) {
            EXPECT_EQ(std::this_thread::get_id(), main);
            EXPECT_EQ(e, c.error);
            EXPECT_EQ(i != nullptr, c.info);
            done = true;
        });
        EXPECT_FALSE(done);
        EXPECT_TRUE(RunUntil([&] { return done; })) << int(c.mode);
    }
}

TEST_F(ReviewServiceTest, ALaunchedFlowPausesTheGameUntilItCloses) {
    sdk::SimulatedReviewSettings settings;
    settings.flowSeconds = 1.0;
    sdk::SimulatedReviewService s(ReviewMode::Ok, settings);
    auto manager = s.CreateManager();
    std::shared_ptr<sdk::PlayReviewInfo> info;
    manager->RequestReviewFlow(
        [&](ReviewErrorCode, std::shared_ptr<sdk::PlayReviewInfo> i) { info = i; });
    ASSERT_TRUE(RunUntil([&] { return info != nullptr; }));

    bool closed = false;
    manager->LaunchReviewFlow(info, [&](ReviewErrorCode) { closed = true; });
    ASSERT_TRUE(RunUntil([&] { return s.FlowShowing(); }));
    EXPECT_TRUE(engine::World::Get().paused());
    // The sheet is set to last 1 s and the wait is limited to 1.2 s, or 72 frames, so a sheet that
    // stays up too long fails here.
    EXPECT_TRUE(RunUntil([&] { return closed; }, 1.2f));
    EXPECT_FALSE(engine::World::Get().paused());
    EXPECT_FALSE(s.FlowShowing());

    // Dismissed by hand before its time.
    closed = false;
    // The same info object is used for a second launch.
    manager->LaunchReviewFlow(info, [&](ReviewErrorCode) { closed = true; });
    ASSERT_TRUE(RunUntil([&] { return s.FlowShowing(); }));
    EXPECT_TRUE(s.CloseFlow());
    // CloseFlow runs the completion before it returns, so no frame is needed here, unlike the
    // pause, which lifts one frame later.
    EXPECT_TRUE(closed);
    // The world sees the sheet gone as the next frame begins, before any game time.
    engine::RunFrames(1);
    EXPECT_FALSE(engine::World::Get().paused());
}

}  // namespace
