#pragma once
// Holds one outside service for the shell component that wraps it: the one
// injected at start-up, or else a stand-in made on first use. Safe from any
// thread.
#include <memory>
#include <mutex>
#include <utility>

namespace sdk {

template <class Service>
class ServiceSlot {
  public:
    // The service injected last; when there is none, `makeDefault()`'s, kept from then on.
    template <class Make>
    std::shared_ptr<Service> Get(Make makeDefault) {
        std::lock_guard lock(mutex_);
        if (!service_) service_ = makeDefault();
        return service_;
    }
    // Replaces the service; nullptr drops it (its worker stops once its last user lets go).
    void Set(std::shared_ptr<Service> service) {
        std::shared_ptr<Service> old;
        {
            std::lock_guard lock(mutex_);
            old = std::exchange(service_, std::move(service));
        }
        // `old` goes here, outside the lock.
    }

  private:
    std::mutex mutex_;
    std::shared_ptr<Service> service_;
};

}  // namespace sdk
