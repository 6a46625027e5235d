/*
 * Simulates an in-app review flow: a request is answered after a delay, and a launch puts a sheet
 * in front until a timer or CloseFlow ends it. The service and its managers share one Core, whose
 * mutex guards the mode, the id counter and the state of the sheet. Delayed work passes from the
 * service clock to the main-thread queue, holding only a weak reference to Core, so it lapses once
 * Core is gone. A full-screen check registered with the world reports whether a sheet is in front.
 */
#include "sdk/review/SimulatedReviewService.h"

#include <mutex>
#include <utility>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/World.h"
#include "sdk/common/ServiceClock.h"

namespace sdk {

// ErrorUnknown leaves the switch and shares the final return with values outside the enumeration,
// so the result is never null.
const char* ReviewErrorCodeName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError:
            return "NoError";
        case ReviewErrorCode::PlayStoreNotFound:
            return "PlayStoreNotFound";
        case ReviewErrorCode::ErrorUnknown:
            break;
    }
    return "ErrorUnknown";
}

// The match is exact and case-sensitive: "no-info" gives NoInfo, while "No-Info" or an empty name
// gives nullopt, which the caller has to handle.
std::optional<ReviewMode> ReviewModeFromName(std::string_view name) {
    if (name == "ok") return ReviewMode::Ok;
    if (name == "no-info") return ReviewMode::NoInfo;
    if (name == "error") return ReviewMode::Error;
    return std::nullopt;
}

// Static, so a listener hears the activity of whichever service instance raises it.
engine::Event<const std::string&> SimulatedReviewService::onActivity;

struct SimulatedReviewService::Core {
    mutable std::mutex mutex;
    ReviewMode mode = ReviewMode::Ok;
    SimulatedReviewSettings settings;
    std::uint64_t nextInfo = 1;
    std::uint64_t flow = 0;  // generation of the sheet in front; 0 when none
    // Counts launched sheets. Generations are taken from it after incrementing, so the first is 1
    // and 0 stays free to mean that no sheet is in front.
    std::uint64_t flows = 0;
    std::function<void(ReviewErrorCode)> onClosed;
    ServiceClock clock;
    // Lets code that has only a Core reference make weak handles for delayed work. A shared
    // pointer here would make Core own itself and never be freed.
    std::weak_ptr<Core> self;

    // Runs `fn` on the main thread after `seconds` on the worker.
    void Later(double seconds, std::function<void(Core&)> fn) {
        std::weak_ptr<Core> weak = self;
        clock.After(seconds, [weak, fn = std::move(fn)] {
            engine::MainThreadQueue::Enqueue([weak, fn] {
                if (auto core = weak.lock()) fn(*core);
            });
        });
    }
    // Main thread: ends sheet `generation` if it is still in front.
    void Close(std::uint64_t generation) {
        std::function<void(ReviewErrorCode)> done;
        {
            std::lock_guard lock(mutex);
            // Both the timer and CloseFlow may try to end the same sheet, and the first wins. If
            // sheet 1 is dismissed early and sheet 2 launched, the timer of sheet 1 arrives with
            // generation 1, finds 2 and leaves the new sheet alone.
            if (flow == 0 || flow != generation) return;
            flow = 0;
            // Taken out under the lock but called after it is released, so the callback can query
            // the service or launch again without blocking on this mutex.
            done = std::exchange(onClosed, {});
        }
        onActivity.Invoke(std::string("closed"));
        if (done) done(ReviewErrorCode::NoError);
    }
};

namespace {

class SimulatedReviewManager final : public ReviewManager {
  public:
    explicit SimulatedReviewManager(std::shared_ptr<SimulatedReviewService::Core> core)
        : core_(std::move(core)) {}

    void RequestReviewFlow(RequestCallback onComplete) override {
        onActivity().Invoke(std::string("request"));
        core_->Later(core_->settings.requestLatency, [onComplete](auto& c) {
            ReviewMode mode;
            std::uint64_t id = 0;
            {
                std::lock_guard lock(c.mutex);
                // The mode is read when the answer is due, not when the request was made, so a
                // SetMode call during the latency decides the outcome.
                mode = c.mode;
                // An id is used up in all modes: after one request that failed, the next
                // successful one carries id 2.
                id = c.nextInfo++;
            }
            if (mode == ReviewMode::Error) {
                onActivity().Invoke(std::string("error"));
                if (onComplete) onComplete(ReviewErrorCode::PlayStoreNotFound, nullptr);
            } else if (mode == ReviewMode::NoInfo) {
                onActivity().Invoke(std::string("no-info"));
                if (onComplete) onComplete(ReviewErrorCode::NoError, nullptr);
            } else {
                onActivity().Invoke(std::string("info"));
                auto info = std::make_shared<PlayReviewInfo>();
                info->id = id;
                if (onComplete) onComplete(ReviewErrorCode::NoError, std::move(info));
            }
        });
    }

    void LaunchReviewFlow(std::shared_ptr<PlayReviewInfo> info,
                          std::function<void(ReviewErrorCode)> onComplete) override {
        // A null info, which the "error" and "no-info" answers deliver, is refused here before the
        // call returns. Other launches are answered later, from the queue.
        if (!info) {
            if (onComplete) onComplete(ReviewErrorCode::ErrorUnknown);
            return;
        }
        // Even with no delay the launch goes through the clock and the queue, so LaunchReviewFlow
        // returns before the sheet comes to the front.
        core_->Later(0, [onComplete](auto& c) {
            std::uint64_t generation;
            {
                std::lock_guard lock(c.mutex);
                if (c.flow != 0) {
                    // One sheet at a time; the second launch ends at once.
                    if (onComplete) onComplete(ReviewErrorCode::NoError);
                    return;
                }
                // The generation and the callback are set under one lock, so Close cannot see a
                // new sheet paired with the previous callback.
                generation = c.flow = ++c.flows;
                c.onClosed = onComplete;
            }
            onActivity().Invoke(std::string("launched"));
            // The sheet takes the front; the world's full-screen check freezes the game beneath.
            std::weak_ptr<SimulatedReviewService::Core> weak = c.self;
            // The timer carries the generation it was started for, which is how Close recognises a
            // timer that has outlived its sheet.
            c.clock.After(c.settings.flowSeconds, [weak, generation] {
                engine::MainThreadQueue::Enqueue([weak, generation] {
                    if (auto core = weak.lock()) core->Close(generation);
                });
            });
        });
    }

  private:
    static engine::Event<const std::string&>& onActivity() {
        return SimulatedReviewService::onActivity;
    }
    std::shared_ptr<SimulatedReviewService::Core> core_;
};

}  // namespace

SimulatedReviewService::SimulatedReviewService(ReviewMode mode, SimulatedReviewSettings settings)
    : core_(std::make_shared<Core>()) {
    // Can only be set once make_shared has returned, and must be set before anything calls Later,
    // which copies this handle and would otherwise drop its work.
    core_->self = core_;
    // While the sheet is in front the game beneath is frozen, as under an ad.
    fullScreenCheck_ = engine::World::Get().AddFullScreenCheck([weak = std::weak_ptr<Core>(core_)] {
        const auto core = weak.lock();
        if (!core) return false;
        std::lock_guard lock(core->mutex);
        return core->flow != 0;
    });
    core_->mode = mode;
    core_->settings = settings;
}

SimulatedReviewService::~SimulatedReviewService() {
    // Removed first, so the world stops asking about a sheet whose service is going away.
    engine::World::Get().RemoveFullScreenCheck(fullScreenCheck_);
    // Pending answers hold their managers, which hold this service's state.
    core_->clock.Shutdown();
    std::lock_guard lock(core_->mutex);
    // A stored callback may itself hold a manager, which holds Core, which holds the callback;
    // clearing it breaks that ring. A launcher whose sheet is still in front gets no call.
    core_->onClosed = {};
}

// Managers made here share this service's Core, so a sheet launched through one blocks a launch
// through another. A manager keeps Core alive even after the service is destroyed.
std::shared_ptr<ReviewManager> SimulatedReviewService::CreateManager() {
    return std::make_shared<SimulatedReviewManager>(core_);
}

void SimulatedReviewService::SetMode(ReviewMode mode) {
    std::lock_guard lock(core_->mutex);
    core_->mode = mode;
}

ReviewMode SimulatedReviewService::Mode() const {
    std::lock_guard lock(core_->mutex);
    return core_->mode;
}

bool SimulatedReviewService::FlowShowing() const {
    std::lock_guard lock(core_->mutex);
    return core_->flow != 0;
}

bool SimulatedReviewService::CloseFlow() {
    std::uint64_t generation;
    {
        // The lock covers only the read, because Close takes the same non-recursive mutex. If the
        // timer ends the sheet in between, Close finds another generation and does nothing.
        std::lock_guard lock(core_->mutex);
        generation = core_->flow;
    }
    if (generation == 0) return false;
    core_->Close(generation);
    return true;
}

void SimulatedReviewService::SetSheetView(engine::GameObject* view) {
    // The view is attached to the check registered in the constructor, so that id must still be
    // registered when this is called.
    engine::World::Get().SetFullScreenView(fullScreenCheck_, view);
}

void SimulatedReviewService::Advance(double seconds) {
    core_->clock.Advance(seconds);
}

}  // namespace sdk
