/*
 * Thin layer between game code and the one TweenSystem, which owns all tween state; a handle holds
 * just a slot index and a generation. Queries look the tween up with Peek, while setters use Find,
 * which also takes the tween off the short update path so that its next full step picks up the
 * change. Creators check their target or accessors first and return an empty handle on failure, so
 * a chain of Set calls on it does nothing. The start value is read on the first step, so options
 * that shape the change, such as relative or speed-based, count only until then.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {

using Kind = TweenSystem::Kind;

TweenSystem& Sys() {
    return TweenSystem::Get();
}

// For the single-axis kinds the end value sits in to.x whichever axis is meant; `axis` then picks
// the component to read and write. The system keeps the transform's id, not the pointer.
Tween OnTransform(const char* what, TransformTarget target, Kind kind, glm::vec4 to, float duration,
                  int axis = 0) {
    if (!target.get()) {
        Log::Warning(std::string("[Tween] ") + what + ": no target transform; nothing tweened");
        return {};
    }
    return Sys().Create(kind, target.get(), to, duration, axis);
}

template <class Access>
Tween Generic(const char* what, Kind kind, Access access, glm::vec4 to, float duration) {
    // Checked here because Capture and Apply call the stored functions without testing them. It
    // must also come before the move below, which empties `access`.
    if (!access.get || !access.set) {
        Log::Warning(std::string("[Tween] ") + what +
                     ": missing getter or setter; nothing tweened");
        return {};
    }
    return Sys().CreateGeneric(kind, std::move(access), to, duration);
}

}  // namespace

// ---------------------------------------------------------------- handle

bool Tween::IsActive() const {
    // Uses Peek rather than Find: polling a handle every frame must not push its tween off the
    // short path.
    return Sys().Peek(*this) != nullptr;
}

bool Tween::IsPlaying() const {
    const auto* c = Sys().Peek(*this);
    // A tween that is still waiting out its delay counts as playing.
    return c && c->playing && !c->completed;
}

bool Tween::IsComplete() const {
    const auto* c = Sys().Peek(*this);
    return c && c->completed;
}

int Tween::CompletedLoops() const {
    const auto* c = Sys().Peek(*this);
    // After Complete() this is the full loop count; for an endless tween it is the current cycle
    // plus one. A dead handle gives 0.
    return c ? c->loopsDone : 0;
}

Tween& Tween::SetEase(Ease ease) {
    // Changing the curve in mid-cycle can make the value jump, since the same progress is then
    // read off another curve.
    if (auto* c = Sys().Find(*this)) c->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* c = Sys().Find(*this)) {
        // Negative counts fold to -1, the endless mark FinishCycle tests for, and 0 becomes 1.
        // Lowering the count below the loops already done ends the tween at its next cycle end.
        c->loops = loops < 0 ? -1 : std::max(loops, 1);
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* c = Sys().Find(*this)) {
        c->delay = std::max(0.0f, seconds);
        // Once the tween has started, the new delay is only stored, and Restart() uses it. Before
        // that it replaces whatever is left of the wait.
        if (!c->started) c->delayLeft = c->delay;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    // Read once, when the start value is taken; later calls leave the computed change as it is.
    if (auto* c = Sys().Find(*this)) c->relative = relative;
    return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
    if (auto* c = Sys().Find(*this)) c->speedBased = speedBased;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    // Looked up after OnComplete has run, so that callback may still decide whether the tween
    // stays.
    if (auto* c = Sys().Find(*this)) c->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    if (auto* c = Sys().Find(*this)) c->unscaled = unscaledTime;
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    if (auto* c = Sys().Find(*this)) {
        c->target = target ? target->id() : ObjectId{};
        // A separate flag is needed because an id that resolves to nothing means a destroyed
        // object and kills the tween, whereas no link at all must let it run on.
        c->hasTarget = target != nullptr;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    // Each hook holds one function: a second call replaces the first, and an empty function
    // removes it.
    Sys().SetHook(*this, &TweenSystem::Hooks::onComplete, TweenSystem::kOnComplete, std::move(fn));
    return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
    Sys().SetHook(*this, &TweenSystem::Hooks::onKill, TweenSystem::kOnKill, std::move(fn));
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    // A tween with this hook takes the full step every frame, because the short path fires no
    // hooks.
    Sys().SetHook(*this, &TweenSystem::Hooks::onUpdate, TweenSystem::kOnUpdate, std::move(fn));
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> fn) {
    // Fired by cycles that play out. Complete() and Kill(true) jump to the end and fire OnComplete
    // without it.
    Sys().SetHook(*this, &TweenSystem::Hooks::onStepComplete, TweenSystem::kOnStep, std::move(fn));
    return *this;
}

void Tween::Restart() {
    Sys().Restart(*this);
}

void Tween::Pause() {
    // Position and remaining delay stay as they are, so Play() resumes from the same point.
    if (auto* c = Sys().Find(*this)) c->playing = false;
}

void Tween::Play() {
    // Has no visible effect on a finished tween, which the step skips until Restart() clears its
    // completed flag.
    if (auto* c = Sys().Find(*this)) c->playing = true;
}

void Tween::Complete() {
    Sys().Complete(*this);
}

void Tween::Kill(bool complete) {
    Sys().Kill(*this, complete);
}

// ---------------------------------------------------------------- creators

Tween Tweens::Move(TransformTarget target, glm::vec3 to, float duration) {
    return OnTransform("Move", target, Kind::Move, glm::vec4(to, 0), duration);
}
Tween Tweens::MoveX(TransformTarget target, float to, float duration) {
    return OnTransform("MoveX", target, Kind::MoveAxis, glm::vec4(to, 0, 0, 0), duration, 0);
}
Tween Tweens::MoveY(TransformTarget target, float to, float duration) {
    return OnTransform("MoveY", target, Kind::MoveAxis, glm::vec4(to, 0, 0, 0), duration, 1);
}
Tween Tweens::MoveZ(TransformTarget target, float to, float duration) {
    return OnTransform("MoveZ", target, Kind::MoveAxis, glm::vec4(to, 0, 0, 0), duration, 2);
}
Tween Tweens::LocalMove(TransformTarget target, glm::vec3 to, float duration) {
    return OnTransform("LocalMove", target, Kind::LocalMove, glm::vec4(to, 0), duration);
}
Tween Tweens::LocalMoveX(TransformTarget target, float to, float duration) {
    return OnTransform("LocalMoveX", target, Kind::LocalMoveAxis, glm::vec4(to, 0, 0, 0), duration,
                       0);
}
Tween Tweens::LocalMoveY(TransformTarget target, float to, float duration) {
    return OnTransform("LocalMoveY", target, Kind::LocalMoveAxis, glm::vec4(to, 0, 0, 0), duration,
                       1);
}
Tween Tweens::LocalMoveZ(TransformTarget target, float to, float duration) {
    return OnTransform("LocalMoveZ", target, Kind::LocalMoveAxis, glm::vec4(to, 0, 0, 0), duration,
                       2);
}

Tween Tweens::Rotate(TransformTarget target, glm::vec3 eulerTo, float duration, RotateMode mode) {
    Tween t = OnTransform("Rotate", target, Kind::Rotate, glm::vec4(eulerTo, 0), duration);
    // Set after creation but still in time, as the mode is first read when the start angles are
    // taken. With a missing target `t` is empty and Find returns null.
    if (auto* c = Sys().Find(t)) c->rotateMode = mode;
    return t;
}
Tween Tweens::LocalRotate(TransformTarget target, glm::vec3 eulerTo, float duration,
                          RotateMode mode) {
    Tween t =
        OnTransform("LocalRotate", target, Kind::LocalRotate, glm::vec4(eulerTo, 0), duration);
    if (auto* c = Sys().Find(t)) c->rotateMode = mode;
    return t;
}

Tween Tweens::Scale(TransformTarget target, glm::vec3 to, float duration) {
    return OnTransform("Scale", target, Kind::Scale, glm::vec4(to, 0), duration);
}
Tween Tweens::Scale(TransformTarget target, float to, float duration) {
    return Scale(target, glm::vec3(to), duration);
}

Tween Tweens::PunchScale(TransformTarget target, glm::vec3 punch, float duration, int vibrato,
                         float elasticity) {
    // Here `to` carries the size of the swing, not an end scale; Capture takes it as the change
    // unaltered, whatever SetRelative says.
    Tween t = OnTransform("PunchScale", target, Kind::Punch, glm::vec4(punch, 0), duration);
    if (auto* c = Sys().Find(t)) {
        // At least one oscillation keeps the swing formula's divisor above zero, and the upper
        // bound fits the 16-bit field.
        c->vibrato = static_cast<std::int16_t>(std::clamp(vibrato, 1, 1000));
        c->elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    }
    return t;
}

Tween Tweens::ToFloat(std::function<float()> getter, std::function<void(float)> setter, float to,
                      float duration) {
    return Generic("ToFloat", Kind::Float,
                   TweenSystem::FloatAccess{std::move(getter), std::move(setter)},
                   glm::vec4(to, 0, 0, 0), duration);
}
Tween Tweens::ToVec2(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                     glm::vec2 to, float duration) {
    // Every value type travels as a vec4 with unused components at zero, so one code path can
    // interpolate them all.
    return Generic("ToVec2", Kind::Vec2,
                   TweenSystem::Vec2Access{std::move(getter), std::move(setter)},
                   glm::vec4(to, 0, 0), duration);
}
Tween Tweens::ToVec3(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                     glm::vec3 to, float duration) {
    return Generic("ToVec3", Kind::Vec3,
                   TweenSystem::Vec3Access{std::move(getter), std::move(setter)}, glm::vec4(to, 0),
                   duration);
}
Tween Tweens::ToColor(std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                      float duration) {
    return Generic("ToColor", Kind::Colour,
                   TweenSystem::ColourAccess{std::move(getter), std::move(setter)},
                   glm::vec4(to.r, to.g, to.b, to.a), duration);
}

Tween Tweens::ToFloat(float* value, float to, float duration) {
    // The address is later read and written without a check, so null has to stop here.
    if (!value) {
        Log::Warning("[Tween] ToFloat: no float to tween; nothing tweened");
        return {};
    }
    return Sys().CreateFloatRef(value, to, duration);
}

Tween Tweens::Delay(float seconds) {
    // Goes straight to Create, since a timer has no target and a null one is no error here.
    return Sys().Create(Kind::Delay, nullptr, glm::vec4(0.0f), seconds);
}

int Tweens::Kill(const Object* target, bool complete) {
    return target ? Sys().KillTarget(target->id(), complete) : 0;
}
int Tweens::KillId(ObjectId target, bool complete) {
    // Compares ids without resolving them, so tweens of an object that is already destroyed can
    // still be found and killed.
    return Sys().KillTarget(target, complete);
}
int Tweens::KillAll(bool complete) {
    return Sys().KillAll(complete);
}
bool Tweens::IsTweening(const Object* target) {
    return target && Sys().IsTweening(target->id());
}
int Tweens::ActiveCount() {
    return Sys().ActiveCount();
}
void Tweens::Reserve(int count) {
    Sys().Reserve(count);
}

}  // namespace engine
