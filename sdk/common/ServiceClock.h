#pragma once
// The clock and worker thread of one simulated service. Work is scheduled
// for a time on the service's clock and runs on the service's own worker
// thread when the clock gets there; the clock follows real frame time, frozen
// frames too (a service goes on while the game is not in front), advanced
// once per frame before the components' updates (and by
// Advance in tests). Like the ad network's, completions therefore really come
// from another thread, yet reach the game in the same frame on every run.
#include <cstdint>
#include <functional>
#include <memory>

namespace sdk {

class ServiceClock {
  public:
    // Follows the frames from now on when `followFrames` is set.
    explicit ServiceClock(bool followFrames = true);
    // Drops what is pending and joins the worker.
    ~ServiceClock();
    ServiceClock(const ServiceClock&) = delete;
    ServiceClock& operator=(const ServiceClock&) = delete;

    // Runs `fn` on the worker once `seconds` have passed on this clock. Any thread.
    void After(double seconds, std::function<void()> fn);
    // Moves the clock on and returns once the worker has run what came due.
    void Advance(double seconds);
    double Now() const;
    std::size_t Pending() const;
    bool OnWorkerThread() const;
    // Drops what is pending (and what it holds) and joins the worker; later
    // work is ignored.
    void Shutdown();

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
    int system_ = 0;
};

}  // namespace sdk
