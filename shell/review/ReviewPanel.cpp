/*
 * Connects the two buttons to handlers that hide the panel, Yes starting the review first; the
 * listeners reach the panel through a Ref, so a click after it is destroyed is ignored.
 */
#include "shell/review/ReviewPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "shell/review/StoreReview.h"

namespace shell {

void ReviewPanel::Awake() {
    engine::Ref<ReviewPanel> self(this);
    if (engine::ui::Button* b = yesBtn.get())
        b->onClick.AddListener([self] {
            if (ReviewPanel* p = self.get()) p->OnYesClicked();
        });
    if (engine::ui::Button* b = noBtn.get())
        b->onClick.AddListener([self] {
            if (ReviewPanel* p = self.get()) p->OnNoClicked();
        });
}

void ReviewPanel::OnYesClicked() {
    StoreReview::LaunchReview();
    gameObject().SetActive(false);
}

void ReviewPanel::OnNoClicked() {
    gameObject().SetActive(false);
}

}  // namespace shell
