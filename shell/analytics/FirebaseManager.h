#pragma once
// Starts the analytics and push-messaging service once per process start,
// records one analytics event, notes when a push registration token arrives
// (never what it is) and logs incoming notification messages. One instance
// for the process; later copies remove themselves.
#include <memory>
#include <mutex>

#include "game/common/SingletonPersistent.h"
#include "sdk/analytics/AnalyticsService.h"

namespace shell {

class FirebaseManager : public SingletonPersistent<FirebaseManager> {
  public:
    // The analytics service: the one injected at start-up, or a simulated one
    // made on first use. Any thread.
    static std::shared_ptr<sdk::AnalyticsService> Service();
    // Injects the service the bootstrap starts; nullptr drops it.
    static void UseService(std::shared_ptr<sdk::AnalyticsService> service);

    // Asks the service to check its dependencies; the rest happens when that
    // completes, on the service's worker thread.
    void InitializeFirebase();

    // The service's default application once the check passed, else none. Any thread.
    std::shared_ptr<sdk::AnalyticsApp> App() const;

    // Push handlers; they only log.
    static void OnTokenReceived(const void* sender, const sdk::TokenReceivedEventArgs* token);
    static void OnMessageReceived(const void* sender, const sdk::MessageReceivedEventArgs* e);

  protected:
    // Becomes the instance and survives scene loads, then initialises; or
    // removes a later copy.
    void Awake() override;

  private:
    // Written by the worker's completion, read on the main thread.
    struct Shared {
        mutable std::mutex mutex;
        std::shared_ptr<sdk::AnalyticsApp> _app;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace shell
