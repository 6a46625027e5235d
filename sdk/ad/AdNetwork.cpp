/*
 * Holds the one process-wide ad network behind a mutex and builds a simulated one on request when
 * none is set.
 */
#include "sdk/ad/AdNetwork.h"

#include <mutex>
#include <utility>

#include "sdk/ad/SimulatedAdNetwork.h"

namespace sdk {
namespace {

struct Service {
    std::mutex mutex;
    std::shared_ptr<AdNetwork> network;
};

Service& TheService() {
    static Service service;
    return service;
}

}  // namespace

std::shared_ptr<AdNetwork> AdNetworkService() {
    Service& s = TheService();
    std::lock_guard lock(s.mutex);
    if (!s.network) s.network = std::make_shared<SimulatedAdNetwork>();
    return s.network;
}

void SetAdNetworkService(std::shared_ptr<AdNetwork> network) {
    std::shared_ptr<AdNetwork> old;
    {
        Service& s = TheService();
        std::lock_guard lock(s.mutex);
        old = std::exchange(s.network, std::move(network));
    }
    // `old` (and its worker) goes here, outside the lock.
}

// Empties the slot; callers that still hold the network keep it alive, and the next
// AdNetworkService call builds a new one.
void ShutdownAdNetworkService() {
    SetAdNetworkService(nullptr);
}

}  // namespace sdk
