#pragma once
// Base of controls that can be interacted with (buttons, sliders): the
// interactable flag, the graphic that shows the state, and the state tints.
// A control is interactable only when its own flag is on and every enclosing
// canvas group allows interaction.
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor = Color::FromBytes(245, 245, 245);
    Color pressedColor = Color::FromBytes(200, 200, 200);
    Color selectedColor = Color::FromBytes(245, 245, 245);
    Color disabledColor = Color::FromBytes(200, 200, 200, 128);
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;  // kept for the scene; tints apply at once
};

class Selectable : public UIBehaviour {
  public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // The own flag and the canvas groups.
    bool IsInteractable() const;

    // The graphic tinted by the state; defaults to the Graphic on this object.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* g);
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c);

    SelectionState currentSelectionState() const;
    // Applies the tint of the current state to the target graphic.
    void UpdateVisualState();

  protected:
    void OnEnable() override { UpdateVisualState(); }
    // Canvas groups can change interactability without telling anyone.
    void LateUpdate() override;
    void OnDisable() override;
    void SetPressed(bool pressed);
    bool isPressed() const { return pressed_; }

  private:
    bool interactable_ = true;
    bool pressed_ = false;
    bool hasTarget_ = false;
    Ref<Graphic> targetGraphic_;
    ColorBlock colors_;
};

}  // namespace engine::ui
