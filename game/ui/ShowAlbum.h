#pragma once
// A small picture viewer: each picture button opens the full-size panel with
// the sprite of the button's child "Album". It never closes the panel.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

class ShowAlbum : public engine::Component {
  public:
    // --- set by whoever adds the component, before it wakes ---
    engine::Ref<engine::GameObject> albumPanel;
    std::vector<engine::Ref<engine::ui::Button>> buttons;

    // Shows `button`'s picture in the panel (each missing piece is logged).
    void Open(engine::ui::Button& button);

  protected:
    // Finds the panel's image and gives each button its listener.
    void Awake() override;

  private:
    engine::ui::Image* FindPanelImage() const;
    engine::Ref<engine::ui::Image> albumPanelImage;
};
