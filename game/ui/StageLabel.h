#pragma once
// Shows the progress store's current stage in a label ("STAGE 3") and keeps
// it current through the store's stage event while enabled.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

class StageLabel : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> label;
    // "{0}" is replaced by the stage number.
    std::string format = "STAGE {0}";

    // Rewrites the label from the store; nothing without the store or label.
    void Refresh();

  protected:
    // Subscribes to the stage event and refreshes.
    void OnEnable() override;
    // Refreshes once more: the store may have woken after this component.
    void Start() override;
    // Removes the subscription.
    void OnDisable() override;

  private:
    void OnStageChanged(int stage);
};
