/*
 * Runs queued callbacks on one worker thread, by a clock that moves only when a caller pumps it.
 * Schedule puts items into a heap; Pump sets the clock, raises the pumping flag and sleeps until
 * the worker has taken out and run everything due. The queue and its worker share one State under
 * one mutex, which is released while a callback runs, so a callback may schedule more.
 */
#include "sdk/ad/AdTimerQueue.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/core/Log.h"

namespace sdk {
namespace {

// Far longer than any callback of ours takes; only a stuck callback hits it.
constexpr auto kPumpWaitLimit = std::chrono::seconds(5);

}  // namespace

AdTimerQueue::AdTimerQueue() : state_(std::make_shared<State>()) {
    worker_ = std::thread(&AdTimerQueue::WorkerLoop, state_);
    // Kept apart from worker_, whose own id turns empty once the thread is joined or detached.
    workerId_ = worker_.get_id();
}

AdTimerQueue::~AdTimerQueue() {
    Shutdown();
}

void AdTimerQueue::Schedule(std::int64_t dueMicros, std::function<void()> fn) {
    if (!fn) return;
    std::unique_lock lock(state_->mutex);
    if (state_->stop) {
        lock.unlock();
        return;  // fn is released here, outside the lock
    }
    state_->heap.push_back(Item{dueMicros, state_->nextSeq++, std::move(fn)});
    std::push_heap(state_->heap.begin(), state_->heap.end(), Later);
}

// The clock never runs backwards: after Pump(500), Pump(300) leaves it at 500. A callback that
// pumps moves the clock and returns at once, because waiting would block the very thread that has
// to clear pumping.
void AdTimerQueue::Pump(std::int64_t nowMicros) {
    std::shared_ptr<State> keep = state_;
    State& s = *keep;
    std::unique_lock lock(s.mutex);
    s.now = std::max(s.now, nowMicros);
    if (s.stop || OnWorkerThread() || !s.HasDueLocked()) return;
    s.pumping = true;
    s.wake.notify_one();
    if (!s.idle.wait_for(lock, kPumpWaitLimit, [&] { return !s.pumping || s.stop; })) {
        lock.unlock();
        engine::Log::Warning("Ad network worker is busy; continuing without waiting for it.");
    }
}

std::int64_t AdTimerQueue::Now() const {
    std::lock_guard lock(state_->mutex);
    return state_->now;
}

std::size_t AdTimerQueue::Pending() const {
    std::lock_guard lock(state_->mutex);
    return state_->heap.size();
}

bool AdTimerQueue::OnWorkerThread() const {
    return std::this_thread::get_id() == workerId_;
}

void AdTimerQueue::Shutdown() {
    std::vector<Item> dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->stop = true;
        dropped.swap(state_->heap);
    }
    state_->wake.notify_all();
    state_->idle.notify_all();
    dropped.clear();  // captured state dies outside the lock
    if (!worker_.joinable()) return;
    if (OnWorkerThread())
        worker_.detach();  // released from our own callback: the worker ends after it
    else
        worker_.join();
}

void AdTimerQueue::WorkerLoop(std::shared_ptr<State> state) {
    State& s = *state;
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&] { return s.stop || s.pumping; });
        if (s.stop) break;
        // The flag falls only when nothing is due, so an item that a callback schedules for the
        // present time still runs within the same Pump.
        if (!s.HasDueLocked()) {
            s.pumping = false;
            s.idle.notify_all();
            continue;
        }
        std::pop_heap(s.heap.begin(), s.heap.end(), Later);
        std::function<void()> fn = std::move(s.heap.back().fn);
        s.heap.pop_back();
        lock.unlock();
        RunItem(fn);
        lock.lock();
    }
    s.pumping = false;
    s.idle.notify_all();
}

}  // namespace sdk
