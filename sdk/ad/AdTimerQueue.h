#pragma once
// A timer queue on a fed clock, run by one worker thread.
//
// Work is scheduled for a due time on the queue's clock, and the clock moves
// only through Pump. Pump hands every item that came due to the worker thread
// and returns once the worker has run them, in due-time order (ties in the
// order scheduled). So callbacks really run off the caller's thread, yet what
// they post to the main thread is there, in the same order, at the same frame
// on every run with the same inputs.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sdk {

class AdTimerQueue {
  public:
    AdTimerQueue();
    ~AdTimerQueue();
    AdTimerQueue(const AdTimerQueue&) = delete;
    AdTimerQueue& operator=(const AdTimerQueue&) = delete;

    // Runs `fn` on the worker during the first Pump whose clock reaches
    // `dueMicros`. Safe from any thread, the worker included. Ignored after
    // Shutdown.
    void Schedule(std::int64_t dueMicros, std::function<void()> fn);
    // Sets the clock (it never goes back) and waits until the worker has run
    // everything due, including items those items schedule for now. The wait
    // is bounded, so a stuck callback cannot freeze the caller. From the
    // worker itself it only moves the clock.
    void Pump(std::int64_t nowMicros);
    std::int64_t Now() const;
    // Items waiting for their time.
    std::size_t Pending() const;
    bool OnWorkerThread() const;
    // Drops what is pending, lets a running item finish and joins the worker.
    void Shutdown();

  private:
    struct Item {
        std::int64_t due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    // Shared with the worker so that a queue released from one of its own
    // callbacks can let the worker finish on its own.
    struct State {
        mutable std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable idle;
        std::vector<Item> heap;
        std::uint64_t nextSeq = 0;
        std::int64_t now = 0;
        bool pumping = false;
        bool stop = false;
        bool HasDueLocked() const;
    };
    static bool Later(const Item& a, const Item& b);
    // Runs one item, logging what it throws, and releases it.
    static void RunItem(std::function<void()>& fn);
    static void WorkerLoop(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
    std::thread worker_;
    std::thread::id workerId_;
};

}  // namespace sdk
