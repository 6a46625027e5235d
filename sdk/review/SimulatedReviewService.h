#pragma once
// Our own in-app review service. A request takes a moment on the service's
// worker thread and is answered on the main thread. A launched flow comes in
// front of the game as the platform's review sheet would: the application is
// paused while it shows and resumed when it closes (after `flowSeconds` of
// the service's clock, or at once through CloseFlow).
//
// Modes (`--review MODE`): "ok" (the flow runs), "no-info" (the request
// succeeds without review information) and "error" (the request fails).
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/Event.h"
#include "sdk/review/ReviewService.h"

namespace engine {
class GameObject;
}

namespace sdk {

enum class ReviewMode { Ok, NoInfo, Error };
std::optional<ReviewMode> ReviewModeFromName(std::string_view name);

struct SimulatedReviewSettings {
    double requestLatency = 0.3;  // seconds
    double flowSeconds = 2.0;     // how long the review sheet stays in front
};

class SimulatedReviewService final : public ReviewService,
                                     public std::enable_shared_from_this<SimulatedReviewService> {
  public:
    explicit SimulatedReviewService(ReviewMode mode = ReviewMode::Ok,
                                    SimulatedReviewSettings settings = {});
    ~SimulatedReviewService() override;

    std::shared_ptr<ReviewManager> CreateManager() override;

    void SetMode(ReviewMode mode);
    ReviewMode Mode() const;
    // True while a review sheet is in front (main thread).
    bool FlowShowing() const;
    // The user dismisses the sheet; false when none is showing.
    bool CloseFlow();
    // The interface object that draws the sheet (nullptr: none). While the
    // sheet is in front the pointer reaches it, and nothing beneath.
    void SetSheetView(engine::GameObject* view);
    void Advance(double seconds);

    // Raised on the main thread: "request", "info", "no-info", "error",
    // "launched", "closed".
    static engine::Event<const std::string&> onActivity;

    struct Core;

  private:
    std::shared_ptr<Core> core_;
    int fullScreenCheck_ = 0;
};

}  // namespace sdk
