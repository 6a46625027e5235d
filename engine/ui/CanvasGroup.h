#pragma once
// Fades and gates a whole subtree: alpha multiplies into every graphic
// below; interactable = false makes every control below non-interactable;
// blocksRaycasts = false makes the pointer pass through every graphic below.
// Groups multiply up the hierarchy until one with ignoreParentGroups.
#include "engine/ui/UIBehaviour.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class CanvasGroup : public UIBehaviour {
  public:
    float alpha() const { return alpha_; }
    // Clamped to 0..1.
    void SetAlpha(float a);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

    // The combined effect of the enabled groups on `object` and its
    // ancestors (stopping after a group that ignores its parents).
    static float AlphaAt(const GameObject& object);
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);

  private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine::ui
