#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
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

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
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
