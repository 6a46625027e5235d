/*
 * Draws the rectangle as one item, with uvRect's corners as its texture coordinates; without a
 * texture the item is still added.
 */
#include "engine/ui/RawImage.h"

namespace engine::ui {

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!texture_ || !rt) return;
    // Anchors meeting in a point make the size delta the full size.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({float(texture_->width()), float(texture_->height())});
}

void RawImage::PopulateDrawItems(std::vector<DrawItem>& out, float alpha) const {
    std::optional<DrawItem> item = RectItem(alpha);
    if (!item) return;
    item->texture = texture_;
    item->uvMin = uvRect_.min();
    item->uvMax = uvRect_.max();
    out.push_back(std::move(*item));
}

}  // namespace engine::ui
