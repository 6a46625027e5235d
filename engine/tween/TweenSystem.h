#pragma once
// The pool behind Tween handles and the per-frame update. Game code uses
// Tween/Tweens (Tween.h); this is their engine side.
//
// Slots are reused through a free list and carry a generation, so a stale
// handle never reaches a later tween. A slot is split in two: `Hot` holds what
// a frame of a running one-float tween reads and writes (its clock, ends,
// curve and destination, 48 bytes), `Core` the rest of its state, read by the
// full step only. A running float tween in the middle of a cycle takes a
// short path through `Hot` alone; anything else (a delay, a cycle end, a
// callback on update, another kind of value) takes the full step, which
// refreshes the hot copy afterwards. Callbacks and accessors live in
// containers of their own, read only when a tween has them. A callback is
// moved out of its slot while it runs, and accessors sit in a deque, so
// either may create tweens (growing the pool) or kill its own tween.
#include <cstdint>
#include <deque>
#include <functional>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "engine/tween/Tween.h"

namespace engine {

class TweenSystem {
  public:
    // The process-wide pool; registers its frame update and reset handler on first use.
    static TweenSystem& Get();

    enum class Kind : std::uint8_t {
        Move,
        LocalMove,
        MoveAxis,
        LocalMoveAxis,
        Rotate,
        LocalRotate,
        Scale,
        Punch,
        FloatRef,  // a plain float, written through its address
        Float,
        Vec2,
        Vec3,
        Colour,
        Delay,
    };

    struct FloatAccess {
        std::function<float()> get;
        std::function<void(float)> set;
    };
    struct Vec2Access {
        std::function<glm::vec2()> get;
        std::function<void(glm::vec2)> set;
    };
    struct Vec3Access {
        std::function<glm::vec3()> get;
        std::function<void(glm::vec3)> set;
    };
    struct ColourAccess {
        std::function<Color()> get;
        std::function<void(Color)> set;
    };
    // A rotation tween turning about one axis keeps the other two axes'
    // parts of its quaternion, so a frame takes one sine and cosine.
    struct Turn {
        glm::quat part[3];
        glm::vec3 angles{0.0f};  // the angles the kept parts were made from
        int axis = 0;            // the axis that turns
    };
    using Access =
        std::variant<std::monostate, FloatAccess, Vec2Access, Vec3Access, ColourAccess, Turn>;

    // A new playing tween of `kind` on `target` (may be null for Delay);
    // `to` holds the end value (or the punch).
    Tween Create(Kind kind, const Object* target, glm::vec4 to, float duration, int axis = 0);
    // A new playing tween through an accessor pair.
    Tween CreateGeneric(Kind kind, Access access, glm::vec4 to, float duration);
    // A new playing tween writing a plain float through its address.
    Tween CreateFloatRef(float* value, float to, float duration);

    // Runs one frame: advances every tween on its clock. Called from the world.
    void Update();
    // Drops every tween without callbacks (the world was reset).
    void Clear();

    enum HookBit : std::uint8_t { kOnComplete = 1, kOnKill = 2, kOnUpdate = 4, kOnStep = 8 };

    // Everything about a tween but its clock; the full step reads it, the
    // short path does not.
    struct Core {
        std::uint32_t generation = 1;
        std::uint32_t epoch = 0;  // bumped by Restart/Complete, so loops notice
        bool alive = false;
        bool started = false;  // start value taken
        bool playing = true;
        bool completed = false;
        bool relative = false;
        bool speedBased = false;
        bool unscaled = false;
        bool autoKill = true;
        bool hasTarget = false;
        bool accessBusy = false;    // its getter or setter is running
        bool freeDeferred = false;  // released while busy: freed when the call returns
        bool turns = false;         // a rotation with a Turn in its access slot
        Kind kind = Kind::Delay;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        RotateMode rotateMode = RotateMode::Shortest;
        std::uint8_t axis = 0;
        std::uint8_t hookMask = 0;
        std::int16_t vibrato = 10;
        double delayLeft = 0;
        int loops = 1;  // -1 = forever
        int loopsDone = 0;
        glm::vec4 start{0.0f};
        glm::vec4 change{0.0f};
        glm::vec4 to{0.0f};
        ObjectId target;
        float elasticity = 1.0f;
        float duration = 0;  // as given (a speed when speed-based)
        float delay = 0;
    };

    // Which way a frame steps a tween (Hot::lane). 0: the full step.
    enum LaneBit : std::uint8_t {
        kLaneScaled = 1,    // on the short path, on scaled time
        kLaneUnscaled = 2,  // on the short path, on unscaled time
        kLaneSetter = 4,    // writes through its setter, not an address
        kLaneTarget = 8,    // has a target to check first
    };

    // What a frame of a running one-float tween touches, one slot after
    // another: 32 bytes. The clock lives only here; the rest is a copy of
    // Core, refreshed after every full step.
    struct Hot {
        double position = 0;   // seconds into the current cycle
        float* out = nullptr;  // the plain float of a FloatRef tween
        float cycle = 0;       // seconds per cycle, known once started (always a float value)
        float start = 0;       // start.x and change.x of Core
        float change = 0;
        std::uint8_t lane = 0;  // LaneBit set; 0 = take the full step
        Ease ease = Ease::OutQuad;
        bool backwards = false;  // Yoyo, on an odd cycle
    };

    struct Hooks {
        std::function<void()> onComplete;
        std::function<void()> onKill;
        std::function<void()> onUpdate;
        std::function<void()> onStepComplete;
    };

    // --- handle side (all ignore stale handles) ---
    // The tween's state for a change: the next frame takes the full step.
    Core* Find(Tween t);
    // The same, only to read it.
    const Core* Peek(Tween t) const;
    void SetHook(Tween t, std::function<void()> Hooks::*which, HookBit bit,
                 std::function<void()> fn);
    void Restart(Tween t);
    void Complete(Tween t);
    void Kill(Tween t, bool complete);
    int KillTarget(ObjectId target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(ObjectId target) const;
    int ActiveCount() const { return live_; }
    void Reserve(int count);

  private:
    TweenSystem() = default;
    struct Entry {
        std::uint32_t index;
        std::uint32_t generation;
        // The tween's target again, so the frame can fetch targets ahead
        // from this list alone. Only a hint: a stale one does no harm.
        ObjectId target{};
    };

    // A fresh slot, listed as active with its target (none for plain floats).
    std::uint32_t Acquire(ObjectId target);
    // One pass over the active list; kTargets: some entries have targets.
    template <bool kTargets>
    void Pass(bool exact);
    void Step(std::uint32_t index, double scaledDt, double unscaledDt);
    void StepFully(std::uint32_t index, double scaledDt, double unscaledDt);
    // Copies what the short path reads from Core and says whether it may take it.
    void Refresh(std::uint32_t index);
    bool Capture(std::uint32_t index);  // false when the target is gone
    glm::vec4 ValueAt(const Core& c, int cycle, float progress) const;
    void Apply(std::uint32_t index, glm::vec4 value);
    // The rotation of a Rotate or LocalRotate tween at Euler angles `v`.
    glm::quat TurnTo(std::uint32_t index, glm::vec3 v);
    bool FinishCycle(std::uint32_t index);  // false when the tween stopped advancing
    // Jumps to the end and fires OnComplete; false when the tween is gone afterwards.
    bool CompleteSlot(std::uint32_t index);
    void KillSlot(std::uint32_t index, bool runOnKill);
    void Release(std::uint32_t index);
    // Runs a callback of a slot; false when the slot no longer holds that tween.
    bool Fire(std::uint32_t index, std::function<void()> Hooks::*which, HookBit bit);
    // Calls a slot's getter or setter; the slot is not reused while it runs.
    template <class F>
    void RunAccess(std::uint32_t index, F&& call);
    // Calls the setter of a Float tween on the short path.
    void CallSetter(std::uint32_t index, float v);
    bool TargetAlive(const Core& c) const;
    bool Same(std::uint32_t index, std::uint32_t generation, std::uint32_t epoch) const;
    bool Live(std::uint32_t index, std::uint32_t generation) const {
        return core_[index].alive && core_[index].generation == generation;
    }
    void Compact();

    std::vector<Hot> hot_;
    std::vector<Core> core_;
    std::vector<Hooks> hooks_;
    std::deque<Access> access_;  // a deque: an accessor never moves while it runs
    std::vector<std::uint32_t> free_;
    std::vector<Entry> active_;  // creation order; may hold dead entries until compacted
    std::size_t targeted_ = 0;   // entries of active_ with a target
    int live_ = 0;
    int dead_ = 0;  // dead entries in active_
    int iterating_ = 0;
    // The slot whose setter the short path is running (none: UINT32_MAX), and
    // whether it was released meanwhile.
    std::uint32_t shortBusy_ = UINT32_MAX;
    bool shortDeferred_ = false;
};

}  // namespace engine
