#pragma once
// Runs the platform's in-app review flow, and opens the store's page for the
// application when the flow cannot run. Before it starts it marks the coming
// return to the foreground as the game's own, so no app-open ad shows then.
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "sdk/review/ReviewService.h"

namespace shell {

class StoreReview {
  public:
    // The store's app-details page; the application's identifier follows as the query value.
    static constexpr const char* kStoreDetailsPage = "https://store.example.com/apps/details?id=";

    // The review service: the one injected at start-up, or a simulated one
    // made on first use. Any thread.
    static std::shared_ptr<sdk::ReviewService> Service();
    // Injects the service reviews are asked of; nullptr drops it.
    static void UseService(std::shared_ptr<sdk::ReviewService> service);

    // Starts the in-app review flow.
    static void LaunchReview();
    // The store page URL for the application's identifier.
    static std::string StorePageURL();

    // Raised on the main thread: "launch" when a review starts, "store-page"
    // when the store page is opened instead.
    static engine::Event<const std::string&> onReview;

  private:
    static void OpenStorePage();
};

}  // namespace shell
