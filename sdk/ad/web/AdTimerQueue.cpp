// The browser has no second thread without cross-origin isolation, so the
// queue's items run on the main thread, inside Pump, as a web SDK's callbacks
// run from the page's event loop. Pump's promise is kept: everything due has
// run, in due-time order, when it returns.
#include <algorithm>

#include "sdk/ad/AdTimerQueue.h"

namespace sdk {

AdTimerQueue::AdTimerQueue() : state_(std::make_shared<State>()) {}

AdTimerQueue::~AdTimerQueue() {
    Shutdown();
}

void AdTimerQueue::Schedule(std::int64_t dueMicros, std::function<void()> fn) {
    if (!fn || state_->stop) return;
    state_->heap.push_back(Item{dueMicros, state_->nextSeq++, std::move(fn)});
    std::push_heap(state_->heap.begin(), state_->heap.end(), Later);
}

void AdTimerQueue::Pump(std::int64_t nowMicros) {
    // Kept alive across the items: one of them may release the queue.
    std::shared_ptr<State> keep = state_;
    State& s = *keep;
    s.now = std::max(s.now, nowMicros);
    // An item that pumps only moves the clock, as on the worker.
    if (s.pumping) return;
    s.pumping = true;
    while (!s.stop && s.HasDueLocked()) {
        std::pop_heap(s.heap.begin(), s.heap.end(), Later);
        std::function<void()> fn = std::move(s.heap.back().fn);
        s.heap.pop_back();
        RunItem(fn);
    }
    s.pumping = false;
}

std::int64_t AdTimerQueue::Now() const {
    return state_->now;
}

std::size_t AdTimerQueue::Pending() const {
    return state_->heap.size();
}

bool AdTimerQueue::OnWorkerThread() const {
    return state_->pumping;
}

void AdTimerQueue::Shutdown() {
    std::vector<Item> dropped;
    state_->stop = true;
    dropped.swap(state_->heap);
}

void AdTimerQueue::WorkerLoop(std::shared_ptr<State>) {}

}  // namespace sdk
