#pragma once
// Tweens: values that move from where they are to an end value over time, on
// transforms (position, rotation, scale, punch) or on anything reachable
// through a getter and a setter (anchored positions, alpha, colours).
//
// A tween starts on its own: it takes its start value on its first frame
// (after its delay), so every Set... call made right after creating it
// applies. It advances once per frame after the timed routines, on scaled
// time unless SetUpdate(true). When it finishes it fires OnComplete and, by
// default, is killed (OnKill fires); SetAutoKill(false) keeps it so that
// Restart() can replay it.
//
//   // Bob up and down forever.
//   engine::Tweens::MoveY(transform(), 0.5f, 2.0f)
//       .SetRelative()
//       .SetEase(engine::Ease::InOutSine)
//       .SetLoops(-1, engine::LoopType::Yoyo);
//
//   // A reusable punch.
//   punch = engine::Tweens::PunchScale(model, {0.05f, 0.05f, 0}, 0.3f, 1, 0.5f)
//               .SetAutoKill(false)
//               .OnComplete([this] { model->SetLocalScale(originalScale); });
//   punch.Restart();
//
//   // Fade a group (any float behind a getter and a setter).
//   engine::Tweens::ToFloat([g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); },
//                           0.0f, 0.25f)
//       .SetTarget(g.get());  // dies with the group, found by Tweens::Kill(group)
//
//   // A plain float member, written directly (the cheapest tween).
//   engine::Tweens::ToFloat(&glow_, 1.0f, 0.5f).SetTarget(this);
//
//   // Stop everything on a transform, leaving it where it is.
//   engine::Tweens::Kill(transform(), /*complete*/ false);
//
// Targets are held by handle, never by pointer: when a target is destroyed its
// tweens are killed on the next tween update (OnKill fires, nothing touches the
// dead target). Tween handles are {slot, generation}: a handle to a killed
// tween is harmless, every call on it does nothing and IsActive() is false.
// Callbacks, getters and setters run on the main thread during the tween
// update; they may create, restart or kill tweens, their own included. One
// that throws is logged and the frame goes on.
//
// Timing: a tween created before the tween update of a frame (in Update, a
// routine, or outside a frame) moves by that frame's delta already, so a 0.5 s
// tween created outside a frame ends after RunSeconds(0.5). A tween created by
// a tween callback starts on the next frame.
//
// Storage is pooled: once the pool has grown (or Reserve was called), creating
// a tween allocates nothing. Callbacks are std::function: a lambda capturing
// plain data of up to two pointers' size (`this` and a handle, say) is stored
// inline; bigger or non-trivial captures allocate.
#include <cstdint>
#include <functional>
#include <type_traits>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Transform;

// What a looping tween does at the end of each cycle.
enum class LoopType : std::uint8_t {
    Restart,      // jump back to the start value
    Yoyo,         // play backwards to the start value, then forwards again
    Incremental,  // start the next cycle where this one ended
};

// How Rotate/LocalRotate reach their end angles.
enum class RotateMode : std::uint8_t {
    Shortest,   // each angle takes the shortest way (at most 180 degrees)
    Beyond360,  // the full difference: 0 to 360 is one whole turn
};

// Anything that names a transform: a pointer, a reference or a handle.
class TransformTarget {
  public:
    TransformTarget(Transform* t) : transform_(t) {}
    TransformTarget(Transform& t) : transform_(&t) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<Transform, T>>>
    TransformTarget(const Ref<T>& t) : transform_(t.get()) {}
    Transform* get() const { return transform_; }

  private:
    Transform* transform_;
};

// Handle to one tween. Cheap to copy; a default one refers to nothing.
class Tween {
  public:
    Tween() = default;

    // True until the tween is killed (also while finished with auto-kill off).
    bool IsActive() const;
    // True while active, not paused and not finished.
    bool IsPlaying() const;
    // True once every loop has played (only observable with auto-kill off).
    bool IsComplete() const;
    // Loops finished so far.
    int CompletedLoops() const;

    // Curve of every cycle (default OutQuad; Linear for PunchScale).
    Tween& SetEase(Ease ease);
    // Number of cycles (-1 = forever; 0 counts as 1) and what happens between them.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Seconds to wait before the tween takes its start value and moves.
    Tween& SetDelay(float seconds);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // The duration is a speed instead: units (or degrees) per second along the
    // whole change (its length for vectors); a speed of 0 or less never moves.
    Tween& SetSpeedBased(bool speedBased = true);
    // With false, a finished tween stays alive (and keeps its handle) until killed.
    Tween& SetAutoKill(bool autoKill);
    // With true, the tween runs on unscaled time (keeps moving at time scale 0).
    Tween& SetUpdate(bool unscaledTime);
    // Links the tween to an object: killed when it is destroyed, found by
    // Tweens::Kill(object). Transform tweens are linked to their transform.
    Tween& SetTarget(const Object* target);

    // Fires each time the last loop ends (or on Kill(true) / Complete()).
    Tween& OnComplete(std::function<void()> fn);
    // Fires once when the tween is killed for any reason, also when its
    // target was destroyed. Not fired when the world is reset.
    Tween& OnKill(std::function<void()> fn);
    // Fires after every frame in which the tween changed its value.
    Tween& OnUpdate(std::function<void()> fn);
    // Fires at the end of every cycle, the last one included.
    Tween& OnStepComplete(std::function<void()> fn);

    // Rewinds to the start value (applied at once), resets loops and the
    // delay, and plays. Works on a finished tween kept by SetAutoKill(false).
    void Restart();
    void Pause();
    void Play();
    // Jumps to the end of the last loop (for endless loops: the end of the
    // current cycle) and fires OnComplete; then auto-kill applies.
    void Complete();
    // Kills the tween; with complete, first jumps to its end and fires OnComplete.
    void Kill(bool complete = false);

    bool operator==(const Tween&) const = default;

  private:
    friend class TweenSystem;
    Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;  // 0 = no tween
};

// Creates and manages tweens. Every creator takes the duration in seconds (or
// a speed, after SetSpeedBased) and returns a handle; a missing target or
// accessor is logged and gives an empty handle.
class Tweens {
  public:
    // World position to `to`.
    static Tween Move(TransformTarget target, glm::vec3 to, float duration);
    // One world axis; the other two are left to whatever else moves them.
    static Tween MoveX(TransformTarget target, float to, float duration);
    static Tween MoveY(TransformTarget target, float to, float duration);
    static Tween MoveZ(TransformTarget target, float to, float duration);
    // Local position, and one local axis.
    static Tween LocalMove(TransformTarget target, glm::vec3 to, float duration);
    static Tween LocalMoveX(TransformTarget target, float to, float duration);
    static Tween LocalMoveY(TransformTarget target, float to, float duration);
    static Tween LocalMoveZ(TransformTarget target, float to, float duration);
    // World rotation to Euler angles (degrees, z then x then y).
    static Tween Rotate(TransformTarget target, glm::vec3 eulerTo, float duration,
                        RotateMode mode = RotateMode::Shortest);
    // Local rotation to Euler angles.
    static Tween LocalRotate(TransformTarget target, glm::vec3 eulerTo, float duration,
                             RotateMode mode = RotateMode::Shortest);
    // Local scale to `to` (or to a uniform scale).
    static Tween Scale(TransformTarget target, glm::vec3 to, float duration);
    static Tween Scale(TransformTarget target, float to, float duration);
    // Local scale swings by `punch` and back: `vibrato` oscillations (at least
    // 1); the first swing reaches the full punch, the swings past the start are
    // `elasticity` (0..1) times as large as those towards it, and all of them
    // fade out linearly. Ends exactly on the scale it started from.
    static Tween PunchScale(TransformTarget target, glm::vec3 punch, float duration,
                            int vibrato = 10, float elasticity = 1.0f);

    // Any value behind a getter (read once, at the start) and a setter.
    static Tween ToFloat(std::function<float()> getter, std::function<void(float)> setter, float to,
                         float duration);
    static Tween ToVec2(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                        glm::vec2 to, float duration);
    static Tween ToVec3(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                        glm::vec3 to, float duration);
    static Tween ToColor(std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                         float duration);
    // A plain float, read at the start and written through its address each
    // frame (no getter or setter runs). The float must outlive the tween: link
    // it to the float's owner with SetTarget, or kill it first.
    static Tween ToFloat(float* value, float to, float duration);
    // A tween that only waits: use OnComplete (or OnStepComplete with loops) as a timer.
    static Tween Delay(float seconds);

    // Kills every tween of `target`; with complete, each first jumps to its end
    // and fires OnComplete. Returns how many were killed. Transform tweens
    // belong to the transform, not to its object: pass the transform.
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const Object& target, bool complete = false) { return Kill(&target, complete); }
    template <class T>
    static int Kill(const Ref<T>& target, bool complete = false) {
        return KillId(target.id(), complete);
    }
    static int KillId(ObjectId target, bool complete = false);
    // Kills every tween.
    static int KillAll(bool complete = false);
    // True when `target` has at least one active tween.
    static bool IsTweening(const Object* target);
    template <class T>
    static bool IsTweening(const Ref<T>& target) {
        return IsTweening(target.get());
    }
    // Active tweens (finished ones kept by SetAutoKill(false) included).
    static int ActiveCount();
    // Grows the pool to hold `count` tweens, so creating them allocates nothing.
    static void Reserve(int count);
};

}  // namespace engine
