/*
 * Plays the part of a consent service with timers and a small state record. A request waits out
 * its latency on the clock's worker, then hops to the main-thread queue, where it changes the
 * shared Core under its mutex, raises onActivity and calls the caller's completion. Update has to
 * finish before a form can open, because the status starts as Unknown and the forms depend on what
 * Update sets. An opened form parks its completion in Core until AnswerForm closes the form,
 * stores the answer and sends the completion through the same path.
 */
#include "sdk/consent/SimulatedConsentService.h"

#include <mutex>
#include <utility>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/World.h"
#include "engine/save/SaveStore.h"
#include "sdk/common/ServiceClock.h"

namespace sdk {
namespace {

// Two keys tell "declined" from "not asked": a decline is stored as answered = true, accepted =
// false, while a user who was not asked has neither key.
constexpr const char* kAnsweredKey = "consent_answered";
constexpr const char* kAcceptedKey = "consent_accepted";

}  // namespace

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::NotRequired:
            return "NOT_REQUIRED";
        case ConsentStatus::Required:
            return "REQUIRED";
        case ConsentStatus::Obtained:
            return "OBTAINED";
        case ConsentStatus::Unknown:
            break;
    }
    return "UNKNOWN";
}

// The match is exact and case-sensitive: "required" gives Required, "Required" gives nullopt.
std::optional<ConsentMode> ConsentModeFromName(std::string_view name) {
    if (name == "not-required") return ConsentMode::NotRequired;
    if (name == "required") return ConsentMode::Required;
    if (name == "update-error") return ConsentMode::UpdateError;
    if (name == "form-error") return ConsentMode::FormError;
    return std::nullopt;
}

// Static, so one event serves every instance; its arguments don't say which service raised it.
engine::Event<const std::string&, const std::string&> SimulatedConsentService::onActivity;

// State is read and changed on the main thread; the worker only waits out the
// latency and hands the rest over. The mutex covers reads from other threads.
struct SimulatedConsentService::Core {
    // Not recursive: handlers and completions may call getters that lock it, so they are run only
    // after it has been released.
    mutable std::mutex mutex;
    SimulatedConsentSettings settings;
    ConsentMode mode = ConsentMode::Required;
    ConsentStatus status = ConsentStatus::Unknown;
    PrivacyOptionsRequirementStatus privacy = PrivacyOptionsRequirementStatus::Unknown;
    // Three states: empty is not asked, false is declined, true is accepted. Testing the optional
    // itself asks only whether there was an answer.
    std::optional<bool> accepted;
    ConsentForm form = ConsentForm::None;
    Completion pending;               // completion of the form on screen
    std::filesystem::path storeFile;  // empty: kept in memory only
    std::unique_ptr<engine::SaveStore> store;
    ServiceClock clock;

    // Runs `fn` on the main thread after `seconds` of work on the worker.
    void Later(double seconds, std::function<void(Core&)> fn) {
        // Held weakly because Core owns the clock that stores this work; a shared pointer here
        // would form a cycle. Once the service is gone, an action still queued finds nothing to
        // lock and its completion is dropped uncalled.
        std::weak_ptr<Core> weak = self;
        clock.After(seconds, [weak, fn = std::move(fn)] {
            engine::MainThreadQueue::Enqueue([weak, fn] {
                if (auto core = weak.lock()) fn(*core);
            });
        });
    }
    void Complete(const Completion& done, std::optional<FormError> error) {
        // Callers may pass an empty completion; calling an empty std::function would throw.
        if (done) done(std::move(error));
    }
    void Raise(const char* what) {
        ConsentStatus s;
        {
            // Copies the status and releases the lock before invoking, so that a handler can ask
            // the service for its state without deadlocking.
            std::lock_guard lock(mutex);
            s = status;
        }
        onActivity.Invoke(std::string(what), std::string(ConsentStatusName(s)));
    }
    void Persist() {
        // Opens the store only when there is an answer to write, so a Reset without a file creates
        // none. If the store is unavailable the answer still holds in memory for this run.
        if (!store && !storeFile.empty() && accepted)
            store = std::make_unique<engine::SaveStore>(storeFile, engine::SaveWrites::OnWriter);
        if (!store || !store->IsAvailable()) return;
        // One commit: a kill between the two keys would read as a decline.
        engine::SaveBatch answer;
        if (accepted) {
            answer.SetBool(kAnsweredKey, true);
            answer.SetBool(kAcceptedKey, *accepted);
        } else {
            answer.DeleteKey(kAnsweredKey);
            answer.DeleteKey(kAcceptedKey);
        }
        store->Commit(answer);
    }
    std::weak_ptr<Core> self;
};

SimulatedConsentService::SimulatedConsentService(const std::filesystem::path& storeDirectory,
                                                 ConsentMode mode,
                                                 SimulatedConsentSettings settings)
    : core_(std::make_shared<Core>()) {
    // Must be set before the first Later: with an empty weak pointer, scheduled work would
    // silently do nothing.
    core_->self = core_;
    core_->settings = settings;
    core_->mode = mode;
    // A form takes the front: the game beneath is frozen while it shows.
    fullScreenCheck_ = engine::World::Get().AddFullScreenCheck([weak = std::weak_ptr<Core>(core_)] {
        const auto core = weak.lock();
        if (!core) return false;
        std::lock_guard lock(core->mutex);
        return core->form != ConsentForm::None;
    });
    if (!storeDirectory.empty()) {
        // Made on the first answer: a user never asked leaves no file behind.
        core_->storeFile = engine::SaveStore::FileIn(storeDirectory, "consent");
        std::error_code ec;
        // The error_code overload reports a failed check as "not there" instead of throwing; the
        // store then stays unopened until the first answer.
        if (std::filesystem::exists(core_->storeFile, ec)) {
            core_->store =
                std::make_unique<engine::SaveStore>(core_->storeFile, engine::SaveWrites::OnWriter);
            // Only the answer is restored. The status stays Unknown, so CanRequestAds is false
            // even for a user who accepted in an earlier run, until Update turns the answer into
            // Obtained.
            if (core_->store->GetBool(kAnsweredKey).value_or(false))
                core_->accepted = core_->store->GetBool(kAcceptedKey).value_or(false);
        }
    }
}

std::string SimulatedConsentService::StoredDataNotice() const {
    std::lock_guard lock(core_->mutex);
    if (!core_->store) return {};
    // The store has logged what it found; the player hears of it too.
    switch (core_->store->OpenReport().outcome) {
        case engine::SaveOpenOutcome::ReplacedCorrupt:
            return "Your privacy choice was damaged: a copy was kept aside";
        case engine::SaveOpenOutcome::ReplacedForeign:
            return "The privacy choice file was not the game's: it was kept aside";
        case engine::SaveOpenOutcome::Unavailable:
            return "Your privacy choice cannot be read: it is asked again";
        default:
            return {};
    }
}

SimulatedConsentService::~SimulatedConsentService() {
    engine::World::Get().RemoveFullScreenCheck(fullScreenCheck_);
    // Pending answers hold their callers' completions: let them go with the service.
    core_->clock.Shutdown();
    std::lock_guard lock(core_->mutex);
    // Drops the completion of a form still on screen without calling it.
    core_->pending = {};
}

void SimulatedConsentService::Update(const ConsentRequestParameters&, Completion onComplete) {
    // The latency is fixed at the call, but the mode is read when the delay ends, so a SetMode in
    // between decides the outcome.
    core_->Later(core_->settings.updateLatency, [onComplete](Core& c) {
        std::optional<FormError> error;
        {
            std::lock_guard lock(c.mutex);
            switch (c.mode) {
                case ConsentMode::UpdateError:
                    // A failed update leaves status and privacy as they were: a user who was
                    // Obtained before can still request ads.
                    error = FormError{1,
                                      "The consent information could not be updated: the "
                                      "request timed out."};
                    break;
                case ConsentMode::NotRequired:
                    c.status = ConsentStatus::NotRequired;
                    c.privacy = PrivacyOptionsRequirementStatus::NotRequired;
                    break;
                case ConsentMode::Required:
                case ConsentMode::FormError:
                    // Tests for an answer, not for its value: accepted = false also gives
                    // Obtained, and the form is not asked for again.
                    c.status = c.accepted ? ConsentStatus::Obtained : ConsentStatus::Required;
                    c.privacy = PrivacyOptionsRequirementStatus::Required;
                    break;
            }
        }
        // Listeners hear of the new state before the caller's completion runs.
        c.Raise(error ? "error" : "updated");
        c.Complete(onComplete, std::move(error));
    });
}

void SimulatedConsentService::LoadAndShowConsentFormIfRequired(Completion onComplete) {
    core_->Later(core_->settings.formLoadLatency, [onComplete](Core& c) {
        std::optional<FormError> error;
        bool show = false;
        {
            std::lock_guard lock(c.mutex);
            // Covers Unknown too: called before Update has finished, this completes without an
            // error and without a form. It also comes ahead of the mode check, so a user who has
            // already answered gets no form error.
            if (c.status != ConsentStatus::Required) {
                // Nothing to ask: done at once.
            } else if (c.mode == ConsentMode::FormError) {
                error = FormError{2, "The consent form could not be loaded."};
            } else if (c.form != ConsentForm::None) {
                error = FormError{3, "A form is already on screen."};
            } else {
                c.form = ConsentForm::Consent;
                // From here AnswerForm owes the caller the completion, which is why the branch
                // that shows the form returns without completing.
                c.pending = onComplete;
                show = true;
            }
        }
        if (show) {
            c.Raise("form");
            return;
        }
        if (error) c.Raise("error");
        c.Complete(onComplete, std::move(error));
    });
}

void SimulatedConsentService::ShowPrivacyOptionsForm(Completion onComplete) {
    core_->Later(core_->settings.formLoadLatency, [onComplete](Core& c) {
        std::optional<FormError> error;
        {
            std::lock_guard lock(c.mutex);
            // Checked first here, so this mode fails with code 2 even before an Update. Otherwise
            // privacy must be Required, which an earlier answer does not change: the form can be
            // reopened to alter a choice.
            if (c.mode == ConsentMode::FormError)
                error = FormError{2, "The privacy options form could not be loaded."};
            else if (c.privacy != PrivacyOptionsRequirementStatus::Required)
                error = FormError{4, "Privacy options are not required for this user."};
            else if (c.form != ConsentForm::None)
                error = FormError{3, "A form is already on screen."};
            else {
                c.form = ConsentForm::PrivacyOptions;
                c.pending = onComplete;
            }
        }
        if (!error) {
            c.Raise("privacy-options");
            return;
        }
        c.Raise("error");
        c.Complete(onComplete, std::move(error));
    });
}

bool SimulatedConsentService::AnswerForm(bool accept) {
    Completion done;
    {
        std::lock_guard lock(core_->mutex);
        // Turns away a second answer to the same form, such as a repeated press of a button.
        if (core_->form == ConsentForm::None) return false;
        core_->form = ConsentForm::None;
        core_->accepted = accept;
        core_->status = ConsentStatus::Obtained;
        // Emptying the slot as it is read means that the completion is handed on once, and the
        // next form starts with none.
        done = std::exchange(core_->pending, {});
    }
    // Written before anyone is told, so listeners and the completion run after the answer has been
    // given to the store.
    core_->Persist();
    core_->Raise(accept ? "accepted" : "declined");
    // The dismissal completes like every other answer of the service: on the
    // main thread, from its queue.
    core_->Later(0, [done](Core& c) { c.Complete(done, std::nullopt); });
    return true;
}

void SimulatedConsentService::Reset() {
    {
        std::lock_guard lock(core_->mutex);
        // With the status back at Unknown, another Update is needed before the consent form can
        // show. A form already on screen stays open and can still be answered.
        core_->status = ConsentStatus::Unknown;
        core_->privacy = PrivacyOptionsRequirementStatus::Unknown;
        core_->accepted.reset();
    }
    // The answer is now empty, so this deletes both stored keys.
    core_->Persist();
    core_->Raise("reset");
}

bool SimulatedConsentService::CanRequestAds() const {
    std::lock_guard lock(core_->mutex);
    // Obtained includes a decline; use Accepted to learn what the user chose.
    return core_->status == ConsentStatus::Obtained || core_->status == ConsentStatus::NotRequired;
}

ConsentStatus SimulatedConsentService::GetConsentStatus() const {
    std::lock_guard lock(core_->mutex);
    return core_->status;
}

PrivacyOptionsRequirementStatus SimulatedConsentService::GetPrivacyOptionsRequirementStatus()
    const {
    std::lock_guard lock(core_->mutex);
    return core_->privacy;
}

void SimulatedConsentService::SetMode(ConsentMode mode) {
    std::lock_guard lock(core_->mutex);
    // Does not recompute the status: after a switch from NotRequired to Required, ads stay allowed
    // until the next Update completes.
    core_->mode = mode;
}

ConsentMode SimulatedConsentService::Mode() const {
    std::lock_guard lock(core_->mutex);
    return core_->mode;
}

ConsentForm SimulatedConsentService::FormOnScreen() const {
    std::lock_guard lock(core_->mutex);
    return core_->form;
}

void SimulatedConsentService::SetFormView(engine::GameObject* view) {
    engine::World::Get().SetFullScreenView(fullScreenCheck_, view);
}

std::optional<bool> SimulatedConsentService::Accepted() const {
    std::lock_guard lock(core_->mutex);
    return core_->accepted;
}

void SimulatedConsentService::Advance(double seconds) {
    // On return the worker has only queued the completions; the main-thread queue still has to run
    // before their effects show.
    core_->clock.Advance(seconds);
}

}  // namespace sdk
