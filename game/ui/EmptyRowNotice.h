#pragma once
// Shows a notice in place of a row whose children are all hidden (the end
// screen's earned characters after a run that collected nobody).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

class EmptyRowNotice : public engine::Component {
  public:
    engine::Ref<engine::GameObject> row;
    engine::Ref<engine::GameObject> notice;

    // Shows the notice exactly when the row has no active child.
    void Refresh();

  protected:
    // After the frame's updates, so the row is as the state change left it.
    void LateUpdate() override;
};
