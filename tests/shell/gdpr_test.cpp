/*
 * Builds the consent flow around simulated services and checks when the selected method runs, what
 * is logged, and how the popup and the two buttons change. Each test installs a service with
 * Consent, builds the component with Make, then lets frames pass with Settle or RunUntil before it
 * looks at the result. The counter in Grantee is the evidence that the flow reached its call,
 * while the captured log tells how often a step took place. Tests that loop over cases reset the
 * world between passes, so that one pass cannot satisfy the checks of the next.
 */
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/consent/GDPR.h"
#include "shell/consent/PublicMethods.h"
#include "startup_fixture.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using sdk::ConsentMode;
using shell::GDPR;
namespace ui = engine::ui;

// The component a scene selects: one public method in its table, one not.
class Grantee : public engine::Component {
  public:
    void Grant() { ++granted; }
    // Raises the same counter as Grant, so a call that slips past the table shows up as a nonzero
    // count.
    void NotListed() { ++granted; }
    int granted = 0;
};

class GDPRTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        // NotListed is left out on purpose: ANameOutsideTheTableCallsNothing needs a method that
        // exists on the class but has no entry.
        shell::PublicMethods::Register<Grantee>({{"Grant", &Grantee::Grant}});
    }

    // The consent flow with its popup and buttons, selecting `method` on a Grantee.
    GDPR* Make(const std::string& method = "Grant") {
        // The scope lasts until the return, so the fields assigned after AddComponent are filled
        // in before it closes.
        engine::BuildScope scope;
        target = GameObject::Create("Target")->AddComponent<Grantee>();
        GameObject* root = GameObject::CreateWith<ui::RectTransform>("Consent");
        popup = GameObject::CreateWith<ui::RectTransform>("Popup", &root->transform());
        errorText = GameObject::CreateWith<ui::RectTransform>("Text", &popup->transform())
                        ->AddComponent<ui::Text>();
        options = GameObject::CreateWith<ui::RectTransform>("Options", &root->transform())
                      ->AddComponent<ui::Button>();
        reset = GameObject::CreateWith<ui::RectTransform>("Reset", &root->transform())
                    ->AddComponent<ui::Button>();
        GDPR* g = root->AddComponent<GDPR>();
        g->ErrorPopup = popup;
        g->ErrorText = errorText;
        g->UpdateConsentButton = options;
        g->ResetConsentButton = reset;
        g->targetScript = target;
        g->selectedMethodName = method;
        return g;
    }
    void Settle() { engine::RunFrames(90); }

    // Make overwrites these members, so in the looping tests they refer to the objects of the
    // current pass.
    engine::Ref<Grantee> target;
    engine::Ref<GameObject> popup;
    engine::Ref<ui::Text> errorText;
    engine::Ref<ui::Button> options, reset;
};

TEST_F(GDPRTest, OfflineAtStartConsentIsGatheredOnceTheConnectionReturns) {
    auto consent = Consent(ConsentMode::NotRequired);
    engine::Application::SetReachabilityOverride(false);
    Make();
    // Gives the flow time to ask wrongly; without these frames the two checks below would pass
    // trivially.
    engine::RunFrames(30);
    EXPECT_EQ(consent->GetConsentStatus(), sdk::ConsentStatus::Unknown) << "not asked offline";
    EXPECT_FALSE(log->Contains("Gathering consent."));
    engine::Application::SetReachabilityOverride(true);
    Settle();
    EXPECT_EQ(consent->GetConsentStatus(), sdk::ConsentStatus::NotRequired);
    // The exact count also catches a flow that asks again on later frames while the connection
    // stays up.
    EXPECT_EQ(log->Count(LogLevel::Info, "Gathering consent."), 1) << "asked once";
    EXPECT_EQ(target->granted, 1);
}

TEST_F(GDPRTest, OutsideTheRegionsTheFormStepCompletesAndTheSelectedMethodRuns) {
    Consent(ConsentMode::NotRequired);
    Make();
    Settle();
    EXPECT_EQ(log->Count(LogLevel::Info, "Consent Status: NOT_REQUIRED"), 1);
    EXPECT_EQ(target->granted, 1);
    EXPECT_FALSE(options->IsInteractable()) << "no privacy options outside the regions";
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(GDPRTest, ANameOutsideTheTableCallsNothing) {
    for (const char* name : {"NotListed", "Nope", ""}) {
        engine::World::Get().Reset();
        engine::MainThreadQueue::Instance();
        Consent(ConsentMode::NotRequired);
        Make(name);
        Settle();
        EXPECT_EQ(target->granted, 0) << name;
    }
}

TEST_F(GDPRTest, ARequiredFormGrantsOnlyOnceAnsweredAndTheOptionsButtonFollowsTheService) {
    auto consent = Consent(ConsentMode::Required);
    GDPR* g = Make();
    // The wait is for the form itself, because it stays up until AnswerForm; the zero count below
    // must be read while it is still unanswered.
    EXPECT_TRUE(RunUntil([&] { return consent->FormOnScreen() == sdk::ConsentForm::Consent; }));
    EXPECT_TRUE(options->IsInteractable()) << "refreshed by the update";
    EXPECT_EQ(target->granted, 0);
    consent->AnswerForm(true);
    Settle();
    EXPECT_EQ(target->granted, 1);
    EXPECT_EQ(log->Count(LogLevel::Info, "Consent Status: OBTAINED"), 1);

    // The options button opens the privacy options form; its answer refreshes the button.
    options->Press();
    EXPECT_TRUE(
        RunUntil([&] { return consent->FormOnScreen() == sdk::ConsentForm::PrivacyOptions; }));
    // This form is answered with false, unlike the first, and the count of 1 from the gathering
    // must still stand afterwards.
    consent->AnswerForm(false);
    Settle();
    EXPECT_TRUE(options->IsInteractable());
    EXPECT_EQ(target->granted, 1) << "only the gathering calls the selected method";

    // Reset forgets the answer: no options until the next update.
    reset->Press();
    EXPECT_FALSE(options->IsInteractable());
    EXPECT_EQ(consent->GetConsentStatus(), sdk::ConsentStatus::Unknown);
    (void)g;
}

TEST_F(GDPRTest, ServiceErrorsAreLoggedAndShownAndAnUpdateErrorGrantsNothing) {
    struct Case {
        ConsentMode mode;
        // Serves twice: as the fragment looked for in the popup's text and as the label of a
        // failed check.
        const char* text;
    };
    for (const Case c : {Case{ConsentMode::UpdateError, "could not be updated"},
                         Case{ConsentMode::FormError, "form could not be loaded"}}) {
        engine::World::Get().Reset();
        engine::MainThreadQueue::Instance();
        // Without clearing, the error line of the first pass would still be counted and the second
        // pass would find 2 instead of 1.
        log->Clear();
        Consent(c.mode);
        Make();
        Settle();
        EXPECT_EQ(log->Count(LogLevel::Error, "Failed to gather consent: "), 1) << c.text;
        EXPECT_TRUE(popup->activeSelf()) << c.text;
        EXPECT_NE(errorText->text().find(c.text), std::string::npos) << errorText->text();
        // Holds for both modes here: a form that cannot be loaded must leave the counter at 0 just
        // as a failed update does.
        EXPECT_EQ(target->granted, 0) << c.text;
    }
}

}  // namespace
