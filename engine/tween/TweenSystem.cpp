/*
 * Runs pooled tweens once per frame. A slot is one index into four parallel arrays (hot_, core_,
 * hooks_, access_), and active_ lists slots in creation order with the generation they had. The
 * pass moves running one-float tweens straight from their Hot data; others take Step, which
 * captures, finishes cycles, applies values and fires hooks, after which Refresh decides whether
 * the next frame may use the short path. Accessors and hooks may create or kill tweens midway, so
 * references are fetched again and generations checked after them. A kill leaves its list entry
 * dead until Compact removes it outside iteration.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/tween/EaseCurves.h"

namespace engine {
namespace {

constexpr const char* kTag = "[Tween] ";
// A frame plays at most this many cycle ends; very short cycles drop the rest.
constexpr int kMaxCyclesPerFrame = 64;

// Maps an angle into -180 (included) to 180 (excluded). 270 gives fmod(450, 360) = 90, so -90;
// -200 gives -20, lifted to 340, so 160. Exactly 180 becomes -180.
float WrapDegrees(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

// Punch offset at eased progress e: oscillates `vibrato` times, the first
// swing at full size, the opposite swings scaled by elasticity, fading to 0.
glm::vec4 PunchOffset(glm::vec4 punch, float e, int vibrato, float elasticity) {
    // The negated test also catches NaN. Returning a plain zero at the end matters because the
    // float sine of a whole number of turns is not exactly 0, and the scale must land on its start
    // value.
    if (!(e > 0.0f) || e >= 1.0f) return glm::vec4(0.0f);
    const float n = static_cast<float>(std::max(1, vibrato));
    float s = std::sin(2.0f * std::numbers::pi_v<float> * n * e);
    if (s < 0) s *= elasticity;
    // The sine first peaks a quarter of the way into the first oscillation. With one oscillation
    // that is e = 0.25, at full amplitude; the opposite peak at e = 0.75 has amplitude 0.25 / 0.75
    // = 1/3, so with elasticity 0.5 it reaches -1/6 of the punch.
    const float firstPeak = 0.25f / n;
    const float amplitude = e <= firstPeak ? 1.0f : (1.0f - e) / (1.0f - firstPeak);
    return punch * (s * amplitude);
}

// Length of the whole change, which Capture divides by the speed of a speed-based tween. One-value
// kinds use x alone, colours count alpha as well, and the default covers the three-component
// kinds.
float Distance(TweenSystem::Kind kind, glm::vec4 change) {
    using K = TweenSystem::Kind;
    switch (kind) {
        case K::MoveAxis:
        case K::LocalMoveAxis:
        case K::FloatRef:
        case K::Float:
            return std::abs(change.x);
        case K::Vec2:
            return glm::length(glm::vec2(change));
        case K::Colour:
            return glm::length(change);
        default:
            return glm::length(glm::vec3(change));
    }
}

// The cast is unchecked, so the id has to name a Transform. An id that no longer resolves gives
// null, which callers must test.
Transform* AsTransform(ObjectId id) {
    return static_cast<Transform*>(Object::Resolve(id));
}

// Callbacks are game code: a throw is logged, never let through the frame.
void Call(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(kTag) + "a callback threw: " + e.what());
    } catch (...) {
        Log::Error(std::string(kTag) + "a callback threw");
    }
}

}  // namespace

TweenSystem& TweenSystem::Get() {
    // Never destroyed: components may kill tweens while statics shut down.
    static TweenSystem* system = [] {
        auto* s = new TweenSystem();
        World::Get().AddSystem(SystemPhase::AfterRoutines, [s] { s->Update(); });
        // A world reset goes through Clear, which releases the slots without firing onKill.
        World::Get().onReset.Subscribe([s] { s->Clear(); });
        return s;
    }();
    return *system;
}

namespace {
// Registers the frame update before main, so it is never added from inside
// another system's run (a scene built at the end of a frame may create tweens).
[[maybe_unused]] const bool kRegistered = (TweenSystem::Get(), true);
}  // namespace

// Update walks Hot densely, so a field added to it has to fit within these 32 bytes.
static_assert(sizeof(TweenSystem::Hot) == 32, "a running float tween reads half a cache line");

// ---------------------------------------------------------------- pool

std::uint32_t TweenSystem::Acquire(ObjectId target) {
    // With no free slot left, the four arrays grow together so that one index is valid in each.
    // This can move their storage: references into the pool taken before this call must not be
    // used after it.
    if (free_.empty()) {
        hot_.emplace_back();
        core_.emplace_back();
        hooks_.emplace_back();
        access_.emplace_back();
        // free_ can hold at most one entry per slot, so matching the capacity of core_ here keeps
        // the push_back in Release from allocating.
        free_.reserve(core_.capacity());
        free_.push_back(static_cast<std::uint32_t>(core_.size() - 1));
    }
    const std::uint32_t index = free_.back();
    free_.pop_back();
    // Dropping dead entries makes room without growing the list. It must not happen during a pass,
    // whose loop position would then point at a different entry.
    if (active_.size() == active_.capacity() && dead_ > 0 && iterating_ == 0) Compact();
    Core& c = core_[index];
    // The generation outlives the reset of the slot. Starting again from a default value could
    // make handles to an earlier tween of this slot match the new one.
    const std::uint32_t generation = c.generation;
    c = Core{};
    c.generation = generation;
    c.alive = true;
    hot_[index] = Hot{};
    active_.push_back({index, generation, target});
    // Update uses this count to choose the pass that prefetches targets. Release does not lower
    // it, so it can be too high until Compact recounts; that costs only needless prefetching.
    if (target.generation != 0) ++targeted_;
    ++live_;
    return index;
}

// Ends the tween in a slot and makes its handles stale at once, without calling any hook: KillSlot
// takes onKill out beforehand. The slot becomes reusable here, or later if its accessor is still
// running.
void TweenSystem::Release(std::uint32_t index) {
    Core& c = core_[index];
    Hot& h = hot_[index];
    if (c.alive) --live_;
    c.alive = false;
    // The exact pass trusts a nonzero lane without checking the generation, so a released slot
    // must leave the short path immediately.
    h.lane = 0;
    // Zero is skipped on wrap-around because generation 0 in a handle means no tween.
    if (++c.generation == 0) c.generation = 1;
    Hooks& hooks = hooks_[index];
    hooks.onComplete = nullptr;
    hooks.onKill = nullptr;
    hooks.onUpdate = nullptr;
    hooks.onStepComplete = nullptr;
    ++dead_;
    // A slot whose accessor is running is freed once the call returns.
    if (c.accessBusy) {
        // Resetting access_ now would destroy the std::function that is still executing. Keeping
        // the slot out of free_ also stops a new tween from taking it; RunAccess finishes the job.
        c.freeDeferred = true;
        return;
    }
    // The same rule for a setter run by CallSetter, which marks its slot in shortBusy_ instead of
    // in Core.
    if (index == shortBusy_) {
        shortDeferred_ = true;
        return;
    }
    access_[index] = std::monostate{};
    free_.push_back(index);
}

// Passes the slot's accessor to `call` while the slot is marked busy, so a kill from inside leaves
// the accessor in place until the call returns. A throw is logged and the tween carries on.
template <class F>
void TweenSystem::RunAccess(std::uint32_t index, F&& call) {
    core_[index].accessBusy = true;
    try {
        call(access_[index]);
    } catch (const std::exception& e) {
        Log::Error(std::string(kTag) + "an accessor threw: " + e.what());
    } catch (...) {
        Log::Error(std::string(kTag) + "an accessor threw");
    }
    Core& c = core_[index];  // the call may have grown the pool
    c.accessBusy = false;
    if (c.freeDeferred) {
        c.freeDeferred = false;
        access_[index] = std::monostate{};
        free_.push_back(index);
    }
}

void TweenSystem::CallSetter(std::uint32_t index, float v) {
    // As RunAccess, with the busy mark in the system rather than the slot.
    const std::uint32_t outer = shortBusy_;
    const bool outerDeferred = shortDeferred_;
    shortBusy_ = index;
    shortDeferred_ = false;
    try {
        // The result is used unchecked: the setter lane is given only to Kind::Float, whose slot
        // has to hold a FloatAccess.
        std::get_if<FloatAccess>(&access_[index])->set(v);
    } catch (const std::exception& e) {
        Log::Error(std::string(kTag) + "an accessor threw: " + e.what());
    } catch (...) {
        Log::Error(std::string(kTag) + "an accessor threw");
    }
    const bool deferred = shortDeferred_;
    shortBusy_ = outer;
    // If the outer call is running the setter of this same slot, the release is handed on to it,
    // since that function is still on the stack. For a different slot the release is finished
    // below and the outer flag is left as it was.
    shortDeferred_ = outerDeferred || (deferred && outer == index);
    if (deferred && outer != index) {
        access_[index] = std::monostate{};
        free_.push_back(index);
    }
}

// Must not run while a loop walks active_, because entries move to lower positions. Their order is
// kept, so tweens keep updating in creation order.
void TweenSystem::Compact() {
    // One pass: keep the live entries, counting those with targets.
    std::size_t kept = 0;
    targeted_ = 0;
    for (const Entry& e : active_) {
        if (!Live(e.index, e.generation)) continue;
        targeted_ += e.target.generation != 0;
        active_[kept++] = e;
    }
    active_.resize(kept);
    dead_ = 0;
}

void TweenSystem::Reserve(int count) {
    if (count <= 0) return;
    const auto n = static_cast<std::size_t>(count);
    active_.reserve(n);
    if (core_.size() >= n) return;
    hot_.reserve(n);
    core_.reserve(n);
    hooks_.reserve(n);
    free_.reserve(n);
    // New slots go under the free ones, taken last-in first-out.
    std::vector<std::uint32_t> kept(free_.begin(), free_.end());
    free_.clear();
    // Runs before the resizes because core_.size() is still the old size here. Growing from 4 to 8
    // pushes 7, 6, 5, 4; with the old free slots put back on top, those are taken first, then 4,
    // 5, 6, 7.
    for (std::size_t i = n; i-- > core_.size();) free_.push_back(static_cast<std::uint32_t>(i));
    hot_.resize(n);
    core_.resize(n);
    hooks_.resize(n);
    access_.resize(n);
    free_.insert(free_.end(), kept.begin(), kept.end());
}

// Empties the pool but keeps its storage. Going through Release raises each live slot's
// generation, so handles from before the reset stay stale when the slots are reused.
void TweenSystem::Clear() {
    for (std::uint32_t i = 0; i < core_.size(); ++i)
        if (core_[i].alive) Release(i);
    active_.clear();
    targeted_ = 0;
    dead_ = 0;
    live_ = 0;
}

// Lookup for callers that may change the tween; null for an empty, out-of-range or stale handle.
// Leaving the short path makes the next update take a full step, after which Refresh copies the
// changed settings into Hot. The pointer holds only until the pool grows.
TweenSystem::Core* TweenSystem::Find(Tween t) {
    if (t.generation_ == 0 || t.index_ >= core_.size() || !Live(t.index_, t.generation_))
        return nullptr;
    hot_[t.index_].lane = 0;  // the caller may change what the short path relies on
    return &core_[t.index_];
}

// Lookup for reading only: unlike Find it leaves the tween on the short path.
const TweenSystem::Core* TweenSystem::Peek(Tween t) const {
    if (t.generation_ == 0 || t.index_ >= core_.size() || !Live(t.index_, t.generation_))
        return nullptr;
    return &core_[t.index_];
}

// Restart and CompleteSlot raise the epoch. A tween can therefore still be live after a callback
// and yet fail this test, which tells the caller that its own half-finished work no longer
// applies.
bool TweenSystem::Same(std::uint32_t index, std::uint32_t generation, std::uint32_t epoch) const {
    return Live(index, generation) && core_[index].epoch == epoch;
}

// A tween without a target counts as having a living one.
bool TweenSystem::TargetAlive(const Core& c) const {
    return !c.hasTarget || Object::Resolve(c.target) != nullptr;
}

// ---------------------------------------------------------------- creation

Tween TweenSystem::Create(Kind kind, const Object* target, glm::vec4 to, float duration, int axis) {
    // Acquire may grow the pool, so the Core reference is taken only afterwards. No start value is
    // read here; Capture does that on the first step.
    const std::uint32_t index = Acquire(target ? target->id() : ObjectId{});
    Core& c = core_[index];
    c.kind = kind;
    c.to = to;
    c.duration = duration;
    c.axis = static_cast<std::uint8_t>(std::clamp(axis, 0, 2));
    if (target) {
        c.target = target->id();
        c.hasTarget = true;
    }
    if (kind == Kind::Punch) c.ease = Ease::Linear;
    return Tween(index, core_[index].generation);
}

Tween TweenSystem::CreateGeneric(Kind kind, Access access, glm::vec4 to, float duration) {
    Tween t = Create(kind, nullptr, to, duration);
    access_[t.index_] = std::move(access);
    return t;
}

// The address is kept in Hot, so the short path writes the float without touching access_.
Tween TweenSystem::CreateFloatRef(float* value, float to, float duration) {
    Tween t = Create(Kind::FloatRef, nullptr, glm::vec4(to, 0, 0, 0), duration);
    hot_[t.index_].out = value;
    return t;
}

// The mask bit lets Fire and Refresh see whether a hook exists without loading hooks_. An empty
// function clears the bit.
void TweenSystem::SetHook(Tween t, std::function<void()> Hooks::*which, HookBit bit,
                          std::function<void()> fn) {
    Core* c = Find(t);
    if (!c) return;
    if (fn)
        c->hookMask |= bit;
    else
        c->hookMask &= static_cast<std::uint8_t>(~bit);
    hooks_[t.index_].*which = std::move(fn);
}

// ---------------------------------------------------------------- values

bool TweenSystem::Capture(std::uint32_t index) {
    // Reads the start value and derives the change and the cycle length from it. False means the
    // tween cannot start, because its getter killed it or its transform is gone; callers then kill
    // it if it is still live.
    Core& c = core_[index];
    glm::vec4 start(0.0f);
    if (c.kind == Kind::Delay) {
        // nothing to read
    } else if (c.kind == Kind::FloatRef) {
        start.x = *hot_[index].out;
    } else if (c.kind >= Kind::Float) {
        // This branch depends on the order of Kind: accessor kinds stand from Float onwards,
        // transform kinds before it. If a getter throws, `start` stays zero and the tween runs
        // from there.
        RunAccess(index, [&start](const Access& a) {
            if (auto* f = std::get_if<FloatAccess>(&a)) {
                start.x = f->get();
            } else if (auto* v2 = std::get_if<Vec2Access>(&a)) {
                start = glm::vec4(v2->get(), 0, 0);
            } else if (auto* v3 = std::get_if<Vec3Access>(&a)) {
                start = glm::vec4(v3->get(), 0);
            } else if (auto* col = std::get_if<ColourAccess>(&a)) {
                const Color k = col->get();
                start = {k.r, k.g, k.b, k.a};
            }
        });
        // Checking `alive` is enough: a busy slot is not put on the free list before the getter
        // returns, so no other tween can have taken it.
        if (!core_[index].alive) return false;  // the getter killed it
    } else {
        Transform* t = AsTransform(c.target);
        if (!t) return false;
        switch (c.kind) {
            case Kind::Move:
                start = glm::vec4(t->position(), 0);
                break;
            case Kind::LocalMove:
                start = glm::vec4(t->localPosition(), 0);
                break;
            case Kind::MoveAxis:
                start.x = t->position()[c.axis];
                break;
            case Kind::LocalMoveAxis:
                start.x = t->localPosition()[c.axis];
                break;
            case Kind::Rotate:
                start = glm::vec4(t->eulerAngles(), 0);
                break;
            case Kind::LocalRotate:
                start = glm::vec4(t->localEulerAngles(), 0);
                break;
            case Kind::Scale:
            case Kind::Punch:
                start = glm::vec4(t->localScale(), 0);
                break;
            default:
                break;
        }
    }
    Core& s = core_[index];  // a getter may have created tweens
    s.start = start;
    if (s.kind == Kind::Punch) {
        // For a punch, `to` already holds the swing, an offset from the start scale.
        s.change = s.to;
    } else {
        // From 2 with `to` 5, an absolute tween changes by 3 and ends at 5; a relative one changes
        // by 5 and ends at 7.
        s.change = s.relative ? s.to : s.to - start;
        // From 350 to 10 degrees the raw change of -340 wraps to +20. Relative offsets are wrapped
        // too, so a relative 360 in Shortest mode turns by nothing; whole turns need Beyond360.
        if ((s.kind == Kind::Rotate || s.kind == Kind::LocalRotate) &&
            s.rotateMode == RotateMode::Shortest)
            for (int i = 0; i < 3; ++i) s.change[i] = WrapDegrees(s.change[i]);
    }
    if (s.kind == Kind::Rotate || s.kind == Kind::LocalRotate) {
        // Turning about one axis (the others do not change) with another axis
        // tilted: keep the other parts. Untilted, only the turning axis takes
        // a sine and cosine anyway.
        int turning = 0, axis = 1;
        for (int i = 0; i < 3; ++i)
            if (s.change[i] != 0.0f) {
                ++turning;
                axis = i;
            }
        bool tilted = false;
        for (int i = 0; i < 3; ++i) tilted = tilted || (i != axis && start[i] != 0.0f);
        if (turning <= 1 && tilted) {
            s.turns = true;
            Turn turn;
            turn.axis = axis;
            // These are the angles the kept parts are made from; TurnTo compares against them
            // before reusing the parts.
            turn.angles = glm::vec3(start);
            for (int i = 0; i < 3; ++i)
                if (i != axis) turn.part[i] = EulerPart(start[i], i);
            // Rotation kinds have no accessor, so their access_ slot is free to hold the Turn.
            access_[index] = turn;
        }
    }
    float& cycle = hot_[index].cycle;
    if (s.kind == Kind::Delay || !s.speedBased) {
        cycle = std::max(0.0f, s.duration);
    } else if (s.duration > 0) {
        // `duration` is a speed here: a change of (3, 4, 0) at 2.5 units per second takes 5 / 2.5
        // = 2 seconds. No change at all gives a zero cycle, which ends on the first step.
        cycle = Distance(s.kind, s.change) / s.duration;
    } else {
        // The position never reaches infinity, and dividing by it gives progress 0, so the start
        // value is held and no cycle ends.
        cycle = std::numeric_limits<float>::infinity();  // no speed: stays put
    }
    // Restart does not clear this, so a replay uses the start value read the first time.
    s.started = true;
    return true;
}

// Value at `progress` within the zero-based `cycle`. Odd Yoyo cycles mirror the progress before
// easing, so they retrace the curve and end on the start value. Incremental adds the cycles
// already played: change 2, cycle 3 and eased progress 0.5 give start + 2 * 3.5 = start + 7.
glm::vec4 TweenSystem::ValueAt(const Core& c, int cycle, float progress) const {
    const bool backwards = c.loopType == LoopType::Yoyo && (cycle & 1);
    const float e = EaseValue(c.ease, backwards ? 1.0f - progress : progress);
    if (c.kind == Kind::Punch) return c.start + PunchOffset(c.change, e, c.vibrato, c.elasticity);
    if (c.loopType == LoopType::Incremental) return c.start + c.change * (float(cycle) + e);
    return c.start + c.change * e;
}

void TweenSystem::Apply(std::uint32_t index, glm::vec4 v) {
    // Accessor kinds run game code from here, so after Apply a caller must expect the tween to be
    // killed or restarted and the pool to have moved.
    const Core& c = core_[index];
    switch (c.kind) {
        case Kind::Delay:
            return;
        case Kind::FloatRef:
            *hot_[index].out = v.x;
            return;
        case Kind::Float:
        case Kind::Vec2:
        case Kind::Vec3:
        case Kind::Colour:
            RunAccess(index, [v](const Access& a) {
                if (auto* f = std::get_if<FloatAccess>(&a)) {
                    f->set(v.x);
                } else if (auto* v2 = std::get_if<Vec2Access>(&a)) {
                    v2->set(glm::vec2(v));
                } else if (auto* v3 = std::get_if<Vec3Access>(&a)) {
                    v3->set(glm::vec3(v));
                } else if (auto* col = std::get_if<ColourAccess>(&a)) {
                    col->set(Color(v.r, v.g, v.b, v.a));
                }
            });
            return;
        default:
            break;
    }
    Transform* t = AsTransform(c.target);
    if (!t) return;
    switch (c.kind) {
        case Kind::Move:
            t->SetPosition(glm::vec3(v));
            break;
        case Kind::LocalMove:
            t->SetLocalPosition(glm::vec3(v));
            break;
        case Kind::MoveAxis: {
            glm::vec3 p = t->position();
            p[c.axis] = v.x;
            t->SetPosition(p);
            break;
        }
        case Kind::LocalMoveAxis: {
            glm::vec3 p = t->localPosition();
            p[c.axis] = v.x;
            t->SetLocalPosition(p);
            break;
        }
        case Kind::Rotate:
            t->SetRotation(TurnTo(index, glm::vec3(v)));
            break;
        case Kind::LocalRotate:
            t->SetLocalRotation(TurnTo(index, glm::vec3(v)));
            break;
        case Kind::Scale:
        case Kind::Punch:
            t->SetLocalScale(glm::vec3(v));
            break;
        default:
            break;
    }
}

// Builds the rotation for the Euler angles `v`. When Capture has stored a Turn, only the turning
// axis is computed and the other two parts are reused; otherwise the whole rotation is built from
// scratch.
glm::quat TweenSystem::TurnTo(std::uint32_t index, glm::vec3 v) {
    if (!core_[index].turns) return QuatFromEuler(v);  // leaves the access slot unread
    Turn* turn = std::get_if<Turn>(&access_[index]);
    if (!turn) return QuatFromEuler(v);
    // The kept parts hold while the other axes stay at the angles they were made from.
    const int a = turn->axis;
    for (int i = 0; i < 3; ++i)
        if (i != a && v[i] != turn->angles[i]) return QuatFromEuler(v);
    turn->part[a] = EulerPart(v[a], a);
    return JoinEulerParts(turn->part[0], turn->part[1], turn->part[2]);
}

// ---------------------------------------------------------------- frame

bool TweenSystem::Fire(std::uint32_t index, std::function<void()> Hooks::*which, HookBit bit) {
    // Returns false once the slot no longer holds the same tween.
    if (!(core_[index].hookMask & bit)) return true;
    const std::uint32_t generation = core_[index].generation;
    // The function is moved out before it runs, so a callback that kills its tween or sets a new
    // hook does not destroy the code being executed. The slot is empty meanwhile, so the hook
    // cannot be entered again from inside itself.
    std::function<void()> fn = std::move(hooks_[index].*which);
    hooks_[index].*which = nullptr;
    if (fn) Call(fn);
    if (!Live(index, generation)) return false;
    // Put it back unless the callback set a new one.
    auto& slot = hooks_[index].*which;
    // If the callback cleared its own hook, the function is stored again, but its mask bit stays
    // off and it does not run.
    if (!slot) slot = std::move(fn);
    return true;
}

void TweenSystem::Update() {
    // With no dead entries at the start, a slot on the short path is the
    // tween of its entry: a tween killed during the pass leaves the short path
    // (Release), and one made in its slot takes it only after a full step,
    // from its own entry, next frame. A nested update checks every entry.
    if (iterating_ == 0 && dead_ > 0) Compact();
    const bool exact = iterating_ == 0;
    // While this is above zero nothing compacts active_, so the positions used by the pass stay
    // valid.
    ++iterating_;
    // Without targets in the list, the pass fetches no transforms ahead.
    if (targeted_ > 0)
        Pass<true>(exact);
    else
        Pass<false>(exact);
    --iterating_;
    if (iterating_ == 0 && dead_ > 0) Compact();
}

template <bool kTargets>
void TweenSystem::Pass(bool exact) {
    // Read once, so a callback that changes the time scale does not give later tweens of this pass
    // a different delta.
    const double scaled = Time::deltaTime();
    const double unscaled = Time::unscaledDeltaTime();
    // Tweens created by callbacks during this pass start next frame.
    const std::size_t n = active_.size();
    constexpr std::size_t kAhead = 8;  // slots are reused out of order: fetch early
    for (std::size_t i = 0; i < n; ++i) {
        if (kTargets && i + kAhead < n) __builtin_prefetch(&hot_[active_[i + kAhead].index]);
        // Targets (transforms) are scattered too: their registry entries
        // further ahead, then the objects themselves. Plain floats have none.
        if constexpr (kTargets) {
            if (i + 2 * kAhead < n && active_[i + 2 * kAhead].target.generation != 0)
                Object::PrefetchEntry(active_[i + 2 * kAhead].target);
            if (i + kAhead < n && active_[i + kAhead].target.generation != 0)
                Object::PrefetchObject(active_[i + kAhead].target, sizeof(Transform));
        }
        // A copy, because callbacks may append to active_ and move its storage.
        const Entry e = active_[i];
        Hot& h = hot_[e.index];
        // The short path: a running one-float tween inside its cycle. It does
        // what the full step would, in the same order and arithmetic.
        if (const std::uint8_t lane = h.lane; lane && (exact || Live(e.index, e.generation))) {
            if ((lane & kLaneTarget) && !TargetAlive(core_[e.index])) {
                Step(e.index, scaled, unscaled);  // kills it
                continue;
            }
            const double dt = (lane & kLaneUnscaled) ? unscaled : scaled;
            if (!(dt > 0)) continue;  // frozen clock
            const double position = h.position + dt;
            const double cycle = h.cycle;
            // At or past the cycle end, h.position is still unchanged, so Step below can add the
            // same delta itself. A zero cycle fails this test too, which keeps the division from
            // dividing by zero.
            if (position < cycle) {
                // Stored before the setter runs, so that a Restart called from the setter is not
                // overwritten.
                h.position = position;
                const float progress = static_cast<float>(position / cycle);
                const float v = h.start + h.change * EaseCurve(h.ease, h.backwards ? 1.0f - progress
                                                                                   : progress);
                if (!(lane & kLaneSetter)) {
                    *h.out = v;
                } else {
                    CallSetter(e.index, v);
                }
                continue;
            }
        }
        if (!Live(e.index, e.generation)) continue;
        Step(e.index, scaled, unscaled);
    }
}

void TweenSystem::Step(std::uint32_t index, double scaledDt, double unscaledDt) {
    StepFully(index, scaledDt, unscaledDt);
    Refresh(index);  // whatever the slot holds now
}

void TweenSystem::Refresh(std::uint32_t index) {
    // Only a playing, started float tween past its delay qualifies. The short path fires no
    // onUpdate and adds no offset for earlier cycles, so that hook and Incremental loops need the
    // full step.
    const Core& c = core_[index];
    Hot& h = hot_[index];
    h.lane = 0;
    if (!c.alive || !c.playing || c.completed || !c.started || c.delayLeft > 0 ||
        (c.hookMask & kOnUpdate) || c.loopType == LoopType::Incremental ||
        (c.kind != Kind::FloatRef && c.kind != Kind::Float))
        return;
    h.ease = c.ease;
    h.start = c.start.x;
    h.change = c.change.x;
    // The direction holds for the whole cycle: a cycle end always goes through Step, which comes
    // back here.
    h.backwards = c.loopType == LoopType::Yoyo && (c.loopsDone & 1);
    std::uint8_t lane = c.unscaled ? kLaneUnscaled : kLaneScaled;
    if (c.kind == Kind::Float) lane |= kLaneSetter;
    if (c.hasTarget) lane |= kLaneTarget;
    h.lane = lane;
}

void TweenSystem::StepFully(std::uint32_t index, double scaledDt, double unscaledDt) {
    Core* c = &core_[index];
    if (!c->playing || c->completed) return;
    // Tested before the clock, so a playing tween with a destroyed target is killed even at time
    // scale 0.
    if (!TargetAlive(*c)) {
        KillSlot(index, true);
        return;
    }
    double dt = c->unscaled ? unscaledDt : scaledDt;
    if (!(dt > 0)) return;  // frozen clock
    if (c->delayLeft > 0) {
        c->delayLeft -= dt;
        if (c->delayLeft > 0) return;
        // The part of the frame beyond the delay moves the tween: with 0.1 s of delay left and a
        // 0.25 s frame, it advances by 0.15 s.
        dt = -c->delayLeft;
        c->delayLeft = 0;
    }
    if (!c->started) {
        const std::uint32_t generation = core_[index].generation;
        if (!Capture(index)) {
            // The getter may already have killed the tween, in which case the slot is released and
            // must not be killed twice.
            if (Live(index, generation)) KillSlot(index, true);
            return;
        }
    }
    c = &core_[index];  // a getter may have grown the pool
    Hot* h = &hot_[index];
    h->position += dt;
    // With a 0.1 s cycle and position 0.25, two cycles end here and 0.05 is left, which is
    // progress 0.5 of the third.
    for (int ends = 0; h->position >= h->cycle; ++ends) {
        if (ends == kMaxCyclesPerFrame) {
            // The dropped cycles are not added to loopsDone and fire no hooks; only the place
            // within the cycle is kept.
            h->position = std::fmod(h->position, h->cycle);
            break;
        }
        h->position -= h->cycle;
        const bool zeroCycle = !(h->cycle > 0);
        if (!FinishCycle(index)) return;
        c = &core_[index];
        h = &hot_[index];
        // A callback paused the tween: the time left over stays in `position` and counts when it
        // plays again.
        if (!c->playing) return;
        if (zeroCycle) {
            h->position = 0;  // endless zero-length cycles: one per frame
            break;
        }
    }
    const float progress = h->cycle > 0 ? static_cast<float>(h->position / h->cycle) : 0.0f;
    Apply(index, ValueAt(*c, c->loopsDone, progress));
    Fire(index, &Hooks::onUpdate, kOnUpdate);
}

bool TweenSystem::FinishCycle(std::uint32_t index) {
    // Ends the current cycle and returns true only if the tween goes on to another one in this
    // frame. The end value is applied before any hook fires; on the last cycle the order is
    // onUpdate, onStepComplete, onComplete, then auto-kill.
    Core& c = core_[index];
    const std::uint32_t generation = core_[index].generation;
    const std::uint32_t epoch = c.epoch;
    const glm::vec4 end = ValueAt(c, c.loopsDone, 1.0f);
    ++c.loopsDone;
    const bool last = c.loops >= 0 && c.loopsDone >= c.loops;
    if (last) {
        // Set before any game code runs, so callbacks see a finished tween and a Restart from one
        // of them is not undone afterwards.
        c.completed = true;
        hot_[index].position = 0;
    }
    Apply(index, end);  // a setter may grow the pool: `c` is not used below
    if (last) {
        // Fired here only for the last cycle; for earlier ones StepFully fires onUpdate once,
        // after its loop.
        if (!Fire(index, &Hooks::onUpdate, kOnUpdate) || !Same(index, generation, epoch))
            return false;
    }
    if (!Fire(index, &Hooks::onStepComplete, kOnStep) || !Same(index, generation, epoch))
        return false;
    if (!last) return true;
    if (!Fire(index, &Hooks::onComplete, kOnComplete) || !Same(index, generation, epoch))
        return false;
    // Reached only if no callback restarted the tween, so replaying it from onComplete keeps it
    // alive. The flag is read now because a callback may have changed it.
    if (core_[index].autoKill) KillSlot(index, true);
    return false;
}

// ---------------------------------------------------------------- control

bool TweenSystem::CompleteSlot(std::uint32_t index) {
    // Jumps to the final value and fires onComplete, leaving auto-kill to the caller. False means
    // the tween is gone. One that is already complete returns true without firing again.
    Core* c = &core_[index];
    if (c->completed) return true;
    const std::uint32_t generation = core_[index].generation;
    // A tween that has not started still needs its start value, since the end is computed as start
    // plus change.
    if (!TargetAlive(*c) || (!c->started && !Capture(index))) {
        if (Live(index, generation)) KillSlot(index, true);
        return false;
    }
    c = &core_[index];
    // Raised before Apply and the hook, so a FinishCycle further up the stack stops when a
    // callback completes its tween.
    ++c->epoch;
    // Index of the final cycle: 3 loops give 2 and loopsDone 3. An endless tween that has finished
    // 4 cycles ends its current one, index 4, and then counts 5.
    const int last = c->loops >= 0 ? std::max(c->loops, 1) - 1 : c->loopsDone;
    c->loopsDone = last + 1;
    c->completed = true;
    hot_[index].position = 0;
    hot_[index].lane = 0;
    c->delayLeft = 0;
    Apply(index, ValueAt(*c, last, 1.0f));
    Fire(index, &Hooks::onComplete, kOnComplete);
    return Live(index, generation);
}

void TweenSystem::KillSlot(std::uint32_t index, bool runOnKill) {
    Core& c = core_[index];
    std::function<void()> onKill;
    // Taken out first because Release clears the hooks. It is called after the release, so the
    // callback sees an inactive handle and can already create tweens.
    if (runOnKill && (c.hookMask & kOnKill)) onKill = std::move(hooks_[index].onKill);
    Release(index);
    if (onKill) Call(onKill);
}

void TweenSystem::Restart(Tween t) {
    Core* c = Find(t);
    if (!c) return;
    // Tells a FinishCycle or Complete whose callback made this call not to carry on with
    // auto-kill.
    ++c->epoch;
    c->loopsDone = 0;
    hot_[t.index_].position = 0;
    c->delayLeft = c->delay;
    c->completed = false;
    c->playing = true;
    if (!c->started) return;  // takes its start value on its first frame
    if (!TargetAlive(*c)) {
        KillSlot(t.index_, true);
        return;
    }
    // The start value is written at once, even when a delay has to pass before the tween moves
    // again.
    Apply(t.index_, ValueAt(*c, 0, 0.0f));
}

void TweenSystem::Complete(Tween t) {
    Core* c = Find(t);
    if (!c || c->completed) return;
    // Worked out before the callbacks run. If onComplete restarts the tween, its epoch goes past
    // this value and auto-kill is skipped.
    const std::uint32_t epoch = c->epoch + 1;  // the epoch CompleteSlot sets
    if (!CompleteSlot(t.index_)) return;
    if (Same(t.index_, t.generation_, epoch) && core_[t.index_].autoKill) KillSlot(t.index_, true);
}

void TweenSystem::Kill(Tween t, bool complete) {
    if (!Find(t)) return;
    if (complete && !CompleteSlot(t.index_)) return;
    // Unlike Complete, this does not look at the epoch: a tween restarted by its own onComplete is
    // still killed.
    if (Find(t)) KillSlot(t.index_, true);
}

int TweenSystem::KillTarget(ObjectId target, bool complete) {
    if (target.generation == 0) return 0;
    int killed = 0;
    ++iterating_;  // OnKill may create tweens: the list must not be compacted under the loop
    // Fixed before the loop, so tweens that callbacks create during it are not killed, even on the
    // same target.
    const std::size_t n = active_.size();
    constexpr std::size_t kAhead = 8;  // slots are reused out of order: fetch early
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const char* ahead = reinterpret_cast<const char*>(&core_[active_[i + kAhead].index]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        const Entry e = active_[i];
        // Peek rather than Find, so that tweens of other targets stay on the short path.
        const Core* c = Peek(Tween(e.index, e.generation));
        if (!c || !c->hasTarget || !(c->target == target)) continue;
        Kill(Tween(e.index, e.generation), complete);
        ++killed;
    }
    --iterating_;
    if (iterating_ == 0 && dead_ > 0) Compact();
    return killed;
}

int TweenSystem::KillAll(bool complete) {
    int killed = 0;
    ++iterating_;  // as in KillTarget
    // Tweens created by callbacks from here on lie beyond this count and survive.
    const std::size_t n = active_.size();
    constexpr std::size_t kAhead = 8;  // slots are reused out of order: fetch early
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const char* ahead = reinterpret_cast<const char*>(&core_[active_[i + kAhead].index]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        const Entry e = active_[i];
        if (!Peek(Tween(e.index, e.generation))) continue;
        Kill(Tween(e.index, e.generation), complete);
        ++killed;
    }
    --iterating_;
    if (iterating_ == 0 && dead_ > 0) Compact();
    return killed;
}

// Scans the whole list. Paused tweens and finished ones kept without auto-kill count as well,
// because they are still live.
bool TweenSystem::IsTweening(ObjectId target) const {
    if (target.generation == 0) return false;
    for (const Entry& e : active_) {
        const Core& c = core_[e.index];
        if (Live(e.index, e.generation) && c.hasTarget && c.target == target) return true;
    }
    return false;
}

}  // namespace engine
