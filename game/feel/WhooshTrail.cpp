/*
 * Draws a line through the latest positions of its object and fades it out over the lifetime.
 * Awake puts the line on a separate object with its own removal timer, so set the lifetime before
 * then; LateUpdate feeds it until the fade ends, then removes the component.
 */
#include "game/feel/WhooshTrail.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"

void WhooshTrail::Awake() {
    engine::GameObject* o = engine::GameObject::Create("WhooshTrail");
    auto* line = o->AddComponent<engine::LineRenderer>();
    line->SetUseWorldSpace(true);
    line->SetWidth(0.7f, 0.05f);
    line->SetPositionCount(0);
    line_ = line;
    // The streak outlives its runner by a moment; it tidies itself up.
    engine::Destroy(o, lifetime + 0.1f);
}

void WhooshTrail::LateUpdate() {
    engine::LineRenderer* line = line_.get();
    if (!line) return;
    age_ += engine::Time::deltaTime();
    const glm::vec3 at = transform().position() + glm::vec3(0, 1.0f, 0);
    // The newest point sits at the front, where the line is widest. A repeated position is
    // skipped, so standing still does not push the tail out.
    if (history_.empty() || history_.front() != at) history_.insert(history_.begin(), at);
    if (int(history_.size()) > points) history_.resize(std::size_t(points));
    line->SetPositionCount(int(history_.size()));
    for (int i = 0; i < int(history_.size()); ++i) line->SetPosition(i, history_[std::size_t(i)]);
    const float fade = std::clamp(1.0f - age_ / lifetime, 0.0f, 1.0f);
    line->SetColors(engine::Color(1.0f, 1.0f, 1.0f, 0.8f * fade),
                    engine::Color(0.6f, 0.8f, 1.0f, 0.0f));
    if (fade <= 0) {
        line->SetPositionCount(0);
        engine::Destroy(this);
    }
}
