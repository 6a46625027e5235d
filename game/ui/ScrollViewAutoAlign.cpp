/*
 * Moves a strip of equally wide pages by writing its anchored position, either directly during a
 * drag or by easing toward a stored target in Update. A drag start cancels a running glide; the
 * drag end picks a page and hands it to SnapToChild, which sets the target and the flag Update
 * works from. Page positions are calculated from the padding, page width and spacing fields, so
 * these must agree with the real layout. OnEnable therefore reads them from the layout, and Start
 * writes them back to the layout and to the pages.
 */
#include "game/ui/ScrollViewAutoAlign.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace ui = engine::ui;

// Like the other layout setters, reaches the layout group and the pages at once but leaves the
// strip where it is until the next snap or drag.
void ScrollViewAutoAlign::SetPaddingLeft(float v) {
    paddingLeft = v;
    ApplyLayoutSettings();
}
void ScrollViewAutoAlign::SetPaddingRight(float v) {
    paddingRight = v;
    ApplyLayoutSettings();
}
void ScrollViewAutoAlign::SetSpacing(float v) {
    spacing = v;
    ApplyLayoutSettings();
}
void ScrollViewAutoAlign::SetChildWidth(float v) {
    childWidth = v;
    ApplyLayoutSettings();
}
void ScrollViewAutoAlign::SetChildHeight(float v) {
    childHeight = v;
    ApplyLayoutSettings();
}
void ScrollViewAutoAlign::SetDragThreshold(float v) {
    dragThreshold = std::clamp(v, 0.1f, 1.0f);
}

int ScrollViewAutoAlign::PageCount() const {
    return content ? content->childCount() : 0;
}

glm::vec2 ScrollViewAutoAlign::StripPosition() const {
    return content ? content->anchoredPosition() : glm::vec2(0, 0);
}

void ScrollViewAutoAlign::SetStripPosition(glm::vec2 p) {
    if (ui::RectTransform* strip = content.get()) strip->SetAnchoredPosition(p);
}

void ScrollViewAutoAlign::SyncFromLayout() {
    // With a layout group its values replace the fields; without one the fields keep what they
    // were given.
    if (const ui::HorizontalLayoutGroup* layout = layoutGroup.get()) {
        paddingLeft = float(layout->padding().left);
        paddingRight = float(layout->padding().right);
        spacing = layout->spacing();
    }
    if (PageCount() == 0) return;
    auto* first = dynamic_cast<ui::RectTransform*>(content->GetChild(0));
    if (!first) return;
    const auto* element = first->gameObject().GetComponent<ui::LayoutElement>();
    // The preferred size counts only when both sides are positive; otherwise the first page's own
    // size delta stands for all pages.
    if (element && element->preferredWidth() > 0 && element->preferredHeight() > 0) {
        childWidth = element->preferredWidth();
        childHeight = element->preferredHeight();
    } else {
        childWidth = first->sizeDelta().x;
        childHeight = first->sizeDelta().y;
    }
}

void ScrollViewAutoAlign::ApplyLayoutSettings() {
    if (ui::HorizontalLayoutGroup* layout = layoutGroup.get()) {
        ui::RectOffset padding = layout->padding();
        padding.left = int(paddingLeft);  // truncated toward zero
        padding.right = int(paddingRight);
        layout->SetPadding(padding);
        layout->SetSpacing(spacing);
    }
    if (!content) return;
    for (engine::Transform* child : content->children()) {
        if (!dynamic_cast<ui::RectTransform*>(child)) continue;
        auto* element = child->gameObject().GetComponent<ui::LayoutElement>();
        // A page without a LayoutElement gets one here, since that is what carries the fixed size.
        if (!element) element = child->gameObject().AddComponent<ui::LayoutElement>();
        element->SetPreferredWidth(childWidth);
        element->SetPreferredHeight(childHeight);
    }
}

glm::vec2 ScrollViewAutoAlign::GetChildCenterPosition(int childIndex) const {
    if (!content) return {0, 0};
    const glm::vec2 now = StripPosition();
    // An index out of range or an unset viewport yields the present position, so snapping to it
    // moves nothing.
    if (!albumContents || childIndex < 0 || childIndex >= PageCount()) return now;
    // With the default sizes page 0 sits at -700 and page 2 at -(700 + 700 * 2) = -2100; y is
    // kept.
    return {-(paddingLeft + (childWidth + spacing) * float(childIndex)), now.y};
}

int ScrollViewAutoAlign::GetCurrentChildIndex() const {
    if (!content || PageCount() == 0 || !albumContents) return 0;
    const float viewLeft = albumContents->GetWorldCorners()[0].x;
    int best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    int index = 0;
    for (engine::Transform* child : content->children()) {
        auto* page = dynamic_cast<ui::RectTransform*>(child);
        if (!page) continue;
        const float d = std::abs(page->GetWorldCorners()[0].x - viewLeft);
        // The strict comparison lets the earlier page win a tie.
        if (d < bestDistance) {
            bestDistance = d;
            best = index;
        }
        ++index;
    }
    return best;
}

void ScrollViewAutoAlign::SnapToChild(int childIndex) {
    const int n = PageCount();
    // The inner max keeps the upper bound at 0 when there are no pages; std::clamp needs a range
    // that is not reversed.
    currentChildIndex = std::clamp(childIndex, 0, std::max(0, n - 1));
    targetPosition = GetChildCenterPosition(currentChildIndex);
    isSnapping_ = true;
}

void ScrollViewAutoAlign::SnapToNearestChild() {
    SnapToChild(GetCurrentChildIndex());
}

void ScrollViewAutoAlign::MoveToNext() {
    SnapToChild(currentChildIndex + 1);
}

void ScrollViewAutoAlign::MoveToPrevious() {
    SnapToChild(currentChildIndex - 1);
}

void ScrollViewAutoAlign::Update() {
    if (!isSnapping_ || isDragging_ || !content) return;
    // Covers a share of the remaining distance: speed 10 at 1/60 s moves about a sixth of it. The
    // cap at 1 keeps a long frame from overshooting the target.
    const float t = std::clamp(snapSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
    const glm::vec2 p = StripPosition();
    const glm::vec2 next = p + (targetPosition - p) * t;
    // Easing by shares gets ever closer without quite arriving, so the last stretch is a jump onto
    // the exact target. The index is then measured from where the pages really are.
    if (glm::length(targetPosition - next) < snapThreshold) {
        SetStripPosition(targetPosition);
        isSnapping_ = false;
        currentChildIndex = GetCurrentChildIndex();
    } else {
        SetStripPosition(next);
    }
}

void ScrollViewAutoAlign::OnBeginDrag(ui::PointerEventData& e) {
    if (!content) return;
    isSnapping_ = false;
    isDragging_ = true;
    dragStartPosition = e.position;
    // OnDrag adds the whole travel to this starting point instead of summing up single events.
    contentStartPosition = StripPosition();
    totalDragDistance = 0;
}

void ScrollViewAutoAlign::OnDrag(ui::PointerEventData& e) {
    if (!isDragging_ || !content) return;
    totalDragDistance = e.position.x - dragStartPosition.x;
    SetStripPosition({contentStartPosition.x + totalDragDistance, StripPosition().y});
}

void ScrollViewAutoAlign::OnEndDrag(ui::PointerEventData&) {
    if (!isDragging_ || !content) return;
    isDragging_ = false;
    // A width of 600 and a threshold of 0.3 give 180: a drag of 200 to the right goes back a page,
    // 200 to the left goes on a page, and 150 returns to the same one.
    const float limit = childWidth * dragThreshold;
    int i = currentChildIndex;  // the page the drag started from
    if (i > 0 && totalDragDistance > limit)
        --i;
    else if (totalDragDistance < -limit && i < PageCount() - 1)
        ++i;
    SnapToChild(i);
}

void ScrollViewAutoAlign::OnEnable() {
    if (!scrollRect) scrollRect = GetComponent<ui::ScrollRect>();
    // The glide ends only when the distance is below the threshold, which zero or a negative value
    // would never allow.
    if (snapThreshold <= 0) snapThreshold = 10.0f;
    SyncFromLayout();
    isSnapping_ = false;
    isDragging_ = false;
    currentChildIndex = std::max(0, initialChildIndex);
    const int n = PageCount();
    // Without a viewport or pages the strip stays put and the index is only kept from being
    // negative.
    if (content && albumContents && n > 0) {
        currentChildIndex = std::min(currentChildIndex, n - 1);
        SetStripPosition(GetChildCenterPosition(currentChildIndex));
    }
}

void ScrollViewAutoAlign::Start() {
    ApplyLayoutSettings();
    // Leaves the sideways movement to OnDrag and Update, which write the same strip position.
    if (ui::ScrollRect* scroll = scrollRect.get()) scroll->SetHorizontal(false);
}
