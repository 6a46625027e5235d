#pragma once
// Makes every button on this object and below it (inactive ones included)
// also ask the ad manager for an interstitial when clicked, beside its own
// action. Buttons tagged "Adbutton" show an ad of their own and are skipped.
// Runs once, before its first frame; buttons made later are not hooked.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Button;
}

namespace shell {

class AddAdToAllButtons : public engine::Component {
  public:
    static constexpr const char* kAdButtonTag = "Adbutton";

    // The buttons found at start.
    const std::vector<engine::Ref<engine::ui::Button>>& hooked() const { return buttons; }

  protected:
    // Collects the buttons and hooks every one not tagged "Adbutton".
    void Start() override;

  private:
    std::vector<engine::Ref<engine::ui::Button>> buttons;
};

}  // namespace shell
