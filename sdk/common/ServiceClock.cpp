/*
 * Keeps a service's time as a count of whole microseconds and hands due work to a timer queue.
 * Each frame, or a call to Advance, adds to the count and pumps the queue with the new total, both
 * under one mutex. Shutdown unhooks the frame system before stopping the queue.
 */
#include "sdk/common/ServiceClock.h"

#include <cmath>
#include <mutex>

#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "sdk/ad/AdTimerQueue.h"

namespace sdk {

struct ServiceClock::Impl {
    AdTimerQueue queue;
    std::mutex mutex;  // serialises Advance from the frame and from tests
    std::int64_t now = 0;
};

ServiceClock::ServiceClock(bool followFrames) : impl_(std::make_shared<Impl>()) {
    if (!followFrames) return;
    std::weak_ptr<Impl> weak = impl_;
    system_ = engine::World::Get().AddSystem(engine::SystemPhase::Input, [weak] {
        if (auto impl = weak.lock()) {
            std::lock_guard lock(impl->mutex);
            impl->now += std::llround(double(engine::Time::realDeltaTime()) * 1e6);
            impl->queue.Pump(impl->now);
        }
    });
}

ServiceClock::~ServiceClock() {
    Shutdown();
}

void ServiceClock::Shutdown() {
    // Zero means no frame system, so the destructor can repeat an explicit Shutdown without
    // removing it twice.
    if (system_) engine::World::Get().RemoveSystem(system_);
    system_ = 0;
    impl_->queue.Shutdown();
}

void ServiceClock::After(double seconds, std::function<void()> fn) {
    // 0.2 s becomes 200000; a negative, zero or non-finite delay is due at the current time.
    const std::int64_t delay =
        std::isfinite(seconds) && seconds > 0 ? std::llround(seconds * 1e6) : 0;
    impl_->queue.Schedule(impl_->queue.Now() + delay, std::move(fn));
}

void ServiceClock::Advance(double seconds) {
    std::lock_guard lock(impl_->mutex);
    // Advance(0) adds nothing but still pumps.
    if (std::isfinite(seconds) && seconds > 0) impl_->now += std::llround(seconds * 1e6);
    impl_->queue.Pump(impl_->now);
}

double ServiceClock::Now() const {
    return double(impl_->queue.Now()) / 1e6;
}

std::size_t ServiceClock::Pending() const {
    return impl_->queue.Pending();
}

bool ServiceClock::OnWorkerThread() const {
    return impl_->queue.OnWorkerThread();
}

}  // namespace sdk
