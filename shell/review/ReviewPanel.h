#pragma once
// The yes/no prompt inviting the player to rate the game. Yes runs the
// review flow; either button hides the prompt, which may be shown again.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Button;
}

namespace shell {

class ReviewPanel : public engine::Component {
  public:
    // Editor-set.
    engine::Ref<engine::ui::Button> yesBtn;
    engine::Ref<engine::ui::Button> noBtn;

  protected:
    // Binds the two buttons.
    void Awake() override;

  private:
    void OnYesClicked();
    void OnNoClicked();
};

}  // namespace shell
