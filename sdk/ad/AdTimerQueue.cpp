#include "sdk/ad/AdTimerQueue.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

// What both platforms' queues share (desktop/ runs the items on a worker
// thread, web/ on the main thread).
namespace sdk {

// Reversed on purpose: the standard heap keeps its largest item in front, so this puts the
// earliest there. Equal due times run in scheduling order.
bool AdTimerQueue::Later(const Item& a, const Item& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}

bool AdTimerQueue::State::HasDueLocked() const {
    return !heap.empty() && heap.front().due <= now;
}

void AdTimerQueue::RunItem(std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Ad network callback threw: ") + e.what());
    } catch (...) {
        engine::Log::Error("Ad network callback threw an unknown exception.");
    }
    fn = nullptr;
}

}  // namespace sdk
