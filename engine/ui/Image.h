#pragma once
// A sprite (or a flat colour without one) stretched over the rectangle.
// A Filled image shows only the fillAmount part of itself, cut along the
// fill method from the fill origin; Simple ignores the fill amount.
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"

namespace engine::ui {

class Image : public Graphic, public ILayoutElement {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };
    // Horizontal: 0 = from the left, 1 = from the right.
    // Vertical: 0 = from the bottom, 1 = from the top.
    enum FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };

    const SpritePtr& sprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite) {
        if (sprite == sprite_) return;
        sprite_ = std::move(sprite);
        SetLayoutInputsDirty();  // its preferred size
    }
    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin == 1 ? 1 : 0; }
    // Clamped to 0..1.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    // Keeps the sprite's aspect inside the rectangle (centred) when drawn.
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v) { preserveAspect_ = v; }

    // The sprite's pixel rectangle size scaled by 100 / pixels per unit;
    // (0, 0) without a sprite.
    glm::vec2 nativeSize() const;
    // Sizes the rectangle to the native size (nothing without a sprite).
    void SetNativeSize();

    void PopulateDrawItems(std::vector<DrawItem>& out, float alpha) const override;

    // Layout: the native size is the preferred size.
    float minWidth() const override { return 0; }
    float preferredWidth() const override { return nativeSize().x; }
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override { return nativeSize().y; }
    float flexibleHeight() const override { return -1; }

  protected:
    void OnEnable() override { SetLayoutInputsDirty(); }
    void OnDisable() override { SetLayoutInputsDirty(); }

  private:
    SpritePtr sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;
};

}  // namespace engine::ui
