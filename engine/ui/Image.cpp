/*
 * Builds at most one draw item from the image's settings. The base class's RectItem supplies the
 * rectangle or nothing; the sprite then narrows the texture coordinates and may shrink the
 * rectangle to its aspect. The fill cut comes last, so it cuts the fitted rectangle, not the full
 * one.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

glm::vec2 Image::nativeSize() const {
    if (!sprite_) return {0, 0};
    // A pixels-per-unit of zero or less counts as 100, which keeps the pixel size; at 200, a 64
    // pixel wide sprite gives 32.
    const float ppu = sprite_->pixelsPerUnit() > 0 ? sprite_->pixelsPerUnit() : 100.0f;
    return glm::vec2(sprite_->rect().width, sprite_->rect().height) * (100.0f / ppu);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite_ || !rt) return;
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(nativeSize());
}

void Image::PopulateDrawItems(std::vector<DrawItem>& out, float alpha) const {
    std::optional<DrawItem> rectItem = RectItem(alpha);
    if (!rectItem) return;
    DrawItem& item = *rectItem;
    if (sprite_ && sprite_->texture()) {
        const Texture& tex = *sprite_->texture();
        const PixelRect& pr = sprite_->rect();
        // At least 1, so the divisions below never divide by zero.
        const float w = float(std::max(tex.width(), 1)), h = float(std::max(tex.height(), 1));
        // Pixel rects count rows from the top; texture coordinates go up.
        item.uvMin = {pr.x / w, 1.0f - (pr.y + pr.height) / h};
        item.uvMax = {(pr.x + pr.width) / w, 1.0f - pr.y / h};
        item.texture = sprite_->texture();
        if (preserveAspect_ && pr.width > 0 && pr.height > 0 && item.size.x > 0 &&
            item.size.y > 0) {
            const float aspect = pr.width / pr.height;
            glm::vec2 fitted = item.size;
            // With a 200 x 100 rectangle and aspect 1, the width becomes 100 and the item moves 50
            // right.
            if (item.size.x / item.size.y > aspect)
                fitted.x = item.size.y * aspect;
            else
                fitted.y = item.size.x / aspect;
            item.position += (item.size - fitted) * 0.5f;
            item.size = fitted;
        }
    }
    if (type_ == Type::Filled) {
        if (fillAmount_ <= 0) return;
        const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
        const float f = fillAmount_;
        const float uvSpan = item.uvMax[axis] - item.uvMin[axis];
        if (fillOrigin_ == 0) {
            item.uvMax[axis] = item.uvMin[axis] + uvSpan * f;
        } else {
            // With f = 0.25 and width 200, the start moves by 150 and the last quarter stays.
            item.position[axis] += item.size[axis] * (1.0f - f);
            item.uvMin[axis] = item.uvMax[axis] - uvSpan * f;
        }
        item.size[axis] *= f;
    }
    out.push_back(std::move(item));
}

}  // namespace engine::ui
