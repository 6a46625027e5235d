#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

std::vector<std::vector<std::ptrdiff_t>> CastCache::table_;

TypeId detail::NextTypeId() {
    static TypeId next = 1;
    return next++;
}

void CastCache::Set(TypeId from, TypeId to, std::ptrdiff_t offset) {
    if (from >= table_.size()) table_.resize(from + 1);
    auto& row = table_[from];
    if (to >= row.size()) row.resize(to + 1, kUnknown);
    row[to] = offset;
}

// A subclass's fields start here: keep them in the vtable pointer's line.
static_assert(sizeof(Component) <= 48,
              "Component grew: its subclasses' fields leave the first line");

Component::~Component() = default;

void Component::Update() {
    World::Get().DropHook(0, *this);
}
void Component::LateUpdate() {
    World::Get().DropHook(1, *this);
}
void Component::FixedUpdate() {
    World::Get().DropHook(2, *this);
}

void Component::SyncHookLive() {
    World::Get().SyncHookLive(*this);
}

const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(const std::string& tag) const {
    return gameObject_->CompareTag(tag);
}

void Component::SetEnabled(bool value) {
    World::Get().SetComponentEnabled(*this, value);
}

Coroutine Component::StartCoroutine(Routine routine) {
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

}  // namespace engine
