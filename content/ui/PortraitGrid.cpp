/*
 * Lays out the active child rectangles as centred rows of equal squares, choosing the row count
 * that gives the larger square. The active children are counted every frame, but only a changed
 * count moves them; each then gets its cell and a count badge scaled to match.
 */
#include "content/ui/PortraitGrid.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content {

PortraitGrid::Cell PortraitGrid::CellOf(int i, int count) const {
    count = std::max(count, 1);
    // As few rows as fit, or more when that makes the portraits larger.
    int rows = 1, columns = count;
    float side = 0;
    const int fewest = (count + columnsAtMost - 1) / columnsAtMost;
    for (int r = fewest; r <= std::max(fewest, 2); ++r) {
        const int c = (count + r - 1) / r;
        const float byWidth = (area.x - spacing * float(c - 1)) / float(c);
        const float byHeight = (area.y - spacing * float(r - 1)) / float(r);
        const float s = std::min({largest, byWidth, byHeight});
        // The half-unit margin keeps the fewer rows on a near tie. With the default sizes, seven
        // portraits stay in one row at 120 against 115 in two, while eight take two rows at 115
        // against 103.75.
        if (s > side + 0.5f) {
            side = s;
            rows = r;
            columns = c;
        }
    }
    const int row = i / columns;
    // A short last row is centred by its own length: nine portraits make rows of five and four.
    const int inRow = std::min(columns, count - row * columns);
    const int column = i % columns;
    const float step = side + spacing;
    const float x = (float(column) - float(inRow - 1) * 0.5f) * step;
    const float y = (float(rows - 1) * 0.5f - float(row)) * step;
    return {{x, y}, side};
}

void PortraitGrid::LateUpdate() {
    std::vector<engine::ui::RectTransform*> shown;
    engine::Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        engine::Transform* child = t.GetChild(i);
        if (child && child->gameObject().activeSelf())
            if (auto* r = dynamic_cast<engine::ui::RectTransform*>(child)) shown.push_back(r);
    }
    const int count = int(shown.size());
    if (count == laidOut_) return;
    laidOut_ = count;
    for (int i = 0; i < count; ++i) {
        const Cell cell = CellOf(i, count);
        engine::ui::RectTransform& r = *shown[std::size_t(i)];
        r.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        r.SetPivot({0.5f, 0.5f});
        r.SetAnchoredPosition(cell.position);
        r.SetSizeDelta({cell.side, cell.side});
        // The count badge keeps to the portrait's corner at its size.
        const float k = std::max(cell.side / largest, 0.7f);
        // Twenty portraits have a side of 81, a ratio of 0.61, so the 0.7 floor applies and the
        // badge is 58.8 by 35.
        for (const char* name : {"CountBack", "Count"})
            if (engine::Transform* c = r.Find(name))
                if (auto* cr = dynamic_cast<engine::ui::RectTransform*>(c))
                    cr->SetSizeDelta(glm::vec2(84, 50) * k);
        if (engine::Transform* c = r.Find("Count"))
            if (auto* text = c->gameObject().GetComponent<engine::ui::Text>())
                text->SetFontSize(38 * k);
    }
}

}  // namespace content
