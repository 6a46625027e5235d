#pragma once
// The platform's in-app review service as the game sees it: a manager asks
// for a review flow (the answer comes back on the main thread with an error
// code and, when the flow may run, review information) and launches it.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace sdk {

enum class ReviewErrorCode { NoError = 0, PlayStoreNotFound = 1, ErrorUnknown = 2 };
const char* ReviewErrorCodeName(ReviewErrorCode code);

// What a granted request hands to the launch.
struct PlayReviewInfo {
    std::uint64_t id = 0;
};

class ReviewManager {
  public:
    using RequestCallback =
        std::function<void(ReviewErrorCode error, std::shared_ptr<PlayReviewInfo> info)>;
    virtual ~ReviewManager() = default;
    // Asks whether a review flow may run now; may throw std::runtime_error
    // when the service cannot be reached at all.
    virtual void RequestReviewFlow(RequestCallback onComplete) = 0;
    // Shows the review flow; `onComplete` runs when it has been dismissed.
    // Whether the user rated is never told.
    virtual void LaunchReviewFlow(std::shared_ptr<PlayReviewInfo> info,
                                  std::function<void(ReviewErrorCode)> onComplete) = 0;
};

class ReviewService {
  public:
    virtual ~ReviewService() = default;
    // A manager for one request; may throw std::runtime_error.
    virtual std::shared_ptr<ReviewManager> CreateManager() = 0;
};

}  // namespace sdk
