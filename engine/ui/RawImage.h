#pragma once
// A texture stretched over the rectangle, showing the texture rectangle
// uvRect (normalised, v up). With a repeating texture, moving uvRect
// scrolls the picture without end.
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class RawImage : public Graphic {
  public:
    const TexturePtr& texture() const { return texture_; }
    void SetTexture(TexturePtr texture) { texture_ = std::move(texture); }
    // x, y: the offset; width, height: the scale. Default (0, 0, 1, 1).
    Rect uvRect() const { return uvRect_; }
    void SetUVRect(Rect r) { uvRect_ = r; }
    // Sizes the rectangle to the texture's pixel size (nothing without one).
    void SetNativeSize();

    void PopulateDrawItems(std::vector<DrawItem>& out, float alpha) const override;

  private:
    TexturePtr texture_;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine::ui
