#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine Blink() {
//       while (true) {
//           co_await WaitForSeconds(0.5f);
//           ...
//       }
//   }
//   StartCoroutine(Blink());
//
// A routine runs at once up to its first wait; after that the world resumes it
// in the frame order (frame and time waits after Update, end-of-frame waits
// after rendering, fixed waits after each fixed step). Waiting costs no
// allocation: the wait is recorded inside the coroutine's own frame.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

enum class WaitKind : std::uint8_t {
    None,
    NextFrame,
    Seconds,
    SecondsRealtime,
    Until,
    While,
    EndOfFrame,
    FixedUpdate,
    Routine
};

struct WaitState {
    WaitKind kind = WaitKind::None;
    std::uint64_t frame = 0;  // the frame in which the wait began
    double until = 0;         // clock value at which a timed wait ends
    const std::function<bool()>* predicate = nullptr;
    std::uint64_t routine = 0;  // the routine waited for
};

class Routine {
  public:
    struct promise_type {
        WaitState wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    Handle handle_;
};

namespace detail {
// Records a wait in the suspending routine's promise.
void BeginWait(Routine::Handle h, WaitKind kind, double seconds,
               const std::function<bool()>* predicate, std::uint64_t routine);

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    const std::function<bool()>* predicate = nullptr;
    std::uint64_t routine = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { BeginWait(h, kind, seconds, predicate, routine); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the next frame.
struct NextFrame {
    detail::WaitAwaiter operator co_await() const { return {WaitKind::NextFrame}; }
};

// Resumes once `seconds` of scaled time have passed (never in the same frame).
// Instances hold no per-use state, so one object can serve every routine.
class WaitForSeconds {
  public:
    explicit WaitForSeconds(float seconds) : seconds_(seconds) {}
    float seconds() const { return seconds_; }
    detail::WaitAwaiter operator co_await() const { return {WaitKind::Seconds, seconds_}; }

  private:
    float seconds_;
};

// Same on unscaled time: runs on while the time scale is 0.
class WaitForSecondsRealtime {
  public:
    explicit WaitForSecondsRealtime(float seconds) : seconds_(seconds) {}
    float seconds() const { return seconds_; }
    detail::WaitAwaiter operator co_await() const { return {WaitKind::SecondsRealtime, seconds_}; }

  private:
    float seconds_;
};

// Resumes in the first later frame in which the condition holds (checked after Update).
class WaitUntil {
  public:
    explicit WaitUntil(std::function<bool()> condition) : condition_(std::move(condition)) {}
    detail::WaitAwaiter operator co_await() const { return {WaitKind::Until, 0, &condition_}; }

  private:
    std::function<bool()> condition_;
};

// Resumes in the first later frame in which the condition no longer holds.
class WaitWhile {
  public:
    explicit WaitWhile(std::function<bool()> condition) : condition_(std::move(condition)) {}
    detail::WaitAwaiter operator co_await() const { return {WaitKind::While, 0, &condition_}; }

  private:
    std::function<bool()> condition_;
};

// Resumes at the end of the current frame, after rendering.
struct WaitForEndOfFrame {
    detail::WaitAwaiter operator co_await() const { return {WaitKind::EndOfFrame}; }
};

// Resumes after the next fixed step.
struct WaitForFixedUpdate {
    detail::WaitAwaiter operator co_await() const { return {WaitKind::FixedUpdate}; }
};

// A started routine. Awaiting it waits until that routine has ended or was stopped.
class Coroutine {
  public:
    Coroutine() = default;
    explicit Coroutine(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    // True while the routine has neither finished nor been stopped.
    bool running() const;
    detail::WaitAwaiter operator co_await() const { return {WaitKind::Routine, 0, nullptr, id_}; }

  private:
    std::uint64_t id_ = 0;
};

// The routines of every component: World::routines() (made on first use; the
// world resumes it in its frame order and stops a component's routines when
// it sleeps or goes). Component::StartCoroutine and the rest are defined with it.
class RoutineScheduler {
  public:
    // Runs the routine to its first wait; returns its handle (empty if it ended at once).
    Coroutine Start(ObjectId owner, Routine routine);
    void Stop(std::uint64_t id);
    void StopOwner(ObjectId owner);
    bool IsRunning(std::uint64_t id) const;

    // Frame phases.
    void ResumeFrameWaits();
    void ResumeEndOfFrame();
    void ResumeFixedUpdate();

    void Clear();
    std::size_t Count() const;
    ~RoutineScheduler();

  private:
    struct Entry {
        Routine::Handle handle;
        ObjectId owner;
        std::uint64_t id;
        bool running = false;
        bool finished = false;
    };
    template <class Ready>
    void Pass(Ready ready);
    void Resume(std::size_t index);
    void Compact();

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
