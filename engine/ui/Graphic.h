#pragma once
// Something drawn on a canvas: a colour, a touch-target flag and the draw
// items it contributes. A disabled graphic, or one on an inactive object, is
// neither drawn nor hit.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

class Canvas;

class Graphic : public UIBehaviour {
  public:
    virtual Color color() const { return color_; }
    virtual void SetColor(Color c) { color_ = c; }
    // Whether the pointer can hit this graphic (and so reach its handlers).
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }

    // A tint multiplied into the colour when drawn; buttons show their
    // visual states through it. White by default.
    Color stateTint() const { return stateTint_; }
    void SetStateTint(Color c) { stateTint_ = c; }

    // Asks for a redraw. The draw list is rebuilt every frame, so this only
    // bumps dirtyVersion(), which renderers and tests can watch.
    void SetAllDirty() { ++dirtyVersion_; }
    std::uint64_t dirtyVersion() const { return dirtyVersion_; }

    // The nearest enclosing canvas (on this object or an ancestor), or nullptr.
    Canvas* canvas() const;

    // True when the screen point (pixels) lies inside the rectangle.
    virtual bool Raycast(glm::vec2 screenPoint) const;

    // Appends what this graphic draws, with `alpha` (the enclosing canvas
    // groups' product) multiplied into its colour.
    virtual void PopulateDrawItems(std::vector<DrawItem>& out, float alpha) const {
        (void)out;
        (void)alpha;
    }

  protected:
    // colour x state tint, alpha multiplied in.
    Color DrawColor(float alpha) const;
    // A quad over the rectangle in the draw colour, for subclasses to finish;
    // nothing without a rectangle or when the colour is fully transparent.
    std::optional<DrawItem> RectItem(float alpha) const;

  private:
    Color color_ = Color::White();
    Color stateTint_ = Color::White();
    bool raycastTarget_ = true;
    std::uint64_t dirtyVersion_ = 0;
};

}  // namespace engine::ui
