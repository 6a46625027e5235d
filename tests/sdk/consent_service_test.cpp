/*
 * Checks the simulated consent service by the answers it gives in each mode and by what it
 * remembers in its directory. Each test first runs an update, which settles the consent status,
 * and only then asks for a form. Results arrive through callbacks on the test's own thread while
 * frames run, so tests step the engine until a flag is set. A form on screen holds its callback
 * back until AnswerForm is called.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "engine/core/Frames.h"
#include "engine/core/World.h"
#include "sdk/consent/SimulatedConsentService.h"
#include "service_fixture.h"

namespace {

using sdk::ConsentMode;
using sdk::ConsentStatus;
using sdk::PrivacyOptionsRequirementStatus;
using Privacy = PrivacyOptionsRequirementStatus;

class ConsentServiceTest : public ServiceTest {
  protected:
    // Runs the update and waits for its completion; returns its error.
    std::optional<sdk::FormError> Update(sdk::SimulatedConsentService& s) {
        bool done = false;
        std::optional<sdk::FormError> error;
        s.Update({}, [&](std::optional<sdk::FormError> e) {
            EXPECT_EQ(std::this_thread::get_id(), main_);
            error = e;
            done = true;
        });
        // The flag must still be false when Update returns, so a caller can finish its own set-up
        // before the answer arrives.
        EXPECT_FALSE(done) << "the update answers later, not inside the call";
        EXPECT_TRUE(RunUntil([&] { return done; }));
        return error;
    }
    // Taken when the fixture is built, and compared inside the callbacks to show that they run on
    // this thread.
    std::thread::id main_ = std::this_thread::get_id();
};

TEST_F(ConsentServiceTest, EachModeAnswersTheUpdateAsItsRegionWould) {
    struct Case {
        ConsentMode mode;
        bool error;
        ConsentStatus status;
        Privacy privacy;
        bool canRequestAds;
    };
    // Only a region that needs no consent allows ads straight after the update. FormError gives
    // the same row as Required, because its update succeeds and the trouble comes with the form. A
    // failed update leaves both statuses unknown and blocks ads.
    const Case cases[] = {
        {ConsentMode::NotRequired, false, ConsentStatus::NotRequired, Privacy::NotRequired, true},
        {ConsentMode::Required, false, ConsentStatus::Required, Privacy::Required, false},
        {ConsentMode::FormError, false, ConsentStatus::Required, Privacy::Required, false},
        {ConsentMode::UpdateError, true, ConsentStatus::Unknown, Privacy::Unknown, false},
    };
    for (const Case& c : cases) {
        sdk::SimulatedConsentService s("", c.mode);
        const auto error = Update(s);
        EXPECT_EQ(error.has_value(), c.error) << int(c.mode);
        if (error) {
            EXPECT_FALSE(error->message.empty());
        }
        EXPECT_EQ(s.GetConsentStatus(), c.status) << int(c.mode);
        EXPECT_EQ(s.GetPrivacyOptionsRequirementStatus(), c.privacy) << int(c.mode);
        EXPECT_EQ(s.CanRequestAds(), c.canRequestAds) << int(c.mode);
    }
}

TEST_F(ConsentServiceTest, ARequiredFormWaitsForTheAnswerWhichIsKeptBetweenStarts) {
    {
        // All three services in this test use the same directory, and the blocks end each one
        // before the next is created, as separate process starts would.
        sdk::SimulatedConsentService s(dir, ConsentMode::Required);
        ASSERT_FALSE(Update(s));
        bool dismissed = false;
        s.LoadAndShowConsentFormIfRequired([&](std::optional<sdk::FormError> e) {
            EXPECT_FALSE(e);
            EXPECT_EQ(std::this_thread::get_id(), main_);
            dismissed = true;
        });
        ASSERT_TRUE(RunUntil([&] { return s.FormOnScreen() == sdk::ConsentForm::Consent; }));
        engine::RunFrames(120);
        EXPECT_FALSE(dismissed) << "the form stays until it is answered";
        EXPECT_TRUE(engine::World::Get().paused()) << "the game beneath is frozen meanwhile";
        // The player refuses, yet the status becomes Obtained and ads may be requested: the status
        // records that an answer was given, not which one.
        ASSERT_TRUE(s.AnswerForm(false));
        EXPECT_FALSE(s.AnswerForm(true)) << "nothing on screen to answer";
        ASSERT_TRUE(RunUntil([&] { return dismissed; }));
        EXPECT_FALSE(engine::World::Get().paused());
        EXPECT_EQ(s.GetConsentStatus(), ConsentStatus::Obtained);
        EXPECT_TRUE(s.CanRequestAds());
    }
    {
        // The next process start: the answer is known, no form is needed.
        sdk::SimulatedConsentService again(dir, ConsentMode::Required);
        ASSERT_FALSE(Update(again));
        EXPECT_EQ(again.GetConsentStatus(), ConsentStatus::Obtained);
        // A stored refusal is a value of false, which is different from an empty optional.
        EXPECT_EQ(again.Accepted(), std::optional<bool>(false));
        bool done = false;
        again.LoadAndShowConsentFormIfRequired([&](std::optional<sdk::FormError> e) {
            EXPECT_FALSE(e);
            done = true;
        });
        ASSERT_TRUE(RunUntil([&] { return done; }));
        EXPECT_EQ(again.FormOnScreen(), sdk::ConsentForm::None);

        // Reset forgets it, also for the start after (this session ends first).
        again.Reset();
        EXPECT_EQ(again.GetConsentStatus(), ConsentStatus::Unknown);
        EXPECT_FALSE(again.CanRequestAds());
    }
    sdk::SimulatedConsentService third(dir, ConsentMode::Required);
    // With the answer forgotten, the same directory leads back to a required form.
    ASSERT_FALSE(Update(third));
    EXPECT_EQ(third.GetConsentStatus(), ConsentStatus::Required);
}

TEST_F(ConsentServiceTest, FormsThatCannotBeShownReportAnError) {
    struct Case {
        ConsentMode mode;
        bool privacyForm;  // else the consent form
        bool error;
    };
    const Case cases[] = {
        {ConsentMode::FormError, false, true},    {ConsentMode::FormError, true, true},
        {ConsentMode::NotRequired, true, true},    // no privacy options to show
        {ConsentMode::NotRequired, false, false},  // nothing to ask: done at once
        {ConsentMode::Required, true, false},
    };
    for (const Case& c : cases) {
        sdk::SimulatedConsentService s("", c.mode);
        // None of the modes in the table fails the update, so an error later on can only come from
        // the form.
        ASSERT_FALSE(Update(s));
        bool done = false;
        std::optional<sdk::FormError> error;
        auto finish = [&](std::optional<sdk::FormError> e) {
            error = e;
            done = true;
        };
        if (c.privacyForm)
            s.ShowPrivacyOptionsForm(finish);
        else
            s.LoadAndShowConsentFormIfRequired(finish);
        // Waits for either outcome: a callback without any form, or a form that needs an answer.
        // Waiting for the callback alone would stall in the Required case, where the form stays up
        // until it is answered below.
        RunUntil([&] { return done || s.FormOnScreen() != sdk::ConsentForm::None; });
        if (s.FormOnScreen() != sdk::ConsentForm::None) s.AnswerForm(true);
        ASSERT_TRUE(RunUntil([&] { return done; })) << int(c.mode);
        EXPECT_EQ(error.has_value(), c.error) << int(c.mode) << " " << c.privacyForm;
    }
}

}  // namespace
