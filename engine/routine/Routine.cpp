/*
 * Keeps the routines of all components in one entries_ list and resumes each in the frame phase
 * its wait asks for. A co_await records a WaitState in the coroutine's promise through BeginWait;
 * RoutineFollower turns the world's calls into the matching Resume method, and that runs Pass over
 * the list with its own readiness test. Resumed code may start or stop routines itself, so
 * stopping only marks an entry as finished, and the frames are destroyed by Compact once no pass
 * or resume is under way.
 */
#include "engine/routine/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/internal/CoreAccess.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Where the world once resumed and stopped routines itself, it now calls here.
struct RoutineFollower final : internal::WorldModule {
    explicit RoutineFollower(RoutineScheduler& s) : scheduler(s) {}
    static constexpr std::uint32_t kCalls =
        kAfterFixedStep | kAfterUpdate | kAfterRender | kOwnerStopped | kReset;
    void AfterFixedStep() override { scheduler.ResumeFixedUpdate(); }
    void AfterUpdate() override { scheduler.ResumeFrameWaits(); }
    void AfterRender() override { scheduler.ResumeEndOfFrame(); }
    void OwnerStopped(ObjectId owner) override { scheduler.StopOwner(owner); }
    void Reset() override { scheduler.Clear(); }
    RoutineScheduler& scheduler;
};
}  // namespace

RoutineScheduler& World::routines() {
    // Made by the first routine (or the first ask) and kept, as the world is.
    static RoutineScheduler* const instance = [] {
        auto* s = new RoutineScheduler();
        internal::CoreAccess::Join(*new RoutineFollower(*s), RoutineFollower::kCalls);
        return s;
    }();
    return *instance;
}

Coroutine Component::StartCoroutine(Routine routine) {
    // On refusal the Routine still owns its frame and destroys it on return, so none of its body
    // runs.
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::Warning("A timed routine could not start because '" +
                     (gameObject_ ? gameObject_->name() : std::string("?")) + "' is inactive");
        return {};
    }
    return World::Get().routines().Start(id(), std::move(routine));
}

void Component::StopCoroutine(Coroutine coroutine) {
    if (coroutine) World::Get().routines().Stop(coroutine.id());
}

void Component::StopAllCoroutines() {
    World::Get().routines().StopOwner(id());
}

void Routine::promise_type::unhandled_exception() {
    // Rethrows to learn the type. The error ends here: the coroutine goes on to its final suspend
    // and counts as finished.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A timed routine failed: ") + e.what());
    } catch (...) {
        Log::Error("A timed routine failed with an unknown error");
    }
}

namespace detail {
void BeginWait(Routine::Handle h, WaitKind kind, double seconds,
               const std::function<bool()>* predicate, std::uint64_t routine) {
    WaitState& w = h.promise().wait;
    w.kind = kind;
    // ResumeFrameWaits skips a wait begun in the current frame: one recorded in frame 10 is first
    // looked at in frame 11.
    w.frame = Time::frameCount();
    // Points into the awaited object, which lives in the suspended coroutine's frame or must
    // outlast the wait.
    w.predicate = predicate;
    w.routine = routine;
    if (kind == WaitKind::Seconds) w.until = Time::timeD() + seconds;
    if (kind == WaitKind::SecondsRealtime) w.until = Time::unscaledTimeD() + seconds;
}
}  // namespace detail

bool Coroutine::running() const {
    return id_ != 0 && World::Get().routines().IsRunning(id_);
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

Coroutine RoutineScheduler::Start(ObjectId owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const std::uint64_t id = nextId_++;
    entries_.push_back({h, owner, id});
    Resume(entries_.size() - 1);
    // Inside a pass or another routine depth_ is above zero, and the outermost call does the
    // clean-up instead.
    if (depth_ == 0) Compact();
    return IsRunning(id) ? Coroutine(id) : Coroutine();
}

void RoutineScheduler::Resume(std::size_t index) {
    ++depth_;
    Routine::Handle h = entries_[index].handle;
    // Keeps a nested Pass from resuming this frame again and Compact from destroying it while it
    // runs.
    entries_[index].running = true;
    h.promise().wait.kind = WaitKind::None;
    h.resume();
    // entries_ may have grown while the routine ran; index stays valid (only Compact removes).
    Entry& e = entries_[index];
    e.running = false;
    if (h.done()) e.finished = true;
    --depth_;
}

void RoutineScheduler::Stop(std::uint64_t id) {
    for (auto& e : entries_)
        if (e.id == id) e.finished = true;
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopOwner(ObjectId owner) {
    for (auto& e : entries_)
        if (e.owner == owner) e.finished = true;
    if (depth_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
    // Compact removes ended routines, so an id that is not found means the same as finished.
    for (const auto& e : entries_)
        if (e.id == id) return !e.finished;
    return false;
}

template <class Ready>
void RoutineScheduler::Pass(Ready ready) {
    // Holds back Compact, so the indices stay valid while the loop runs.
    ++depth_;
    const std::size_t n =
        entries_.size();  // routines started during the pass wait for the next one
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (e.finished || e.running) continue;
        if (!Object::Resolve(e.owner)) {
            e.finished = true;
            continue;
        }
        // The entry reference must not be used after this call, since the routine may start others
        // and make the vector reallocate.
        if (ready(e.handle.promise().wait)) Resume(i);
    }
    --depth_;
    if (depth_ == 0) Compact();
}

void RoutineScheduler::ResumeFrameWaits() {
    const std::uint64_t frame = Time::frameCount();
    Pass([&](const WaitState& w) {
        if (w.frame >= frame) return false;
        switch (w.kind) {
            case WaitKind::NextFrame:
                return true;
            case WaitKind::Seconds:
                return Time::timeD() >= w.until;
            case WaitKind::SecondsRealtime:
                return Time::unscaledTimeD() >= w.until;
            case WaitKind::Until:
                return !w.predicate || (*w.predicate)();
            case WaitKind::While:
                return !w.predicate || !(*w.predicate)();
            case WaitKind::Routine:
                // An empty Coroutine has id 0, which no entry carries as ids start at 1, so
                // awaiting it ends in the next frame.
                return !IsRunning(w.routine);
            default:
                return false;
        }
    });
}

void RoutineScheduler::ResumeEndOfFrame() {
    // Makes no frame test, so a wait begun during Update ends in the same frame.
    Pass([](const WaitState& w) { return w.kind == WaitKind::EndOfFrame; });
}

void RoutineScheduler::ResumeFixedUpdate() {
    Pass([](const WaitState& w) { return w.kind == WaitKind::FixedUpdate; });
}

void RoutineScheduler::Compact() {
    // Destroying a frame runs destructors that may stop other routines, so
    // take the finished ones out first.
    std::vector<Routine::Handle> dead;
    std::erase_if(entries_, [&](const Entry& e) {
        if (!e.finished || e.running) return false;
        dead.push_back(e.handle);
        return true;
    });
    // With depth_ raised, a destructor that stops other routines only marks them; a later Compact
    // removes those.
    ++depth_;
    for (auto h : dead) h.destroy();
    --depth_;
}

void RoutineScheduler::Clear() {
    // A routine that is running right now stays listed, as Compact skips it, and goes in a later
    // clean-up.
    for (auto& e : entries_) e.finished = true;
    Compact();
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const Entry& e) { return !e.finished; }));
}

}  // namespace engine
