/*
 * Builds the load-failed panel, a root object with a single "Message" child, and registers that
 * builder under its resource path so the panel can be made from the path alone.
 */
#include "shell/ad/AdTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"

namespace shell {
namespace {

engine::GameObject* BuildLoadFailedPanel(engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("AD_LoadFailed", parent);
    engine::GameObject::Create("Message", &root->transform());
    return root;
}

}  // namespace

void RegisterAdTemplates() {
    engine::Resources::RegisterTemplate(kAdLoadFailedTemplate, BuildLoadFailedPanel);
}

}  // namespace shell
