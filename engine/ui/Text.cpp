/*
 * Estimates how much room a text takes and emits the text as one draw item.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Text::SetFontSize(float size) {
    const float s = size > 0 ? size : 1;
    if (s == fontSize_) return;
    fontSize_ = s;
    SetLayoutInputsDirty();
}

glm::vec2 Text::EstimateSize() const {
    if (text_.empty()) return {0, 0};
    int lines = 1, column = 0, widest = 0;
    for (unsigned char ch : text_) {
        if (ch == '\n') {
            ++lines;
            column = 0;
            continue;
        }
        if ((ch & 0xC0) == 0x80) continue;  // continuation byte of a code point
        widest = std::max(widest, ++column);
    }
    // Assumes 0.55 of the font size per character and 1.2 per line: at size 20, "Hi" above "you"
    // gives 3 * 11 = 33 by 2 * 24 = 48.
    return {0.55f * fontSize_ * float(widest), 1.2f * fontSize_ * float(lines)};
}

void Text::PopulateDrawItems(std::vector<DrawItem>& out, float alpha) const {
    const RectTransform* rt = rectTransform();
    if (!rt || text_.empty()) return;
    std::optional<DrawItem> item = RectItem(alpha);
    if (!item) return;
    item->kind = DrawItem::Kind::Text;
    item->text = text_;
    // The font follows the object's world scale, so size 20 under a scale of 2 draws at 40.
    item->fontSize = fontSize_ * rt->lossyScale().y;
    item->align = alignment_;
    out.push_back(std::move(*item));
}

}  // namespace engine::ui
