#pragma once
// Announces its object as a panel: shown whenever it becomes visible in the
// hierarchy, hidden whenever it stops being so.
#include <string>

#include "engine/core/Component.h"

class PanelSignal : public engine::Component {
  public:
    std::string panelName;

    bool shown() const { return shown_; }

  protected:
    // Raises RunSignals::onPanel(name, true).
    void OnEnable() override;
    // Raises RunSignals::onPanel(name, false).
    void OnDisable() override;

  private:
    bool shown_ = false;
};
